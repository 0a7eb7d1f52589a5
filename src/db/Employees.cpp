// Table access of the employees: NIP proposals, transfers, deletes with their refusal, accounts.

#include "db/Employees.h"

#include "core/Nip.h"
#include "core/NomorPajak.h"
#include "db/Audit.h"
#include "db/Batch.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/RowReader.h"
#include "db/Thr.h"
#include "db/Transaction.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// Shared by Pegawai and PegawaiLengkap, so the view's field list begins with exactly these columns
// in this order. NIP is its only key.
template <typename Row> QList<typename Table<Row>::Field> pegawaiFields()
{
    return {{u"NIP"_s, ColumnType::Key, &Row::nip}, {u"NamaPegawai"_s, ColumnType::Text, &Row::namaPegawai},
        {u"TglLahir"_s, ColumnType::Date, &Row::tglLahir}, {u"TempatLahir"_s, ColumnType::Text, &Row::tempatLahir},
        {u"Alamat"_s, ColumnType::Text, &Row::alamat}, {u"JK"_s, ColumnType::Text, &Row::jk},
        {u"Agama"_s, ColumnType::Text, &Row::agama}, {u"Status"_s, ColumnType::Text, &Row::status},
        {u"StatusPegawai"_s, ColumnType::Text, &Row::statusPegawai},
        {u"Pendidikan"_s, ColumnType::Text, &Row::pendidikan}, {u"TglKerja"_s, ColumnType::Date, &Row::tglKerja},
        {u"GajiPokok"_s, ColumnType::Amount, &Row::gajiPokok}, {u"Tunjangan"_s, ColumnType::Amount, &Row::tunjangan},
        {u"Transport"_s, ColumnType::Amount, &Row::transport}, {u"IDGolongan"_s, ColumnType::Text, &Row::idGolongan},
        {u"IDJabatan"_s, ColumnType::Text, &Row::idJabatan}, {u"IDBagian"_s, ColumnType::Text, &Row::idBagian},
        {u"IDKantor"_s, ColumnType::Text, &Row::idKantor}, {u"NoTelp"_s, ColumnType::Text, &Row::noTelp},
        {u"NikKTP"_s, ColumnType::Text, &Row::nikKtp}, {u"Bank"_s, ColumnType::Text, &Row::bank},
        {u"NoRekening"_s, ColumnType::Text, &Row::noRekening},
        {u"NamaRekening"_s, ColumnType::Text, &Row::namaRekening}};
}

} // namespace

// slot runs from 1 to Slots; std::array::at throws std::out_of_range for 0 or for any value above
// Slots.
QDate Mutasi::tanggal(int slot) const
{
    const std::array<const QDate*, Slots> dates{&tglMut1, &tglMut2, &tglMut3, &tglMut4, &tglMut5};
    return *dates.at(slot - 1);
}

QString Mutasi::cabang(int slot) const
{
    const std::array<const QString*, Slots> offices{&cabMut1, &cabMut2, &cabMut3, &cabMut4, &cabMut5};
    return *offices.at(slot - 1);
}

// Writes the date and the office of one 1-based slot together, so a slot never holds one half of a
// different transfer.
void Mutasi::setSlot(int slot, const QDate& tanggal, const QString& cabang)
{
    const std::array<QDate*, Slots> dates{&tglMut1, &tglMut2, &tglMut3, &tglMut4, &tglMut5};
    const std::array<QString*, Slots> offices{&cabMut1, &cabMut2, &cabMut3, &cabMut4, &cabMut5};
    *dates.at(slot - 1) = tanggal;
    *offices.at(slot - 1) = cabang;
}

