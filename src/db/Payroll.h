// Table access of salaries, staged lines, statutory figures, instalments and cleared advances.

#pragma once

#include "core/SalaryAmounts.h"
#include "db/Audit.h"
#include "db/KeySet.h"
#include "db/Loans.h"
#include "db/PeriodClose.h"
#include "db/Table.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>

// Table access of the payroll tables Gaji, Gaji_temp, Pot_Pinjaman and Pot_Kendaraan. Inserts
// are positional: one value per column in table order. Throws DbError on failure.

namespace pg::db {

// One row of Gaji or Gaji_temp: the five columns below, then the amounts of the catalogue, then
// the days a part month's salary pays.
struct Gaji : SalaryAmounts
{
    QString nip;
    QDate tglGaji; // kept as "dd-mm-yyyy" text
    QString periode;
    QString tahun;
    QString kantor; // the office's name, not its ID
    // A salary prorated for a joiner or leaver pays HariDibayar of the month's HariPeriode days
    // (calendar or working days, as the company counts them); both 0 for a salary paid whole.
    int hariDibayar = 0;
    int hariPeriode = 0;
    // Gaji_temp only: what the sheet's Prorata column says of the line's amounts, "Y" when they
    // are a part month's already, "T" or empty when they are the whole month's.
    QString prorataImpor;

    bool prorated() const { return hariPeriode > 0; }
};

// A salary as QGaji gives it: the Gaji row with the employee's current name, position, grade,
// department and office (the office the employee is in now; the salary's own is Kantor).
struct GajiLengkap : Gaji
{
    QString namaPegawai;
    QString jabatan;
    QString idGolongan;
    QString bagian;
    QString idKantor;
    QString namaKantor;
    QString statusPegawai;
};

// One deducted instalment of Pot_Pinjaman or Pot_Kendaraan, the 7 columns in table order.
struct Potongan
{
    QString kode;
    QString nip;
    QDate tglBayar; // kept as "dd-mm-yyyy" text
    QString periode;
    QString tahun;
    double jmlAngsuran = 0; // keeps the fraction of the loan's division
    double sisa = 0; // Sisa_Pinjaman or Sisa_Kendaraan after the deduction
};

// One advance row that a salary cleared, and what the row held: deleting the salary adds exactly
// that back to exactly that row. The salary is NIP, Periode and Tahun; the advance row is the same
// employee's row of KasbonPeriode and KasbonTahun.
struct PotKasbon
{
    QString nip;
    QString periode;
    QString tahun;
    QString kasbonPeriode;
    QString kasbonTahun;
    qint64 jumlah = 0;
};

// What the statutory computation decided for one salary, kept beside it in Gaji_Statutory when the
// company computes BPJS and PPh 21: the later months of the year, the year's reconciliation and
// the reports read what each month decided, never a figure worked out again. Amounts in whole
// rupiah; the reconciliation's figures are 0 but in the employee's last month of the year.
struct GajiStatutory
{
    QString nip;
    QString periode;
    QString tahun;
    QString kantor; // the salary's office, by name
    QString statusPtkp; // as the employee's tax data holds it: "K/1"
    QString kategoriTer; // "A", "B" or "C"
    QString tarifTer; // the month's TER as an exact decimal fraction: "0.0125"
    qint64 upahIuran = 0;
    qint64 bruto = 0; // the month's gross income for PPh 21, THR included
    qint64 thr = 0; // THR paid in the month
    qint64 kesehatanPekerja = 0;
    qint64 jhtPekerja = 0;
    qint64 jpPekerja = 0;
    qint64 kesehatanPemberi = 0;
    qint64 jhtPemberi = 0;
    qint64 jpPemberi = 0;
    qint64 jkkPemberi = 0;
    qint64 jkmPemberi = 0;
    qint64 pph21 = 0;
    qint64 pph21Kembali = 0;
    int bulanTerakhir = 0; // 1 in the employee's last month of the year
    qint64 brutoSetahun = 0;
    qint64 biayaJabatan = 0;
    qint64 iuranPensiun = 0;
    qint64 neto = 0;
    qint64 ptkp = 0;
    qint64 pkp = 0;
    qint64 pajakSetahun = 0;
    qint64 dipotongSebelumnya = 0;

