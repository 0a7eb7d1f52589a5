// The salary tables' column lists, read from the salary catalogue.
#include "BareColumns.h"

#include "core/SalaryAmounts.h"

namespace pg::bench::columns {

// Builds the column list of the salary table Gaji.
QByteArray gaji()
{
    QByteArray list("NIP, TglGaji, Periode, Tahun, Kantor");
    // Amount columns follow catalogue order, so values bound by position must follow it too.
    for (const SalaryAmountInfo& amount : salaryCatalogue)
        list.append(", ").append(amount.column.toLatin1());
    return list.append(", HariDibayar, HariPeriode");
}

QByteArray gajiTemp()
{
    return gaji().append(", Prorata");
}

int countOf(const QByteArray& list)
{
    // Counts separators plus one, so an empty list still counts one column.
    return int(list.count(',')) + 1;
}

QByteArray insertInto(const char* table, const QByteArray& list)
{
    QByteArray statement("INSERT INTO ");
    statement.append(table).append(" (").append(list).append(") VALUES (?");
    // The five-column Kasbon list adds four marks here after the first, giving five.
    for (int i = 1; i < countOf(list); ++i)
        statement.append(", ?");
    return statement.append(')');
}

} // namespace pg::bench::columns
