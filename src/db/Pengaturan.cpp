// The company settings under their keys, written by managers only, and the shipped BPJS rates.

#include "db/Pengaturan.h"

#include "core/NomorPajak.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Users.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// Each key is stored as written here, but readAll() and value() lower-case both the stored and the
// asked key inside a transaction, so a lookup there ignores letter case.
const QString KeyOtomatis = u"PajakBpjsOtomatis"_s;
const QString KeyKelasRisiko = u"KelasRisikoJKK"_s;
const QString KeyAturanPasswordSlip = u"AturanPasswordSlip"_s;
const QString KeyNpwp = u"NpwpPemberiKerja"_s;
const QString KeyNoRekeningDebet = u"NoRekeningDebet"_s;
const QString KeyNamaRekeningDebet = u"NamaRekeningDebet"_s;
const QString KeyKodePerusahaanBank = u"KodePerusahaanBank"_s;
const QString KeyHariKerja = u"HariKerjaSeminggu"_s;
const QString KeyPembulatanLembur = u"PembulatanLembur"_s;
const QString KeyProrata = u"ProrataGaji"_s;

// One row of the Pengaturan table: the setting's key (the table's key column) and its value, both
// as text.
struct Entry
{
    QString kunci;
    QString nilai;
};

// Built once on first call and shared by every function below, so all of them read and write the
// same table description.
const Table<Entry>& entries()
{
    static const Table<Entry> table(
        u"Pengaturan"_s, {{u"Kunci"_s, ColumnType::Key, &Entry::kunci}, {u"Nilai"_s, ColumnType::Text, &Entry::nilai}});
    return table;
}

// Every setting, by key, as a transaction read them: kept by connection name until the
// transaction (or a savepoint of it) ends or changes a setting, so that the work of one
// transaction reads the settings once, in one statement, and decides with one consistent set.
QHash<QString, QHash<QString, QString>>& readInTransaction()
{
    static QHash<QString, QHash<QString, QString>> read;
    // The lambda runs once, on the first call, and so registers exactly one hook that drops the
    // connection's cached settings whenever its transaction ends; `forgotten` exists only to
    // trigger that single run.
    static const bool forgotten = [] {
        whenTransactionEnds([](const QString& connectionName) { readInTransaction().remove(connectionName); });
        return true;
    }();
    Q_UNUSED(forgotten);
    return read;
}

QHash<QString, QString> readAll()
{
    QHash<QString, QString> settings;
    // By the key in lower case: the key column compares without regard to case.
    for (const Entry& entry : entries().list())
        settings.insert(entry.kunci.toLower(), entry.nilai);
    return settings;
}

// The connection's cached read is dropped first, so a value() later in the same transaction
// rereads the table and sees this write. Delete-then-insert replaces an existing key and adds a
// missing one the same way.
void store(const QString& key, const QString& value)
{
    readInTransaction().remove(connection().connectionName());
    change(u"DELETE FROM "_s + quoted(entries().name()) + u" WHERE Kunci = ?"_s, {key});
    entries().insert({key, value});
}

// Read inside the write's transaction: another manager may have taken the level since the screen
// opened.
void requireManager(const QString& userName)
{
    // Looked up at the moment of the write, so a level taken away after the screen opened is
    // refused here.
    const std::optional<User> user = login::find(userName);
    if (!user || user->level != LevelManager)
        throw Refused(u"Setting ini hanya dapat diubah oleh user dengan level %1.."_s.arg(LevelManager));
}

} // namespace

