#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/SalaryAmounts.h"
#include "db/Database.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "import/FrmImportGaji.h"
#include "import/ImportLine.h"
#include "payroll/FrmGaji.h"
#include "payroll/FrmGajiMasal.h"
#include "payroll/FrmPrint.h"
#include "payroll/calc/Statutory.h"
#include "payroll/calc/StatutoryTables.h"
#include "printing/LinePrinter.h"
#include "printing/SlipGaji.h"
#include "printing/SlipParts.h"
#include "printing/TextCapture.h"
#include "reports/SalaryExport.h"
#include "reports/StatutoryReports.h"
#include "reports/engine/ReportDefinition.h"

#include <QLabel>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

const QString Kantor = u"KANTOR PUSAT"_s;
const QString Nip = u"07230001"_s;

// A different amount for each entry, none a sum of others, so that one put in another's place
// shows.
qint64 valueOf(qsizetype index)
{
    return 1000 * (qint64(1) << index) + 7;
}

SalaryAmounts distinctAmounts()
{
    SalaryAmounts amounts;
    for (qsizetype i = 0; i < qsizetype(salaryCatalogue.size()); ++i)
        amounts.*salaryCatalogue[size_t(i)].member = valueOf(i);
    return amounts;
}

QStringList catalogueColumns(std::function<bool(const SalaryAmountInfo&)> which = {})
{
    QStringList columns;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (!which || which(amount))
            columns.append(amount.column.toString());
    }
    return columns;
}

void addEmployee()
{
    db::kantor::insert({u"KTR001"_s, Kantor, {}});
    test::insertRow(u"Pegawai"_s,
        {Nip, u"SITI AMINAH"_s, u"1990-01-01"_s, u"BOGOR"_s, {}, u"Wanita"_s, u"Islam"_s, u"Kawin"_s, u"Tetap"_s,
            u"S1"_s, u"2023-01-02"_s, 3000000, 0, 0, u"2A"_s, u"JAB001"_s, u"BAG001"_s, u"KTR001"_s, {}, {}, {}, {},
            {}});
}

db::Gaji salaryRow()
{
    db::Gaji row;
    row.setAmounts(distinctAmounts());
    row.nip = Nip;
    row.tglGaji = QDate(2024, 1, 25);
    row.periode = u"Januari"_s;
    row.tahun = u"2024"_s;
    row.kantor = Kantor;
    return row;
}

// What a query over the table or view gives in each amount's own column.
QList<qint64> columnValues(const QString& table)
{
    QSqlQuery query
        = db::exec(u"SELECT %1 FROM %2 WHERE NIP = ?"_s.arg(catalogueColumns().join(u", "_s), table), {Nip});
    if (!query.next())
        return {};
    QList<qint64> values;
    for (qsizetype i = 0; i < qsizetype(salaryCatalogue.size()); ++i)
        values.append(query.value(int(i)).toLongLong());
    return values;
}

QList<qint64> expectedValues()
{
    QList<qint64> values;
    for (qsizetype i = 0; i < qsizetype(salaryCatalogue.size()); ++i)
        values.append(valueOf(i));
    return values;
}

QStringList fieldsOf(const QList<reports::FieldRef>& refs)
{
    QStringList names;
    for (const reports::FieldRef& ref : refs)
        names.append(ref.text());
    return names;
}

QStringList inView(const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names.append(u"QGaji."_s + column);
    return names;
}

