/*
 * Tests the import list model and ImportLine on their own, without a screen. For each column role,
 * a cell is checked for how the list shows it, what the import would write and what the check
 * refuses. The list tests cover headings and alignment, and the mark column that a check inserts
 * after No. They also cover held rows that appear on show(), and packed rows that return every
 * kind of cell and text unchanged. The last test reads lines from the list with a shared memo and
 * requires the same answers as a line built from the cell itself.
 */
#include "ImportFixture.h"
#include "TestRegistry.h"

#include "import/FrmImportGaji.h"
#include "import/ImportLine.h"
#include "import/ImportList.h"

#include "core/RegionalSettings.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <cmath>

#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace pg::importer;
using namespace Qt::StringLiterals;

// Both types go into QTest data columns.
Q_DECLARE_METATYPE(pg::workbook::Cell)
Q_DECLARE_METATYPE(pg::importer::ColumnRole)

// A cell as the list shows it and as the check reads it, by the role of its column.
class TestImportList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cells_data()
    {
        QTest::addColumn<ColumnRole>("role");
        QTest::addColumn<workbook::Cell>("cell");
        QTest::addColumn<QString>("shown"); // in the list
        QTest::addColumn<QString>("value"); // as the import writes it
        QTest::addColumn<QString>("refusal"); // of the check, empty when it passes
        // A NIP number is shown and written with leading zeros to eight digits; a text NIP is
        // trimmed first.
        QTest::newRow("NIP number") << ColumnRole::Nip << n(7230001) << u"07230001"_s << u"07230001"_s << QString();
        QTest::newRow("NIP text") << ColumnRole::Nip << t(" 7230001 ") << u"07230001"_s << u"07230001"_s << QString();
        // Amounts are shown grouped with dots but written as plain digits.
        QTest::newRow("amount number") << ColumnRole::Amount << n(2500000) << u"2.500.000"_s << u"2500000"_s
                                       << QString();
        QTest::newRow("amount grouped text")
            << ColumnRole::Amount << t("1.500") << u"1.500"_s << u"1500"_s << QString();
        QTest::newRow("amount plain text") << ColumnRole::Amount << t("1500") << u"1.500"_s << u"1500"_s << QString();
        // An empty or blank amount shows nothing, writes 0 and passes.
        QTest::newRow("amount empty") << ColumnRole::Amount << e << QString() << u"0"_s << QString();
        QTest::newRow("amount blank text") << ColumnRole::Amount << t("  ") << QString() << u"0"_s << QString();
        // A refused amount writes 0; here the fraction is shown with a decimal comma.
        QTest::newRow("amount fraction") << ColumnRole::Amount << n(1500.5) << u"1500,5"_s << u"0"_s
                                         << u"Nilai Gaji \"1500,5\" tidak boleh pecahan."_s;
        // Floating noise from a formula is rounded away rather than refused as a fraction.
        QTest::newRow("amount of a formula")
            << ColumnRole::Amount << n(150000.00000000003) << u"150.000"_s << u"150000"_s << QString();
        QTest::newRow("amount with comma")
            << ColumnRole::Amount << t("2,5") << u"2,5"_s << u"0"_s << u"Nilai Gaji \"2,5\" tidak boleh pecahan."_s;
        // A CSV's decimal point was once read as a thousands separator: 550.000.000, 15 and 5.
        QTest::newRow("amount text with zero decimals")
            << ColumnRole::Amount << t("5500000.00") << u"5.500.000"_s << u"5500000"_s << QString();
        // One digit after the point is no group of three, so the point is taken as a decimal and
        // the value as a fraction.
        QTest::newRow("amount text with a fraction after a point")
            << ColumnRole::Amount << t("1.5") << u"1.5"_s << u"0"_s << u"Nilai Gaji \"1.5\" tidak boleh pecahan."_s;
        QTest::newRow("amount text of a half")
            << ColumnRole::Amount << t("0.5") << u"0.5"_s << u"0"_s << u"Nilai Gaji \"0.5\" tidak boleh pecahan."_s;
        QTest::newRow("amount text above the bound")
            << ColumnRole::Amount << t("9000000000000000000") << u"9000000000000000000"_s << u"0"_s
            << u"Nilai Gaji \"9000000000000000000\" terlalu besar, paling banyak 999.999.999.999."_s;
        QTest::newRow("amount number above the bound")
            << ColumnRole::Amount << n(1e13) << u"10000000000000"_s << u"0"_s
            << u"Nilai Gaji \"10000000000000\" terlalu besar, paling banyak 999.999.999.999."_s;
        QTest::newRow("amount negative") << ColumnRole::Amount << n(-5) << u"-5"_s << u"0"_s
                                         << u"Nilai Gaji \"-5\" tidak boleh negatif."_s;
        QTest::newRow("date cell") << ColumnRole::Date << d(2024, 3, 5) << u"05-03-2024"_s << u"05-03-2024"_s
                                   << QString();
        // The list shows the text as typed; the value is rewritten as day-month-year with a
        // two-digit day and month.
        QTest::newRow("date text") << ColumnRole::Date << t("5/3/2024") << u"5/3/2024"_s << u"05-03-2024"_s
                                   << QString();
        // A bare number in a date column is refused, and its value stays the number as text.
        QTest::newRow("date number") << ColumnRole::Date << n(45356) << u"45356"_s << u"45356"_s
                                     << u"Gaji \"45356\" bukan tanggal."_s;
        // Month names are matched without regard to case and written capitalised; a month number
        // is refused.
        QTest::newRow("month") << ColumnRole::Month << t("DESEMBER") << u"DESEMBER"_s << u"Desember"_s << QString();
        QTest::newRow("month number") << ColumnRole::Month << n(12) << u"12"_s << u"12"_s
                                      << u"Gaji \"12\" bukan nama bulan."_s;
        QTest::newRow("year number") << ColumnRole::Year << n(2024) << u"2024"_s << u"2024"_s << QString();
        QTest::newRow("year text") << ColumnRole::Year << t("2024") << u"2024"_s << u"2024"_s << QString();
        // A two-digit year is refused.
        QTest::newRow("year short") << ColumnRole::Year << n(24) << u"24"_s << u"24"_s << u"Gaji \"24\" bukan tahun."_s;
        QTest::newRow("count") << ColumnRole::Count << t("14") << u"14"_s << u"14"_s << QString();
        // A fractional count is refused as not a number, rather than as a fraction.
        QTest::newRow("count fraction") << ColumnRole::Count << n(1.5) << u"1,5"_s << u"0"_s
                                        << u"Nilai Gaji \"1,5\" bukan angka."_s;
        // A formula with no stored value is refused in every role; only an amount still writes 0.
        const workbook::Cell formula = workbook::Cell::formulaWithoutValue();
        const QString formulaRefusal = u"Gaji berisi rumus tanpa nilai; simpan ulang file dari program spreadsheet."_s;
        QTest::newRow("amount formula without value")
            << ColumnRole::Amount << formula << QString() << u"0"_s << formulaRefusal;
        QTest::newRow("NIP formula without value")
            << ColumnRole::Nip << formula << QString() << QString() << formulaRefusal;
        QTest::newRow("date formula without value")
            << ColumnRole::Date << formula << QString() << QString() << formulaRefusal;
        QTest::newRow("text formula without value")
            << ColumnRole::Text << formula << QString() << QString() << formulaRefusal;
        // The list keeps every blank; the value loses the outer blanks but keeps the double blank
        // inside.
        QTest::newRow("text kept") << ColumnRole::Text << t(" CABANG  BANDUNG ") << u" CABANG  BANDUNG "_s
                                   << u"CABANG  BANDUNG"_s << QString();
    }
    void cells()
    {
        QFETCH(ColumnRole, role);
        QFETCH(workbook::Cell, cell);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // The title's trailing blanks are dropped in the messages, which say just "Gaji".
        const QList<ImportColumn> columns{{u"Gaji        "_s, role}};
        const workbook::Row row{cell};
        QCOMPARE(listText(columns.first(), cell), shown);
        const ImportLine line(columns, row, 1);
        QCOMPARE(line.text(0), value);
        QCOMPARE(line.cellRefusal(0).value_or(QString()), refusal);
    }

    void requiredCell()
    {
        QList<ImportColumn> columns{{u"Periode"_s, ColumnRole::Month, 1000, true}};
        const workbook::Row blank{t(" ")};
        // A cell of blanks counts as unfilled in a required column, and passes once the column is
        // optional.
        QCOMPARE(ImportLine(columns, blank, 1).cellRefusal(0), std::optional<QString>(u"Periode belum diisi."_s));
        columns.first().required = false;
        QCOMPARE(ImportLine(columns, blank, 1).cellRefusal(0), std::nullopt);
    }

    void listShowsNumbersAndHeadings()
    {
        ImportList list(FrmImportGaji::config().columns);
        // No plus the 21 columns of the salary screen; the last three headings are checked below.
        QCOMPARE(list.columnCount(), 22);
        QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), u"No"_s);
        QCOMPARE(list.headerData(19, Qt::Horizontal).toString(), u"Lain-lain"_s);
        QCOMPARE(list.headerData(20, Qt::Horizontal).toString(), u"Lembur"_s);
        QCOMPARE(list.headerData(21, Qt::Horizontal).toString(), u"Prorata"_s);
        // The second row has number 0, so its No cell is empty, and its short cell list leaves the
        // amount empty.
        list.append({{{n(7230001), d(2024, 3, 25), t("Maret"), n(2024), t("KANTOR\nPUSAT"), n(1500000)}, 1},
            {{e, e, t("Maret")}, 0}});
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.text(0, 0), u"1"_s);
        QCOMPARE(list.text(1, 0), QString());
        QCOMPARE(list.text(0, 1), u"07230001"_s);
        QCOMPARE(list.text(0, 6), u"1.500.000"_s);
        QCOMPARE(list.text(1, 6), QString());
        // One line per row; amounts to the right.
        QCOMPARE(list.data(list.index(0, 5)).toString(), u"KANTOR PUSAT"_s);
        QCOMPARE(
            list.data(list.index(0, 6), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
        QCOMPARE(list.data(list.index(0, 5), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::Alignment());

        // truncate keeps the first n rows, and clear drops them all.
        list.truncate(1);
        QCOMPARE(list.rowCount(), 1);
        list.clear();
        QCOMPARE(list.rowCount(), 0);
    }

    // A row keeps its place in the sheet whether it shows a number or not; the marks of a check
    // add a column, which goes with the last mark.
    void rowsKeepTheirSheetRowAndMarks()
    {
        ImportList list(FrmImportGaji::config().columns);
        // add takes the cells, the No number and the position; sheetRow is position + 1 because
        // the headings take sheet row 1, so position 1 gives sheet row 2.
        list.add({t("07230001")}, 1, 1);
        list.add({e, t("Maret")}, 0, 2);
        list.add({t("07230003")}, 3, 3);
        // Rows from add are held until show().
        list.show();
        QCOMPARE(list.text(1, 0), QString());
        QCOMPARE(list.sheetRow(0), 2);
        QCOMPARE(list.sheetRow(1), 3);
        QCOMPARE(list.at(1).position, 2);
        QCOMPARE(list.at(1).number, 0);

        QSignalSpy inserted(&list, &QAbstractItemModel::columnsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::columnsRemoved);
        // Marks are keyed by list row; rows 1 and 2 get one each, with different flags.
        list.setMarks({{1, {u"NIP belum diisi."_s, true}}, {2, {u"Sudah keluar."_s, false}}});
        QCOMPARE(inserted.size(), 1);
        // One column is inserted: 22 + 1.
        QCOMPARE(list.columnCount(), 23);
        // Right after "No", where it shows without scrolling; the sheet's columns move one on.
        QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), u"Keterangan"_s);
        QCOMPARE(list.headerData(2, Qt::Horizontal).toString(), u"NIP"_s);
        QCOMPARE(list.text(0, 1), QString());
        QCOMPARE(list.text(1, 1), u"NIP belum diisi."_s);
        QCOMPARE(list.text(2, 2), u"07230003"_s);
        // The amount column moved from 6 to 7 and stays right-aligned.
        QCOMPARE(
            list.data(list.index(0, 7), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
        // A marked row carries its mark as the tooltip of its cells, and rows with different flags
        // get different foregrounds; an unmarked row has none.
        QCOMPARE(list.data(list.index(1, 3), Qt::ToolTipRole).toString(), u"NIP belum diisi."_s);
        QVERIFY(!list.data(list.index(0, 3), Qt::ForegroundRole).isValid());
        QVERIFY(list.data(list.index(1, 3), Qt::ForegroundRole) != list.data(list.index(2, 3), Qt::ForegroundRole));

        // Dropped rows take their marks along.
        list.truncate(2);
        // Row 2 and its mark went with truncate(2), leaving the mark of row 1.
        QCOMPARE(list.marks().keys(), QList<qsizetype>{1});
        list.clearMarks();
        // Clearing the marks removes the column in one step, so NIP is back at column 1.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(list.columnCount(), 22);
        QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), u"NIP"_s);
        QCOMPARE(list.text(0, 1), u"07230001"_s);
    }

    // Every kind of cell comes back from the list's packed rows as it went in.
    void rowsKeepTheirCells_data()
    {
        QTest::addColumn<workbook::Cell>("cell");
        QTest::newRow("empty") << e;
        QTest::newRow("zero") << n(0);
        // -0.0 == 0.0 for doubles, so the sign is compared on its own in the test below.
        QTest::newRow("negative zero") << n(-0.0);
        QTest::newRow("whole") << n(1500000);
        // Values on both sides of the 32-bit bounds.
        QTest::newRow("negative whole") << n(-2147483648.0);
        QTest::newRow("past 32 bits") << n(2147483648.0);
        QTest::newRow("largest amount") << n(999999999999.0);
        QTest::newRow("fraction") << n(1500.5);
        QTest::newRow("date") << d(2024, 2, 29);
        QTest::newRow("short text") << t("Maret");
        QTest::newRow("long text") << workbook::Cell::text(
            u"Jl. Merdeka No. 17, Kelurahan Sukajadi, Kota Bandung 40162 ✓"_s);
        QTest::newRow("formula without value") << workbook::Cell::formulaWithoutValue();
        // A .csv gives every cell as text: its amounts and NIPs are kept as their digits.
        QTest::newRow("digit zero") << t("0");
        QTest::newRow("digits") << t("1500000");
        QTest::newRow("leading zeros") << t("0000123");
        QTest::newRow("zeros only") << t("000");
        QTest::newRow("two digits") << t("99");
        QTest::newRow("four digits") << t("2024");
        QTest::newRow("nine digits") << t("999999999");
        // 4294967296 is 2^32; nineteen nines exceed the signed 64-bit range, and the 30-digit text
        // exceeds any 64-bit integer.
        QTest::newRow("ten digits") << t("4294967296");
        QTest::newRow("eighteen digits") << t("999999999999999999");
        QTest::newRow("nineteen digits") << t("9999999999999999999");
        QTest::newRow("digits past 64 bits") << t("123456789012345678901234567890");
        QTest::newRow("digits and a blank") << t("1500000 ");
        // Grouped by threes, as a .csv writes amounts, they are kept as their digits too; any other
        // form stays the text it is.
        QTest::newRow("grouped digits") << t("1.500.000");
        QTest::newRow("grouped with commas") << t("1,500,000");
        QTest::newRow("grouped, one digit first") << t("4.238.000");
        QTest::newRow("grouped, eighteen digits") << t("999.999.999.999.999.999");
        QTest::newRow("grouped, nineteen digits") << t("9.999.999.999.999.999.999");
        // Each of these breaks the grouping in one way and so stays text.
        QTest::newRow("grouped, zero first") << t("0.500");
        QTest::newRow("grouped, four digits first") << t("1500.000");
        QTest::newRow("grouped, a short group") << t("1.50.000");
        QTest::newRow("grouped, a long group") << t("1.5000");
        QTest::newRow("grouped, mixed separators") << t("1.500,000");
        QTest::newRow("decimal comma") << t("1500,5");
        QTest::newRow("separator first") << t(".500");
        QTest::newRow("separator last") << t("500.");
        QTest::newRow("separators twice") << t("1..500");
        // Digits outside ASCII.
        QTest::newRow("arabic-indic digits") << workbook::Cell::text(u"١٢"_s);
    }
    void rowsKeepTheirCells()
    {
        QFETCH(workbook::Cell, cell);
        ImportList list(FrmImportGaji::config().columns);
        // The cell sits in two columns of different roles between fixed cells, so its packing must
        // not depend on the column.
        const workbook::Row row{t("07230001"), cell, n(7), cell};
        list.append({{row, 3}});
        QCOMPARE(list.cells(0), row);
        QCOMPARE(list.at(0).number, 3);
        // The equality of rows above cannot tell -0.0 from 0.0, hence the explicit sign check.
        if (cell.kind() == workbook::Cell::Kind::Number)
            QCOMPARE(std::signbit(list.cells(0).at(1).numberValue()), std::signbit(cell.numberValue()));
    }

    // Rows added are held at once and shown together; dropping them drops the unshown ones too.
    void rowsShowInOneStep()
    {
        ImportList list(FrmImportGaji::config().columns);
        // append shows its row at once while add holds rows back, so size counts all three and
        // rowCount only the shown one.
        list.append({{{t("07230001")}, 1}});
        list.add({t("07230002"), t("x")}, 2);
        list.add({t("07230003")}, 3);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.rowCount(), 1);
        // Truncating to the shown count drops the two held rows.
        list.truncate(list.rowCount());
        QCOMPARE(list.size(), 1);
        list.add({t("07230004")}, 2);
        // The row added after the truncation shows as row 1, with its NIP in column 1.
        list.show();
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.text(1, 1), u"07230004"_s);
        QCOMPARE(list.cells(0), workbook::Row({t("07230001")}));
    }

    // Short texts are kept by their number among the list's texts, in one, two or four bytes.
    void manyTextsKeepTheirPlaces()
    {
        ImportList list(FrmImportGaji::config().columns);
        // 70000 texts pass both 256 and 65536, so the places checked below sit on each side of
        // both bounds.
        constexpr int Texts = 70'000;
        // Not digits alone, which are kept as their value.
        auto text = [](int i) { return workbook::Cell::text(u"T"_s + QString::number(i)); };
        for (int i = 0; i < Texts; ++i)
            list.add({text(i), n(i)}, i + 1);
        for (const int i : {0, 255, 256, 65535, 65536, Texts - 1})
            QCOMPARE(list.cells(i), workbook::Row({text(i), n(i)}));
    }

    void equalTextsShareTheirStorage()
    {
        ImportList list(FrmImportGaji::config().columns);
        const workbook::Row first{t("07230001"), t("25-03-2024"), t("Maret")};
        // Built by concatenation so that its storage starts apart from the first row's "Maret", as
        // the next line checks.
        const workbook::Row second{t("07230002"), t("25-03-2024"), workbook::Cell::text(u"Mar"_s + u"et"_s)};
        QVERIFY(!first[2].textValue().isSharedWith(second[2].textValue()));
        list.append({{first, 1}, {second, 2}});
        const workbook::Row firstListed = list.cells(0);
        const workbook::Row secondListed = list.cells(1);
        QCOMPARE(secondListed[2].textValue(), u"Maret"_s);
        // Equal texts read back share one string, both for the month and for the date.
        QVERIFY(firstListed[2].textValue().isSharedWith(secondListed[2].textValue()));
        QVERIFY(firstListed[1].textValue().isSharedWith(secondListed[1].textValue()));
        QCOMPARE(secondListed[0].textValue(), u"07230002"_s);
    }
    // A line of the list reads most texts of digits from the values the list keeps; every cell
    // must read there as the same cell made whole reads, whatever its column, and under either
    // thousands separator (one group after the other one could be a decimal part).
    void listLinesReadAsTheirCells_data()
    {
        QTest::addColumn<workbook::Cell>("cell");
        // Digit strings, groups under both separators, blanks, the empty text and ordinary texts.
        for (const char* text : {"0", "7", "000", "0000123", "230003", "07230001", "123456789", "2024", "02024", "999",
                 "1000", "9999", "10000", "1000000", "1000001", "999999999999", "1000000000000", "000999999999999",
                 "999999999999999999", "1.500", "1,500", "15.000", "150,000", "1.500.000", "1,500,000", "4.238.000",
                 "999.999.999.999", "1.000.000.000.000", "999.999.999.999.999.999", "1.5", "0.500", "1.500,00",
                 " 1500 ", "", "  ", "Maret", "DESEMBER", "25-03-2024", "5/3/2024", "KANTOR PUSAT"})
            QTest::addRow("text \"%s\"", text) << t(text);
        QTest::newRow("empty") << e;
        QTest::newRow("zero") << n(0);
        QTest::newRow("whole") << n(2024);
        QTest::newRow("negative") << n(-5);
        QTest::newRow("fraction") << n(1500.5);
        QTest::newRow("date") << d(2024, 3, 25);
        QTest::newRow("formula without value") << workbook::Cell::formulaWithoutValue();
    }
    void listLinesReadAsTheirCells()
    {
        QFETCH(workbook::Cell, cell);
        const RegionalSettings saved = RegionalSettings::current();
        // The guard restores the settings even when a QVERIFY returns early.
        const auto restore = qScopeGuard([&] { RegionalSettings::setCurrent(saved); });
        // Read before the cell by lines of the same pass, whose readings the pass keeps: the
        // cell must read as itself, not as one of them.
        const QList<workbook::Cell> before{e, t("Maret"), n(2024), t("2024"), d(2024, 3, 25), t("25-03-2024"), t(" "),
            t("1.500"), workbook::Cell::formulaWithoutValue()};
        for (const QChar separator : {u'.', u','}) {
            RegionalSettings settings = saved;
            settings.thousandsSeparator = separator;
            RegionalSettings::setCurrent(settings);
            for (const ColumnRole role : {ColumnRole::Text, ColumnRole::Nip, ColumnRole::Date, ColumnRole::Month,
                     ColumnRole::Year, ColumnRole::Amount, ColumnRole::Count}) {
                // Every role is tried both optional and required, with a text column beside it.
                for (const bool required : {false, true}) {
                    const QList<ImportColumn> columns{
                        {u"Gaji "_s, role, 1000, required}, {u"Lain"_s, ColumnRole::Text}};
                    // Each cell before, then the cell; the cell once more after itself.
                    ImportList list(columns);
                    // The nine earlier cells sit at even rows and the cell at odd rows, plus one
                    // more cell at the end: 19 rows, the last at row 18.
                    for (const workbook::Cell& earlier : before) {
                        list.add({earlier, t("y")}, list.size() + 1);
                        list.add({cell, t("x")}, list.size() + 1);
                    }
                    list.add({cell, t("x")}, list.size() + 1);
                    const workbook::Row cells{cell, t("x")};
                    const ImportLine made(columns, cells, 2);
                    LineMemo memo;
                    for (qsizetype row = 0; row < list.size(); ++row) {
                        // Row 1 is read with no memo and every other row with the shared one, so
                        // the cell is compared both with and without it.
                        const ImportLine listed(columns, list, row, row == 1 ? nullptr : &memo);
                        // Even rows before the last are only read, filling the memo with their
                        // readings; odd rows 1 to 17 and row 18 are compared.
                        if (row % 2 == 0 && row + 1 < list.size()) {
                            listed.cellRefusal(0);
                            listed.text(0);
                            listed.date(0);
                            continue;
                        }
                        const QByteArray where = u"role %1, required %2, separator %3, row %4"_s.arg(int(role))
                                                     .arg(required)
                                                     .arg(separator)
                                                     .arg(row)
                                                     .toUtf8();
                        // Every reader of the listed line must agree with the line made from the
                        // cell itself.
                        QVERIFY2(listed.cell(0) == made.cell(0), where);
                        QVERIFY2(listed.cellRefusal(0) == made.cellRefusal(0), where);
                        QVERIFY2(listed.text(0) == made.text(0), where);
                        QVERIFY2(listed.nip() == made.nip(), where);
                        QVERIFY2(listed.amount(0) == made.amount(0), where);
                        QVERIFY2(listed.count(0) == made.count(0), where);
                        QVERIFY2(listed.date(0) == made.date(0), where);
                        QVERIFY2(listed.text(1) == u"x"_s, where);
                    }
                }
            }
        }
    }
};

PG_TEST(TestImportList)
#include "tst_importlist.moc"
