#include "BareColumns.h"
#include "BenchDialogs.h"
#include "SalarySheet.h"
#include "Scenarios.h"
#include "ServerConnection.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "db/Sql.h"
#include "import/FrmImportGaji.h"
#include "import/ImportList.h"

#include <QPushButton>

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

QByteArray insertStatement()
{
    return columns::insertInto("Gaji_temp", columns::gajiTemp());
}

qint64 stagedLines(sqlite3* db)
{
    SqliteStatement count(db, "SELECT COUNT(*) FROM Gaji_temp");
    return count.step() ? count.integer(0) : -1;
}

qint64 stagedLines(PGconn* server)
{
    ServerStatement count(server, "SELECT COUNT(*) FROM Gaji_temp");
    return count.step() ? count.integer(0) : -1;
}

// A staged line's values in the order of the table's columns, as the sheet gives them: the
// statutory, overtime and part-month columns the sheet lacks as 0 and empty.
QList<QByteArray> stagedValues(const SheetLine& line)
{
    QList<QByteArray> values{line.nip.toUtf8(), "25-" + QByteArray::number(line.month).rightJustified(2, '0') + "-2024",
        monthName(line.month), "2024", line.kantor.toUtf8()};
    for (qint64 amount : line.amounts)
        values.append(QByteArray::number(amount));
    for (int a = 0; a < 6; ++a)
        values.append("0");
    values.append(QByteArray("")); // the sheet's Prorata, empty
    return values;
}

