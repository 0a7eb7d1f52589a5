#pragma once

#include "SqliteStatement.h"

#include "core/SalaryAmounts.h"
#include "payroll/calc/StatutorySalary.h"

#include <QString>

#include <memory>

#include <sqlite3.h>

// The company's statutory setting for the scenarios that save salaries with it on: the setup turns
// it on and gives every employee tax data, and the baselines read, decide and write a salary's
// statutory row with the statements the posting sends, through the C API.

namespace pg::bench {

// The program's statutory tables, read once in the process that runs the program's side.
void loadStatutoryTables();

// The setting on (JKK risk class 1), the program's BPJS lines in Tarif_BPJS and tax data for every
// employee: PTKP statuses of every category, a tax number and every programme.
void turnStatutoryOn(sqlite3* db);

class BareStatutory
{
public:
    explicit BareStatutory(sqlite3* db);

    // The company's setting and its BPJS lines, as the program reads them: for every save, or
    // for every batch of a mass run.
    void readSetting();

    // The salary's amounts with its statutory amounts, from the employee's data and year as read
    // now; the row to write is kept for write().
    SalaryAmounts decide(
        const QString& nip, const QString& periode, const QString& tahun, int bulan, const SalaryAmounts& amounts);
    // The salary's row of Gaji_Statutory replaced by the one decided.
    void write(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor);

private:
    SqliteStatement m_setting;
    SqliteStatement m_lines;
    SqliteStatement m_thr;
    SqliteStatement m_resign;
    SqliteStatement m_year;
    SqliteStatement m_pajak;
    SqliteStatement m_pegawai;
    SqliteStatement m_remove;
    SqliteStatement m_insert;
    int m_kelas = 0;
    std::shared_ptr<const payroll::statutory::Tables> m_tables;
    QString m_status;
    qint64 m_thrAmount = 0;
    payroll::statutory::StatutoryResult m_result;
};

} // namespace pg::bench
