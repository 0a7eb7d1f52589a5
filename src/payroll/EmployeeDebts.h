// An employee's loans and advances as the tables hold them, and what one salary took from them.

#pragma once

#include "db/Loans.h"
#include "payroll/calc/Ledger.h"

#include <QList>
#include <QString>

namespace pg::payroll {

// One salary: the employee and the month, as the tables write them.
struct SalaryKey
{
    QString nip;
    QString periode;
    QString tahun;
};

// An employee's loans, vehicle loans and advances as the tables hold them now, and what one
// salary of the employee took from them, read together so that a decision of the ledger sees one
// consistent picture.
//
// Advance rows have no code: an employee's advance is named by its period (Kasbon is keyed by
// NIP, Periode and Tahun), and so is each row of a salary's record of cleared advances. The
// ledger names advances by number; this book gives each period it read a number and tells the
// period back, so a decision can be written to the very rows it was made about.
class EmployeeDebts
{
public:
    // The employee's rows and the salary's instalment rows and cleared advances (none for a salary
    // not saved yet). Throws db::DbError.
    static EmployeeDebts read(const SalaryKey& salary);
    // The employee's rows only, for a salary that is not saved yet: saved() stays empty.
    static EmployeeDebts readOwed(const QString& nip);
    // The same from the employee's rows as the caller read them (the mass run reads those of many
    // employees at once): loans and vehicle loans by Kode, advances in any order.
    static EmployeeDebts owed(
        const QList<db::Pinjaman>& loans, const QList<db::Pinjaman>& vehicles, QList<db::Kasbon> advances);

    const Ledger& ledger() const { return m_ledger; }
    const SalaryEffects& saved() const { return m_saved; }

    struct AdvancePeriod
    {
        QString periode;
        QString tahun;
    };
    // The advance row the ledger's number stands for. A number this book did not give is a
    // programming error and throws db::DbError.
    const AdvancePeriod& advancePeriod(qint64 id) const;

private:
    // The number of an advance's period, given on first sight. Periods compare as the table
    // compares them, without regard to letter case.
    qint64 idOf(const QString& periode, const QString& tahun);

    Ledger m_ledger;
    SalaryEffects m_saved;
    QList<AdvancePeriod> m_periods; // number n is m_periods[n - 1]
};

} // namespace pg::payroll