namespace pegawai {

namespace {

// Running numbers run from 1 to 9999, which is four digits.
constexpr int RunningDigits = 4;
constexpr int LastRunning = 9999;
// A proposed NIP is the month and year (MMYY) and the running number: a whole NIP.
static_assert(4 + RunningDigits == Nip::Length);

// The running number of a NIP: its last four characters when they are four digits.
std::optional<int> runningNumber(const QString& nip)
{
    // A text shorter than four characters has no running number.
    if (nip.size() < RunningDigits)
        return std::nullopt;
    const QStringView last = QStringView(nip).right(RunningDigits);
    // "02080031" gives 31; "0208003A" gives none, because a non-digit among the last four
    // characters counts as no running number.
    for (const QChar c : last) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return last.toInt();
}

} // namespace

namespace {

// The trail records an employee's pay, which salaries take on (base salary and allowances), and
// the account it is transferred to. The employee's other data is not money and is not recorded.
const QStringList RecordedColumns{
    u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s, u"Bank"_s, u"NoRekening"_s, u"NamaRekening"_s};

// Builds every column name and the values of each side (an empty list for a side that does not
// exist). audit::changeOf then compares only RecordedColumns, so an edit that leaves pay and
// account as they were writes no trail entry. The key comes from the old row when there is one
// (edit, delete), otherwise from the new one (insert).
void recordPay(audit::Action action, const std::optional<Pegawai>& before, const std::optional<Pegawai>& after)
{
    QStringList columns;
    for (const auto& field : table().fields())
        columns.append(field.name);
    const auto valuesOf = [](const std::optional<Pegawai>& row) { return row ? table().values(*row) : QVariantList(); };
    const audit::Change change = audit::changeOf(columns, valuesOf(before), valuesOf(after), RecordedColumns);
    if (change.isEmpty())
        return;
    const QString& nip = before ? before->nip : after->nip;
    audit::record({action, table().name(), nip, nip, change});
}

} // namespace

const Table<Pegawai>& table()
{
    // Built once, on the first call, and shared by every later call.
    static const Table<Pegawai> table(u"Pegawai"_s, pegawaiFields<Pegawai>());
    return table;
}

std::optional<Pegawai> find(const QString& nip)
{
    return table().find({nip});
}

std::optional<QString> nameOf(const QString& nip)
{
    std::optional<QString> name;
    // No row leaves name empty (std::nullopt). With several rows, the last one read would win.
    selectRows(u"SELECT NamaPegawai FROM Pegawai WHERE NIP = ?"_s, {nip},
        [&name](const RowView& row) { name = row.value(0).toString(); });
    return name;
}

// Takes the highest running number among all NIPs in use, whatever their month prefix, and tries
// the numbers after it under today's MMyy, skipping taken ones case-insensitively. If 0030 is the
// highest and today is March 2024, the result is 03240031. After 9999 the numbers wrap to 1.
std::optional<QString> proposeNip(const QDate& today, const QStringList& nipsInUse)
{
    int highest = 0;
    QSet<QString> taken;
    taken.reserve(nipsInUse.size());
    for (const QString& nip : nipsInUse) {
        taken.insert(nip.toUpper());
        if (const std::optional<int> number = runningNumber(nip))
            highest = std::max(highest, *number);
    }
    const QString prefix = today.toString(u"MMyy"_s);
    int number = highest;
    // 9999 tries cover each running number once; when all are taken under this prefix, the result
    // is std::nullopt.
    for (int tried = 0; tried < LastRunning; ++tried) {
        number = number >= LastRunning ? 1 : number + 1;
        const QString nip = prefix + QString::number(number).rightJustified(RunningDigits, u'0');
        if (!taken.contains(nip.toUpper()))
            return nip;
    }
    return std::nullopt;
}

std::optional<QString> nextNip(const QDate& today)
{
    QStringList nips;
    // Reads every NIP in Pegawai, including those of employees who have left, so a number once
    // used is not proposed again.
    forEachRow(u"SELECT NIP FROM Pegawai"_s, {}, [&nips](const RowView& row) { nips.append(row.text(0)); });
    return proposeNip(today, nips);
}

// The checks are made before the transaction begins. The row and its trail entry are then written
// under one transaction and committed together.
void insert(const Pegawai& row)
{
    // An empty number could never be searched for, edited or deleted again.
    // At most the length of an NIP; the proposed ones have exactly that length.
    if (row.nip.isEmpty() || row.nip.size() > Nip::Length)
        throw DbError(
            u"An employee number has 1 to %1 characters: \"%2\""_s.arg(QString::number(Nip::Length), row.nip));
    if (const std::optional<QString> refusal = rekeningRefusal(row.noRekening))
        throw Refused(*refusal);
    Transaction transaction;
    table().insert(row);
    recordPay(audit::Action::Save, std::nullopt, row);
    transaction.commit();
}

// Writes every column except NIP, Tunjangan and Transport, so this save leaves the allowances as
// stored. The old row is read inside the transaction and the new one read back after the update,
// so the trail compares stored values.
void updateData(const Pegawai& row)
{
    QStringList columns;
    for (const auto& field : table().fields()) {
        if (field.name != u"NIP"_s && field.name != u"Tunjangan"_s && field.name != u"Transport"_s)
            columns << field.name;
    }
    if (const std::optional<QString> refusal = rekeningRefusal(row.noRekening))
        throw Refused(*refusal);
    Transaction transaction;
    const std::optional<Pegawai> before = find(row.nip);
    table().updateColumns(row, columns);
    recordPay(audit::Action::Edit, before, find(row.nip));
    transaction.commit();
}

// Only the seven job and office columns change. The Mutasi_Peg slot, the Riwayat_Mutasi entry and
// the trail entry go in the same transaction as the update. The old office name is left empty when
// the office is no longer found.
void transfer(const Pegawai& row, const QDate& tanggal, const QString& namaKantor)
{
    const std::optional<Pegawai> before = find(row.nip);
    if (!before)
        throw DbError(u"No employee %1 to transfer"_s.arg(row.nip));
    const std::optional<Kantor> kantorLama = kantor::find(before->idKantor);

    Transaction transaction;
    table().updateColumns(row,
        {u"StatusPegawai"_s, u"TglKerja"_s, u"GajiPokok"_s, u"IDGolongan"_s, u"IDJabatan"_s, u"IDBagian"_s,
            u"IDKantor"_s});
    recordPay(audit::Action::Edit, before, find(row.nip));
    mutasi::record(row.nip, tanggal, namaKantor);

    RiwayatMutasi history;
    history.nip = row.nip;
    history.tglMutasi = tanggal;
    history.idKantorLama = before->idKantor;
    history.namaKantorLama = kantorLama ? kantorLama->namaKantor : QString();
    history.idKantorBaru = row.idKantor;
    history.namaKantorBaru = namaKantor;
    history.idGolonganLama = before->idGolongan;
    history.idGolonganBaru = row.idGolongan;
    history.idJabatanLama = before->idJabatan;
    history.idJabatanBaru = row.idJabatan;
    history.idBagianLama = before->idBagian;
    history.idBagianBaru = row.idBagian;
    history.gajiPokokLama = before->gajiPokok;
    history.gajiPokokBaru = row.gajiPokok;
    riwayatMutasi::append(history);
    transaction.commit();
}

// Opens no transaction of its own. Only StatusPegawai is written, so the other fields of the
// otherwise empty row do not reach the database.
void resign(const QString& nip, const QString& statusPegawai, const QDate& tglKeluar, const QString& alasan)
{
    resign::insert({nip, tglKeluar, alasan});
    Pegawai row;
    row.nip = nip;
    row.statusPegawai = statusPegawai;
    table().updateColumns(row, {u"StatusPegawai"_s});
}

// Seven placeholders, all the same NIP, give six counts, one per label in order. The transfer
// count is the larger of the two tables' counts, so a transfer kept in both is counted once: 2 in
// Riwayat_Mutasi and 1 in Mutasi_Peg give 2.
QList<Use> historyOf(const QString& nip)
{
    // Riwayat_Mutasi holds every transfer; Mutasi_Peg is asked as well, for slots the history
    // never received.
    return countUses(u"SELECT (SELECT COUNT(*) FROM Gaji WHERE NIP = ?), (SELECT COUNT(*) FROM THR WHERE NIP = ?), "
                     "(SELECT COUNT(*) FROM Pinjaman WHERE NIP = ?), (SELECT COUNT(*) FROM Kendaraan WHERE NIP = ?), "
                     "(SELECT COUNT(*) FROM Kasbon WHERE NIP = ?), "
                     "(SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Riwayat_Mutasi WHERE NIP = ? "
                     "UNION ALL SELECT COUNT(*) FROM Mutasi_Peg WHERE NIP = ?) AS mutasi)"_s,
        {nip, nip, nip, nip, nip, nip, nip},
        {u"data gaji"_s, u"data THR"_s, u"data pinjaman"_s, u"data pinjaman kendaraan"_s, u"data kasbon"_s,
            u"data mutasi"_s});
}

// A NIP that is not found, or one with no salary, THR, loan, advance or transfer rows, gives no
// refusal.
std::optional<QString> removeRefusal(const QString& nip)
{
    const std::optional<Pegawai> employee = find(nip);
    if (!employee)
        return std::nullopt;
    const QList<Use> history = historyOf(nip);
    if (!anyUse(history))
        return std::nullopt;
    return u"Data Pegawai %1 tidak dapat di hapus.., pegawai ini sudah mempunyai %2. Riwayat penggajian tidak "
           "boleh hilang; untuk pegawai yang berhenti bekerja ubah Status Pegawai menjadi \"%3\"."_s.arg(
               employee->namaPegawai, usesText(history), StatusKeluar);
}

// The refusal is checked inside the transaction, so a payroll row added by another connection
// after the screen asked still stops the delete. The trail is written from the row before it goes.
// The NIP's transfer slots and tax data are deleted in the same transaction.
void remove(const QString& nip)
{
    Transaction transaction;
    if (const std::optional<QString> reason = removeRefusal(nip))
        throw Refused(*reason);
    recordPay(audit::Action::Delete, find(nip), std::nullopt);
    table().remove({nip});
    change(u"DELETE FROM "_s + quoted(mutasi::table().name()) + u" WHERE NIP = ?"_s, {nip});
    // A later employee given the same number must not inherit his tax status and numbers.
    change(u"DELETE FROM "_s + quoted(pegawaiPajak::table().name()) + u" WHERE NIP = ?"_s, {nip});
    transaction.commit();
}

bool hasLeft(const QString& statusPegawai)
{
    // Compares without regard to case, so "keluar" counts as having left just as the stored form
    // does.
    return statusPegawai.compare(StatusKeluar, Qt::CaseInsensitive) == 0;
}

// An empty number passes both checks. The digits are checked first, so a number that is too long
// and also holds a dash gets the digits message.
std::optional<QString> rekeningRefusal(const QString& noRekening)
{
    // A bank reads the number as digits; a dash or blank typed from a passbook would make the
    // transfer fail at the bank, after the file was sent.
    for (const QChar c : noRekening) {
        if (c < u'0' || c > u'9')
            return u"No. Rekening \"%1\" hanya boleh berisi angka.."_s.arg(noRekening);
    }
    if (noRekening.size() > MaxDigitsRekening)
        return u"No. Rekening \"%1\" lebih dari %2 angka.."_s.arg(noRekening).arg(MaxDigitsRekening);
    return std::nullopt;
}

// All rows share one transaction. The first refused row throws before the commit is reached,
// including rows whose NIP is not registered. The caller chooses the trail action.
void saveRekening(const QList<Rekening>& rows, audit::Action action)
{
    const QStringList columns{u"Bank"_s, u"NoRekening"_s, u"NamaRekening"_s};
    Transaction transaction;
    for (const Rekening& rekening : rows) {
        if (const std::optional<QString> refusal = rekeningRefusal(rekening.noRekening))
            throw Refused(*refusal);
        const std::optional<Pegawai> before = find(rekening.nip);
        if (!before)
            throw Refused(u"NIP %1 tidak terdaftar.."_s.arg(rekening.nip));
        // A copy of the stored row, so only the three account columns are written, and the trail
        // sees all the other columns as unchanged.
        Pegawai after = *before;
        after.bank = rekening.bank;
        after.noRekening = rekening.noRekening;
        after.namaRekening = rekening.namaRekening;
        table().updateColumns(after, columns);
        recordPay(action, before, after);
    }
    transaction.commit();
}

} // namespace pegawai

