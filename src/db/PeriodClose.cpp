// Closing and reopening pay periods, and the guards that find a write's office and its closure.

#include "db/PeriodClose.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/RowReader.h"
#include "db/Transaction.h"
#include "db/Users.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The closures that may cover a write of that book, month and year, of any office: few rows, so
// the office is told apart here by the same rule as covering(). Asked for every salary of a mass
// run, so on a kept statement; the columns compare without regard to letter case.
const QString ClosuresOf = u"SELECT Buku, Periode, Tahun, Kantor, Oleh, Pada, IdKantor FROM Tutup_Periode "
                           "WHERE Buku = ? AND Periode = ? AND Tahun = ?"_s;
const QString CodesOfOffice = u"SELECT IDKantor FROM Kantor WHERE UPPER(NamaKantor) = UPPER(?) ORDER BY IDKantor"_s;

QList<Penutupan> closuresOf(const QString& buku, const QString& periode, const QString& tahun)
{
    QList<Penutupan> rows;
    selectRows(ClosuresOf, {buku, periode, tahun}, [&rows](const RowView& query) {
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                query.value(6).toString()});
        });
    return rows;
}

// The codes of the offices that bear a name as salaries and THR keep it: mostly one, none for
// the name of an office renamed or removed since.
QStringList codesOfOffice(const QString& kantor)
{
    QStringList codes;
    if (kantor.isEmpty())
        return codes;
    selectRows(CodesOfOffice, {kantor},
        [&codes](const RowView& query) { codes.append(query.value(0).toString()); });
    return codes;
}

void refuseIfClosed(
    const QString& buku, const QString& periode, const QString& tahun, const QString& kantor, const QStringList& codes)
{
    // Shared with every other write that asks, held to the commit: a close (which holds it alone)
    // waits until this write is committed, and this write waits for a close under way.
    engine::holdLock(connection(), engine::NamedLock::Closures, true);
    const std::optional<Penutupan> closed
        = tutup::covering(closuresOf(buku, periode, tahun), buku, periode, tahun, kantor, codes);
    if (closed) {
        throw Refused(tutup::closedText(*closed), Refused::Reason::PeriodClosed,
            QStringList{closed->buku, closed->periode, closed->tahun, closed->kantor}.join(u' '));
    }
}

void refuseIfClosed(const QString& buku, const QString& periode, const QString& tahun, const QString& kantor)
{
    refuseIfClosed(buku, periode, tahun, kantor, codesOfOffice(kantor));
}

struct Office
{
    QString id;
    QString nama;

    bool operator==(const Office&) const = default;
};

const QString CurrentOfficeOf = u"SELECT p.IDKantor, k.NamaKantor FROM Pegawai p LEFT JOIN Kantor k ON "
                                "k.IDKantor = p.IDKantor WHERE p.NIP = ?"_s;
const QStringList TransfersInOrder{u"TglMutasi"_s, u"Urutan"_s};

// The employee's office today.
Office currentOffice(const QString& nip)
{
    Office office;
    selectRows(CurrentOfficeOf, {nip}, [&office](const RowView& row) {
        office = {row.value(0).toString(), row.value(1).toString()};
    });
    return office;
}

// The office the employee was in on `date`, by his transfers (oldest first): the office the first
// transfer after that date left, or, when no transfer came after it, the one he is in now. A
// transfer the old slots recorded does not name the office it left: then the office the transfer
// before it went to, or the one he is in now when none did.
Office officeOn(const QList<RiwayatMutasi>& transfers, const Office& now, const QDate& date)
{
    for (qsizetype i = 0; i < transfers.size(); ++i) {
        const RiwayatMutasi& transfer = transfers.at(i);
        if (!transfer.tglMutasi.isValid() || transfer.tglMutasi <= date)
            continue;
        if (!transfer.idKantorLama.isEmpty() || !transfer.namaKantorLama.isEmpty())
            return {transfer.idKantorLama, transfer.namaKantorLama};
        if (i > 0)
            return {transfers.at(i - 1).idKantorBaru, transfers.at(i - 1).namaKantorBaru};
        return now;
    }
    return now;
}

