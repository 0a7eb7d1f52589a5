// Table access of Gaji, Gaji_temp, Gaji_Statutory, the instalment tables and the cleared advances.

#include "db/Payroll.h"

#include "db/Audit.h"
#include "db/Batch.h"
#include "db/RowReader.h"
#include "db/Transaction.h"

#include "core/Format.h"
#include "db/Connection.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// The statutory row of one salary, which goes with the salary.
const QString StatutoryOfSalary = u"DELETE FROM Gaji_Statutory WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s;

// One statement covers all three deduction tables, so the nip, periode and tahun values are bound
// three times (see deductionRecordsExist and readAheadForSalary). Any row at all means that salary
// has a deduction record.
const QString DeductionRecords = u"SELECT 1 FROM Pot_Pinjaman WHERE NIP = ? AND Periode = ? AND Tahun = ? "
                                 "UNION ALL SELECT 1 FROM Pot_Kendaraan WHERE NIP = ? AND Periode = ? AND Tahun = ? "
                                 "UNION ALL SELECT 1 FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s;
// These texts are shared with the read-ahead functions below, which queue the same statements that
// employeeBase, periodsOfEmployee, monthsOfEmployees and employeeBases run.
const QString EmployeeBaseOf = u"SELECT GajiPokok, Tunjangan, Transport FROM Pegawai WHERE NIP = ?"_s;
const QString PeriodsOfEmployee = u"SELECT Periode, Tahun FROM Gaji WHERE NIP = ?"_s;
// Head and tail of the lock statement: the batch adds the keys after the trailing NIP, and
// moneyLockReads and holdMoneyOf append the engine's lockRows after ORDER BY NIP.
const QString MoneyRowsHead = u"SELECT NIP FROM Pegawai WHERE NIP"_s;
const QString MoneyRowsTail = u"ORDER BY NIP"_s;
const QString MonthsOfEmployees = u"SELECT NIP, Periode, Tahun FROM Gaji WHERE NIP"_s;
const QString BasesOfEmployees = u"SELECT NIP, GajiPokok, Tunjangan, Transport FROM Pegawai WHERE NIP"_s;
const QStringList DeductionTables{u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s};
// %1 takes each name in DeductionTables in turn (withDeductionRecords, readAheadForWindow).
const QString DeductionRecordsOf = u"SELECT NIP FROM %1 WHERE Periode = ? AND Tahun = ? AND NIP"_s;

// The employees' keys as holdMoneyOf locks their rows: each once, in the order of their NIPs.
QStringList moneyKeys(const QStringList& nips)
{
    QStringList keys = batch::distinctKeys(nips);
    // Empty NIPs are dropped and the rest are sorted to match ORDER BY NIP, e.g. {"B2", "", "A1"}
    // becomes ["A1", "B2"].
    keys.removeAll(QString());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The key of every salary-shaped table here: Gaji, Gaji_temp, Gaji_Statutory, the two instalment
// tables and the QGaji view.
const QStringList SalaryKey{u"NIP"_s, u"Periode"_s, u"Tahun"_s};

// These columns are shared by Gaji, Gaji_temp and the QGaji view, so all three bind and read
// salaries in one column order.
template <typename Row> QList<typename Table<Row>::Field> salaryFields()
{
    QList<typename Table<Row>::Field> fields{{u"NIP"_s, ColumnType::Text, &Row::nip},
        {u"TglGaji"_s, ColumnType::TextDate, &Row::tglGaji}, {u"Periode"_s, ColumnType::Text, &Row::periode},
        {u"Tahun"_s, ColumnType::Text, &Row::tahun}, {u"Kantor"_s, ColumnType::Text, &Row::kantor}};
    // Then the amounts, in the catalogue's order.
    for (const SalaryAmountInfo& amount : salaryCatalogue)
        fields.append({amount.column.toString(), ColumnType::Amount, static_cast<qint64 Row::*>(amount.member)});
    // The cast turns a pointer to Gaji's member into one to Row's, which the language allows when
    // Row is Gaji or derives from it.
    fields.append({u"HariDibayar"_s, ColumnType::Count, static_cast<int Row::*>(&Gaji::hariDibayar)});
    fields.append({u"HariPeriode"_s, ColumnType::Count, static_cast<int Row::*>(&Gaji::hariPeriode)});
    return fields;
}

Table<Gaji> salaryTable(
    const QString& name, const QStringList& constraints, const QList<Table<Gaji>::Field>& extra = {})
{
    // Any extra columns go after HariPeriode, as Gaji_temp's Prorata does.
    return Table<Gaji>(name, salaryFields<Gaji>() + extra, SalaryKey, constraints);
}

// The loan and vehicle tables differ only in their name and the name of the balance column. Keyed
// by SalaryKey, each holds at most one instalment per employee and month.
Table<Potongan> instalmentTable(const QString& name, const QString& balance)
{
    return Table<Potongan>(name,
        {{u"Kode"_s, ColumnType::Text, &Potongan::kode}, {u"NIP"_s, ColumnType::Text, &Potongan::nip},
            {u"Tgl_Bayar"_s, ColumnType::TextDate, &Potongan::tglBayar},
            {u"Periode"_s, ColumnType::Text, &Potongan::periode}, {u"Tahun"_s, ColumnType::Text, &Potongan::tahun},
            {u"Jml_Angsuran"_s, ColumnType::Fraction, &Potongan::jmlAngsuran},
            {balance, ColumnType::Amount, &Potongan::sisa}},
        SalaryKey);
}

} // namespace