namespace pegawaiPajak {

const Table<DataPajak>& table()
{
    // Keyed by NIP. The three programme flags are stored as counts, which save keeps at 0 or 1.
    static const Table<DataPajak> table(u"Pegawai_Pajak"_s,
        {{u"NIP"_s, ColumnType::Key, &DataPajak::nip}, {u"StatusPTKP"_s, ColumnType::Text, &DataPajak::statusPtkp},
            {u"NPWP"_s, ColumnType::Text, &DataPajak::npwp}, {u"NIK"_s, ColumnType::Text, &DataPajak::nik},
            {u"NoBPJSKesehatan"_s, ColumnType::Text, &DataPajak::noBpjsKesehatan},
            {u"NoBPJSKetenagakerjaan"_s, ColumnType::Text, &DataPajak::noBpjsKetenagakerjaan},
            {u"BPJSKesehatan"_s, ColumnType::Count, &DataPajak::bpjsKesehatan},
            {u"JHT"_s, ColumnType::Count, &DataPajak::jht}, {u"JP"_s, ColumnType::Count, &DataPajak::jp}});
    return table;
}

// An employee with no tax row gets a blank DataPajak carrying only the NIP, so callers need no
// separate "missing" case.
DataPajak of(const QString& nip)
{
    if (std::optional<DataPajak> row = table().find({nip}))
        return *row;
    DataPajak empty;
    empty.nip = nip;
    return empty;
}

// An empty PTKP status is allowed. NPWP and NIK are stored as the digits that pajak::npwp and
// pajak::nik return. Each flag becomes 0 or 1, so 2 is stored as 1. The old row is deleted and the
// new one inserted in one transaction, so saving twice leaves a single row.
void save(DataPajak row)
{
    row.statusPtkp = row.statusPtkp.trimmed().toUpper();
    if (!row.statusPtkp.isEmpty() && !pajak::isStatusPtkp(row.statusPtkp))
        throw Refused(u"Status PTKP %1 tidak dikenal; pilih salah satu dari %2.."_s.arg(
            row.statusPtkp, pajak::statusPtkp().join(u", "_s)));
    const pajak::Nomor npwp = pajak::npwp(row.npwp);
    if (!npwp.ok())
        throw Refused(npwp.error);
    const pajak::Nomor nik = pajak::nik(row.nik);
    if (!nik.ok())
        throw Refused(nik.error);
    row.npwp = npwp.digits;
    row.nik = nik.digits;
    row.noBpjsKesehatan = row.noBpjsKesehatan.trimmed();
    row.noBpjsKetenagakerjaan = row.noBpjsKetenagakerjaan.trimmed();
    for (int* flag : {&row.bpjsKesehatan, &row.jht, &row.jp})
        *flag = *flag != 0 ? 1 : 0;

    Transaction transaction;
    if (!pegawai::find(row.nip))
        throw DbError(u"No employee %1 for tax data"_s.arg(row.nip));
    change(u"DELETE FROM "_s + quoted(table().name()) + u" WHERE NIP = ?"_s, {row.nip});
    table().insert(row);
    transaction.commit();
}

QList<PajakBelumLengkap> belumLengkap()
{
    QList<PajakBelumLengkap> rows;
    // The LEFT JOIN keeps employees with no tax row, whose StatusPTKP is then NULL. COALESCE makes
    // a NULL employee status count as not having left, and the comparison is upper-cased on both
    // sides.
    select(u"SELECT p.NIP, p.NamaPegawai, p.NamaKantor FROM QPegawai p LEFT JOIN Pegawai_Pajak t ON t.NIP = p.NIP "
           "WHERE (t.StatusPTKP IS NULL OR t.StatusPTKP = '') AND UPPER(COALESCE(p.StatusPegawai, '')) <> ? "
           "ORDER BY p.NIP"_s,
        {pegawai::StatusKeluar.toUpper()}, [&rows](const QSqlQuery& q) {
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        });
    return rows;
}

} // namespace pegawaiPajak