// The offices an advance of that month belongs to: the one of its date, or without a date (none
// given, none stored) every office the employee was in during the month.
QList<Office> officesOfAdvance(const QString& nip, const QString& periode, const QString& tahun, QDate tanggal)
{
    if (!tanggal.isValid()) {
        if (const std::optional<Kasbon> stored = kasbon::find(nip, periode, tahun))
            tanggal = stored->tglKasbon;
    }
    const Office now = currentOffice(nip);
    const QList<RiwayatMutasi> transfers
        = riwayatMutasi::table().where(u"NIP = ?"_s, {nip}, TransfersInOrder);
    if (tanggal.isValid())
        return {officeOn(transfers, now, tanggal)};
    const QStringList months = Format::daftarBulan();
    int month = 0;
    for (qsizetype i = 0; i < months.size() && month == 0; ++i) {
        if (sameText(months.at(i), periode))
            month = int(i) + 1;
    }
    const QDate first(tahun.toInt(), std::max(month, 1), 1);
    if (month < 1 || !first.isValid())
        return {now};
    QList<Office> offices{officeOn(transfers, now, first)};
    for (const RiwayatMutasi& transfer : transfers) {
        if (transfer.tglMutasi.year() == first.year() && transfer.tglMutasi.month() == first.month()) {
            const Office office = officeOn(transfers, now, transfer.tglMutasi);
            if (!offices.contains(office))
                offices.append(office);
        }
    }
    return offices;
}

bool isManager(const QString& user)
{
    const std::optional<User> found = login::find(user);
    return found && found->level == LevelManager;
}

QString now()
{
    return Clock::now().toString(Qt::ISODate).left(19);
}

// Every close and reopen passes here, in the transaction that writes it: the one place that
// records who changed a period's state, when, and why.
void record(const Penutupan& key, const QString& aksi, const QString& user, const QString& pada, const QString& alasan)
{
    int urutan = 0;
    select(u"SELECT MAX(Urutan) FROM Riwayat_Tutup"_s, {},
        [&urutan](const QSqlQuery& query) { urutan = query.value(0).toInt(); });
    const RiwayatTutup row{
        urutan + 1, key.buku, key.periode, key.tahun, key.kantor, aksi, user, pada, alasan, key.idKantor};
    tutup::history().insert(row);
    // The audit trail holds it too, chained with every other change.
    audit::recordRow<RiwayatTutup>(aksi == tutup::AksiTutup ? audit::Action::Close : audit::Action::Reopen,
        tutup::history(), QString(), std::nullopt, row);
    // Where the chain stands once a period is closed is kept apart from it: the entries up to the
    // close cannot be removed or rewritten later without the anchor finding it.
    if (aksi == tutup::AksiTutup)
        audit::anchor(audit::actionText(audit::Action::Close),
            u"%1 %2 %3 %4"_s.arg(key.buku, key.periode, key.tahun, key.kantor).simplified());
}

} // namespace

bool Penutupan::sameKey(const Penutupan& other) const
{
    if (buku != other.buku || !sameText(periode, other.periode) || tahun != other.tahun)
        return false;
    // By the code where both know it; a closure stored before the code was kept, or one asked by
    // its name alone, by the name.
    if (!idKantor.isEmpty() && !other.idKantor.isEmpty())
        return idKantor == other.idKantor;
    return sameText(kantor, other.kantor);
}