namespace gaji {

const Table<Gaji>& table()
{
    // No salary may ever be stored twice for one employee and month.
    static const Table<Gaji> table = salaryTable(u"Gaji"_s, {u"UNIQUE (NIP, Periode, Tahun)"_s});
    return table;
}

void insert(const Gaji& row)
{
    table().insertLater(row);
}

void update(const Gaji& row)
{
    // The date of processing stays that of the first save.
    const std::optional<Gaji> saved = find(row.nip, row.periode, row.tahun);
    // An update never creates a salary: a missing one throws before anything is written.
    if (!saved)
        throw DbError(u"No salary of %1 in %2 %3"_s.arg(row.nip, row.periode, row.tahun));
    Gaji changed = row;
    changed.tglGaji = saved->tglGaji;
    table().update(changed);
}

std::optional<Gaji> find(const QString& nip, const QString& periode, const QString& tahun)
{
    return table().find({nip, periode, tahun});
}

QList<engine::Read> storedReads(const QString& nip, const QString& periode, const QString& tahun)
{
    const QVariantList key{nip, periode, tahun};
    // The four reads a stored salary needs, all on the same key: the salary, its loan instalment,
    // its vehicle instalment and its cash-advance deductions, so that a caller can ask for them
    // ahead together.
    return {table().findRead(key), potongan::table(JenisPinjaman::Pinjaman).findRead(key),
        potongan::table(JenisPinjaman::Kendaraan).findRead(key), potKasbon::ofSalaryRead(nip, periode, tahun)};
}

QList<Gaji> listOfOffice(const QString& periode, const QString& tahun, const QString& kantor)
{
    return table().where(u"Periode = ? AND Tahun = ? AND Kantor = ?"_s, {periode, tahun, kantor}, {u"NIP"_s});
}

QStringList officesOfMonth(const QString& periode, const QString& tahun)
{
    // This reads the QGaji view, not Gaji. DISTINCT with ORDER BY gives each office name once,
    // sorted.
    QSqlQuery query = exec(
        u"SELECT DISTINCT Kantor FROM QGaji WHERE Periode = ? AND Tahun = ? ORDER BY Kantor"_s, {periode, tahun});
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool exists(const QString& nip, const QString& periode, const QString& tahun)
{
    bool found = false;
    // Any row sets found; no row leaves it false.
    selectRows(u"SELECT 1 FROM Gaji WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun},
        [&found](const RowView&) { found = true; });
    return found;
}

void remove(const QString& nip, const QString& periode, const QString& tahun)
{
    // Both deletes held, in the caller's transaction when one is open: they go with its next
    // statement, the salary's count checked before anything commits.
    const OwnTransaction transaction;
    changeLater(u"DELETE FROM Gaji WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun},
        [nip, periode, tahun](int changed) {
            // The count of deleted rows is checked: 0 (no such salary) or 2 throws, so the
            // statutory delete held with it is not committed either.
            if (changed != 1)
                throw DbError(u"Gaji: %1 rows of %2 %3 %4 deleted"_s.arg(changed).arg(nip, periode, tahun));
        });
    // This one is not checked, so a salary that has no statutory row still deletes.
    changeLater(StatutoryOfSalary, {nip, periode, tahun});
    transaction.commit();
}

QList<std::pair<QString, QString>> periodsOfEmployee(const QString& nip)
{
    QList<std::pair<QString, QString>> periods;
    // There is no ORDER BY, so the periods come in whatever order the database returns them.
    selectRows(PeriodsOfEmployee, {nip}, [&periods](const RowView& row) {
        periods.append({row.value(0).toString(), row.value(1).toString()});
    });
    return periods;
}

void setEmployeeBase(const QString& nip, qint64 gajiPokok, qint64 tunjangan, qint64 transport)
{
    changeLater(u"UPDATE Pegawai SET GajiPokok = ?, Tunjangan = ?, Transport = ? WHERE NIP = ?"_s,
        {amountValue(gajiPokok), amountValue(tunjangan), amountValue(transport), nip}, [nip](int changed) {
            // 0 rows changed means no employee has that NIP.
            if (changed != 1)
                throw DbError(u"No employee %1 to keep the base amounts"_s.arg(nip));
        });
}

std::optional<EmployeeBase> employeeBase(const QString& nip)
{
    std::optional<EmployeeBase> base;
    selectRows(EmployeeBaseOf, {nip}, [&base](const RowView& row) {
        // No row leaves base empty. The amounts come in EmployeeBaseOf's column order.
        base = EmployeeBase{row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toLongLong()};
    });
    return base;
}

QList<Gaji> monthsOfEmployees(const QStringList& nips)
{
    QList<Gaji> months;
    // Only NIP, Periode and Tahun are filled in; every other field of each Gaji keeps its default.
    batch::selectIn(MonthsOfEmployees, {}, {}, batch::distinctKeys(nips), {},
        [&months](const RowView& row) {
            Gaji month;
            month.nip = row.value(0).toString();
            month.periode = row.value(1).toString();
            month.tahun = row.value(2).toString();
            months.append(month);
        });
    return months;
}

QHash<QString, EmployeeBase> employeeBases(const QStringList& nips)
{
    QHash<QString, EmployeeBase> bases;
    batch::selectIn(BasesOfEmployees, {}, {},
        batch::distinctKeys(nips), {}, [&bases](const RowView& row) {
            // The map is keyed by the upper-cased NIP, so callers look it up in upper case.
            bases.insert(row.value(0).toString().toUpper(),
                EmployeeBase{row.value(1).toLongLong(), row.value(2).toLongLong(), row.value(3).toLongLong()});
        });
    return bases;
}

void insertAll(const QList<Gaji>& rows)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const Gaji& row : rows)
        values.append(table().values(row));
    // Each row's values are in the table's column order, the same order as columnNames().
    batch::insertRows(table().name(), table().columnNames(), values);
}