namespace qpegawai {

const Table<PegawaiLengkap>& view()
{
    // The Pegawai columns in their order, followed by the three names the view joins in.
    static const Table<PegawaiLengkap> view = [] {
        QList<Table<PegawaiLengkap>::Field> fields = pegawaiFields<PegawaiLengkap>();
        fields.append({u"NamaKantor"_s, ColumnType::Text, &PegawaiLengkap::namaKantor});
        fields.append({u"Bagian"_s, ColumnType::Text, &PegawaiLengkap::bagian});
        fields.append({u"Jabatan"_s, ColumnType::Text, &PegawaiLengkap::jabatan});
        return Table<PegawaiLengkap>(u"QPegawai"_s, fields);
    }();
    return view;
}

QStringList nips()
{
    // Only the one column, and from the table: the view holds every employee of it, and the list
    // is read each time an entry screen opens.
    return readRows(
        exec(u"SELECT NIP FROM Pegawai ORDER BY NIP"_s), [](const QSqlQuery& q) { return q.value(0).toString(); });
}

std::optional<PegawaiLengkap> find(const QString& nip)
{
    return view().find({nip});
}

// Every column is checked against the view's fields before it is quoted into the statement; an
// unknown name throws before any query runs. TextRows is sized to the number of columns.
TextRows listColumns(const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns) {
        if (view().indexOf(column) < 0)
            throw DbError(u"QPegawai has no column %1"_s.arg(column));
        names << quoted(column);
    }
    TextRows rows(int(columns.size()));
    forEachRow(u"SELECT %1 FROM %2 ORDER BY NIP"_s.arg(names.join(u", "_s), quoted(view().name())), {},
        [&rows](const RowView& row) { rows.append(row); });
    return rows;
}