    friend bool operator==(const GajiStatutory&, const GajiStatutory&) = default;
};

namespace gaji {
// One salary per employee and month: NIP, Periode and Tahun identify it.
const Table<Gaji>& table();
// Refused by the engine when the employee has a salary of that month already.
void insert(const Gaji& row);
// Every column but NIP, Periode and Tahun, which identify the salary; TglGaji keeps the date of
// the first save. Exactly one salary changes, or the statement fails.
void update(const Gaji& row);
std::optional<Gaji> find(const QString& nip, const QString& periode, const QString& tahun);
// The reads of what a stored salary wrote, to ask for ahead before it is edited or deleted: the
// salary (find), its instalment rows (potongan::find) and its record of cleared advances
// (potKasbon::ofSalary).
QList<engine::Read> storedReads(const QString& nip, const QString& periode, const QString& tahun);
// Whether the employee has a salary of that month.
bool exists(const QString& nip, const QString& periode, const QString& tahun);
// The salaries of one office (by name) and month, by NIP.
QList<Gaji> listOfOffice(const QString& periode, const QString& tahun, const QString& kantor);
// The offices (names) with salaries of employees on record in the month, in order.
QStringList officesOfMonth(const QString& periode, const QString& tahun);
// The salary and what the statutory computation kept of it.
void remove(const QString& nip, const QString& periode, const QString& tahun);
// The months (Periode, Tahun) of every salary of the employee, in no particular order.
QList<std::pair<QString, QString>> periodsOfEmployee(const QString& nip);
// A salary's three base amounts written back to the employee, for the months that follow.
// Exactly one employee changes, or DbError.
void setEmployeeBase(const QString& nip, qint64 gajiPokok, qint64 tunjangan, qint64 transport);
// The three base amounts the employee has now; none for an NIP that is no employee's.
struct EmployeeBase
{
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
};
std::optional<EmployeeBase> employeeBase(const QString& nip);

// The same for many employees at once, as the mass run reads and writes a window of its lines
// (db/Batch.h): a few statements for all of them rather than a few for each.
// The salaries of the employees, each with its NIP, Periode and Tahun only.
QList<Gaji> monthsOfEmployees(const QStringList& nips);
// The employees' base amounts, by NIP in upper case; an NIP that is no employee's has none.
QHash<QString, EmployeeBase> employeeBases(const QStringList& nips);
// New salaries; the statement fails when any employee has a salary of that month already.
void insertAll(const QList<Gaji>& rows);
// Each employee's base amounts; exactly one employee each changes, or DbError.
void setEmployeeBases(const QList<std::pair<QString, EmployeeBase>>& bases);
} // namespace gaji

namespace gajiStatutory {
// At most one row per salary (NIP, Periode, Tahun); removing the salary removes it.
const Table<GajiStatutory>& table();
void insert(const GajiStatutory& row);
std::optional<GajiStatutory> find(const QString& nip, const QString& periode, const QString& tahun);
// The row of the salary, if any; the number removed.
int remove(const QString& nip, const QString& periode, const QString& tahun);
// The rows of the employees' salaries of one month, and new rows, for many salaries at once; both
// sent with the next statement waited for (changeLater).
void removeOfSalaries(const QStringList& nips, const QString& periode, const QString& tahun);
void insertAll(const QList<GajiStatutory>& rows);
// The rows of a year, of one month and one office (by name) when given, by office, NIP and month.
QList<GajiStatutory> rows(
    const QString& tahun, const std::optional<QString>& periode = {}, const std::optional<QString>& kantor = {});
// The employee's rows of a year, by month.
QList<GajiStatutory> ofEmployee(const QString& nip, const QString& tahun);
// A month's number from its name as Periode holds it ("Januari" 1 .. "Desember" 12); 0 for none.
int monthNumber(const QString& periode);
} // namespace gajiStatutory

namespace qgaji {
// The view, read only: salaries of employees on record.
const Table<GajiLengkap>& view();
std::optional<GajiLengkap> find(const QString& nip, const QString& periode, const QString& tahun);
} // namespace qgaji

namespace gajiTemp {
// The offices (by name) that have staged lines of the month, in order of name.
QStringList offices(const QString& periode, const QString& tahun);
// The staged lines of one office (by name) and month, by NIP.
QList<Gaji> listOfOffice(const QString& periode, const QString& tahun, const QString& kantor);
// Every staged line of the employee in that office and month, however many; the number removed.
int removeOfEmployee(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor);
// The same for many employees at once, sent with the next statement waited for (changeLater).
void removeOfEmployees(const QStringList& nips, const QString& periode, const QString& tahun, const QString& kantor);

const Table<Gaji>& table();
void insert(const Gaji& row);

// The staged lines of an import: the test whether the employee has a line of that month
// already, from the month's staged lines read once, and the insert, prepared once for the
// whole list. A line of a month closed for its office is refused (db::Refused, PeriodClosed).
//
// Many lines go in at once through hold() and writeHeld(): a held line counts for exists()
// already, and writeHeld() stages every held line with multi-row statements (db/Batch.h), their
// audit entries likewise. When that write fails, the caller undoes it and calls dropHeld().
class Import
{
public:
    Import();
    bool exists(const QString& nip, const QString& periode, const QString& tahun);
    void insert(const Gaji& row);
    void hold(const Gaji& row);
    void writeHeld();
    void dropHeld();

private:
    // A line's key, folded as the table compares it.
    FoldedKey lineKey(const QString& nip, const QString& periode, const QString& tahun);