void setEmployeeBases(const QList<std::pair<QString, EmployeeBase>>& bases)
{
    QList<batch::KeyedValues> rows;
    rows.reserve(bases.size());
    for (const auto& [nip, base] : bases)
        rows.append({nip, {amountValue(base.gajiPokok), amountValue(base.tunjangan), amountValue(base.transport)}});
    // The updates are held. When they run, the count of changed rows must equal the number of
    // pairs given: 3 pairs that change only 2 rows (an unknown NIP) throw.
    const qsizetype wanted = bases.size();
    batch::updateByKeyLater(
        u"Pegawai"_s, u"NIP"_s, {u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s}, rows, [wanted](int changed) {
            if (changed != wanted)
                throw DbError(u"%1 employees took their base amounts instead of %2"_s.arg(changed).arg(wanted));
        });
}

} // namespace gaji

namespace gajiStatutory {

const Table<GajiStatutory>& table()
{
    using R = GajiStatutory;
    // The table has the same key and UNIQUE constraint as Gaji: one statutory row per salary.
    static const Table<R> table(u"Gaji_Statutory"_s,
        {{u"NIP"_s, ColumnType::Text, &R::nip}, {u"Periode"_s, ColumnType::Text, &R::periode},
            {u"Tahun"_s, ColumnType::Text, &R::tahun}, {u"Kantor"_s, ColumnType::Text, &R::kantor},
            {u"StatusPTKP"_s, ColumnType::Text, &R::statusPtkp}, {u"KategoriTER"_s, ColumnType::Text, &R::kategoriTer},
            {u"TarifTER"_s, ColumnType::Text, &R::tarifTer}, {u"UpahIuran"_s, ColumnType::Amount, &R::upahIuran},
            {u"Bruto"_s, ColumnType::Amount, &R::bruto}, {u"THR"_s, ColumnType::Amount, &R::thr},
            {u"KesehatanPekerja"_s, ColumnType::Amount, &R::kesehatanPekerja},
            {u"JHTPekerja"_s, ColumnType::Amount, &R::jhtPekerja}, {u"JPPekerja"_s, ColumnType::Amount, &R::jpPekerja},
            {u"KesehatanPemberi"_s, ColumnType::Amount, &R::kesehatanPemberi},
            {u"JHTPemberi"_s, ColumnType::Amount, &R::jhtPemberi}, {u"JPPemberi"_s, ColumnType::Amount, &R::jpPemberi},
            {u"JKKPemberi"_s, ColumnType::Amount, &R::jkkPemberi},
            {u"JKMPemberi"_s, ColumnType::Amount, &R::jkmPemberi}, {u"PPh21"_s, ColumnType::Amount, &R::pph21},
            {u"PPh21Kembali"_s, ColumnType::Amount, &R::pph21Kembali},
            {u"BulanTerakhir"_s, ColumnType::Count, &R::bulanTerakhir},
            {u"BrutoSetahun"_s, ColumnType::Amount, &R::brutoSetahun},
            {u"BiayaJabatan"_s, ColumnType::Amount, &R::biayaJabatan},
            {u"IuranPensiun"_s, ColumnType::Amount, &R::iuranPensiun}, {u"Neto"_s, ColumnType::Amount, &R::neto},
            {u"PTKP"_s, ColumnType::Amount, &R::ptkp}, {u"PKP"_s, ColumnType::Amount, &R::pkp},
            {u"PajakSetahun"_s, ColumnType::Amount, &R::pajakSetahun},
            {u"DipotongSebelumnya"_s, ColumnType::Amount, &R::dipotongSebelumnya}},
        SalaryKey, {u"UNIQUE (NIP, Periode, Tahun)"_s});
    return table;
}

void insert(const GajiStatutory& row)
{
    table().insert(row);
}

std::optional<GajiStatutory> find(const QString& nip, const QString& periode, const QString& tahun)
{
    return table().find({nip, periode, tahun});
}

int remove(const QString& nip, const QString& periode, const QString& tahun)
{
    // It returns the count deleted without checking it; the same statement goes with gaji::remove.
    return change(StatutoryOfSalary, {nip, periode, tahun});
}

void removeOfSalaries(const QStringList& nips, const QString& periode, const QString& tahun)
{
    // The held deletes are batched over the keys, one month for many employees.
    batch::changeInLater(u"DELETE FROM Gaji_Statutory WHERE Periode = ? AND Tahun = ? AND NIP"_s, {},
        {periode, tahun}, batch::distinctKeys(nips), {});
}

void insertAll(const QList<GajiStatutory>& rows)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const GajiStatutory& row : rows)
        values.append(table().values(row));
    batch::insertRows(table().name(), table().columnNames(), values);
}