namespace {

// With the start date, which a joiner's part month is counted from.
const QString ForSalary = u"SELECT NIP, NamaPegawai, StatusPegawai, GajiPokok, Tunjangan, Transport, IDGolongan, "
                          "IDJabatan, Jabatan, Bagian, NamaKantor, TglKerja FROM QPegawai WHERE NIP"_s;

// Reads by position, so the order here must match ForSalary's column list.
PegawaiLengkap forSalaryOf(const RowView& q)
{
    PegawaiLengkap e;
    e.nip = q.value(0).toString();
    e.namaPegawai = q.value(1).toString();
    e.statusPegawai = q.value(2).toString();
    e.gajiPokok = q.value(3).toLongLong();
    e.tunjangan = q.value(4).toLongLong();
    e.transport = q.value(5).toLongLong();
    e.idGolongan = q.value(6).toString();
    e.idJabatan = q.value(7).toString();
    e.jabatan = q.value(8).toString();
    e.bagian = q.value(9).toString();
    e.namaKantor = q.value(10).toString();
    e.tglKerja = dateOf(q.value(11), ColumnType::Date);
    return e;
}

} // namespace

std::optional<PegawaiLengkap> forSalary(const QString& nip)
{
    std::optional<PegawaiLengkap> found;
    // ForSalary ends with "WHERE NIP", which the " = ?" completes.
    selectRows(ForSalary + u" = ?"_s, {nip}, [&found](const RowView& q) { found = forSalaryOf(q); });
    return found;
}

