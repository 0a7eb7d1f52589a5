#include "Scenarios.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "setup/FrmKantor.h"

#include <QTreeWidget>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

// The office screen opened until its list shows every office: the fixed cost of building a
// record screen, which every larger screen pays too. With ten rows the baseline read is a few
// microseconds, so the ratio says little here; program_ms is the figure to watch.
Scenario officeScreenOpen()
{
    // The window lives from a run to its restore, which drops it untimed.
    auto screen = std::make_shared<std::unique_ptr<setup::FrmKantor>>();
    Scenario s;
    s.name = u"office-screen-open"_s;
    s.size = OfficeCount;
    s.setup = company({.employees = 100});
    s.program = [screen](Context&) {
        *screen = std::make_unique<setup::FrmKantor>();
        auto* list = (*screen)->findChild<QTreeWidget*>(u"ListView1"_s);
        if (!list || !waitUntil([list] { return list->topLevelItemCount() == OfficeCount; }))
            throw std::runtime_error("the office list was not filled");
        showAndPaint(screen->get());
    };
    s.baseline = [](Context& context) {
        SqliteStatement select(context.raw, "SELECT IDKantor, NamaKantor, Alamat FROM Kantor ORDER BY IDKantor ASC");
        expectRows("Kantor", bareRead(select), OfficeCount);
    };
    s.restore = [screen](Context&) { screen->reset(); };
    return s;
}

} // namespace pg::bench