    KeySet m_staged;
    // The lines inserted through this access. Each may have been undone since with its row's
    // savepoint, so the table itself is asked of them.
    QSet<FoldedKey> m_inserted;
    QList<Gaji> m_held;
    // The multi-row inserts of held lines, by their number of rows.
    std::map<qsizetype, std::unique_ptr<Statement>> m_insertMany;
    QSet<FoldedKey> m_heldKeys;
    RowTest m_exists;
    Inserter<Gaji> m_insert;
    tutup::OpenPeriods m_open;
    audit::NewRowChange m_change; // each line's columns as its audit entry names them
};
} // namespace gajiTemp

// The instalments salaries deducted, of loans (Pot_Pinjaman) or of vehicle loans
// (Pot_Kendaraan): one table of each kind, alike but for the name of the balance column.
namespace potongan {
const Table<Potongan>& table(JenisPinjaman jenis);
void insert(JenisPinjaman jenis, const Potongan& row);
// The instalment row of one salary, which NIP, Periode and Tahun identify.
std::optional<Potongan> find(JenisPinjaman jenis, const QString& nip, const QString& periode, const QString& tahun);
// Every column but NIP, Periode and Tahun; exactly one row, or DbError.
void update(JenisPinjaman jenis, const Potongan& row);
void remove(JenisPinjaman jenis, const QString& nip, const QString& periode, const QString& tahun);
void insertAll(JenisPinjaman jenis, const QList<Potongan>& rows);
} // namespace potongan

namespace potKasbon {
const Table<PotKasbon>& table();
// The advance rows one salary cleared, by the advance's year.
QList<PotKasbon> ofSalary(const QString& nip, const QString& periode, const QString& tahun);
// The read ofSalary runs, to ask for ahead.
engine::Read ofSalaryRead(const QString& nip, const QString& periode, const QString& tahun);
void insert(const PotKasbon& row);
void insertAll(const QList<PotKasbon>& rows);
// The salary's whole record, however many rows it has.
void removeOfSalary(const QString& nip, const QString& periode, const QString& tahun);
} // namespace potKasbon

// Holds, for the open write transaction, what a write of an employee's money decides from, in the
// one order every such write takes its locks in: the closures of the periods (shared), then the
// employee's row; the audit chain's end comes last, with the write's first entry, so that it is
// held only from the entries to the commit. Every writer of an employee's salaries, loans, vehicle loans,
// advances and THR holds the employee's row first, so the rows of those tables read after it are
// the committed ones and stay so until the commit. Throws DbError when no employee has the NIP
// (nothing of a write for no employee is decided anyway: the caller's own check refuses it).
void holdMoneyOf(const QString& nip);
// holdMoneyOf for several employees, their rows locked in the order of their NIPs, by one
// statement for up to db::batch::MostPerStatement of them.
void holdMoneyOf(QStringList nips);

// The employees (NIP in upper case) that an instalment row or a cleared-advance record of the month
// names: deductionRecordsExist for many employees at once.
QSet<QString> withDeductionRecords(const QStringList& nips, const QString& periode, const QString& tahun);

// Whether an instalment row or a cleared-advance record names the salary of the employee and
// month: one question for the three tables, asked before every new salary.
bool deductionRecordsExist(const QString& nip, const QString& periode, const QString& tahun);

// What a new salary of one employee reads before it decides, asked for ahead in the order its
// locks come (engine::readAhead): the closures' lock, the closures of the month, the employee's
// row locked, the settings, the debts, the deduction records of the
// month, the base amounts and the months of the employee's salaries, then `more` (the caller's own
// reads). On a server they all go in one round trip with the transaction's begin; the functions
// that read them later (ensureSalaryOpen, holdMoneyOf, the debts' and the settings' reads,
// deductionRecordsExist, gaji::employeeBase, gaji::periodsOfEmployee) take what was found.
void readAheadForSalary(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor,
    const QList<engine::Read>& more = {});
// What a batch of a mass run reads first, with the closures' lock: the rows of the employees of
// every line the batch may work locked (holdMoneyOf, before the audit chain's end is taken with
// the batch's first entries), the closures of the month and the settings.
void readAheadForRun(const QString& periode, const QString& tahun, const QString& kantor, const QStringList& nips);
// The same for a window of a mass run: the rows of the employees locked, then what the window's
// salaries decide from (holdMoneyOf, the settings, qpegawai::forSalaries, the debts, the months,
// the base amounts, withDeductionRecords), then `more`.
void readAheadForWindow(
    const QStringList& nips, const QString& periode, const QString& tahun, const QList<engine::Read>& more = {});
// What a write of the money of `nips` other than a salary reads first: their rows locked
// (holdMoneyOf), then `more`, the reads its decision needs.
void readAheadForMoneyOf(const QStringList& nips, const QList<engine::Read>& more);

} // namespace pg::db