QList<engine::Read> forSalariesReads(const QStringList& nips)
{
    // Duplicate NIPs are dropped before the batched IN query is built, so an employee is read
    // once.
    return batch::selectInReads(ForSalary, {}, {}, batch::distinctKeys(nips), {});
}

QList<PegawaiLengkap> forSalaries(const QStringList& nips)
{
    QList<PegawaiLengkap> found;
    batch::selectIn(
        ForSalary, {}, {}, batch::distinctKeys(nips), {}, [&found](const RowView& q) { found.append(forSalaryOf(q)); });
    return found;
}

} // namespace qpegawai

namespace mutasi {

const Table<Mutasi>& table()
{
    // Five pairs of slot columns, each a date stored as text and an office name.
    static const Table<Mutasi> table(u"Mutasi_Peg"_s,
        {{u"NIP"_s, ColumnType::Key, &Mutasi::nip}, {u"Tgl_Mut_1"_s, ColumnType::TextDate, &Mutasi::tglMut1},
            {u"Cab_Mut_1"_s, ColumnType::Text, &Mutasi::cabMut1},
            {u"Tgl_Mut_2"_s, ColumnType::TextDate, &Mutasi::tglMut2},
            {u"Cab_Mut_2"_s, ColumnType::Text, &Mutasi::cabMut2},
            {u"Tgl_Mut_3"_s, ColumnType::TextDate, &Mutasi::tglMut3},
            {u"Cab_Mut_3"_s, ColumnType::Text, &Mutasi::cabMut3},
            {u"Tgl_Mut_4"_s, ColumnType::TextDate, &Mutasi::tglMut4},
            {u"Cab_Mut_4"_s, ColumnType::Text, &Mutasi::cabMut4},
            {u"Tgl_Mut_5"_s, ColumnType::TextDate, &Mutasi::tglMut5},
            {u"Cab_Mut_5"_s, ColumnType::Text, &Mutasi::cabMut5}});
    return table;
}

std::optional<Mutasi> find(const QString& nip)
{
    return table().find({nip});
}

int nextSlot(const Mutasi& row)
{
    // A history whose first slot is empty counts as full, whatever the later slots hold: the
    // next transfer starts again at slot 1.
    if (row.cabang(1).isEmpty())
        return 1;
    // Returns the first empty slot after a filled one: with slots 1 and 2 filled the result is 3.
    // With all five filled the loop finds none and the result is 1, so the next transfer starts
    // over.
    for (int slot = 2; slot <= Mutasi::Slots; ++slot) {
        if (!row.cabang(slot - 1).isEmpty() && row.cabang(slot).isEmpty())
            return slot;
    }
    return 1;
}

void record(const QString& nip, const QDate& tanggal, const QString& namaKantor)
{
    std::optional<Mutasi> row = find(nip);
    // An employee with no row gets a new one with the transfer in slot 1 and the other slots
    // empty.
    if (!row) {
        Mutasi first;
        first.nip = nip;
        first.setSlot(1, tanggal, namaKantor);
        table().insert(first);
        return;
    }
    const int slot = nextSlot(*row);
    QStringList columns;
    // Starting over at slot 1 clears all five pairs and writes all ten columns, so the earlier
    // transfers leave this table; Riwayat_Mutasi keeps them. Any other slot writes only its own
    // two columns.
    if (slot == 1) {
        for (int other = 1; other <= Mutasi::Slots; ++other) {
            row->setSlot(other, {}, {});
            columns << u"Tgl_Mut_%1"_s.arg(other) << u"Cab_Mut_%1"_s.arg(other);
        }
    } else {
        columns << u"Tgl_Mut_%1"_s.arg(slot) << u"Cab_Mut_%1"_s.arg(slot);
    }
    row->setSlot(slot, tanggal, namaKantor);
    table().updateColumns(*row, columns);
}

} // namespace mutasi