QString captionOf(const QLabel* label)
{
    QString text = label->text().trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

// Every place that lists the salary amounts agrees with the catalogue: each is read from what the
// program really builds (the created file, the import screen's configuration, the printed slip,
// the shipped report definition, the export's workbook rows, the screens' forms).
class TestSalaryCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_data = std::make_unique<test::TempDataDir>(); }
    void cleanup() { m_data.reset(); }

    // The salary tables hold the amounts after the five columns of the salary's identity, in the
    // catalogue's order, as numbers.
    void tablesHoldTheAmountsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("Gaji") << u"Gaji"_s;
        QTest::newRow("Gaji_temp") << u"Gaji_temp"_s;
    }
    void tablesHoldTheAmountsInOrder()
    {
        QFETCH(QString, table);
        // The columns as the driver describes them, in their order; a server takes and gives the
        // names in lower case.
        const QSqlRecord record = db::connection().record(table.toLower());
        QStringList names;
        QList<int> types;
        for (int i = 0; i < record.count(); ++i) {
            names.append(record.fieldName(i).toLower());
            types.append(record.field(i).metaType().id());
        }
        const auto lower = [](QStringList list) {
            for (QString& name : list)
                name = name.toLower();
            return list;
        };
        // After the amounts, the days a part month's salary pays; and in the staged lines the
        // sheet's word on whether its amounts are a part month's.
        QStringList after{u"hariDibayar"_s, u"hariPeriode"_s};
        if (table == u"Gaji_temp"_s)
            after.append(u"Prorata"_s);
        const qsizetype amounts = qsizetype(salaryCatalogue.size());
        QCOMPARE(names.size(), 5 + amounts + after.size());
        QCOMPARE(names.mid(0, 5), lower({u"NIP"_s, u"TglGaji"_s, u"Periode"_s, u"Tahun"_s, u"Kantor"_s}));
        QCOMPARE(names.mid(5, amounts), lower(catalogueColumns()));
        QCOMPARE(names.mid(5 + amounts), lower(after));
        const int amountType = types.at(5);
        QVERIFY2(amountType == QMetaType::Int || amountType == QMetaType::LongLong,
            QMetaType(amountType).name()); // whole numbers, not the text of the NIP
        for (const int type : types.mid(5, amounts))
            QCOMPARE(type, amountType);
    }

    // A row written through the table access lands each amount in its own column, and the view
    // gives it back under the same name.
    void viewsGiveEachAmountUnderItsName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("view");
        QTest::newRow("QGaji") << u"Gaji"_s << u"QGaji"_s;
        QTest::newRow("QGaji_temp") << u"Gaji_temp"_s << u"QGaji_temp"_s;
    }
    void viewsGiveEachAmountUnderItsName()
    {
        QFETCH(QString, table);
        QFETCH(QString, view);
        addEmployee();
        if (table == u"Gaji"_s)
            db::gaji::insert(salaryRow());
        else
            db::gajiTemp::insert(salaryRow());
        QCOMPARE(columnValues(table), expectedValues());
        QCOMPARE(columnValues(view), expectedValues());
        if (table == u"Gaji"_s) {
            const std::optional<db::GajiLengkap> read = db::qgaji::find(Nip, u"Januari"_s, u"2024"_s);
            QVERIFY(read);
            QCOMPARE(read->amounts(), distinctAmounts());
        }
    }

    // The salary sheet has a column for every amount it supplies, after the office, in the
    // catalogue's order with the catalogue's heading; the amounts the program computes have no
    // column. A line's amount cells are staged in the amounts' columns and the computed ones as 0.
    void importColumnsFollowTheCatalogue()
    {
        const importer::ImportConfig config = importer::FrmImportGaji::config();
        QList<qsizetype> imported;
        QList<qint64> staged;
        for (qsizetype i = 0; i < qsizetype(salaryCatalogue.size()); ++i) {
            const bool sheetHasIt = !salaryCatalogue[size_t(i)].statutory;
            if (sheetHasIt)
                imported.append(i);
            staged.append(sheetHasIt ? valueOf(i) : 0);
        }
        QCOMPARE(imported.size(), qsizetype(salaryCatalogue.size()) - 3);
        // Then the column that says whether the line's amounts are a part month's already.
        QCOMPARE(config.columns.size(), 5 + imported.size() + 1);
        QCOMPARE(config.columns.constLast().heading, u"Prorata"_s);
        for (qsizetype k = 0; k < imported.size(); ++k) {
            const importer::ImportColumn& column = config.columns.at(5 + k);
            QCOMPARE(column.heading, salaryCatalogue[size_t(imported.at(k))].importHeading.toString());
            QCOMPARE(column.role, importer::ColumnRole::Amount);
        }

        addEmployee();
        workbook::Row cells{workbook::Cell::text(Nip), workbook::Cell::date(QDate(2024, 1, 25)),
            workbook::Cell::text(u"Januari"_s), workbook::Cell::text(u"2024"_s), workbook::Cell::text(Kantor)};
        for (const qsizetype i : imported)
            cells.append(workbook::Cell::number(double(valueOf(i))));
        const importer::ImportLine line(config.columns, cells, 1);
        for (int column = 0; column < config.columns.size(); ++column)
            QVERIFY2(!line.cellRefusal(column), qPrintable(line.cellRefusal(column).value_or(QString())));
        config.pass().write(line);
        QCOMPARE(columnValues(u"Gaji_temp"_s), staged);
    }

    // The sheet's last column says whether a line's amounts are a part month's already: Y or T in
    // any letter case, or empty as in the sheets made before it; the check refuses anything else,
    // and the staged line keeps the word in upper case.
    void prorataColumn_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("staged"); // empty: refused
        QTest::newRow("Y") << u"Y"_s << u"Y"_s;
        QTest::newRow("t") << u"t"_s << u"T"_s;
        QTest::newRow("empty") << QString() << QString(u""_s);
        QTest::newRow("other") << u"Ya"_s << u"-"_s;
    }
    void prorataColumn()
    {
        QFETCH(QString, cell);
        QFETCH(QString, staged);
        addEmployee();
        const importer::ImportConfig config = importer::FrmImportGaji::config();
        workbook::Row cells{workbook::Cell::text(Nip), workbook::Cell::date(QDate(2024, 1, 25)),
            workbook::Cell::text(u"Januari"_s), workbook::Cell::text(u"2024"_s), workbook::Cell::text(Kantor)};
        while (cells.size() < config.columns.size() - 1)
            cells.append(workbook::Cell::number(1000));
        if (!cell.isEmpty())
            cells.append(workbook::Cell::text(cell));
        const importer::ImportLine line(config.columns, cells, 2);
        const importer::ImportPass pass = config.pass();
        const std::optional<QString> refused = pass.refusal(line);
        if (staged == u"-"_s) {
            QCOMPARE(refused.value_or(QString()),
                u"Kolom Prorata NIP 07230001 berisi \"Ya\": isi Y bila jumlahnya sudah untuk sebagian bulan, T atau "
                u"kosong bila untuk sebulan penuh."_s);
            return;
        }
        QCOMPARE(refused, std::nullopt);
        pass.write(line);
        const QList<db::Gaji> lines = db::gajiTemp::listOfOffice(u"Januari"_s, u"2024"_s, Kantor);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().prorataImpor, staged);
        QCOMPARE(lines.first().gajiPokok, 1000);
    }

    // The slip prints each amount after its label, income in the left half and deductions in the
    // right, in the catalogue's order.
    void slipPrintsEachAmountAfterItsLabel()
    {
        SlipGaji slip;
        slip.setAmounts(distinctAmounts());
        slip.tanggal = QDate(2024, 1, 25);
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printSlip(printer, slip));
        const QStringList rows = capture.rows(0);

        int lastRow[2] = {-1, -1};
        for (const SalaryAmountInfo& amount : salaryCatalogue) {
            const bool income = amount.side == SalarySide::Income;
            const int labelColumn = income ? 22 : 81;
            const int amountColumn = income ? 40 : 105;
            const QString label = amount.slipLabel.toString();
            const QString shown = u":    "_s + slip::amount(slip.*amount.member);
            const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const QString& r) {
                return r.mid(labelColumn - 1, label.size()) == label && r.mid(amountColumn - 1, shown.size()) == shown;
            });
            QVERIFY2(row != rows.cend(), qPrintable(label));
            // Below the amount before it on the same side.
            const int at = int(row - rows.cbegin());
            QVERIFY2(at > lastRow[income ? 0 : 1], qPrintable(label));
            lastRow[income ? 0 : 1] = at;
        }
    }

    // The salary report shows every amount in the column of its heading, and its income,
    // deduction and net columns add up exactly the catalogue's amounts of each side.
    void salaryReportSumsTheCatalogue()
    {
        const reports::ReportDefinition definition = reports::ReportDefinition::load(
            reports::ReportDefinition::find(AppPaths::programDir(), u"Lap Gaji All.rpt"_s));
        const QStringList income
            = inView(catalogueColumns([](const SalaryAmountInfo& a) { return a.side == SalarySide::Income; }));
        const QStringList deductions
            = inView(catalogueColumns([](const SalaryAmountInfo& a) { return a.side == SalarySide::Deduction; }));
        const auto column = [&](const QString& heading) -> const reports::ReportColumn* {
            for (const reports::ReportColumn& c : definition.columns) {
                if (c.heading == heading)
                    return &c;
            }
            return nullptr;
        };
        const reports::ReportColumn* pendapatan = column(u"Pendapatan"_s);
        const reports::ReportColumn* potongan = column(u"Potongan"_s);
        const reports::ReportColumn* bersih = column(u"Gaji Bersih"_s);
        QVERIFY(pendapatan && potongan && bersih);
        QCOMPARE(fieldsOf(pendapatan->plus), income);
        QVERIFY(pendapatan->minus.isEmpty());
        QCOMPARE(fieldsOf(potongan->plus), deductions);
        QVERIFY(potongan->minus.isEmpty());
        QCOMPARE(fieldsOf(bersih->plus), income);
        QCOMPARE(fieldsOf(bersih->minus), deductions);

        for (const SalaryAmountInfo& amount : salaryCatalogue) {
            const QString field = u"QGaji."_s + amount.column.toString();
            int shownIn = 0;
            for (const reports::ReportColumn& c : definition.columns) {
                if (c.heading == u"Pendapatan"_s || c.heading == u"Potongan"_s || c.heading == u"Gaji Bersih"_s)
                    continue;
                const QStringList fields
                    = c.kind == reports::ReportColumn::Kind::Field ? QStringList{c.field.text()} : fieldsOf(c.plus);
                if (fields.contains(field)) {
                    ++shownIn;
                    QCOMPARE(c.heading, amount.reportHeading.toString());
                    QVERIFY(c.total);
                }
            }
            QVERIFY2(shownIn == 1, qPrintable(field));
        }
    }

    // The export has a column for every amount under its export heading, the incomes before the
    // deductions and each side in the export order, and each holds that amount of the salary.
    void exportListsEveryAmount()
    {
        addEmployee();
        db::gaji::insert(salaryRow());
        const QList<reports::SalaryExportRow> rows = reports::salaryExport::read(Kantor, u"Januari"_s, u"2024"_s);
        QCOMPARE(rows.size(), 1);
        const QStringList headings = reports::salaryExport::headings();
        const QList<qint64> values = reports::salaryExport::amounts(rows.first());
        QCOMPARE(headings.size(), reports::salaryExport::FirstAmountColumn + values.size());
        QCOMPARE(headings.size(), reports::salaryExport::FirstAmountColumn + qsizetype(salaryCatalogue.size()) + 1);
        // Where an amount stands: after every income when it is a deduction, and after the amounts
        // of its side that come before it in the export order.
        const auto place = [](const SalaryAmountInfo& amount) {
            qsizetype before = 0;
            for (const SalaryAmountInfo& other : salaryCatalogue) {
                if (other.side == amount.side ? other.exportOrder < amount.exportOrder
                                              : other.side == SalarySide::Income)
                    ++before;
            }
            return before;
        };
        for (qsizetype i = 0; i < qsizetype(salaryCatalogue.size()); ++i) {
            const SalaryAmountInfo& amount = salaryCatalogue[size_t(i)];
            const qsizetype at = reports::salaryExport::FirstAmountColumn + place(amount);
            QCOMPARE(headings.at(at), amount.exportHeading.toString());
            QCOMPARE(values.at(place(amount)), valueOf(i));
        }
        QCOMPARE(headings.constLast(), u"GajiBersih"_s);
    }

    // The salary screens' boxes are labelled with the catalogue's caption, which the single
    // screen's refusals name.
    void screensLabelTheBoxesWithTheCaptions_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("FrmGaji") << u"FrmGaji"_s;
        QTest::newRow("FrmGajiMasal") << u"FrmGajiMasal"_s;
        QTest::newRow("FrmPrint") << u"FrmPrint"_s;
    }
    void screensLabelTheBoxesWithTheCaptions()
    {
        QFETCH(QString, screen);
        QWidget* form = nullptr;
        if (screen == u"FrmGaji"_s)
            form = new payroll::FrmGaji;
        else if (screen == u"FrmGajiMasal"_s)
            form = new payroll::FrmGajiMasal;
        else
            form = new payroll::FrmPrint;
        test::ScreenUnderTest s(form);
        for (const SalaryAmountInfo& amount : salaryCatalogue) {
            QString box = amount.box.toString();
            if (screen == u"FrmGaji"_s && box == u"txtPinjaman"_s)
                box = u"txtPotPinjaman"_s;
            QVERIFY2(form->findChild<QLineEdit*>(box), qPrintable(box));
            const auto* label = form->findChild<QLabel*>(u"lblCap"_s + box.mid(3));
            QVERIFY2(label, qPrintable(box));
            QCOMPARE(captionOf(label), amount.caption.toString());
        }
    }

    // Each amount is taxed as its kind says: an income raises the month's gross income for PPh 21
    // by its amount (all but the PPh 21 paid back), a cut of pay lowers it, any other deduction
    // leaves it. The annual statement reads the amount from the saved salary onto the line of its
    // kind, so that the statement's lines of gross income add up to the gross the tax was computed
    // on.
    void taxAndStatementFollowTheKinds_data()
    {
        QTest::addColumn<qsizetype>("index");
        for (qsizetype i = 0; i < qsizetype(salaryCatalogue.size()); ++i)
            QTest::newRow(salaryCatalogue[size_t(i)].column.toLatin1().constData()) << i;
    }
    void taxAndStatementFollowTheKinds()
    {
        QFETCH(qsizetype, index);
        const SalaryAmountInfo& amount = salaryCatalogue[size_t(index)];
        QString error;
        const std::optional<payroll::statutory::Tables> tables = payroll::statutory::loadTables(&error);
        QVERIFY2(tables, qPrintable(error));

        // A base pay for a cut of pay to come off, and no BPJS programme, so that the gross
        // income is the salary's alone; then the amount raised by a figure no other one has.
        constexpr qint64 BasePay = 10'000'000;
        constexpr qint64 Raised = 1'234'000;
        payroll::statutory::StatutoryInput input;
        input.tahun = 2024;
        input.bulan = 3;
        input.peserta = {false, false, false, false};
        input.amounts.gajiPokok = BasePay;
        const auto base = payroll::statutory::hitungStatutory(input, *tables, &error);
        QVERIFY2(base, qPrintable(error));
        input.amounts.*amount.member += Raised;
        const auto raised = payroll::statutory::hitungStatutory(input, *tables, &error);
        QVERIFY2(raised, qPrintable(error));
        const bool income = amount.side == SalarySide::Income && amount.tax != SalaryTax::Pph21Refund;
        const qint64 grossChange = income ? Raised : amount.tax == SalaryTax::PayCut ? -Raised : 0;
        QCOMPARE(raised->bruto - base->bruto, grossChange);

        // The salary saved with that month's statutory row, the last of the employee's year.
        addEmployee();
        db::Gaji salary = salaryRow();
        salary.setAmounts(input.amounts);
        salary.tglGaji = QDate(2024, 3, 25);
        salary.periode = u"Maret"_s;
        db::gaji::insert(salary);
        db::GajiStatutory row;
        row.nip = Nip;
        row.periode = u"Maret"_s;
        row.tahun = u"2024"_s;
        row.kantor = Kantor;
        row.statusPtkp = u"TK/0"_s;
        row.kategoriTer = u"A"_s;
        row.tarifTer = u"0"_s;
        row.bruto = raised->bruto;
        row.bulanTerakhir = 1;
        row.brutoSetahun = raised->bruto;
        db::gajiStatutory::insert(row);

        const QList<reports::statutory::TahunPajak> years = reports::statutory::tahun(u"2024"_s, Nip);
        QCOMPARE(years.size(), 1);
        const reports::statutory::TahunPajak& year = years.first();
        QCOMPARE(year.masalah(), QString());
        QCOMPARE(year.brutoRincian(), raised->bruto);
        // Lines 1, 3 and 7 of the statement.
        QList<qint64> expected{BasePay, 0, 0};
        const int line = a1GrossLine(amount.tax);
        if (line != 0)
            expected[line == 1 ? 0 : line == 3 ? 1 : 2] += grossSign(amount.tax) * Raised;
        QCOMPARE((QList<qint64>{year.gaji, year.tunjanganLain, year.bonusThr}), expected);
    }

private:
    std::unique_ptr<test::TempDataDir> m_data;
};

PG_TEST(TestSalaryCatalogue)
#include "tst_salarycatalogue.moc"
