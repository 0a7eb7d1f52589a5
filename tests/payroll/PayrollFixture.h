#pragma once

#include "db/ConnectionSettings.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/Thr.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Rows for the payroll tests, written straight into the test's database: an office, a grade and
// a position, employees, loans, vehicle loans and advances, and reading them back.
namespace pg::test::payroll {

inline constexpr const char* Kantor = "KTR001";
inline const QString NamaKantor = QStringLiteral("KANTOR PUSAT");

struct Employee
{
    QString nip = QStringLiteral("07230001");
    QString nama = QStringLiteral("SITI AMINAH");
    qint64 gajiPokok = 3000000;
    qint64 tunjangan = 500000;
    qint64 transport = 200000;
    QString status = QStringLiteral("Tetap");
    QString idGolongan = QStringLiteral("2A");
    QString idJabatan = QStringLiteral("JAB001");
    QDate tglKerja = QDate(2020, 2, 3);
};

// The office KTR001, grade 2A (base 2.500.000) and position JAB001 "KASIR" (allowances 450.000
// and 150.000) in department BAG001.
void addOrganisation();
void addEmployee(const Employee& employee);
// A loan or vehicle loan: its instalment is amount ÷ tenor with the fraction, as the loan screen
// stores it.
void addLoan(
    db::JenisPinjaman jenis, const QString& kode, const QString& nip, qint64 amount, int tenor, qint64 balance);
void addAdvance(const QString& nip, const QString& periode, const QString& tahun, qint64 amount);

qint64 balanceOf(db::JenisPinjaman jenis, const QString& kode);
qint64 advanceOf(const QString& nip, const QString& periode, const QString& tahun);
int countOf(const QString& table);

// A salary of the employee for the month with only the three base amounts and the asked
// deductions filled in.
db::Gaji salary(const QString& nip, const QString& periode, const QString& tahun = QStringLiteral("2024"),
    qint64 pinjaman = 0, qint64 kendaraan = 0, qint64 kasbon = 0);

// A salary line as the import stages it in Gaji_temp for the office KANTOR PUSAT: the three base
// amounts of the employee record's defaults, 100.000 of incentive, 50.000 of cooperative dues
// and nothing else. Not yet staged: the caller changes what it needs and calls stage().
db::Gaji stagedLine(
    const QString& nip, const QString& periode = QStringLiteral("Juni"), const QString& tahun = QStringLiteral("2024"));
void stage(const db::Gaji& line);
// The NIPs of the staged lines of the month, in order.
QStringList stagedNips(const QString& periode = QStringLiteral("Juni"), const QString& tahun = QStringLiteral("2024"));

// The company of the database file `file` (a generated one) copied into the server database
// `server`, made anew: one of the same name is dropped first. Empty when copied, else why not.
QString copyCompanyToServer(const QString& file, const db::ConnectionSettings& server);

// Every row of the tables a salary writes to, in a fixed order, to compare before and after.
QList<QVariantList> debtRows();
// The same of any tables: each row as its table's name and its values as text, sorted.
QList<QVariantList> rowsOf(const QStringList& tables);

// A THR saved, edited or deleted through the THR posting (payroll/ThrPosting.h), the amounts of
// `row` as typed; a refusal of the THR rules throws db::Refused with the posting's words.
void saveThr(const db::Thr& row);
void editThr(const db::Thr& row);
void deleteThr(const QString& nip, const QString& tahun);

} // namespace pg::test::payroll
