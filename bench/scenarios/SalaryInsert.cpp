/*
 * Builds the salary-insert benchmark scenario, which copies the staged Gaji_temp lines of the
 * current period into Gaji. Setup generates a company with as many staged lines as the scenario's
 * size. The program side runs the copy through the program's own db layer inside a
 * db::Transaction. The baseline runs the same select and insert as bare SQLite statements. Restore
 * deletes this period's Gaji rows, so every run inserts into the same table.
 */
#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDate>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// The imported lines of this month copied into Gaji in one transaction, one insert a line: the
// reading and writing a mass payroll run does around its computation.
constexpr const char* Columns = "NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, Insentif, "
                                "Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, "
                                "PotonganKendaraan, Absensi, KeluarLain";
// Must equal the number of names in Columns: insertSalary emits this many marks and the baseline
// binds this many values per row.
constexpr int ColumnCount = 19;

QString selectLines()
{
    return u"SELECT %1 FROM Gaji_temp WHERE Periode = ? AND Tahun = ? ORDER BY NIP"_s.arg(QLatin1String(Columns));
}

QString insertSalary()
{
    QStringList marks;
    // With 19 marks this yields "?, ?, …, ?", one placeholder per column, in Columns order.
    marks.fill(u"?"_s, ColumnCount);
    return u"INSERT INTO Gaji (%1) VALUES (%2)"_s.arg(QLatin1String(Columns), marks.join(u", "_s));
}

QString periode()
{
    // Program, baseline and restore all derive the period from the same default options, so they
    // read and delete the same month.
    return periodeOf(CompanyOptions().today);
}

QString tahun()
{
    return tahunOf(CompanyOptions().today);
}

} // namespace

Scenario salaryInsert(int lines)
{
    Scenario s;
    s.name = u"salary-insert"_s;
    s.size = lines;
    s.setup = [lines](Context& context) {
        // A few more employees than lines, as some have left and get none.
        const CompanyCounts counts
            = generateCompany(context.databaseFile, {.employees = lines + lines / 10, .importedLines = lines});
        expectRows("Gaji_temp", counts.importedLines, lines);
    };
    s.program = [lines](Context&) {
        db::Transaction transaction;
        // Each row read holds its values in Columns order, the same order as the insert's columns,
        // so it is bound as the insert's arguments unchanged.
        const QList<QVariantList> read = readAllRows(db::exec(selectLines(), {periode(), tahun()}));
        const QString insert = insertSalary();
        for (const QVariantList& line : read)
            db::exec(insert, line);
        transaction.commit();
        expectRows("Gaji_temp", read.size(), lines);
    };
    s.baseline = [lines](Context& context) {
        sqlite3* db = context.raw;
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, "begin");
        SqliteStatement select(db, selectLines().toLatin1().constData());
        SqliteStatement insert(db, insertSalary().toLatin1().constData());
        select.bindAll(periode(), tahun());
        qint64 copied = 0;
        while (select.step()) {
            for (int i = 0; i < ColumnCount; ++i)
                sqlite3_bind_value(insert.handle(), i + 1, sqlite3_column_value(select.handle(), i));
            while (insert.step()) { }
            // Resetting readies the insert for the next row's bindings.
            insert.reset();
            ++copied;
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, "commit");
        expectRows("Gaji_temp", copied, lines);
    };
    s.restore = [](Context& context) {
        SqliteStatement remove(context.raw, "DELETE FROM Gaji WHERE Periode = ? AND Tahun = ?");
        remove.run(periode(), tahun());
    };
    return s;
}

} // namespace pg::bench
