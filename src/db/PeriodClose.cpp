#include "db/PeriodClose.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/RowReader.h"
#include "db/Transaction.h"
#include "db/Users.h"

#include <QDateTime>

#include <algorithm>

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
QList<Penutupan> closuresOf(const QString& buku, const QString& periode, const QString& tahun)
{
    QList<Penutupan> rows;
    selectRows(u"SELECT Buku, Periode, Tahun, Kantor, Oleh, Pada FROM Tutup_Periode WHERE Buku = ? AND Periode = ? "
               "AND Tahun = ?"_s,
        {buku, periode, tahun}, [&rows](const RowView& query) {
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
        });
    return rows;
}

void refuseIfClosed(const QString& buku, const QString& periode, const QString& tahun, const QString& kantor)
{
    // Shared with every other write that asks, held to the commit: a close (which holds it alone)
    // waits until this write is committed, and this write waits for a close under way.
    engine::holdLock(connection(), engine::NamedLock::Closures, true);
    const std::optional<Penutupan> closed
        = tutup::covering(closuresOf(buku, periode, tahun), buku, periode, tahun, kantor);
    if (closed) {
        throw Refused(tutup::closedText(*closed), Refused::Reason::PeriodClosed,
            QStringList{closed->buku, closed->periode, closed->tahun, closed->kantor}.join(u' '));
    }
}

// The office an employee's advance of a month belongs to: the one the employee is in now.
QString officeOfEmployee(const QString& nip)
{
    QString kantor;
    select(u"SELECT k.NamaKantor FROM Pegawai p INNER JOIN Kantor k ON k.IDKantor = p.IDKantor WHERE p.NIP = ?"_s,
        {nip}, [&kantor](const QSqlQuery& query) { kantor = query.value(0).toString(); });
    return kantor;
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
    const RiwayatTutup row{urutan + 1, key.buku, key.periode, key.tahun, key.kantor, aksi, user, pada, alasan};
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
    return buku == other.buku && sameText(periode, other.periode) && tahun == other.tahun
        && sameText(kantor, other.kantor);
}

namespace tutup {

const Table<Penutupan>& table()
{
    static const Table<Penutupan> table(u"Tutup_Periode"_s,
        {{u"Buku"_s, ColumnType::Text, &Penutupan::buku}, {u"Periode"_s, ColumnType::Text, &Penutupan::periode},
            {u"Tahun"_s, ColumnType::Text, &Penutupan::tahun}, {u"Kantor"_s, ColumnType::Text, &Penutupan::kantor},
            {u"Oleh"_s, ColumnType::Text, &Penutupan::oleh}, {u"Pada"_s, ColumnType::Text, &Penutupan::pada}},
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
            {u"Alasan"_s, ColumnType::Text, &RiwayatTutup::alasan}},
        {u"Urutan"_s}, {u"UNIQUE (Urutan)"_s});
    return table;
}

std::optional<Penutupan> covering(const QList<Penutupan>& closures, const QString& buku, const QString& periode,
    const QString& tahun, const QString& kantor)
{
    const Penutupan asked{buku, periode, tahun, kantor, {}, {}};
    std::optional<Penutupan> found;
    for (const Penutupan& closure : closures) {
        if (!closure.sameKey({buku, periode, tahun, closure.kantor, {}, {}}))
            continue;
        // A closure of every office says more than one of the office alone.
        if (closure.everyOffice())
            return closure;
        if (closure.sameKey(asked))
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
    if (const std::optional<Penutupan> closed
        = covering(closures, asked.buku, asked.periode, asked.tahun, asked.kantor)) {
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

void ensureThrOpen(const QString& tahun, const QString& kantor)
{
    refuseIfClosed(BukuThr, QString(), tahun, kantor);
}

void ensureAdvanceOpen(const QString& nip, const QString& periode, const QString& tahun)
{
    refuseIfClosed(BukuGaji, periode, tahun, officeOfEmployee(nip));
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

void OpenPeriods::ensureThrOpen(const QString& tahun, const QString& kantor)
{
    const QString key = BukuThr + u'\x1f' + tahun + u'\x1f' + kantor;
    if (m_open.contains(key))
        return;
    tutup::ensureThrOpen(tahun, kantor);
    m_open.insert(key, true);
}

void OpenPeriods::ensureAdvanceOpen(const QString& nip, const QString& periode, const QString& tahun)
{
    ensureSalaryOpen(periode, tahun, officeOfEmployee(nip));
}

Penutupan close(const Penutupan& asked, const QString& user)
{
    Transaction transaction;
    // Alone: every write that found its period open is committed, none starts until this ends.
    engine::holdLock(connection(), engine::NamedLock::Closures);
    if (const std::optional<QString> refusal
        = closeRefusal(closuresOf(asked.buku, asked.periode, asked.tahun), asked, isManager(user))) {
        throw Refused(*refusal);
    }
    Penutupan closure = asked;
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