namespace pengaturan {

TableInfo tableInfo()
{
    return entries().info();
}

QList<engine::Read> reads()
{
    // Empty once this connection's transaction has cached the settings, so a read ahead is not
    // asked for twice.
    if (readInTransaction().contains(connection().connectionName()))
        return {};
    return {{entries().listText(), {}}};
}

// Outside a transaction, only the asked key is fetched. Inside one, the first call reads every
// setting in a single statement, and later calls are answered from that copy until store() or the
// end of the transaction drops it.
std::optional<QString> value(const QString& key)
{
    const QString name = connection().connectionName();
    if (!Transaction::isOpen(name)) {
        if (const std::optional<Entry> entry = entries().find({key}))
            return entry->nilai;
        return std::nullopt;
    }
    auto read = readInTransaction().constFind(name);
    if (read == readInTransaction().cend())
        read = readInTransaction().insert(name, readAll());
    const auto found = read->constFind(key.toLower());
    if (found == read->cend())
        return std::nullopt;
    return *found;
}

PengaturanPajak pajak()
{
    PengaturanPajak setting;
    // Only the exact text "1" switches it on; a missing key, "0" or any other text leaves it off.
    setting.otomatis = value(KeyOtomatis).value_or(QString()) == u"1"_s;
    bool ok = false;
    const int kelas = value(KeyKelasRisiko).value_or(QString()).toInt(&ok);
    // A class that is not a number or lies outside 1..5 reads as 0 (none chosen). For example, "3"
    // gives 3, "7" gives 0, and the empty text stored for 0 also gives 0.
    setting.kelasRisikoJkk = ok && kelas >= 1 && kelas <= KelasRisikoTerakhir ? kelas : 0;
    setting.npwp = value(KeyNpwp).value_or(QString());
    return setting;
}

void savePajak(const PengaturanPajak& setting, const QString& userName)
{
    // Checked before the transaction opens, so a refused value writes nothing and needs no manager
    // lookup.
    if (setting.kelasRisikoJkk < 0 || setting.kelasRisikoJkk > KelasRisikoTerakhir)
        throw Refused(u"Kelas risiko JKK harus 1 sampai %1.."_s.arg(KelasRisikoTerakhir));
    if (setting.otomatis && setting.kelasRisikoJkk == 0)
        throw Refused(u"Pilih kelas risiko JKK perusahaan sebelum potongan BPJS dan PPh 21 dihitung otomatis.."_s);
    // The NPWP is checked and normalised first, and its digits, not the text as typed, are what
    // gets stored.
    const pajak::Nomor npwp = pajak::npwpPemberiKerja(setting.npwp);
    if (!npwp.ok())
        throw Refused(npwp.error);
    // The manager check and all three writes run on one transaction, so a refusal from
    // requireManager comes before any store.
    Transaction transaction;
    requireManager(userName);
    store(KeyOtomatis, setting.otomatis ? u"1"_s : u"0"_s);
    // No class (0) is stored as empty text rather than "0"; pajak() reads empty text back as 0.
    store(KeyKelasRisiko, setting.kelasRisikoJkk == 0 ? QString() : QString::number(setting.kelasRisikoJkk));
    store(KeyNpwp, npwp.digits);
    transaction.commit();
}

slipPassword::Aturan aturanPasswordSlip()
{
    // An empty, missing or unrecognised code falls back to slipPassword::Bawaan.
    return slipPassword::dariKode(value(KeyAturanPasswordSlip).value_or(QString())).value_or(slipPassword::Bawaan);
}

void saveAturanPasswordSlip(slipPassword::Aturan aturan, const QString& userName)
{
    Transaction transaction;
    requireManager(userName);
    store(KeyAturanPasswordSlip, slipPassword::kode(aturan));
    transaction.commit();
}

PengaturanKerja kerja()
{
    PengaturanKerja setting;
    // Only the text "5" gives a five-day week; any other value, or no value at all, keeps the
    // default of 6.
    if (value(KeyHariKerja) == u"5"_s)
        setting.hariKerjaSeminggu = 5;
    // Only "akhir" selects rounding once at the end; "upah-jam" or a missing value keeps the
    // default.
    if (value(KeyPembulatanLembur) == u"akhir"_s)
        setting.pembulatanLembur = PembulatanLembur::SekaliDiAkhir;
    const QString prorata = value(KeyProrata).value_or(QString());
    // "tidak", a missing value or any other text keeps Prorata::Tidak.
    if (prorata == u"kalender"_s)
        setting.prorata = Prorata::HariKalender;
    else if (prorata == u"kerja"_s)
        setting.prorata = Prorata::HariKerja;
    return setting;
}

void saveKerja(const PengaturanKerja& setting, const QString& userName)
{
    if (setting.hariKerjaSeminggu != 5 && setting.hariKerjaSeminggu != 6)
        throw Refused(u"Hari kerja seminggu harus 5 atau 6.."_s);
    Transaction transaction;
    requireManager(userName);
    store(KeyHariKerja, QString::number(setting.hariKerjaSeminggu));
    store(
        KeyPembulatanLembur, setting.pembulatanLembur == PembulatanLembur::SekaliDiAkhir ? u"akhir"_s : u"upah-jam"_s);
    store(KeyProrata,
        setting.prorata == Prorata::HariKalender    ? u"kalender"_s
            : setting.prorata == Prorata::HariKerja ? u"kerja"_s
                                                    : u"tidak"_s);
    transaction.commit();
}

RekeningDebet rekeningDebet()
{
    return {value(KeyNoRekeningDebet).value_or(QString()), value(KeyNamaRekeningDebet).value_or(QString()),
        value(KeyKodePerusahaanBank).value_or(QString())};
}

std::optional<QString> rekeningDebetRefusal(const RekeningDebet& rekening)
{
    // Both patterns accept empty text, so an account that was never set passes. The holder's name
    // is not checked.
    static const QRegularExpression digits(u"^[0-9]{0,20}$"_s);
    static const QRegularExpression code(u"^[A-Za-z0-9]{0,20}$"_s);
    if (!digits.match(rekening.noRekening).hasMatch())
        return u"No. Rekening Debet \"%1\" hanya boleh berisi angka, paling banyak 20.."_s.arg(rekening.noRekening);
    if (!code.match(rekening.kodePerusahaan).hasMatch())
        return u"Kode Perusahaan \"%1\" hanya boleh berisi huruf dan angka, paling banyak 20.."_s.arg(
            rekening.kodePerusahaan);
    return std::nullopt;
}

void saveRekeningDebet(const RekeningDebet& rekening, const QString& userName)
{
    if (const std::optional<QString> refusal = rekeningDebetRefusal(rekening))
        throw Refused(*refusal);
    Transaction transaction;
    requireManager(userName);
    store(KeyNoRekeningDebet, rekening.noRekening);
    store(KeyNamaRekeningDebet, rekening.namaRekening);
    store(KeyKodePerusahaanBank, rekening.kodePerusahaan);
    transaction.commit();
}

void tulisRekeningDebet(const QSqlDatabase& db, const RekeningDebet& rekening)
{
    // This runs directly on the caller's `db` rather than connection(): it opens no transaction of
    // its own, checks no user, and leaves the cached read untouched.
    const QString insert = u"INSERT INTO %1 (Kunci, Nilai) VALUES (?, ?)"_s.arg(quoted(entries().name()));
    const QString remove = u"DELETE FROM %1 WHERE Kunci = ?"_s.arg(quoted(entries().name()));
    // Each key is deleted then inserted, so running it again replaces the three values instead of
    // failing on the key.
    for (const auto& [key, text] :
        {std::pair{KeyNoRekeningDebet, rekening.noRekening}, std::pair{KeyNamaRekeningDebet, rekening.namaRekening},
            std::pair{KeyKodePerusahaanBank, rekening.kodePerusahaan}}) {
        execOn(db, remove, {key});
        execOn(db, insert, {key, text});
    }
}

} // namespace pengaturan