namespace tutup {

const Table<Penutupan>& table()
{
    static const Table<Penutupan> table(u"Tutup_Periode"_s,
        {{u"Buku"_s, ColumnType::Text, &Penutupan::buku}, {u"Periode"_s, ColumnType::Text, &Penutupan::periode},
            {u"Tahun"_s, ColumnType::Text, &Penutupan::tahun}, {u"Kantor"_s, ColumnType::Text, &Penutupan::kantor},
            {u"Oleh"_s, ColumnType::Text, &Penutupan::oleh}, {u"Pada"_s, ColumnType::Text, &Penutupan::pada},
            {u"IdKantor"_s, ColumnType::Text, &Penutupan::idKantor}},
        {u"Buku"_s, u"Periode"_s, u"Tahun"_s, u"Kantor"_s}, {u"UNIQUE (Buku, Periode, Tahun, Kantor)"_s});
    return table;
}

const Table<RiwayatTutup>& history()
{
    static const Table<RiwayatTutup> table(u"Riwayat_Tutup"_s,
        {{u"Urutan"_s, ColumnType::Count, &RiwayatTutup::urutan}, {u"Buku"_s, ColumnType::Text, &RiwayatTutup::buku},
            {u"Periode"_s, ColumnType::Text, &RiwayatTutup::periode},
            {u"Tahun"_s, ColumnType::Text, &RiwayatTutup::tahun},
            {u"Kantor"_s, ColumnType::Text, &RiwayatTutup::kantor}, {u"Aksi"_s, ColumnType::Text, &RiwayatTutup::aksi},
            {u"Oleh"_s, ColumnType::Text, &RiwayatTutup::oleh}, {u"Pada"_s, ColumnType::Text, &RiwayatTutup::pada},
            {u"Alasan"_s, ColumnType::Text, &RiwayatTutup::alasan},
            {u"IdKantor"_s, ColumnType::Text, &RiwayatTutup::idKantor}},
        {u"Urutan"_s}, {u"UNIQUE (Urutan)"_s});
    return table;
}

std::optional<Penutupan> covering(const QList<Penutupan>& closures, const QString& buku, const QString& periode,
    const QString& tahun, const QString& kantor, const QStringList& idKantor)
{
    std::optional<Penutupan> found;
    for (const Penutupan& closure : closures) {
        if (closure.buku != buku || !sameText(closure.periode, periode) || closure.tahun != tahun)
            continue;
        // A closure of every office says more than one of the office alone.
        if (closure.everyOffice())
            return closure;
        // By the code where both sides know it: the name may have changed since the close.
        const bool covers = !closure.idKantor.isEmpty() && !idKantor.isEmpty()
            ? idKantor.contains(closure.idKantor)
            : !kantor.isEmpty() && sameText(closure.kantor, kantor);
        if (covers)
            found = closure;
    }
    return found;
}

QString periodText(const Penutupan& closure)
{
    const QString kantor = closure.everyOffice() ? u"semua kantor"_s : u"kantor "_s + closure.kantor;
    if (closure.buku == BukuThr)
        return u"THR tahun %1 %2"_s.arg(closure.tahun, kantor);
    return u"Periode %1 %2 %3"_s.arg(closure.periode, closure.tahun, kantor);
}

QString closedText(const Penutupan& closure)
{
    const QDateTime pada = QDateTime::fromString(closure.pada, Qt::ISODate);
    return u"%1 sudah ditutup oleh %2 pada %3 %4; data periode ini tidak dapat diubah.."_s.arg(
        periodText(closure), closure.oleh, Format::tanggal(pada.date()), pada.time().toString(u"HH:mm"_s));
}

std::optional<QString> closeRefusal(const QList<Penutupan>& closures, const Penutupan& asked, bool manager)
{
    if (!manager)
        return u"Hanya user dengan level Menejer yang dapat menutup periode.."_s;
    if (asked.tahun.isEmpty() || (asked.buku == BukuGaji && asked.periode.isEmpty()))
        return u"Pilih periode yang akan ditutup.."_s;
    const QStringList codes = asked.idKantor.isEmpty() ? QStringList() : QStringList{asked.idKantor};
    if (const std::optional<Penutupan> closed
        = covering(closures, asked.buku, asked.periode, asked.tahun, asked.kantor, codes)) {
        return closedText(*closed);
    }
    return std::nullopt;
}

std::optional<QString> reopenRefusal(
    const QList<Penutupan>& closures, const Penutupan& asked, bool manager, const QString& alasan)
{
    if (!manager)
        return u"Hanya user dengan level Menejer yang dapat membuka periode yang sudah ditutup.."_s;
    for (const Penutupan& closure : closures) {
        if (closure.sameKey(asked)) {
            if (alasan.trimmed().isEmpty())
                return u"Alasan membuka periode harus diisi.."_s;
            return std::nullopt;
        }
    }
    return periodText(asked) + u" tidak dalam keadaan ditutup.."_s;
}

QList<Penutupan> list()
{
    QList<Penutupan> rows = table().list({u"Tahun"_s, u"Buku"_s, u"Kantor"_s});
    // Newest first, by the month's place in the year rather than its name.
    const QStringList months = Format::daftarBulan();
    const auto monthOf = [&months](const Penutupan& row) {
        for (qsizetype i = 0; i < months.size(); ++i) {
            if (sameText(months.at(i), row.periode))
                return int(i) + 1;
        }
        return 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&monthOf](const Penutupan& a, const Penutupan& b) {
        if (a.tahun != b.tahun)
            return a.tahun > b.tahun;
        return monthOf(a) > monthOf(b);
    });
    return rows;
}

