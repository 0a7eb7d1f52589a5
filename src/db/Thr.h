// Table access of THR, the holiday allowances granted: reads, and the delete with the employee.

#pragma once

#include "db/PeriodClose.h"
#include "db/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Table access of THR, the holiday allowances granted. The organisation columns are copies
// taken at processing, not references. Throws DbError on failure. A THR is saved, edited and
// deleted only by the THR posting (payroll/ThrPosting.h), which decides the row, checks the
// year's closure and writes through table() inside its transaction; here are the reads, and the
// delete of an employee's every year that goes with the employee.

namespace pg::db {

// One THR row, the 11 columns in table order.
struct Thr
{
    QString nip;
    QString namaPegawai;
    QString idGolongan;
    QString jabatan;
    QString bagian;
    QString kantor; // the office's name, not its ID
    qint64 gajiPokok = 0;
    qint64 thr = 0;
    QString periode;
    QString tahun;
    int lamaKerja = 0; // months of service
};

namespace thr {
// NIP and Tahun identify an allowance.
const Table<Thr>& table();
// Every allowance of the employee, of all years (with the employee).
void remove(const QString& nip);
// The allowance of the employee in that year (the THR and slip screens).
std::optional<Thr> find(const QString& nip, const QString& tahun);
// The allowance of the employee in that month and year (the import's duplicate test).
std::optional<Thr> findOfPeriod(const QString& nip, const QString& periode, const QString& tahun);
// The slip lists: one office (by name) and year, by NIP; and one employee of it.
QList<Thr> listOfOffice(const QString& tahun, const QString& kantor);
QList<Thr> listOfEmployee(const QString& nip, const QString& tahun, const QString& kantor);
// The offices (names) that have allowances, in order.
QStringList offices();
bool existsInPeriod(const QString& periode, const QString& tahun);

// The check of an import: whether the employee has an allowance of that year already, prepared
// once for the whole list.
class Import
{
public:
    Import();
    bool exists(const QString& nip, const QString& tahun);

private:
    RowTest m_exists;
};
} // namespace thr

} // namespace pg::db
