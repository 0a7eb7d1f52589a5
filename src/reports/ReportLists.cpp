// The office lists: names of the offices of employees, transfers, salaries and allowances.

#include "reports/ReportLists.h"

#include "db/Sql.h"
#include "db/Thr.h"

using namespace Qt::StringLiterals;

namespace pg::reports::lists {

namespace {

// The first column of every row. An employee whose office row is gone has no office name;
// such a row offers nothing to choose and is left out.
QStringList names(const QString& statement)
{
    QStringList names;
    QSqlQuery query = db::exec(statement);
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

QStringList officesOfEmployees()
{
    return names(u"SELECT DISTINCT NamaKantor FROM QPegawai ORDER BY NamaKantor"_s);
}

QStringList officesOfTransfers()
{
    return names(u"SELECT QPegawai.NamaKantor FROM QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP = Mutasi_Peg.NIP "
                 "ORDER BY QPegawai.NamaKantor, QPegawai.NIP"_s);
}

QStringList officesOfSalaries()
{
    return names(u"SELECT DISTINCT Kantor FROM QGaji ORDER BY Kantor"_s);
}

QStringList officesOfAllowances()
{
    return db::thr::offices();
}

} // namespace pg::reports::lists