int monthNumber(const QString& periode)
{
    // The name is matched against each month's name without regard to case. An unknown name gives
    // 0, which sorts before the first month.
    for (int month = 1; month <= 12; ++month) {
        if (periode.compare(Format::namaBulan(month), Qt::CaseInsensitive) == 0)
            return month;
    }
    return 0;
}

namespace {

// By office, NIP and month: Periode holds the month's name, which does not sort as the months go.
void sortRows(QList<GajiStatutory>& rows)
{
    // The sort is stable, so rows whose office, NIP and month number are all equal (e.g. two
    // unknown month names) keep the order the query returned.
    std::stable_sort(rows.begin(), rows.end(), [](const GajiStatutory& a, const GajiStatutory& b) {
        if (const int c = a.kantor.compare(b.kantor); c != 0)
            return c < 0;
        if (const int c = a.nip.compare(b.nip); c != 0)
            return c < 0;
        return monthNumber(a.periode) < monthNumber(b.periode);
    });
}

} // namespace

QList<GajiStatutory> rows(
    const QString& tahun, const std::optional<QString>& periode, const std::optional<QString>& kantor)
{
    // Tahun is always bound; Periode and Kantor only when given. With a period and no office, the
    // condition is "Tahun = ? AND Periode = ?" with two values.
    QString condition = u"Tahun = ?"_s;
    QVariantList bound{tahun};
    if (periode) {
        condition += u" AND Periode = ?"_s;
        bound.append(*periode);
    }
    if (kantor) {
        condition += u" AND Kantor = ?"_s;
        bound.append(*kantor);
    }
    // The query is not ordered; sortRows gives the order.
    QList<GajiStatutory> list = table().where(condition, bound);
    sortRows(list);
    return list;
}

