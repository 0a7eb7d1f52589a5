#pragma once

#include <QDate>
#include <QString>

namespace pg::bench {

// Every company has ten offices, KTR001 to KTR010.
inline constexpr int OfficeCount = 10;

// What a synthetic company holds. The same options always give the same company.
struct CompanyOptions
{
    // Rows of Pegawai, spread over ten offices; about one in twenty-five has left.
    int employees = 1000;
    quint64 seed = 1;
    // The company's today: hire dates, loans, advances and salaries lie before it. The
    // benchmark processes fix the program's clock to the default.
    QDate today = QDate(2024, 6, 20);
    // Salaries (Gaji) of this many months before today's month, for everyone on the payroll in
    // each month, with the loan instalments of those months deducted.
    int salaryMonths = 0;
    // Imported salary lines (Gaji_temp) of today's month, one for each of the first employees
    // on the payroll by NIP; at most one per employee on the payroll.
    int importedLines = 0;
};

// What was written, for the scenarios that depend on the amounts.
struct CompanyCounts
{
    int employees = 0;
    int leavers = 0; // StatusPegawai "Keluar", with a Resign row
    int transferred = 0; // employees with a Mutasi_Peg row
    int loans = 0; // Pinjaman rows, settled ones included
    int vehicleLoans = 0; // Kendaraan rows
    int instalments = 0; // Pot_Pinjaman and Pot_Kendaraan rows
    int advances = 0; // Kasbon rows of today's month
    int salaries = 0; // Gaji rows
    int importedLines = 0; // Gaji_temp rows
};

// Creates `databaseFile` with the program's schema and writes the company into it in one
// transaction through the SQLite C API: ten offices, six departments, eight grades and fifteen
// positions; employees with NIPs of the form MMYYNNNN in order of hiring (the running number
// starts again at 0001 after 9999, the hire month keeps such NIPs apart); transfers and
// resignations; loans, vehicle loans and advances of a share of the staff, with the instalment
// rows that brought each balance down; and salaries and imported lines as the options ask.
// Refuses an existing file. Throws std::runtime_error (or db::DbError from the schema).
CompanyCounts generateCompany(const QString& databaseFile, const CompanyOptions& options = {});

// The period texts the tables hold: "Januari" .. "Desember" and the four-digit year.
QString periodeOf(const QDate& date);
QString tahunOf(const QDate& date);

} // namespace pg::bench
