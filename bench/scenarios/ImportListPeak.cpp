/*
 * Times reading a salary sheet of `rows` lines, in XLSX or CSV, into the import screen's list,
 * against reading the same file's bytes. Setup writes the sheet once. Program opens the screen,
 * arranges the file answer before clicking cmdBuka, and waits for reading to end; restore drops
 * the screen, which the lambdas share through one slot.
 */
#include "BenchDialogs.h"
#include "SalarySheet.h"
#include "Scenarios.h"
#include "SqliteConnection.h"
#include "Wait.h"

#include "import/FrmImportGaji.h"
#include "import/ImportList.h"

#include <QFile>
#include <QPushButton>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

Scenario importListPeak(int rows, SheetFormat format)
{
    auto screen = std::make_shared<std::unique_ptr<importer::FrmImportGaji>>();
    Scenario s;
    s.name = format == SheetFormat::Xlsx ? u"import-list-peak-xlsx"_s : u"import-list-peak-csv"_s;
    s.size = rows;
    s.repetitions = 1;
    s.setup = [rows, format](Context& context) {
        generateCompany(context.databaseFile, {.employees = 1'100});
        SqliteConnection raw(context.databaseFile);
        // Only listed, never checked: the lines of a year repeat until there are `rows`.
        const QList<SheetLine> year = sheetLines(raw.handle(), 12'000);
        QList<SheetLine> lines;
        lines.reserve(rows);
        for (int i = 0; i < rows; ++i)
            lines.append(year.at(i % year.size()));
        writeSheet(sheetPath(context, format), format, lines);
    };
    // The peak of the program's process is the line's figure: the sheet listed on the screen.
    s.program = [rows, format, screen](Context& context) {
        *screen = std::make_unique<importer::FrmImportGaji>();
        importer::FrmImportGaji* window = screen->get();
        showAndPaint(window);
        // Set before the click, since the click is what asks for a file.
        context.dialogs->answerFile(sheetPath(context, format));
        window->findChild<QPushButton*>(u"cmdBuka"_s)->click();
        // Up to 600,000 ms, ten minutes; a timeout throws instead of measuring a half-read list.
        if (!waitUntil([window] { return !window->isReading(); }, 600'000))
            throw std::runtime_error("the sheet was not read");
        expectRows("list", window->list().size(), rows);
    };
    // Reading the file through, a buffer at a time.
    s.baseline = [format](Context& context) {
        QFile file(sheetPath(context, format));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot open the sheet");
        char buffer[64 * 1024];
        qint64 total = 0;
        // read returns 0 at the end and -1 on an error; both stop the loop.
        for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;)
            total += n;
        // An empty or unreadable file fails the scenario rather than giving a fast baseline.
        if (total == 0)
            throw std::runtime_error("an empty sheet");
    };
    s.restore = [screen](Context&) { screen->reset(); };
    return s;
}

} // namespace pg::bench