QList<GajiStatutory> ofEmployee(const QString& nip, const QString& tahun)
{
    QList<GajiStatutory> list = table().where(u"NIP = ? AND Tahun = ?"_s, {nip, tahun});
    sortRows(list);
    return list;
}

} // namespace gajiStatutory

namespace qgaji {

const Table<GajiLengkap>& view()
{
    // The field list is built once, on the first call, as the salary fields plus the columns QGaji
    // adds.
    static const Table<GajiLengkap> view = [] {
        QList<Table<GajiLengkap>::Field> fields = salaryFields<GajiLengkap>();
        fields.append({u"NamaPegawai"_s, ColumnType::Text, &GajiLengkap::namaPegawai});
        fields.append({u"Jabatan"_s, ColumnType::Text, &GajiLengkap::jabatan});
        fields.append({u"IDGolongan"_s, ColumnType::Text, &GajiLengkap::idGolongan});
        fields.append({u"Bagian"_s, ColumnType::Text, &GajiLengkap::bagian});
        fields.append({u"IDKantor"_s, ColumnType::Text, &GajiLengkap::idKantor});
        fields.append({u"NamaKantor"_s, ColumnType::Text, &GajiLengkap::namaKantor});
        fields.append({u"StatusPegawai"_s, ColumnType::Text, &GajiLengkap::statusPegawai});
        return Table<GajiLengkap>(u"QGaji"_s, fields, SalaryKey);
    }();
    return view;
}

std::optional<GajiLengkap> find(const QString& nip, const QString& periode, const QString& tahun)
{
    return view().find({nip, periode, tahun});
}

} // namespace qgaji

