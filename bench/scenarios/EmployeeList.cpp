#include "Scenarios.h"
#include "SqliteStatement.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::bench {

// Every employee with the names of office, department and position, as the employee list reads
// them, through the program's data layer; the baseline is the bare read of the same rows.
Scenario employeeList(int employees)
{
    Scenario s;
    s.name = u"employee-list"_s;
    s.size = employees;
    s.setup = company({.employees = employees});
    s.program = [employees](Context&) {
        const QList<QVariantList> rows = readAllRows(db::exec(u"SELECT * FROM QPegawai ORDER BY NIP ASC"_s));
        expectRows("QPegawai", rows.size(), employees);
    };
    s.baseline = [employees](Context& context) {
        SqliteStatement select(context.raw, "SELECT * FROM QPegawai ORDER BY NIP ASC");
        expectRows("QPegawai", bareRead(select), employees);
    };
    return s;
}

} // namespace pg::bench
