// Table access of the loans and their instalments (Pinjaman, Kendaraan, Kasbon).

#pragma once

#include "db/PeriodClose.h"
#include "db/Table.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The loan tables Pinjaman and Kendaraan (vehicle loans: the same columns under other names)
// and the cash advances of Kasbon. Every operation throws DbError.

namespace pg::db {

namespace engine {
struct Read;
} // namespace engine

// One loan or vehicle loan, the 10 columns in table order.
struct Pinjaman
{
    QString kode; // "PJM-0001" or "KDR-0001"
    QString nip;
    QDate tanggal; // Tgl_Pinjam or Tgl_Kendaraan
    QString periode;
    QString tahun;
    qint64 jumlah = 0; // Jml_Pinjaman or Jml_Kendaraan
    int tenor = 0;
    double jmlAngsuran = 0; // the amount divided by the tenor, with its fraction
    qint64 sisa = 0; // Sisa_Pinjaman or Sisa_Kendaraan: the balance still owed
    QString alasan; // Alasan_Pinjam or Alasan_Kendaraan
};

// One cash advance: an employee's advance of one period, 0 once a salary deducted it.
struct Kasbon
{
    QString nip;
    QDate tglKasbon;
    QString periode;
    QString tahun;
    qint64 jmlKasbon = 0;
};

// The two kinds of loan and the names their tables give the same columns.
enum class JenisPinjaman
{
    Pinjaman,
    Kendaraan,
};

struct LoanColumns
{
    QString table; // "Pinjaman"
    QString tanggal; // "Tgl_Pinjam"
    QString jumlah; // "Jml_Pinjaman"
    QString sisa; // "Sisa_Pinjaman"
    QString alasan; // "Alasan_Pinjam"
    QString prefix; // "PJM-"
};

namespace loans {
const LoanColumns& columns(JenisPinjaman jenis);
// Pinjaman or Kendaraan, keyed by Kode.
const Table<Pinjaman>& table(JenisPinjaman jenis);

// The greatest code ever given to a loan of this kind, among the loans and the instalment rows
// that name them: a deleted loan's code stays taken while its old instalment rows name it.
// None when no code of the kind's prefix was ever given.
std::optional<QString> lastCode(JenisPinjaman jenis);
// The employee's loan of this kind that is owed (balance above 0); of several, the lowest
// code, which payroll deducts first. `except` leaves one loan out of the search.
std::optional<Pinjaman> outstanding(JenisPinjaman jenis, const QString& nip, const QString& except = {});
// The reads a new loan of the employee decides from (outstanding without `except`, lastCode), to
// ask for ahead.
QList<engine::Read> newLoanReads(JenisPinjaman jenis, const QString& nip);
// What payroll has deducted from the loan so far: its instalment rows, in whole rupiah.
qint64 deducted(JenisPinjaman jenis, const QString& kode);
// The Periode and Tahun of every salary that wrote an instalment row of the loan.
QList<std::pair<QString, QString>> deductedIn(JenisPinjaman jenis, const QString& kode);
// The loans dated on that day, by code.
QList<Pinjaman> ofDate(JenisPinjaman jenis, const QDate& date);
// Every loan of the kind the employee has, settled ones included, by Kode.
QList<Pinjaman> ofEmployee(JenisPinjaman jenis, const QString& nip);
// The reads of everything the employee owes (both kinds of loan, the advances), as ofEmployee
// and kasbon::ofEmployee run them, to ask for ahead.
QList<engine::Read> owedReads(const QString& nip);
// The same for many employees, as ofEmployees and kasbon::ofEmployees run them.
QList<engine::Read> owedReads(const QStringList& nips);
// Adds `delta` to the balance of the employee's loan `kode`, which must hold `before`: a salary
// changes a balance by what it deducts or gives back and never overwrites it. Exactly one row
// changes, or DbError.
void addToBalance(JenisPinjaman jenis, const QString& kode, const QString& nip, qint64 before, qint64 delta);
// The loans of many employees at once (db/Batch.h), each employee's by Kode.
QList<Pinjaman> ofEmployees(JenisPinjaman jenis, const QStringList& nips);
// addToBalance for many loans at once, each a loan of its own: every balance must still hold its
// `before`, or nothing changes and DbError.
struct BalanceChange
{
    QString kode;
    QString nip;
    qint64 before = 0;
    qint64 delta = 0;
};
void addToBalances(JenisPinjaman jenis, const QList<BalanceChange>& changes);
// Rewrites the loan `row.kode` of `row.nip` as `row`, which must still owe `before`. Exactly one
// row changes, or DbError.
void rewrite(JenisPinjaman jenis, const Pinjaman& row, qint64 before);
} // namespace loans

namespace kasbon {
// One row per employee and period: NIP, Periode and Tahun identify an advance.
const Table<Kasbon>& table();

std::optional<Kasbon> find(const QString& nip, const QString& periode, const QString& tahun);
// Every advance row of the employee, settled ones included, in no particular order.
QList<Kasbon> ofEmployee(const QString& nip);
// The employee's advances still to be deducted (amount above 0).
QList<Kasbon> outstanding(const QString& nip);
// The advances dated on that day, by NIP.
QList<Kasbon> ofDate(const QDate& date);
// The Periode and Tahun of every salary that recorded clearing from the employee's advance of
// that period.
QList<std::pair<QString, QString>> clearedBy(const QString& nip, const QString& periode, const QString& tahun);
// Rewrites the advance of `nip`, `periode` and `tahun` as `row` (same employee), moving it to
// another period when row's differs. The salaries' records of having cleared the advance move
// with it, so that deleting such a salary still gives back to this row. Exactly one row
// changes, or DbError; a row of the new period already there makes the statement fail.
void change(const QString& periode, const QString& tahun, const Kasbon& row);
// Exactly the advance of that employee and period, with the salaries' records of what they
// cleared from it: an advance recorded later for the same period is another advance, and a
// salary's edit or delete must not give it the first one's money.
void remove(const QString& nip, const QString& periode, const QString& tahun);
// Adds `delta` to the advance of the employee's period, which must hold `before`. Exactly one row
// changes, or DbError.
void addToAmount(const QString& nip, const QString& periode, const QString& tahun, qint64 before, qint64 delta);
// The advances of many employees at once (db/Batch.h).
QList<Kasbon> ofEmployees(const QStringList& nips);
// addToAmount for many advance rows at once, each a row of its own: every amount must still hold
// its `before`, or DbError.
struct AmountChange
{
    QString nip;
    QString periode;
    QString tahun;
    qint64 before = 0;
    qint64 delta = 0;
};
void addToAmounts(const QList<AmountChange>& changes);

// The advances of an import, its statements prepared once for the whole list.
class Import
{
public:
    Import();
    // Jml_Kasbon of the employee's advance of that period (0 once a salary settled it); none
    // when the employee has no advance of that period.
    std::optional<qint64> amountOf(const QString& nip, const QString& periode, const QString& tahun);
    // A new advance row. Both writes refuse (db::Refused, PeriodClosed) an advance of a closed month.
    void insert(const Kasbon& row);
    // The amount into the employee's settled advance of the row's period, which keeps its date.
    // An advance of that period still owed is not touched: the write fails (DbError).
    void addToSettled(const Kasbon& row);

private:
    Statement m_amount;
    Inserter<Kasbon> m_insert;
    Statement m_addToSettled;
    tutup::OpenPeriods m_open;
};
} // namespace kasbon

} // namespace pg::db
