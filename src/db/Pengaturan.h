// The company settings kept in the database: tax and BPJS, work week, debit account, BPJS rates.

#pragma once

#include "core/SlipPassword.h"
#include "db/Table.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The company settings every clerk of a shared database must see alike, kept in the database
// rather than in the settings file of one PC: the table Pengaturan (a value under its key), and
// the BPJS rates and wage ceilings with the contribution month each starts in (Tarif_BPJS), so
// that an office can add next year's ceiling without a new program. Every operation throws
// DbError.

namespace pg::db {

namespace engine {
struct Read;
} // namespace engine

// Whether salaries compute their BPJS contributions and PPh 21 themselves, and the company's JKK
// risk class. Off by default: a salary is then computed exactly as without it.
struct PengaturanPajak
{
    bool otomatis = false;
    int kelasRisikoJkk = 0; // 1 (very low) .. 5 (very high); 0 while none was chosen
    // The company's NPWP as the withholder, 16 digits, that the Coretax files carry and every
    // office's NITKU begins with; empty until set up.
    QString npwp = {};
};

// The company's own account the bank debits for a payroll transfer, as the transfer file's header
// names it: the account number (digits only), the holder's name, and the code the bank gave the
// company for its payroll uploads (letters and digits; empty where the bank uses none).
struct RekeningDebet
{
    QString noRekening;
    QString namaRekening;
    QString kodePerusahaan;
};

// The company's working week and how overtime and a part month's pay are worked out.
enum class PembulatanLembur
{
    UpahJamDipotong, // the hourly wage cut to whole rupiah before it is multiplied (the ministry's examples)
    SekaliDiAkhir, // the exact fraction carried, the day's pay rounded once
};

enum class Prorata
{
    Tidak, // a joiner or leaver is paid the month's amounts as they are
    HariKalender, // by the calendar days worked of the month's days
    HariKerja, // by the working days worked of the month's working days (week, public holidays)
};

struct PengaturanKerja
{
    int hariKerjaSeminggu = 6; // 5 or 6
    PembulatanLembur pembulatanLembur = PembulatanLembur::UpahJamDipotong;
    Prorata prorata = Prorata::Tidak;
};

// One line of the BPJS rates: the component (JKK_1 .. KES_BATAS_UPAH, as the rate file names
// them), the first contribution month it applies to ("2025-03") and its value as the rate file
// writes it: a percent with at most three decimals after a point ("0.24", "3.7") or a ceiling in
// whole rupiah ("10547400").
struct TarifBpjs
{
    QString komponen;
    QString mulaiBerlaku;
    QString nilai;
};

namespace pengaturan {

inline constexpr int KelasRisikoTerakhir = 5;

TableInfo tableInfo();
// The value stored under the key, none when none is.
std::optional<QString> value(const QString& key);
// The read of the settings inside a transaction, to ask for ahead; none once the transaction has
// read them.
QList<engine::Read> reads();
PengaturanPajak pajak();
// Writes the setting for the user `userName`, who must hold the level "Menejer" when it is
// written (checked inside the write's transaction); the automatic computation cannot be switched
// on without a risk class, nor an NPWP stored that is not one (pajak::npwpPemberiKerja). Refused
// with the reason, and nothing written, otherwise.
void savePajak(const PengaturanPajak& setting, const QString& userName);
// The rule the passwords of the slips sent by e-mail are made by; slipPassword::Bawaan while the
// company chose none (or the stored value names no rule).
slipPassword::Aturan aturanPasswordSlip();
// Writes the rule for the user `userName`, who must hold the level "Menejer" when it is written
// (checked inside the write's transaction); refused with the reason otherwise.
void saveAturanPasswordSlip(slipPassword::Aturan aturan, const QString& userName);

// The working week, overtime rounding and proration; the defaults above while none was set.
PengaturanKerja kerja();
// Writes them for the user `userName`, who must hold the level "Menejer" when it is written
// (checked inside the write's transaction). Refused with the reason, and nothing written, for a
// week of other than 5 or 6 days.
void saveKerja(const PengaturanKerja& setting, const QString& userName);

// The debit account; every field empty while none was set.
RekeningDebet rekeningDebet();
// Why the debit account cannot be stored as given; none when it can.
std::optional<QString> rekeningDebetRefusal(const RekeningDebet& rekening);
// Writes the debit account for the user `userName`, who must hold the level "Menejer" when it is
// written (checked inside the write's transaction). Refused with the reason, and nothing written,
// otherwise.
void saveRekeningDebet(const RekeningDebet& rekening, const QString& userName);
// Writes the debit account on the connection `db`, inside the caller's transaction and without a
// user: the sample company of a new database.
void tulisRekeningDebet(const QSqlDatabase& db, const RekeningDebet& rekening);

} // namespace pengaturan

namespace tarifBpjs {

const Table<TarifBpjs>& table();
// Every line, by component and month.
QList<TarifBpjs> list();
// A new line. Refused with the reason when its month or value is not of the form above, or the
// component has a line of that month already.
void add(const TarifBpjs& row);
// Why the line cannot be stored as it is; none when it can.
std::optional<QString> refusal(const TarifBpjs& row);

// The lines the program ships with (its rate file), which a new database and the upgrade that
// makes the table start with. Registered at start-up, before any database is opened.
void setBawaan(const QList<TarifBpjs>& rows);
const QList<TarifBpjs>& bawaan();
// Writes every line of bawaan() that the file lacks, on the connection `db` inside the caller's
// transaction; the lines an office entered or changed stay as they are. Gives how many were
// written.
int tambahBawaan(const QSqlDatabase& db);

} // namespace tarifBpjs

} // namespace pg::db
