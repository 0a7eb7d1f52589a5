#include "Scenarios.h"
#include "ServerConnection.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "employees/frmPegawai.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// What the employee list reads: every employee by NIP, with the names of position and office.
constexpr const char* ListRows = "SELECT NIP, NamaPegawai, TglLahir, TempatLahir, Alamat, JK, TglKerja, Jabatan, "
                                 "NamaKantor FROM QPegawai ORDER BY NIP";

} // namespace

// The employee screen opened offscreen until its list holds every employee and the window has
// painted once; the baseline is the bare read of the list's rows.
Scenario employeeScreenOpen(int employees)
{
    // The window lives from a run to its restore, which drops it untimed.
    auto screen = std::make_shared<std::unique_ptr<employees::frmPegawai>>();
    Scenario s;
    s.name = u"employee-screen-open"_s;
    s.size = employees;
    s.setup = company({.employees = employees});
    s.program = [screen, employees](Context&) {
        *screen = std::make_unique<employees::frmPegawai>();
        auto* list = (*screen)->findChild<QTreeView*>(u"ListView1"_s);
        if (!list || !list->model() || !waitUntil([list, employees] { return list->model()->rowCount() == employees; }))
            throw std::runtime_error("the employee list was not filled");
        showAndPaint(screen->get());
    };
    s.baseline = [employees](Context& context) {
        SqliteStatement select(context.raw, ListRows);
        expectRows("QPegawai", bareRead(select), employees);
    };
    s.restore = [screen](Context&) { screen->reset(); };
    return s;
}

Scenario employeeScreenOpenAcrossTheLink(int employees, std::chrono::milliseconds oneWay)
{
    Scenario s = employeeScreenOpen(employees);
    s.name += u"-pg-wan"_s;
    s.onServer = true;
    s.linkDelay = oneWay;
    s.repetitions = 3;
    const Step generate = s.setup;
    s.setup = [generate](Context& context) {
        generate(context);
        copyCompanyToServer(context.databaseFile, context.serverDatabase);
    };
    s.baseline = [employees](Context& context) {
        ServerStatement select(context.server, ListRows);
        qint64 rows = 0;
        while (select.step())
            ++rows;
        expectRows("QPegawai", rows, employees);
    };
    return s;
}

} // namespace pg::bench
