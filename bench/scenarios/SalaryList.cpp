#include "Scenarios.h"
#include "SqliteStatement.h"

#include "db/Sql.h"

#include <QDate>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// Last month's salaries of every office, as a salary report reads them.
constexpr const char* Select = "SELECT * FROM QGaji WHERE Periode = ? AND Tahun = ? ORDER BY Kantor, NIP";

QDate lastMonth()
{
    return CompanyOptions().today.addMonths(-1);
}

void expectMost(qint64 rows, int employees)
{
    // Everyone on the payroll last month: all but those who have left.
    if (rows < employees * 9 / 10 || rows > employees)
        throw std::runtime_error(
            "QGaji: " + std::to_string(rows) + " salaries for " + std::to_string(employees) + " employees");
}

} // namespace

Scenario salaryList(int employees)
{
    Scenario s;
    s.name = u"salary-list"_s;
    s.size = employees;
    s.setup = company({.employees = employees, .salaryMonths = 1});
    s.program = [employees](Context&) {
        const QList<QVariantList> rows
            = readAllRows(db::exec(QString::fromLatin1(Select), {periodeOf(lastMonth()), tahunOf(lastMonth())}));
        expectMost(rows.size(), employees);
    };
    s.baseline = [employees](Context& context) {
        SqliteStatement select(context.raw, Select);
        select.bindAll(periodeOf(lastMonth()), tahunOf(lastMonth()));
        expectMost(bareRead(select), employees);
    };
    return s;
}

} // namespace pg::bench