QList<RiwayatTutup> entries()
{
    return history().list({u"Urutan"_s});
}

void ensureSalaryOpen(const QString& periode, const QString& tahun, const QString& kantor)
{
    refuseIfClosed(BukuGaji, periode, tahun, kantor);
}

QList<engine::Read> salaryOpenReads(const QString& periode, const QString& tahun, const QString& kantor)
{
    QList<engine::Read> reads{{ClosuresOf, {BukuGaji, periode, tahun}}};
    if (!kantor.isEmpty())
        reads.append({CodesOfOffice, {kantor}});
    return reads;
}

QList<engine::Read> advanceOpenReads(const QString& nip, const QString& periode, const QString& tahun)
{
    return {{CurrentOfficeOf, {nip}}, {riwayatMutasi::table().whereText(u"NIP = ?"_s, TransfersInOrder), {nip}},
        {ClosuresOf, {BukuGaji, periode, tahun}}};
}

QList<engine::Read> thrOpenReads(const QString& tahun, const QString& kantor)
{
    QList<engine::Read> reads{{ClosuresOf, {BukuThr, QString(), tahun}}};
    if (!kantor.isEmpty())
        reads.append({CodesOfOffice, {kantor}});
    return reads;
}

void ensureThrOpen(const QString& tahun, const QString& kantor)
{
    refuseIfClosed(BukuThr, QString(), tahun, kantor);
}

void ensureAdvanceOpen(const QString& nip, const QString& periode, const QString& tahun, const QDate& tanggal)
{
    for (const Office& office : officesOfAdvance(nip, periode, tahun, tanggal))
        refuseIfClosed(BukuGaji, periode, tahun, office.nama, QStringList{office.id});
}

void ensureLoanDeductionsOpen(JenisPinjaman jenis, const QString& kode)
{
    const QString instalments = potongan::table(jenis).name();
    QList<Penutupan> deducted;
    // The office is that of the salary that deducted; a row without its salary counts for every
    // office's closure only.
    select(u"SELECT p.Periode, p.Tahun, g.Kantor FROM %1 p LEFT JOIN Gaji g ON g.NIP = p.NIP AND g.Periode = p.Periode "
           "AND g.Tahun = p.Tahun WHERE p.Kode = ?"_s.arg(quoted(instalments)),
        {kode}, [&deducted](const QSqlQuery& query) {
            deducted.append(
                {BukuGaji, query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), {}, {}});
        });
    for (const Penutupan& row : deducted)
        refuseIfClosed(BukuGaji, row.periode, row.tahun, row.kantor);
}

void OpenPeriods::ensureSalaryOpen(const QString& periode, const QString& tahun, const QString& kantor)
{
    // Asked exactly as last time: nothing to look up or make.
    if (m_hasLast && periode == m_lastPeriode && tahun == m_lastTahun && kantor == m_lastKantor)
        return;
    // By the spelling asked: another spelling of the same period is asked of the table once more,
    // which compares without regard to case. Made in one piece, as an import asks for every line.
    const QString key = BukuGaji + u'\x1f' + periode + u'\x1f' + tahun + u'\x1f' + kantor;
    if (!m_open.contains(key)) {
        tutup::ensureSalaryOpen(periode, tahun, kantor);
        m_open.insert(key, true);
    }
    m_hasLast = true;
    m_lastPeriode = periode;
    m_lastTahun = tahun;
    m_lastKantor = kantor;
}

bool OpenPeriods::readsAhead()
{
    return engine::Engine::of(connection()).kind() != engine::Engine::Kind::Sqlite;
}