namespace gajiTemp {

QStringList offices(const QString& periode, const QString& tahun)
{
    QStringList names;
    // This is the same query as officesOfMonth, run on the staged lines in Gaji_temp.
    select(u"SELECT DISTINCT Kantor FROM Gaji_temp WHERE Periode = ? AND Tahun = ? ORDER BY Kantor"_s, {periode, tahun},
        [&names](const QSqlQuery& query) { names.append(query.value(0).toString()); });
    return names;
}

QList<Gaji> listOfOffice(const QString& periode, const QString& tahun, const QString& kantor)
{
    return table().where(u"Periode = ? AND Tahun = ? AND Kantor = ?"_s, {periode, tahun, kantor}, {u"NIP"_s});
}

int removeOfEmployee(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor)
{
    // Kantor is part of the condition, so only that office's line of the month goes; it returns
    // the count deleted.
    return change(u"DELETE FROM Gaji_temp WHERE NIP = ? AND Periode = ? AND Tahun = ? AND Kantor = ?"_s,
        {nip, periode, tahun, kantor});
}

void removeOfEmployees(const QStringList& nips, const QString& periode, const QString& tahun, const QString& kantor)
{
    batch::changeInLater(u"DELETE FROM Gaji_temp WHERE Periode = ? AND Tahun = ? AND Kantor = ? AND NIP"_s, {},
        {periode, tahun, kantor}, batch::distinctKeys(nips), {});
}

const Table<Gaji>& table()
{
    // Unlike Gaji, this table has no UNIQUE constraint; Import::exists answers whether a line is
    // there. Prorata maps to prorataImpor.
    static const Table<Gaji> table
        = salaryTable(u"Gaji_temp"_s, {}, {{u"Prorata"_s, ColumnType::Text, &Gaji::prorataImpor}});
    return table;
}

void insert(const Gaji& row)
{
    table().insert(row);
}

// m_change's column names are taken once, in field order, for every audit entry of the import.
Import::Import()
    : m_staged(table().name(), {u"Periode"_s, u"Tahun"_s}, u"NIP"_s)
    , m_exists(table(), SalaryKey)
    , m_insert(table())
    , m_change([] {
        QStringList columns;
        for (const auto& field : table().fields())
            columns.append(field.name);
        return columns;
    }())
{ }

FoldedKey Import::lineKey(const QString& nip, const QString& periode, const QString& tahun)
{
    QByteArray key;
    key.reserve(nip.size() + periode.size() + tahun.size() + 2);
    m_staged.appendFolded(key, nip);
    key += '\x1f';
    m_staged.appendFolded(key, periode);
    key += '\x1f';
    m_staged.appendFolded(key, tahun);
    return {std::move(key)};
}

bool Import::exists(const QString& nip, const QString& periode, const QString& tahun)
{
    // Lines already staged in the table answer first.
    if (m_staged.holds({periode, tahun}, nip))
        return true;
    // With nothing inserted or held by this import, there is no key to build.
    if (m_inserted.isEmpty() && m_heldKeys.isEmpty())
        return false;
    const FoldedKey key = lineKey(nip, periode, tahun);
    if (m_heldKeys.contains(key))
        return true;
    // A key this import inserted is confirmed against the table by m_exists, so a line deleted
    // since does not count as there.
    return m_inserted.contains(key) && m_exists.holds({nip, periode, tahun});
}

void Import::insert(const Gaji& row)
{
    const OwnTransaction transaction;
    // The period and office are checked before the row goes in, inside the same transaction as the
    // insert and its audit entry.
    m_open.ensureSalaryOpen(row.periode, row.tahun, row.kantor);
    m_insert.insert(row);
    // The key is recorded only after the insert has not thrown.
    m_inserted.insert(lineKey(row.nip, row.periode, row.tahun));
    // The entry recordRow writes, from the columns ordered once for the whole list: an import
    // writes one for each of thousands of lines.
    audit::record({audit::Action::Import, table().name(), audit::keyText(row.nip, row.periode, row.tahun), row.nip,
        m_change(table(), row)});
    transaction.commit();
}

void Import::hold(const Gaji& row)
{
    // The key is recorded at once, so exists counts a held line before writeHeld writes it.
    m_heldKeys.insert(lineKey(row.nip, row.periode, row.tahun));
    m_held.append(row);
}

void Import::writeHeld()
{
    if (m_held.isEmpty())
        return;
    const OwnTransaction transaction;
    const QList<Gaji>& held = m_held;
    // Each line's entry is written out and hashed while the lines go in.
    const auto entryOf = [&](qsizetype i) {
        const Gaji& row = held.at(i);
        return audit::Record{audit::Action::Import, table().name(), audit::keyText(row.nip, row.periode, row.tahun),
            row.nip, m_change(table(), row)};
    };
    audit::recordAllWhile(held.size(), entryOf, [&] {
        // When read-ahead is available, every row's check is queued first and sent in one read;
        // the loop below then checks each row in turn.
        if (tutup::OpenPeriods::readsAhead()) {
            for (const Gaji& row : held)
                m_open.askAheadForSalary(row.periode, row.tahun, row.kantor);
            m_open.readAhead();
        }
        for (const Gaji& row : held)
            m_open.ensureSalaryOpen(row.periode, row.tahun, row.kantor);
        const int columns = int(table().fields().size());
        batch::forPieces(held.size(), [&](qsizetype start, qsizetype size) {
            // Prepared statements are cached by piece size, so pieces of the same size reuse one
            // statement and a shorter last piece gets its own.
            std::unique_ptr<Statement>& insert = m_insertMany[size];
            if (!insert)
                insert = std::make_unique<Statement>(batch::insertText(table().name(), table().columnNames(), size));
            for (qsizetype i = 0; i < size; ++i)
                table().bind(held.at(start + i), *insert, int(i) * columns + 1);
            // Held with the entries: the piece's savepoint, lines and entries go in one round trip
            // when the piece's row savepoint is released.
            insert->runLater([size](int changed) {
                // The callback compares the rows written with the rows in the piece.
                if (changed != size)
                    throw DbError(u"%1 of %2 staged lines were written"_s.arg(changed).arg(size));
            });
        });
    });
    transaction.commit();
    // This runs only after commit, so a throw leaves m_inserted as it was and the held lines still
    // held. Swapping avoids copying when nothing was inserted before.
    if (m_inserted.isEmpty())
        m_inserted.swap(m_heldKeys);
    else
        m_inserted.unite(m_heldKeys);
    dropHeld();
}

void Import::dropHeld()
{
    m_held.clear();
    m_heldKeys.clear();
}

} // namespace gajiTemp

