#include "ReportFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Sql.h"
#include "reports/SalaryExport.h"
#include "reports/SalaryWorkbook.h"
#include "workbook/WorkbookReader.h"
#include "workbook/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace pg;
using namespace pg::reports;
using namespace pg::test::reports;
using namespace pg::workbook;
using namespace Qt::StringLiterals;

namespace {

const QString Bandung = u"CABANG BANDUNG"_s;
const QString Jakarta = u"KANTOR PUSAT JAKARTA"_s;

void company()
{
    office(u"KTR001"_s, Jakarta);
    office(u"KTR002"_s, Bandung);
    db::exec(u"INSERT INTO Bagian (IDBagian, Bagian) VALUES ('BAG001', 'KEUANGAN')"_s);
    db::exec(u"INSERT INTO Jabatan (IDJabatan, Jabatan) VALUES ('JAB001', 'KASIR')"_s);
    employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR001"_s);
    employee(u"00230003"_s, u"DEWI LESTARI"_s, u"KTR002"_s);
    // Incomes: GajiPokok, Tunjangan, Transport, Insentif, Bonus, MasukLain; deductions:
    // IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, PotonganKendaraan, Absensi, KeluarLain.
    salary(u"07230001"_s, u"Januari"_s, u"2024"_s, Bandung, {3200000, 500000, 400000, 250000, 150000, 100000},
        {50000, 25000, 32000, 500000, 200000, 0, 75000, 12345});
    salary(u"00230003"_s, u"Januari"_s, u"2024"_s, Bandung, {2800000, 400000, 400000}, {0, 0, 0, 0, 0, 60000, 0, 0});
    salary(u"07230002"_s, u"Januari"_s, u"2024"_s, Jakarta, {12500000, 2500000, 750000, 1000000, 500000, 0},
        {0, 0, 0, 1500000, 0, 0, 0, 1234567});
    salary(u"07230001"_s, u"Februari"_s, u"2024"_s, Bandung, {3200000});
    // A refund of PPh 21 (an income) and the statutory deductions on one salary.
    db::exec(u"UPDATE Gaji SET BPJSTK = 64000, PPh21 = 21000, PPh21Kembali = 80000 WHERE NIP = '07230002' "
             "AND Periode = 'Januari' AND Tahun = '2024'"_s);
}

QList<Row> readBack(const QString& path)
{
    WorkbookReader reader;
    if (!reader.open(path)) {
        qWarning("%s", qPrintable(reader.errorText()));
        return {};
    }
    QList<Row> rows{reader.headings()};
    Row row;
    while (reader.next(row))
        rows.append(row);
    if (reader.fault() != Fault::None)
        return {};
    return rows;
}

QByteArray part(const QString& path, const QString& name)
{
    ZipPackage package;
    QByteArray bytes;
    if (package.openFile(path) != Fault::None || package.readAll(name, 1 << 20, bytes) != Fault::None)
        return {};
    return bytes;
}

Cell text(const QString& value)
{
    return Cell::text(value);
}

Cell number(double value)
{
    return Cell::number(value);
}

} // namespace

class TestSalaryExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;
    QTemporaryDir m_folder;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        company();
    }
    void cleanup() { m_data.reset(); }

    void rowsOfTheMonth_data()
    {
        QTest::addColumn<std::optional<QString>>("kantor");
        QTest::addColumn<QStringList>("nips");
        QTest::newRow("one office") << std::optional<QString>(Bandung) << QStringList{u"00230003"_s, u"07230001"_s};
        // All offices: by office, then NIP.
        QTest::newRow("every office") << std::optional<QString>()
                                      << QStringList{u"00230003"_s, u"07230001"_s, u"07230002"_s};
        QTest::newRow("office without salaries") << std::optional<QString>(u"CABANG MEDAN"_s) << QStringList{};
    }
    void rowsOfTheMonth()
    {
        QFETCH(std::optional<QString>, kantor);
        QFETCH(QStringList, nips);
        QStringList found;
        for (const SalaryExportRow& row : salaryExport::read(kantor, u"Januari"_s, u"2024"_s))
            found.append(row.nip);
        QCOMPARE(found, nips);
    }

    // The workbook read back with the program's own reader: the headings, the NIP as text with
    // its leading zero, the amounts as numbers, every deduction and the net pay, and the total
    // row: income less the deduction columns is the net pay column, row by row and in total.
    void workbookReadBack()
    {
        const QList<SalaryExportRow> rows = salaryExport::read(std::nullopt, u"Januari"_s, u"2024"_s);
        const QString path = m_folder.filePath(u"gaji.xlsx"_s);
        QString error;
        QVERIFY2(salaryWorkbook::write(path, rows, u"Gaji Januari 2024"_s, &error), qPrintable(error));

        const QList<Row> sheet = readBack(path);
        QCOMPARE(sheet.size(), 1 + 3 + 1);
        Row headings;
        for (const QString& heading : salaryExport::headings())
            headings.append(text(heading));
        QCOMPARE(sheet.at(0), headings);
        // The incomes, then the deductions: the refund of PPh 21 and the overtime pay among the
        // incomes.
        QCOMPARE(salaryExport::headings().mid(salaryExport::FirstAmountColumn),
            (QStringList{u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s, u"Insentif"_s, u"Bonus"_s, u"MasukLain"_s,
                u"PPh21Kembali"_s, u"Lembur"_s, u"Pinjaman"_s, u"Kasbon"_s, u"Absensi"_s, u"KeluarLain"_s, u"IuranKoperasi"_s,
                u"PotonganKoperasi"_s, u"JPK"_s, u"PotonganKendaraan"_s, u"BPJSTK"_s, u"PPh21"_s, u"GajiBersih"_s}));

        const Row siti = sheet.at(2);
        QCOMPARE(siti,
            (Row{number(2), text(u"07230001"_s), text(u"SITI RAHAYU"_s), text(u"KASIR"_s), text(u"KEUANGAN"_s),
                text(u"2A"_s), text(Bandung), number(3200000), number(500000), number(400000), number(250000),
                number(150000), number(100000), number(0), number(0), number(500000), number(200000), number(75000), number(12345),
                number(50000), number(25000), number(32000), number(0), number(0), number(0), number(3705655)}));
        QCOMPARE(cellAt(sheet.at(1), 22), number(60000));
        QCOMPARE(cellAt(sheet.at(1), 25), number(3540000));
        QCOMPARE(cellAt(sheet.at(1), 1), text(u"00230003"_s));
        QCOMPARE(cellAt(sheet.at(3), 1), text(u"07230002"_s));
        // 17.250.000 of income and the refund, less 2.734.567 and the statutory 85.000.
        QCOMPARE(cellAt(sheet.at(3), 13), number(80000));
        QCOMPARE(cellAt(sheet.at(3), 23), number(64000));
        QCOMPARE(cellAt(sheet.at(3), 24), number(21000));
        QCOMPARE(cellAt(sheet.at(3), 25), number(14510433));

        const Row total = sheet.at(4);
        QCOMPARE(cellAt(total, 0), Cell());
        QCOMPARE(cellAt(total, 2), text(u"TOTAL"_s));
        const QList<double> sums{18500000, 3400000, 1550000, 1250000, 650000, 100000, 80000, 0, 2000000, 200000, 75000,
            1246912, 50000, 25000, 32000, 60000, 64000, 21000, 21756088};
        QCOMPARE(sums.size(), salaryExport::headings().size() - salaryExport::FirstAmountColumn);
        for (int i = 0; i < sums.size(); ++i)
            QCOMPARE(cellAt(total, salaryExport::FirstAmountColumn + i), number(sums.at(i)));
    }

    // Every amount stands on the side the catalogue gives it: no income after the first
    // deduction, whichever place in the export order an amount was given.
    void amountsGroupedAsTheCatalogueSides()
    {
        const QStringList headings = salaryExport::headings();
        QCOMPARE(headings.size(), salaryExport::FirstAmountColumn + qsizetype(salaryCatalogue.size()) + 1);
        // "P" for an income, "B" for a deduction, column by column.
        QString sides;
        for (qsizetype i = salaryExport::FirstAmountColumn; i < headings.size() - 1; ++i) {
            const auto amount = std::find_if(salaryCatalogue.cbegin(), salaryCatalogue.cend(),
                [&](const SalaryAmountInfo& a) { return a.exportHeading == headings.at(i); });
            QVERIFY2(amount != salaryCatalogue.cend(), qPrintable(headings.at(i)));
            sides.append(amount->side == SalarySide::Income ? u'P' : u'B');
        }
        const auto incomes = std::count_if(salaryCatalogue.cbegin(), salaryCatalogue.cend(),
            [](const SalaryAmountInfo& a) { return a.side == SalarySide::Income; });
        QCOMPARE(sides, QString(incomes, u'P') + QString(qsizetype(salaryCatalogue.size()) - incomes, u'B'));
    }

    // Two amounts of 9.000.000.000.000.000.000 once wrapped a total to a negative number; the
    // workbook is refused instead of written with it.
    void totalBeyond64BitsIsRefused()
    {
        QList<SalaryExportRow> rows = salaryExport::read(std::nullopt, u"Januari"_s, u"2024"_s);
        QVERIFY(rows.size() >= 2);
        rows[0].bonus = 9'000'000'000'000'000'000;
        rows[1].bonus = 9'000'000'000'000'000'000;
        const QString path = m_folder.filePath(u"wrapped.xlsx"_s);
        QString error;
        QVERIFY(!salaryWorkbook::write(path, rows, u"Gaji"_s, &error));
        QCOMPARE(error, u"Total kolom Bonus terlalu besar untuk dihitung."_s);
        QVERIFY(!QFile::exists(path));
    }

    // The parts a clerk sees: the number format, the bold headings that stay in view, the
    // columns fitted, the total row as sums of the cells above.
    void workbookLayout()
    {
        const QList<SalaryExportRow> rows = salaryExport::read(Bandung, u"Januari"_s, u"2024"_s);
        const QString path = m_folder.filePath(u"layout.xlsx"_s);
        QVERIFY(salaryWorkbook::write(path, rows, u"Gaji"_s));

        const QByteArray styles = part(path, u"xl/styles.xml"_s);
        QVERIFY(styles.contains("formatCode=\"#,##0\""));
        QVERIFY(styles.contains("<b/>"));
        const QByteArray sheet = part(path, u"xl/worksheets/sheet1.xml"_s);
        QVERIFY(sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
        QVERIFY(sheet.contains("<f>SUM(H2:H3)</f>"));
        QVERIFY(sheet.contains("<f>SUM(V2:V3)</f>"));
        // Every column given a width of its own.
        QCOMPARE(sheet.count("<col "), 26);
        QVERIFY(sheet.contains("<col min=\"3\" max=\"3\" width=\""));
        const QByteArray workbook = part(path, u"xl/workbook.xml"_s);
        QVERIFY(workbook.contains("<sheet name=\"Sheet1\""));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QString>("name");
        QTest::newRow("all offices") << u"SEMUA KANTOR"_s << u"Gaji SEMUA KANTOR Januari 2024.xlsx"_s;
        QTest::newRow("office") << Bandung << u"Gaji CABANG BANDUNG Januari 2024.xlsx"_s;
        // An office's name never leads to another folder.
        QTest::newRow("slashes") << u"../CABANG/JKT"_s << u"Gaji .._CABANG_JKT Januari 2024.xlsx"_s;
        QTest::newRow("reserved characters")
            << u"KANTOR \"A\": *?<>|\\"_s << u"Gaji KANTOR _A__ ______ Januari 2024.xlsx"_s;
    }
    void fileNames()
    {
        QFETCH(QString, kantor);
        QFETCH(QString, name);
        QCOMPARE(salaryExport::fileName(kantor, u"Januari"_s, u"2024"_s), name);
    }

    // The proposal is a name no file has yet, so that accepting it never replaces an earlier
    // export; nothing is created.
    void freeFileSkipsTakenNames()
    {
        const QString folder = m_folder.filePath(u"Dokumen"_s);
        QVERIFY(QDir().mkpath(folder));
        const QDir dir(folder);
        QCOMPARE(salaryExport::freeFile(folder, Bandung, u"Januari"_s, u"2024"_s),
            dir.filePath(u"Gaji CABANG BANDUNG Januari 2024.xlsx"_s));
        QVERIFY(dir.entryList(QDir::Files).isEmpty());
        for (const QString& taken :
            {u"Gaji CABANG BANDUNG Januari 2024.xlsx"_s, u"Gaji CABANG BANDUNG Januari 2024 (2).xlsx"_s}) {
            QFile file(dir.filePath(taken));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(salaryExport::freeFile(folder, Bandung, u"Januari"_s, u"2024"_s),
            dir.filePath(u"Gaji CABANG BANDUNG Januari 2024 (3).xlsx"_s));
    }

    void writeFailureLeavesNoFile()
    {
        const QString path = m_folder.filePath(u"tidak-ada/gaji.xlsx"_s);
        QString error;
        QVERIFY(
            !salaryWorkbook::write(path, salaryExport::read(std::nullopt, u"Januari"_s, u"2024"_s), u"Gaji"_s, &error));
        QVERIFY(error.startsWith(u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path))));
        QVERIFY(!QFileInfo::exists(path));
    }
};

PG_TEST(TestSalaryExport)
#include "tst_salaryexport.moc"