void OpenPeriods::askAheadForSalary(const QString& periode, const QString& tahun, const QString& kantor)
{
    const QString key = BukuGaji + u'\x1f' + periode + u'\x1f' + tahun + u'\x1f' + kantor;
    if (m_open.contains(key) || m_askedAhead.contains(key))
        return;
    m_askedAhead.insert(key);
    for (engine::Read& read : tutup::salaryOpenReads(periode, tahun, kantor)) {
        const bool named = std::any_of(m_reads.cbegin(), m_reads.cend(), [&read](const engine::Read& other) {
            return other.statement == read.statement && other.values == read.values;
        });
        if (!named)
            m_reads.append(std::move(read));
    }
}

void OpenPeriods::readAhead()
{
    m_askedAhead.clear();
    if (m_reads.isEmpty())
        return;
    // The lock that protects the reads is asked for first, in the same round trip.
    const QSqlDatabase db = connection();
    engine::holdLock(db, engine::NamedLock::Closures, true);
    engine::readAhead(db, std::exchange(m_reads, {}));
}

void OpenPeriods::ensureThrOpen(const QString& tahun, const QString& kantor)
{
    const QString key = BukuThr + u'\x1f' + tahun + u'\x1f' + kantor;
    if (m_open.contains(key))
        return;
    tutup::ensureThrOpen(tahun, kantor);
    m_open.insert(key, true);
}

void OpenPeriods::ensureAdvanceOpen(
    const QString& nip, const QString& periode, const QString& tahun, const QDate& tanggal)
{
    for (const Office& office : officesOfAdvance(nip, periode, tahun, tanggal)) {
        const QString key
            = u"Kasbon"_s + u'\x1f' + periode + u'\x1f' + tahun + u'\x1f' + office.id + u'\x1f' + office.nama;
        if (m_open.contains(key))
            continue;
        refuseIfClosed(BukuGaji, periode, tahun, office.nama, QStringList{office.id});
        m_open.insert(key, true);
    }
}

Penutupan close(const Penutupan& asked, const QString& user)
{
    Transaction transaction;
    // Alone: every write that found its period open is committed, none starts until this ends.
    engine::holdLock(connection(), engine::NamedLock::Closures);
    Penutupan closure = asked;
    // The office by its code for good, and by the name it bears now for the user's eyes.
    if (!closure.idKantor.isEmpty()) {
        select(u"SELECT NamaKantor FROM Kantor WHERE IDKantor = ?"_s, {closure.idKantor},
            [&closure](const QSqlQuery& query) { closure.kantor = query.value(0).toString(); });
        if (closure.kantor.isEmpty())
            throw Refused(u"Kantor %1 tidak ditemukan.."_s.arg(closure.idKantor));
    } else if (!closure.kantor.isEmpty()) {
        // A name no office bears stays a closure of that name.
        const QStringList codes = codesOfOffice(closure.kantor);
        if (!codes.isEmpty())
            closure.idKantor = codes.first();
    }
    if (const std::optional<QString> refusal
        = closeRefusal(closuresOf(closure.buku, closure.periode, closure.tahun), closure, isManager(user))) {
        throw Refused(*refusal);
    }
    closure.oleh = user.toUpper();
    closure.pada = now();
    table().insert(closure);
    record(closure, AksiTutup, closure.oleh, closure.pada, QString());
    transaction.commit();
    return closure;
}

void reopen(const Penutupan& asked, const QString& user, const QString& alasan)
{
    Transaction transaction;
    engine::holdLock(connection(), engine::NamedLock::Closures);
    const QList<Penutupan> closures = closuresOf(asked.buku, asked.periode, asked.tahun);
    if (const std::optional<QString> refusal = reopenRefusal(closures, asked, isManager(user), alasan))
        throw Refused(*refusal);
    for (const Penutupan& closure : closures) {
        if (closure.sameKey(asked)) {
            table().remove(table().keyValues(closure));
            record(closure, AksiBuka, user.toUpper(), now(), alasan.trimmed());
        }
    }
    transaction.commit();
}

} // namespace tutup

} // namespace pg::db