namespace tarifBpjs {

namespace {

QList<TarifBpjs>& shipped()
{
    // Empty until setBawaan() fills it; every later call returns the same list.
    static QList<TarifBpjs> rows;
    return rows;
}

} // namespace

const Table<TarifBpjs>& table()
{
    // A line's identity is its component and starting month together, so one component can have a
    // line for each month it changes in.
    static const Table<TarifBpjs> table(u"Tarif_BPJS"_s,
        {{u"Komponen"_s, ColumnType::Text, &TarifBpjs::komponen},
            {u"MulaiBerlaku"_s, ColumnType::Text, &TarifBpjs::mulaiBerlaku},
            {u"Nilai"_s, ColumnType::Text, &TarifBpjs::nilai}},
        {u"Komponen"_s, u"MulaiBerlaku"_s}, {u"PRIMARY KEY (Komponen, MulaiBerlaku)"_s});
    return table;
}

QList<TarifBpjs> list()
{
    // Months are "YYYY-MM" text, so text order is also date order: "2024-12" sorts before
    // "2025-03".
    return table().list({u"Komponen"_s, u"MulaiBerlaku"_s});
}

std::optional<QString> refusal(const TarifBpjs& row)
{
    // Examples: "JKK_1" passes, "jkk_1" fails; "2025-03" passes, "2025-13" fails; "0.24" and
    // "10547400" pass, "1,5" and "0.2455" fail.
    static const QRegularExpression komponen(u"^[A-Z][A-Z0-9_]*$"_s);
    static const QRegularExpression bulan(u"^[0-9]{4}-(0[1-9]|1[0-2])$"_s);
    static const QRegularExpression nilai(u"^[0-9]{1,12}(\\.[0-9]{1,3})?$"_s);
    if (!komponen.match(row.komponen).hasMatch())
        return u"Komponen BPJS \"%1\" tidak dikenal.."_s.arg(row.komponen);
    if (!bulan.match(row.mulaiBerlaku).hasMatch())
        return u"Mulai berlaku \"%1\" harus tahun-bulan seperti 2025-03.."_s.arg(row.mulaiBerlaku);
    if (!nilai.match(row.nilai).hasMatch())
        return u"Nilai \"%1\" harus angka tanpa pemisah ribuan, paling banyak tiga angka desimal sesudah titik.."_s.arg(
            row.nilai);
    return std::nullopt;
}

void add(const TarifBpjs& row)
{
    if (const std::optional<QString> reason = refusal(row))
        throw Refused(*reason);
    Transaction transaction;
    // The duplicate check runs inside the same transaction as the insert that follows.
    if (table().find({row.komponen, row.mulaiBerlaku}))
        throw Refused(u"%1 mulai %2 sudah ada.."_s.arg(row.komponen, row.mulaiBerlaku));
    table().insert(row);
    transaction.commit();
}

void setBawaan(const QList<TarifBpjs>& rows)
{
    shipped() = rows;
}

const QList<TarifBpjs>& bawaan()
{
    return shipped();
}

int tambahBawaan(const QSqlDatabase& db)
{
    int written = 0;
    // Each shipped line is looked up by component and month and skipped if present, so existing
    // lines keep their values. For example, with three shipped lines of which one already exists,
    // two are inserted and 2 is returned.
    for (const TarifBpjs& row : std::as_const(shipped())) {
        QSqlQuery found
            = execOn(db, u"SELECT 1 FROM "_s + quoted(table().name()) + u" WHERE Komponen = ? AND MulaiBerlaku = ?"_s,
                {row.komponen, row.mulaiBerlaku});
        if (found.next())
            continue;
        insertInto(db, table().name(), table().columnNames(), table().values(row));
        ++written;
    }
    return written;
}

} // namespace tarifBpjs

} // namespace pg::db