namespace resign {

const Table<Resign>& table()
{
    // Every resignation adds a row, so NIP is no key of the table; rows are never changed.
    static const Table<Resign> table(u"Resign"_s,
        {{u"NIP"_s, ColumnType::Text, &Resign::nip}, {u"TglKeluar"_s, ColumnType::Date, &Resign::tglKeluar},
            {u"AlasanKeluar"_s, ColumnType::Text, &Resign::alasanKeluar}});
    return table;
}

void insert(const Resign& row)
{
    table().insert(row);
}

QList<Resign> of(const QString& nip)
{
    // Ordered by TglKeluar, so repeated resignations come oldest first.
    return table().where(u"NIP = ?"_s, {nip}, {u"TglKeluar"_s});
}

QList<Resign> ofEmployees(const QStringList& nips)
{
    return table().whereIn(u"NIP"_s, nips);
}

} // namespace resign

namespace riwayatMutasi {

const Table<RiwayatMutasi>& table()
{
    // The key is NIP with Urutan, since one employee has one row per transfer.
    static const Table<RiwayatMutasi> table(u"Riwayat_Mutasi"_s,
        {{u"NIP"_s, ColumnType::Text, &RiwayatMutasi::nip}, {u"Urutan"_s, ColumnType::Count, &RiwayatMutasi::urutan},
            {u"TglMutasi"_s, ColumnType::Date, &RiwayatMutasi::tglMutasi},
            {u"IDKantorLama"_s, ColumnType::Text, &RiwayatMutasi::idKantorLama},
            {u"NamaKantorLama"_s, ColumnType::Text, &RiwayatMutasi::namaKantorLama},
            {u"IDKantorBaru"_s, ColumnType::Text, &RiwayatMutasi::idKantorBaru},
            {u"NamaKantorBaru"_s, ColumnType::Text, &RiwayatMutasi::namaKantorBaru},
            {u"IDGolonganLama"_s, ColumnType::Text, &RiwayatMutasi::idGolonganLama},
            {u"IDGolonganBaru"_s, ColumnType::Text, &RiwayatMutasi::idGolonganBaru},
            {u"IDJabatanLama"_s, ColumnType::Text, &RiwayatMutasi::idJabatanLama},
            {u"IDJabatanBaru"_s, ColumnType::Text, &RiwayatMutasi::idJabatanBaru},
            {u"IDBagianLama"_s, ColumnType::Text, &RiwayatMutasi::idBagianLama},
            {u"IDBagianBaru"_s, ColumnType::Text, &RiwayatMutasi::idBagianBaru},
            {u"GajiPokokLama"_s, ColumnType::Amount, &RiwayatMutasi::gajiPokokLama},
            {u"GajiPokokBaru"_s, ColumnType::Amount, &RiwayatMutasi::gajiPokokBaru}},
        {u"NIP"_s, u"Urutan"_s}, {u"PRIMARY KEY (NIP, Urutan)"_s});
    return table;
}

void append(RiwayatMutasi row)
{
    // An employee with no rows gets a NULL from MAX, which reads as 0, so the first entry gets
    // Urutan 1 and each later entry the next number.
    int last = 0;
    select(u"SELECT MAX(Urutan) FROM "_s + quoted(table().name()) + u" WHERE NIP = ?"_s, {row.nip},
        [&last](const QSqlQuery& query) { last = query.value(0).toInt(); });
    row.urutan = last + 1;
    table().insert(row);
}

QList<RiwayatMutasi> of(const QString& nip)
{
    // Ordered by Urutan, which is the order append gave the transfers.
    return table().where(u"NIP = ?"_s, {nip}, {u"Urutan"_s});
}

} // namespace riwayatMutasi

} // namespace pg::db
