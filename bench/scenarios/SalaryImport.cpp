#include "BenchDialogs.h"
#include "Random.h"
#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "db/Sql.h"
#include "import/FrmImportGaji.h"
#include "import/ImportList.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QPushButton>

#include <array>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// One line of the salary sheet: an employee's month with its fourteen amounts.
struct SheetLine
{
    QString nip;
    int month = 0;
    QString kantor;
    std::array<qint64, 14> amounts{};
};

constexpr int Year = 2024;

QString sheetPath(const Context& context, SheetFormat format)
{
    return context.dataDir + (format == SheetFormat::Xlsx ? u"/gaji.xlsx"_s : u"/gaji.csv"_s);
}

// The lines of the sheet: every employee on the payroll, in NIP order, for January, then again
// for February and so on until there are `rows`, so that no employee has two lines of a month.
// Amounts as an office fills them in: round thousands, a good share of them 0.
QList<SheetLine> sheetLines(sqlite3* db, int rows)
{
    SqliteStatement select(db,
        "SELECT p.NIP, k.NamaKantor FROM Pegawai p JOIN Kantor k ON k.IDKantor = p.IDKantor "
        "WHERE p.StatusPegawai <> 'Keluar' ORDER BY p.NIP");
    QList<std::pair<QString, QString>> staff;
    while (select.step())
        staff.append({select.text(0), select.text(1)});
    if (staff.isEmpty() || rows > staff.size() * 12)
        throw std::runtime_error("too few employees for the sheet");
    Random random(rows);
    QList<SheetLine> lines;
    lines.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const auto& [nip, kantor] = staff.at(i % staff.size());
        SheetLine line{nip, 1 + i / int(staff.size()), kantor, {}};
        line.amounts[0] = 1000 * random.between(2500, 9000); // base salary
        for (qsizetype a = 1; a < qsizetype(line.amounts.size()); ++a)
            line.amounts[a] = random.percent(40) ? 0 : 1000 * random.between(10, 900);
        lines.append(line);
    }
    return lines;
}

QByteArray monthName(int month)
{
    static const char* const names[] = {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus",
        "September", "Oktober", "November", "Desember"};
    return names[month - 1];
}

const char* const Headings[]
    = {"NIP", "Tgl Gaji", "Periode", "Tahun", "Kantor", "Gaji Pokok", "Tunj Jabatan", "Transport", "Insentif", "Bonus",
        "Lain-lain", "Iuran Kop", "Pot Kop", "JPK", "Pinjaman", "Kasbon", "Pot Kend", "Absensi", "Lain-lain"};

// A workbook as a spreadsheet program writes it: the NIP a number (its leading zero dropped),
// the date a date cell, texts in the shared strings.
void writeXlsx(const QString& path, const QList<SheetLine>& lines)
{
    lxw_workbook* workbook = workbook_new(path.toLocal8Bit().constData());
    if (!workbook)
        throw std::runtime_error("workbook_new");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd-mm-yyyy");
    lxw_format* amount = workbook_add_format(workbook);
    format_set_num_format(amount, "#,##0");
    for (lxw_col_t c = 0; c < 19; ++c)
        worksheet_write_string(sheet, 0, c, Headings[c], nullptr);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SheetLine& line = lines.at(i);
        const auto row = lxw_row_t(i + 1);
        worksheet_write_number(sheet, row, 0, line.nip.toDouble(), nullptr);
        lxw_datetime day{Year, line.month, 25, 0, 0, 0};
        worksheet_write_datetime(sheet, row, 1, &day, date);
        worksheet_write_string(sheet, row, 2, monthName(line.month).constData(), nullptr);
        worksheet_write_number(sheet, row, 3, Year, nullptr);
        worksheet_write_string(sheet, row, 4, line.kantor.toUtf8().constData(), nullptr);
        for (int a = 0; a < 14; ++a)
            worksheet_write_number(sheet, row, lxw_col_t(5 + a), double(line.amounts[a]), amount);
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close");
}

// The same sheet saved as .csv with semicolons, as a spreadsheet program of these regional
// settings saves it: amounts grouped with dots.
void writeCsv(const QString& path, const QList<SheetLine>& lines)
{
    QByteArray text;
    for (int c = 0; c < 19; ++c)
        text += QByteArray(c ? ";" : "") + Headings[c];
    text += "\r\n";
    auto grouped = [](qint64 value) {
        QByteArray digits = QByteArray::number(value);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, '.');
        return digits;
    };
    for (const SheetLine& line : lines) {
        text += line.nip.toUtf8() + ";25-" + QByteArray::number(line.month).rightJustified(2, '0') + "-"
            + QByteArray::number(Year) + ";" + monthName(line.month) + ";" + QByteArray::number(Year) + ";"
            + line.kantor.toUtf8();
        for (const qint64 amount : line.amounts)
            text += ";" + grouped(amount);
        text += "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the .csv sheet");
}

QByteArray insertStatement()
{
    QByteArray marks = "?";
    for (int i = 1; i < 19; ++i)
        marks += ", ?";
    return "INSERT INTO Gaji_temp VALUES (" + marks + ")";
}

qint64 stagedLines(sqlite3* db)
{
    SqliteStatement count(db, "SELECT COUNT(*) FROM Gaji_temp");
    return count.step() ? count.integer(0) : -1;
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
    // Open the screen, list the sheet, check it, import it: what a clerk does, boxes answered.
    s.program = [rows, format, screen](Context& context) {
        *screen = std::make_unique<importer::FrmImportGaji>();
        importer::FrmImportGaji* window = screen->get();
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

} // namespace pg::bench
