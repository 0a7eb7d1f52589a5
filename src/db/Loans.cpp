// Table access of loans, vehicle loans and advances; balances changed only from what they held.

#include "db/Loans.h"

#include "db/Audit.h"
#include "db/Batch.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Payroll.h"
#include "db/Transaction.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

void expectOne(const QSqlQuery& query, const QString& what)
{
    // Turns any count other than one into DbError, e.g. "The change of an advance touched 0 rows
    // instead of one" when no row held the old period.
    if (query.numRowsAffected() != 1)
        throw DbError(u"The %1 touched %2 rows instead of one"_s.arg(what).arg(query.numRowsAffected()));
}

} // namespace

namespace loans {

const LoanColumns& columns(JenisPinjaman jenis)
{
    // Built once, on the first call; any kind other than Pinjaman gets the Kendaraan names.
    static const LoanColumns pinjaman{
        u"Pinjaman"_s, u"Tgl_Pinjam"_s, u"Jml_Pinjaman"_s, u"Sisa_Pinjaman"_s, u"Alasan_Pinjam"_s, u"PJM-"_s};
    static const LoanColumns kendaraan{
        u"Kendaraan"_s, u"Tgl_Kendaraan"_s, u"Jml_Kendaraan"_s, u"Sisa_Kendaraan"_s, u"Alasan_Kendaraan"_s, u"KDR-"_s};
    return jenis == JenisPinjaman::Pinjaman ? pinjaman : kendaraan;
}

const Table<Pinjaman>& table(JenisPinjaman jenis)
{
    // Both tables share one layout of ten columns. Only the names of the date, amount, balance and
    // reason columns differ, and those are taken from columns().
    const auto make = [](const LoanColumns& c) {
        return Table<Pinjaman>(c.table,
            {{u"Kode"_s, ColumnType::Key, &Pinjaman::kode}, {u"NIP"_s, ColumnType::Text, &Pinjaman::nip},
                {c.tanggal, ColumnType::Date, &Pinjaman::tanggal}, {u"Periode"_s, ColumnType::Text, &Pinjaman::periode},
                {u"Tahun"_s, ColumnType::Text, &Pinjaman::tahun}, {c.jumlah, ColumnType::Amount, &Pinjaman::jumlah},
                {u"Tenor"_s, ColumnType::Count, &Pinjaman::tenor},
                {u"Jml_Angsuran"_s, ColumnType::Fraction, &Pinjaman::jmlAngsuran},
                {c.sisa, ColumnType::Amount, &Pinjaman::sisa}, {c.alasan, ColumnType::Text, &Pinjaman::alasan}});
    };
    static const Table<Pinjaman> pinjaman = make(columns(JenisPinjaman::Pinjaman));
    static const Table<Pinjaman> kendaraan = make(columns(JenisPinjaman::Kendaraan));
    return jenis == JenisPinjaman::Pinjaman ? pinjaman : kendaraan;
}

namespace {

// The greatest code of the kind's own form (the prefix and four characters) among the loans and
// their instalment rows, with the form's pattern as its two values.
engine::Read lastCodeRead(JenisPinjaman jenis)
{
    const LoanColumns& c = columns(jenis);
    // Each _ of LIKE matches exactly one character, so PJM-____ takes PJM-0001 but not PJM-12345
    // or a KDR- code. With all matches of one width, MAX compares them as text, so PJM-0010 beats
    // PJM-0009.
    const QString pattern = c.prefix + u"____"_s;
    // The pattern is bound twice, once per placeholder. The UNION ALL also counts instalment rows
    // whose loan row is gone.
    return {u"SELECT MAX(Kode) FROM (SELECT Kode FROM %1 WHERE Kode LIKE ? "
            u"UNION ALL SELECT Kode FROM %2 WHERE Kode LIKE ?) AS Codes"_s.arg(
                quoted(c.table), quoted(potongan::table(jenis).name())),
        {pattern, pattern}};
}

QString outstandingCondition(JenisPinjaman jenis)
{
    // The sisa > 0 test keeps settled loans out, and Kode <> ? drops the one loan passed as
    // except.
    return u"NIP = ? AND %1 > 0 AND Kode <> ?"_s.arg(quoted(columns(jenis).sisa));
}

} // namespace

std::optional<QString> lastCode(JenisPinjaman jenis)
{
    const engine::Read read = lastCodeRead(jenis);
    std::optional<QString> code;
    // MAX yields one row even when no code matches, holding NULL then, which leaves the result
    // empty.
    selectRows(read.statement, read.values, [&code](const RowView& row) {
        if (!row.isNull(0))
            code = row.text(0);
    });
    return code;
}

QList<engine::Read> newLoanReads(JenisPinjaman jenis, const QString& nip)
{
    // QString() is what outstanding's default except binds, so this read is the same statement
    // with the same values outstanding runs.
    return {{table(jenis).whereText(outstandingCondition(jenis), {u"Kode"_s}), {nip, QString()}}, lastCodeRead(jenis)};
}

std::optional<Pinjaman> outstanding(JenisPinjaman jenis, const QString& nip, const QString& except)
{
    const QList<Pinjaman> rows = table(jenis).where(outstandingCondition(jenis), {nip, except}, {u"Kode"_s});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

qint64 deducted(JenisPinjaman jenis, const QString& kode)
{
    QSqlQuery query
        = exec(u"SELECT SUM(Jml_Angsuran) FROM %1 WHERE Kode = ?"_s.arg(quoted(potongan::table(jenis).name())), {kode});
    if (!query.next())
        return 0;
    // Each instalment row holds whole rupiah; the sum of the stored values is rounded back to them.
    return std::llround(query.value(0).toDouble());
}

QList<std::pair<QString, QString>> deductedIn(JenisPinjaman jenis, const QString& kode)
{
    // One pair for each instalment row of the loan, in the order the engine returns them.
    QList<std::pair<QString, QString>> periods;
    select(u"SELECT Periode, Tahun FROM %1 WHERE Kode = ?"_s.arg(quoted(potongan::table(jenis).name())), {kode},
        [&periods](const QSqlQuery& query) {
            periods.append({query.value(0).toString(), query.value(1).toString()});
        });
    return periods;
}

QList<Pinjaman> ofDate(JenisPinjaman jenis, const QDate& date)
{
    // Binds the date in the stored form of a Date column, so it compares equal to the values held
    // there.
    return table(jenis).where(
        u"%1 = ?"_s.arg(quoted(columns(jenis).tanggal)), {dateValue(date, ColumnType::Date)}, {u"Kode"_s});
}

QList<Pinjaman> ofEmployee(JenisPinjaman jenis, const QString& nip)
{
    return table(jenis).where(u"NIP = ?"_s, {nip}, {u"Kode"_s});
}

QList<engine::Read> owedReads(const QString& nip)
{
    // Same statements and ordering as ofEmployee and kasbon::ofEmployee, so their answers can
    // stand in for those calls.
    return {{table(JenisPinjaman::Pinjaman).whereText(u"NIP = ?"_s, {u"Kode"_s}), {nip}},
        {table(JenisPinjaman::Kendaraan).whereText(u"NIP = ?"_s, {u"Kode"_s}), {nip}},
        {kasbon::table().whereText(u"NIP = ?"_s), {nip}}};
}

QList<Pinjaman> ofEmployees(JenisPinjaman jenis, const QStringList& nips)
{
    // Duplicate NIPs are dropped before the query is built.
    return table(jenis).whereIn(u"NIP"_s, batch::distinctKeys(nips), u"ORDER BY NIP, Kode"_s);
}

QList<engine::Read> owedReads(const QStringList& nips)
{
    const QStringList keys = batch::distinctKeys(nips);
    // The same key list feeds all three tables, each with the ordering ofEmployees or
    // kasbon::ofEmployees uses.
    return table(JenisPinjaman::Pinjaman).whereInReads(u"NIP"_s, keys, u"ORDER BY NIP, Kode"_s)
        + table(JenisPinjaman::Kendaraan).whereInReads(u"NIP"_s, keys, u"ORDER BY NIP, Kode"_s)
        + kasbon::table().whereInReads(u"NIP"_s, keys);
}

void addToBalances(JenisPinjaman jenis, const QList<BalanceChange>& changes)
{
    // An empty list writes nothing and schedules no check.
    if (changes.isEmpty())
        return;
    const LoanColumns& c = columns(jenis);
    QList<batch::AddedValue> entries;
    entries.reserve(changes.size());
    for (const BalanceChange& change : changes)
        entries.append({{change.kode, change.nip}, change.delta, change.before});
    const qsizetype wanted = changes.size();
    batch::addByKeyLater(c.table, {u"Kode"_s, u"NIP"_s}, c.sisa, entries, [wanted, table = c.table](int changed) {
        // The callback gets the number of rows the batch changed. A balance that moved since it
        // was read matches no row, so a count below the list's size throws.
        if (changed != wanted)
            throw DbError(u"%1 of %2 balances of %3 still held what they were decided from"_s.arg(changed)
                              .arg(wanted)
                              .arg(table));
    });
}

void addToBalance(JenisPinjaman jenis, const QString& kode, const QString& nip, qint64 before, qint64 delta)
{
    const LoanColumns& c = columns(jenis);
    // The label reads like "Sisa Pinjaman PJM-0001 / " followed by the NIP. The underscore is
    // replaced in a copy, since c.sisa is shared.
    checkedSum(before, delta, u"%1 %2 / %3"_s.arg(QString(c.sisa).replace(u'_', u' '), kode, nip));
    const QString sisa = quoted(c.sisa);
    // The test on the balance makes the update change nothing when another write changed it after
    // before was read; the callback then sees 0 rows.
    changeLater(u"UPDATE %1 SET %2 = %2 + ? WHERE Kode = ? AND NIP = ? AND %2 = ?"_s.arg(quoted(c.table), sisa),
        {deltaValue(delta), kode, nip, qlonglong(before)}, [table = c.table, kode, nip, before](int changed) {
            if (changed != 1)
                throw DbError(u"The balance of %1 %2 of %3 is not %4 any more"_s.arg(table, kode, nip).arg(before));
        });
}

void rewrite(JenisPinjaman jenis, const Pinjaman& row, qint64 before)
{
    const LoanColumns& c = columns(jenis);
    // Overwrites every column but Kode and NIP, guarded by the old balance as addToBalance is, but
    // runs at once instead of later.
    const int changed = change(u"UPDATE %1 SET %2 = ?, Periode = ?, Tahun = ?, %3 = ?, Tenor = ?, Jml_Angsuran = ?, "
                               u"%4 = ?, %5 = ? WHERE Kode = ? AND NIP = ? AND %4 = ?"_s.arg(quoted(c.table),
                                   quoted(c.tanggal), quoted(c.jumlah), quoted(c.sisa), quoted(c.alasan)),
        {dateValue(row.tanggal, ColumnType::Date), row.periode, row.tahun, amountValue(row.jumlah), row.tenor,
            checkedFraction(row.jmlAngsuran), amountValue(row.sisa), row.alasan, row.kode, row.nip, qlonglong(before)});
    if (changed != 1)
        throw DbError(u"The balance of %1 %2 of %3 is not %4 any more"_s.arg(c.table, row.kode, row.nip).arg(before));
}

} // namespace loans

namespace kasbon {

const Table<Kasbon>& table()
{
    // The fourth argument names NIP, Periode and Tahun as the key that find and remove look rows
    // up by.
    static const Table<Kasbon> table(u"Kasbon"_s,
        {{u"NIP"_s, ColumnType::Text, &Kasbon::nip}, {u"Tgl_Kasbon"_s, ColumnType::Date, &Kasbon::tglKasbon},
            {u"Periode"_s, ColumnType::Text, &Kasbon::periode}, {u"Tahun"_s, ColumnType::Text, &Kasbon::tahun},
            {u"Jml_Kasbon"_s, ColumnType::Amount, &Kasbon::jmlKasbon}},
        {u"NIP"_s, u"Periode"_s, u"Tahun"_s});
    return table;
}

std::optional<Kasbon> find(const QString& nip, const QString& periode, const QString& tahun)
{
    return table().find({nip, periode, tahun});
}

QList<Kasbon> ofEmployee(const QString& nip)
{
    return table().where(u"NIP = ?"_s, {nip});
}

QList<Kasbon> outstanding(const QString& nip)
{
    // Ordered by year, then by the date of the advance.
    return table().where(u"NIP = ? AND Jml_Kasbon > 0"_s, {nip}, {u"Tahun"_s, u"Tgl_Kasbon"_s});
}

QList<Kasbon> ofDate(const QDate& date)
{
    return table().where(u"Tgl_Kasbon = ?"_s, {dateValue(date, ColumnType::Date)}, {u"NIP"_s});
}

QList<std::pair<QString, QString>> clearedBy(const QString& nip, const QString& periode, const QString& tahun)
{
    QList<std::pair<QString, QString>> periods;
    // Pot_Kasbon ties each salary's Periode and Tahun to the advance's own period through
    // Kasbon_Periode and Kasbon_Tahun.
    select(u"SELECT Periode, Tahun FROM Pot_Kasbon WHERE NIP = ? AND Kasbon_Periode = ? AND Kasbon_Tahun = ?"_s,
        {nip, periode, tahun}, [&periods](const QSqlQuery& query) {
            periods.append({query.value(0).toString(), query.value(1).toString()});
        });
    return periods;
}

void change(const QString& periode, const QString& tahun, const Kasbon& row)
{
    // Both updates share one transaction; when expectOne throws, commit() is never reached.
    Transaction transaction;
    expectOne(exec(u"UPDATE Kasbon SET Tgl_Kasbon = ?, Periode = ?, Tahun = ?, Jml_Kasbon = ? "
                   u"WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s,
                  {dateValue(row.tglKasbon, ColumnType::Date), row.periode, row.tahun, amountValue(row.jmlKasbon),
                      row.nip, periode, tahun}),
        u"change of an advance"_s);
    // Moves the clearing records from the old period to the new one. No count is checked, since an
    // advance that no salary has cleared has none.
    exec(u"UPDATE %1 SET Kasbon_Periode = ?, Kasbon_Tahun = ? WHERE NIP = ? AND Kasbon_Periode = ? "
         u"AND Kasbon_Tahun = ?"_s.arg(quoted(potKasbon::table().name())),
        {row.periode, row.tahun, row.nip, periode, tahun});
    transaction.commit();
}

void remove(const QString& nip, const QString& periode, const QString& tahun)
{
    Transaction transaction;
    // Deletes the row by its three key values, then its clearing records, and commits both
    // together.
    table().remove({nip, periode, tahun});
    db::change(
        u"DELETE FROM Pot_Kasbon WHERE NIP = ? AND Kasbon_Periode = ? AND Kasbon_Tahun = ?"_s, {nip, periode, tahun});
    transaction.commit();
}

QList<Kasbon> ofEmployees(const QStringList& nips)
{
    return table().whereIn(u"NIP"_s, batch::distinctKeys(nips));
}

void addToAmounts(const QList<AmountChange>& changes)
{
    // An empty list writes nothing and schedules no check.
    if (changes.isEmpty())
        return;
    QList<batch::AddedValue> entries;
    entries.reserve(changes.size());
    for (const AmountChange& change : changes)
        entries.append({{change.nip, change.periode, change.tahun}, change.delta, change.before});
    const qsizetype wanted = changes.size();
    batch::addByKeyLater(u"Kasbon"_s, {u"NIP"_s, u"Periode"_s, u"Tahun"_s}, u"Jml_Kasbon"_s, entries,
        [wanted](int changed) {
            if (changed != wanted)
                throw DbError(u"%1 of %2 advances still held what they were decided from"_s.arg(changed).arg(wanted));
        });
}

void addToAmount(const QString& nip, const QString& periode, const QString& tahun, qint64 before, qint64 delta)
{
    // The label reads "Kasbon" followed by the NIP, period and year.
    checkedSum(before, delta, u"Kasbon %1 / %2 / %3"_s.arg(nip, periode, tahun));
    // Guarded by Jml_Kasbon = before, as the loan balances are; the callback throws when the row
    // has changed since it was read.
    db::changeLater(
        u"UPDATE Kasbon SET Jml_Kasbon = Jml_Kasbon + ? WHERE NIP = ? AND Periode = ? AND Tahun = ? AND Jml_Kasbon = ?"_s,
        {deltaValue(delta), nip, periode, tahun, qlonglong(before)}, [nip, periode, tahun, before](int changed) {
            if (changed != 1)
                throw DbError(
                    u"The advance of %1 in %2 %3 does not hold %4 any more"_s.arg(nip, periode, tahun).arg(before));
        });
}

// The statements are prepared once here and reused for each line of the import. The Jml_Kasbon = 0
// test of the last one limits the addition to a settled row.
Import::Import()
    : m_amount(u"SELECT Jml_Kasbon FROM Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s)
    , m_insert(table())
    , m_addToSettled(
          u"UPDATE Kasbon SET Jml_Kasbon = Jml_Kasbon + ? WHERE NIP = ? AND Periode = ? AND Tahun = ? AND Jml_Kasbon = 0"_s)
{ }

std::optional<qint64> Import::amountOf(const QString& nip, const QString& periode, const QString& tahun)
{
    // No row gives no value, while a settled row gives 0.
    if (const std::optional<QVariant> amount = m_amount.firstValue({nip, periode, tahun}))
        return amount->toLongLong();
    return std::nullopt;
}

void Import::insert(const Kasbon& row)
{
    const OwnTransaction transaction;
    // The month check comes first, so a closed month is refused before any row is written.
    m_open.ensureAdvanceOpen(row.nip, row.periode, row.tahun, row.tglKasbon);
    m_insert.insert(row);
    // Recorded with no before value, as a new row.
    audit::recordRow<Kasbon>(audit::Action::Import, table(), row.nip, std::nullopt, row);
    transaction.commit();
}

void Import::addToSettled(const Kasbon& row)
{
    const OwnTransaction transaction;
    // Only a settled row takes the amount: one still owed fails rather than being overwritten
    // or merged with another advance.
    m_open.ensureAdvanceOpen(row.nip, row.periode, row.tahun, row.tglKasbon);
    // The WHERE test Jml_Kasbon = 0 makes an owed row change nothing, so changed is 0 and the
    // throw comes before any audit entry.
    const int changed = m_addToSettled.write({amountValue(row.jmlKasbon), row.nip, row.periode, row.tahun});
    if (changed != 1)
        throw DbError(u"The advance of %1 in %2 %3 is still owed"_s.arg(row.nip, row.periode, row.tahun));
    // The audit's old value is 0 because the update matched only a row holding 0.
    audit::record({audit::Action::Import, table().name(), audit::keyText(row.nip, row.periode, row.tahun), row.nip,
        audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(0)}, {amountValue(row.jmlKasbon)})});
    transaction.commit();
}

} // namespace kasbon

} // namespace pg::db