namespace potongan {

const Table<Potongan>& table(JenisPinjaman jenis)
{
    static const Table<Potongan> loans = instalmentTable(u"Pot_Pinjaman"_s, u"Sisa_Pinjaman"_s);
    static const Table<Potongan> vehicles = instalmentTable(u"Pot_Kendaraan"_s, u"Sisa_Kendaraan"_s);
    // Any kind other than Pinjaman reads the vehicle table.
    return jenis == JenisPinjaman::Pinjaman ? loans : vehicles;
}

void insert(JenisPinjaman jenis, const Potongan& row)
{
    table(jenis).insertLater(row);
}

std::optional<Potongan> find(JenisPinjaman jenis, const QString& nip, const QString& periode, const QString& tahun)
{
    return table(jenis).find({nip, periode, tahun});
}

void update(JenisPinjaman jenis, const Potongan& row)
{
    table(jenis).update(row);
}

void remove(JenisPinjaman jenis, const QString& nip, const QString& periode, const QString& tahun)
{
    table(jenis).remove({nip, periode, tahun});
}

void insertAll(JenisPinjaman jenis, const QList<Potongan>& rows)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const Potongan& row : rows)
        values.append(table(jenis).values(row));
    batch::insertRows(table(jenis).name(), table(jenis).columnNames(), values);
}

} // namespace potongan

namespace potKasbon {

const Table<PotKasbon>& table()
{
    // The key includes the advance's month, so one salary may clear several advances, one row
    // each.
    static const Table<PotKasbon> table(u"Pot_Kasbon"_s,
        {{u"NIP"_s, ColumnType::Text, &PotKasbon::nip}, {u"Periode"_s, ColumnType::Text, &PotKasbon::periode},
            {u"Tahun"_s, ColumnType::Text, &PotKasbon::tahun},
            {u"Kasbon_Periode"_s, ColumnType::Text, &PotKasbon::kasbonPeriode},
            {u"Kasbon_Tahun"_s, ColumnType::Text, &PotKasbon::kasbonTahun},
            {u"Jml_Kasbon"_s, ColumnType::Amount, &PotKasbon::jumlah}},
        {u"NIP"_s, u"Periode"_s, u"Tahun"_s, u"Kasbon_Periode"_s, u"Kasbon_Tahun"_s},
        {u"UNIQUE (NIP, Periode, Tahun, Kasbon_Periode, Kasbon_Tahun)"_s});
    return table;
}

QList<PotKasbon> ofSalary(const QString& nip, const QString& periode, const QString& tahun)
{
    return table().where(
        u"NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun}, {u"Kasbon_Tahun"_s, u"Kasbon_Periode"_s});
}

engine::Read ofSalaryRead(const QString& nip, const QString& periode, const QString& tahun)
{
    // This is the same condition and order as ofSalary.
    return {table().whereText(u"NIP = ? AND Periode = ? AND Tahun = ?"_s, {u"Kasbon_Tahun"_s, u"Kasbon_Periode"_s}),
        {nip, periode, tahun}};
}

void insert(const PotKasbon& row)
{
    table().insertLater(row);
}

void insertAll(const QList<PotKasbon>& rows)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const PotKasbon& row : rows)
        values.append(table().values(row));
    batch::insertRows(table().name(), table().columnNames(), values);
}

void removeOfSalary(const QString& nip, const QString& periode, const QString& tahun)
{
    // The count is not checked: a salary without advances deletes nothing.
    changeLater(u"DELETE FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun});
}

} // namespace potKasbon

QSet<QString> withDeductionRecords(const QStringList& nips, const QString& periode, const QString& tahun)
{
    QSet<QString> found;
    const QStringList keys = batch::distinctKeys(nips);
    for (const QString& table : DeductionTables) {
        // One batched select per deduction table; NIPs go into the set upper-cased, whichever
        // table they come from.
        batch::selectIn(DeductionRecordsOf.arg(table), {},
            {periode, tahun}, keys, {},
            [&found](const RowView& row) { found.insert(row.value(0).toString().toUpper()); });
    }
    return found;
}

