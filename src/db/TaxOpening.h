// Table access of an employee's tax year opening figures: earlier months and a previous employer.

#pragma once

#include "db/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The figures an employee's tax year starts from that no salary of this program holds: what this
// company paid and withheld in the months before the program was used, and what a previous
// employer of the same year paid and withheld (a new hire). The last month's reconciliation and
// the annual statement count them with the year's salaries.

namespace pg::db {

struct PajakAwal
{
    QString nip;
    QString tahun;
    // This company's months before the program: how many salaries, their gross income for PPh 21,
    // the employee's JHT and JP and the PPh 21 withheld.
    int bulanAwal = 0;
    qint64 bruto = 0;
    qint64 iuranPensiun = 0;
    qint64 pph21 = 0;
    // The previous employer's statement: its NPWP, name and period (months 1..12; 0 for none),
    // its gross and net income and the PPh 21 it withheld.
    QString npwpSebelumnya;
    QString namaSebelumnya;
    int masaAwalSebelumnya = 0;
    int masaAkhirSebelumnya = 0;
    qint64 brutoSebelumnya = 0;
    qint64 netoSebelumnya = 0;
    qint64 pph21Sebelumnya = 0;
    // The number of the previous employer's withholding slip (its A1), which the annual slip
    // refers to.
    QString noBuktiSebelumnya;

    bool adaSebelumnya() const
    {
        return brutoSebelumnya != 0 || netoSebelumnya != 0 || pph21Sebelumnya != 0
            || !npwpSebelumnya.trimmed().isEmpty();
    }

    friend bool operator==(const PajakAwal&, const PajakAwal&) = default;
};

namespace pajakAwal {
// At most one row per employee and year (NIP, Tahun).
const Table<PajakAwal>& table();
std::optional<PajakAwal> find(const QString& nip, const QString& tahun);
// The row replaced by `row` (inserted when there was none).
void write(const PajakAwal& row);
// The number removed: 0 or 1.
int remove(const QString& nip, const QString& tahun);
// The rows of a year, by NIP.
QList<PajakAwal> ofYear(const QString& tahun);
// The employees with a salary or statutory figures of the year (in that office, by name, when
// given), by NIP.
QStringList employeesOfYear(const QString& tahun, const std::optional<QString>& kantor = std::nullopt);
} // namespace pajakAwal

} // namespace pg::db
