// Closed pay periods: the closures, their history, the open-period guards of writes, close, reopen.

#pragma once

#include "db/EngineRead.h"
#include "db/Table.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Closed pay periods. A manager closes the salaries of a month (Periode, Tahun) for one office or
// for every office, and the THR of a year likewise; from then on nothing of that month or year is
// written: no salary saved, edited or deleted (with its instalment rows and its record of cleared
// advances), no advance of the month recorded, changed or removed, no line staged or run, no loan
// changed whose deductions the month recorded, no THR written. Reopening takes a manager and a
// reason; closes and reopens alike are kept in the history table Riwayat_Tutup.
//
// The writes ask ensure…Open() inside their own transaction, so that a period closed by another
// copy of the program after a screen looked still stops them; a closed period throws db::Refused
// (Reason::PeriodClosed) whose text names the period, who closed it and when.

namespace pg::db {

enum class JenisPinjaman;

// One closure: the salaries of a month, or the THR of a year (Periode empty).
struct Penutupan
{
    QString buku; // BukuGaji or BukuThr
    QString periode; // the month's name; empty for THR
    QString tahun;
    QString kantor; // the office's name when it was closed; empty: every office
    QString oleh; // the user who closed it
    QString pada; // when, "yyyy-MM-ddTHH:mm:ss"
    // The office's code (IDKantor), which names it for good: a rename leaves the closure on the
    // office. Empty for every office, and for a closure stored before the code was kept whose name
    // no office bore any more; such a closure covers its name.
    QString idKantor = {};

    bool everyOffice() const { return kantor.isEmpty() && idKantor.isEmpty(); }
    bool sameKey(const Penutupan& other) const;
};

// One entry of the history of closes and reopens.
struct RiwayatTutup
{
    int urutan = 0;
    QString buku;
    QString periode;
    QString tahun;
    QString kantor;
    QString aksi; // AksiTutup, AksiBuka or AksiRestore
    QString oleh;
    QString pada;
    QString alasan; // why it was reopened; empty for a close
    QString idKantor = {};
};

namespace tutup {

inline const QString BukuGaji = QStringLiteral("Gaji");
inline const QString BukuThr = QStringLiteral("THR");
inline const QString AksiTutup = QStringLiteral("Tutup");
inline const QString AksiBuka = QStringLiteral("Buka");
// A restore, which brings back a backup with the closures in force before it.
inline const QString AksiRestore = QStringLiteral("Restore");

const Table<Penutupan>& table();
const Table<RiwayatTutup>& history();

// ---- Decided without the database ----

// The closure among `closures` that covers a write of that book, month, year and office: one of
// that office or one of every office. The office is named by its codes (`idKantor`: the offices
// that bear the name a salary keeps, mostly one) and by its name: a closure with a code covers
// the offices of that code whatever they are called now, and a name that no office bears (of an
// office renamed since) meets the closures stored under it. Month and office names compare
// without regard to case.
std::optional<Penutupan> covering(const QList<Penutupan>& closures, const QString& buku, const QString& periode,
    const QString& tahun, const QString& kantor, const QStringList& idKantor = {});
// "Periode Agustus 2024 kantor Pusat sudah ditutup oleh ADMIN pada 13-12-2026 14:05."
QString closedText(const Penutupan& closure);
// The user's words for the period itself: "Periode Agustus 2024 kantor Pusat", "THR tahun 2024
// semua kantor".
QString periodText(const Penutupan& closure);
// Why `asked` may not be closed: not a manager, no month or year, or closed already (by itself or
// by a closure of every office).
std::optional<QString> closeRefusal(const QList<Penutupan>& closures, const Penutupan& asked, bool manager);
// Why `asked` may not be reopened: not a manager, no reason given, or not closed as asked.
std::optional<QString> reopenRefusal(
    const QList<Penutupan>& closures, const Penutupan& asked, bool manager, const QString& alasan);

// ---- Read and written ----

// Every closure, newest year first.
QList<Penutupan> list();
// Every close and reopen, oldest first.
QList<RiwayatTutup> entries();

// Throw db::Refused (PeriodClosed) when the write falls into a closed period.
void ensureSalaryOpen(const QString& periode, const QString& tahun, const QString& kantor);
// The reads ensureSalaryOpen runs, to ask for ahead once the closures' lock is held.
QList<engine::Read> salaryOpenReads(const QString& periode, const QString& tahun, const QString& kantor);
void ensureThrOpen(const QString& tahun, const QString& kantor);
// The reads ensureThrOpen runs, to ask for ahead.
QList<engine::Read> thrOpenReads(const QString& tahun, const QString& kantor);
// An advance belongs to the month it is dated in and to the office its employee was in on its
// date (`tanggal`; when not given, that of the employee's advance of the month as stored), as the
// transfer history has it. Without any date, every office he was in during the month.
void ensureAdvanceOpen(const QString& nip, const QString& periode, const QString& tahun, const QDate& tanggal = {});
// The reads ensureAdvanceOpen runs for an advance dated in the month, to ask for ahead.
QList<engine::Read> advanceOpenReads(const QString& nip, const QString& periode, const QString& tahun);
// A loan whose instalment rows fall into a closed month (the office of the salary that deducted).
void ensureLoanDeductionsOpen(JenisPinjaman jenis, const QString& kode);

// The same test for work that writes many rows of few periods (an import): each month, year and
// office is asked once. Keep it no longer than the write's transaction.
class OpenPeriods
{
public:
    void ensureSalaryOpen(const QString& periode, const QString& tahun, const QString& kantor);
    void ensureThrOpen(const QString& tahun, const QString& kantor);
    void ensureAdvanceOpen(const QString& nip, const QString& periode, const QString& tahun, const QDate& tanggal = {});

    // Names a salary period and office that ensureSalaryOpen is about to be asked of; readAhead
    // then asks for the reads of every one named and not found open yet, in one round trip.
    // Worth it only where readsAhead(): on a server, not on the file, where it would only cost.
    static bool readsAhead();
    void askAheadForSalary(const QString& periode, const QString& tahun, const QString& kantor);
    void readAhead();

private:
    QHash<QString, bool> m_open;
    QSet<QString> m_askedAhead;
    QList<engine::Read> m_reads;
    // The salary period found open last, which an import's next line mostly asks again.
    bool m_hasLast = false;
    QString m_lastPeriode;
    QString m_lastTahun;
    QString m_lastKantor;
};

// Closes `asked` (its book, month, year and office) in the name of `user`, now, in one
// transaction that checks again that the user is a manager and the period still open; refused
// with db::Refused otherwise. Returns the closure as stored. Close and reopen write their history
// entry through one function in PeriodClose.cpp (record), in the same transaction: the place for
// anything else that must be kept of a change of a period's state.
Penutupan close(const Penutupan& asked, const QString& user);
// Reopens the closure of `asked`'s key in the name of `user`, for `alasan`; refused likewise.
void reopen(const Penutupan& asked, const QString& user, const QString& alasan);

} // namespace tutup

} // namespace pg::db