bool deductionRecordsExist(const QString& nip, const QString& periode, const QString& tahun)
{
    bool found = false;
    // The key is bound three times, once per UNION ALL branch.
    selectRows(DeductionRecords, {nip, periode, tahun, nip, periode, tahun, nip, periode, tahun},
        [&found](const RowView&) { found = true; });
    return found;
}

namespace {

// The closures' lock taken, and the reads that lock the employees' rows as holdMoneyOf locks them.
QList<engine::Read> moneyLockReads(const QSqlDatabase& db, const QStringList& nips)
{
    // The Closures lock is taken here, not deferred; only the row locks become reads.
    engine::holdLock(db, engine::NamedLock::Closures, true);
    const QString lockRows = engine::Engine::of(db).lockRows();
    // An engine without row locks gives no lock reads.
    if (lockRows.isEmpty())
        return {};
    return batch::selectInReads(MoneyRowsHead, MoneyRowsTail + lockRows, {}, moneyKeys(nips), {});
}

} // namespace

void readAheadForSalary(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor,
    const QList<engine::Read>& more)
{
    const QSqlDatabase db = connection();
    // All the reads are sent together by engine::readAhead: the period's open check, the row
    // locks, settings, loans owed, the deduction records, the base amounts and the employee's
    // periods, then the caller's.
    QList<engine::Read> reads = tutup::salaryOpenReads(periode, tahun, kantor) + moneyLockReads(db, {nip});
    reads += pengaturan::reads();
    reads += loans::owedReads(nip);
    reads.append({DeductionRecords, {nip, periode, tahun, nip, periode, tahun, nip, periode, tahun}});
    reads.append({EmployeeBaseOf, {nip}});
    reads.append({PeriodsOfEmployee, {nip}});
    reads += more;
    engine::readAhead(db, reads);
}

void readAheadForRun(const QString& periode, const QString& tahun, const QString& kantor, const QStringList& nips)
{
    const QSqlDatabase db = connection();
    QList<engine::Read> reads = moneyLockReads(db, nips);
    // This is the run's lock reads, the open check for the period and office, and the settings, in
    // one read-ahead.
    engine::readAhead(db, reads + tutup::salaryOpenReads(periode, tahun, kantor) + pengaturan::reads());
}

void readAheadForMoneyOf(const QStringList& nips, const QList<engine::Read>& more)
{
    const QSqlDatabase db = connection();
    engine::readAhead(db, moneyLockReads(db, nips) + more);
}

void readAheadForWindow(
    const QStringList& nips, const QString& periode, const QString& tahun, const QList<engine::Read>& more)
{
    const QSqlDatabase db = connection();
    QList<engine::Read> reads = moneyLockReads(db, nips);
    // The distinct keys are computed once and shared by every batched read below.
    const QStringList keys = batch::distinctKeys(nips);
    reads += pengaturan::reads();
    reads += qpegawai::forSalariesReads(keys);
    reads += loans::owedReads(keys);
    reads += batch::selectInReads(MonthsOfEmployees, {}, {}, keys, {});
    reads += batch::selectInReads(BasesOfEmployees, {}, {}, keys, {});
    for (const QString& table : DeductionTables)
        reads += batch::selectInReads(DeductionRecordsOf.arg(table), {}, {periode, tahun}, keys, {});
    reads += more;
    engine::readAhead(db, reads);
}

void holdMoneyOf(const QString& nip)
{
    // A single employee goes through the list form, so the lock order is the same.
    holdMoneyOf(QStringList{nip});
}

void holdMoneyOf(QStringList nips)
{
    const QSqlDatabase db = connection();
    engine::holdLock(db, engine::NamedLock::Closures, true);
    // An engine without row locks (one writer at a time) has nothing more to take.
    const QString lockRows = engine::Engine::of(db).lockRows();
    if (lockRows.isEmpty())
        return;
    // By NIP, so that two writers of the same employees never each hold one the other waits for:
    // the rows are locked in the order the statement gives them, and the pieces go in that order.
    const QStringList keys = moneyKeys(nips);
    // The rows are ignored; the select is run for the locks it takes.
    batch::selectIn(MoneyRowsHead, MoneyRowsTail + lockRows, {}, keys, {}, [](const RowView&) {});
}

} // namespace pg::db