// Opens the screen, lists the sheet, checks it and imports it: what a clerk does, boxes answered.
void importThroughTheScreen(
    Context& context, int rows, SheetFormat format, std::unique_ptr<importer::FrmImportGaji>& screen)
{
    screen = std::make_unique<importer::FrmImportGaji>();
    importer::FrmImportGaji* window = screen.get();
    showAndPaint(window);
    context.dialogs->answerFile(sheetPath(context, format));
    window->findChild<QPushButton*>(u"cmdBuka"_s)->click();
    if (!waitUntil([window] { return !window->isReading(); }, 60'000))
        throw std::runtime_error("the sheet was not read");
    expectRows("list", window->list().size(), rows);
    auto* import = window->findChild<QPushButton*>(u"cmdImport"_s);
    import->click();
    if (import->text() != u"&Import"_s)
        throw std::runtime_error("the check did not pass");
    import->click();
}

void runOn(PGconn* server, const char* sql)
{
    PGresult* result = PQexec(server, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok)
        throwServerError(server, sql);
}

} // namespace

Scenario salaryImport(int rows, SheetFormat format)
{
    // The window lives from a run to its restore; the baseline's lines are read once, untimed.
    auto screen = std::make_shared<std::unique_ptr<importer::FrmImportGaji>>();
    auto lines = std::make_shared<QList<SheetLine>>();
    Scenario s;
    s.name = format == SheetFormat::Xlsx ? u"salary-import-xlsx"_s : u"salary-import-csv"_s;
    s.size = rows;
    // A sheet of many thousand lines is read and written once a run, so a few runs suffice.
    s.repetitions = rows > 20'000 ? 1 : 5;
    s.setup = [rows, format](Context& context) {
        // About ten in eleven employees are on the payroll; the lines of more than that are
        // spread over the months.
        const int employees = std::min(rows, 10'000) * 11 / 10 + 100;
        generateCompany(context.databaseFile, {.employees = employees});
        SqliteConnection raw(context.databaseFile);
        const QList<SheetLine> sheet = sheetLines(raw.handle(), rows);
        if (format == SheetFormat::Xlsx)
            writeXlsx(sheetPath(context, format), sheet);
        else
            writeCsv(sheetPath(context, format), sheet);
    };
    s.prepare = [rows, lines](Context& context) {
        if (!context.programSide && lines->isEmpty())
            *lines = sheetLines(context.raw, rows);
    };
    s.program = [rows, format, screen](Context& context) {
        importThroughTheScreen(context, rows, format, *screen);
        expectRows("Gaji_temp", stagedLines(context.raw), rows);
    };
    s.baseline = [rows, lines](Context& context) {
        sqlite3* db = context.raw;
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, "begin");
        SqliteStatement insert(db, insertStatement().constData());
        for (const SheetLine& line : std::as_const(*lines)) {
            const QByteArray nip = line.nip.toUtf8();
            const QByteArray date = "25-" + QByteArray::number(line.month).rightJustified(2, '0') + "-2024";
            const QByteArray kantor = line.kantor.toUtf8();
            sqlite3_stmt* stmt = insert.handle();
            sqlite3_bind_text(stmt, 1, nip.constData(), int(nip.size()), SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, date.constData(), int(date.size()), SQLITE_STATIC);
            sqlite3_bind_text(stmt, 3, monthName(line.month).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 4, "2024", 4, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 5, kantor.constData(), int(kantor.size()), SQLITE_STATIC);
            for (int a = 0; a < 14; ++a)
                sqlite3_bind_int64(stmt, 6 + a, line.amounts[a]);
            // The sheet has no statutory columns: they are staged as 0.
            for (int a = 14; a < 17; ++a)
                sqlite3_bind_int64(stmt, 6 + a, 0);
            // No overtime on the sheet; a whole month's line: no days, and the sheet's Prorata
            // column empty.
            sqlite3_bind_int64(stmt, 23, 0);
            sqlite3_bind_int64(stmt, 24, 0);
            sqlite3_bind_int64(stmt, 25, 0);
            sqlite3_bind_text(stmt, 26, "", 0, SQLITE_STATIC);
            while (insert.step()) { }
            insert.reset();
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, "commit");
        expectRows("Gaji_temp", stagedLines(db), rows);
    };
    s.restore = [screen](Context& context) {
        screen->reset();
        SqliteStatement remove(context.raw, "DELETE FROM Gaji_temp");
        while (remove.step()) { }
    };
    return s;
}

// The same import on a PostgreSQL server across a branch office's link. The baseline writes the
// lines with bare libpq as a careful hand would across such a link: one transaction, multi-row
// inserts of 256 lines, each one round trip.
Scenario salaryImportAcrossTheLink(int rows, std::chrono::milliseconds oneWay)
{
    constexpr int LinesAStatement = 256;
    Scenario s = salaryImport(rows, SheetFormat::Xlsx);
    auto lines = std::make_shared<QList<SheetLine>>();
    s.name = u"salary-import-pg-wan"_s;
    s.onServer = true;
    s.linkDelay = oneWay;
    s.repetitions = 3;
    const Step generate = s.setup;
    s.setup = [generate](Context& context) {
        generate(context);
        copyCompanyToServer(context.databaseFile, context.serverDatabase);
    };
    s.prepare = [rows, lines](Context& context) {
        if (!context.programSide && lines->isEmpty())
            *lines = sheetLines(context.raw, rows);
    };
    auto screen = std::make_shared<std::unique_ptr<importer::FrmImportGaji>>();
    s.program = [rows, screen](Context& context) {
        importThroughTheScreen(context, rows, SheetFormat::Xlsx, *screen);
        expectRows("Gaji_temp", stagedLines(context.server), rows);
    };
    s.baseline = [rows, lines](Context& context) {
        PGconn* server = context.server;
        const QByteArray columns = columns::gajiTemp();
        const int width = columns::countOf(columns);
        runOn(server, "BEGIN");
        for (qsizetype from = 0; from < lines->size(); from += LinesAStatement) {
            const qsizetype count = std::min<qsizetype>(LinesAStatement, lines->size() - from);
            QByteArray sql = "INSERT INTO Gaji_temp (" + columns + ") VALUES ";
            std::vector<QByteArray> values;
            values.reserve(size_t(count * width));
            for (qsizetype i = 0; i < count; ++i) {
                sql += i ? ", (" : "(";
                for (int c = 0; c < width; ++c)
                    sql += (c ? ", $" : "$") + QByteArray::number(i * width + c + 1);
                sql += ')';
                for (QByteArray& value : stagedValues(lines->at(from + i)))
                    values.push_back(std::move(value));
            }
            std::vector<const char*> pointers;
            for (const QByteArray& value : values)
                pointers.push_back(value.isNull() ? nullptr : value.constData());
            PGresult* result = PQexecParams(server, sql.constData(), int(pointers.size()), nullptr, pointers.data(),
                nullptr, nullptr, 0);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            if (!ok)
                throwServerError(server, "insert the staged lines");
        }
        runOn(server, "COMMIT");
        expectRows("Gaji_temp", stagedLines(server), rows);
    };
    s.restore = [screen](Context& context) {
        screen->reset();
        runOn(context.server, "DELETE FROM Gaji_temp");
    };
    return s;
}

} // namespace pg::bench
