#include "PdfText.h"
#include "ReportFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"
#include "db/DbError.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/DemoData.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "reports/engine/Formula.h"
#include "reports/engine/PageGeometry.h"
#include "reports/engine/PagePainter.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/ReportRequest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace pg;
using namespace pg::reports;
using namespace pg::test::reports;
using namespace Qt::StringLiterals;

namespace {

const QString OfficeText
    = u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s;
const QString TransferText
    = u"Select QPegawai.NamaKantor From QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP=Mutasi_Peg.NIP"_s;

std::unique_ptr<ReportDocument> run(const QString& file, const QString& formula, const QString& queryText = {})
{
    ReportRequest request;
    request.reset();
    request.setReportFile(file);
    if (!queryText.isEmpty())
        request.setQueryText(queryText);
    if (!formula.isEmpty())
        request.setSelectionFormula(formula);
    return request.run();
}

QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ReportError& error) {
        return error.text();
    }
    return {};
}

// Compares with the golden file of the same name; PENGGAJIAN_UPDATE_GOLDEN=1 writes it instead
// (to review with git diff when a layout changes on purpose).
void compareGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(PENGGAJIAN_REPORT_GOLDEN_DIR) + u'/' + name;
    QFile file(path);
    if (qEnvironmentVariableIsSet("PENGGAJIAN_UPDATE_GOLDEN")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual.toUtf8());
        qWarning("golden file written: %s", qPrintable(path));
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString expected = QString::fromUtf8(file.readAll());
    if (actual != expected) {
        const QStringList a = actual.split(u'\n');
        const QStringList e = expected.split(u'\n');
        for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
            const QString left = i < a.size() ? a.at(i) : u"<none>"_s;
            const QString right = i < e.size() ? e.at(i) : u"<none>"_s;
            if (left != right)
                QFAIL(qPrintable(u"%1 line %2\nactual:   %3\nexpected: %4"_s.arg(name).arg(i + 1).arg(left, right)));
        }
    }
}

// A few offices and employees with their salaries of January 2024 and one of February.
void salaryFixture()
{
    office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
    office(u"KTR002"_s, u"CABANG BANDUNG"_s);
    employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR001"_s);
    employee(u"08230003"_s, u"DEWI LESTARI"_s, u"KTR002"_s);
    employee(u"09230004"_s, u"I GEDE SUARDANA PUTRA WIRAWAN"_s, u"KTR001"_s);
    salary(u"07230001"_s, u"Januari"_s, u"2024"_s, u"CABANG BANDUNG"_s, {3200000, 500000, 400000, 250000, 0, 100000},
        {50000, 25000, 32000, 500000, 200000, 0, 0, 0});
    salary(u"08230003"_s, u"Januari"_s, u"2024"_s, u"CABANG BANDUNG"_s, {2800000, 400000, 400000},
        {50000, 0, 28000, 0, 0, 750000, 100000, 0});
    salary(u"07230002"_s, u"Januari"_s, u"2024"_s, u"KANTOR PUSAT JAKARTA"_s,
        {5500000, 2500000, 750000, 1000000, 500000, 0}, {50000, 0, 55000, 0, 0, 0, 0, 150000});
    // Deductions beyond income: a negative net salary.
    salary(u"09230004"_s, u"Januari"_s, u"2024"_s, u"KANTOR PUSAT JAKARTA"_s, {2500000, 250000, 350000},
        {0, 0, 0, 0, 0, 0, 3500000, 0});
    salary(u"07230001"_s, u"Februari"_s, u"2024"_s, u"CABANG BANDUNG"_s, {3200000});
}

QStringList nipsIn(const QString& text)
{
    QStringList nips;
    static const QRegularExpression row(u"^ *\\d+ (\\d{8}) "_s, QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text); it.hasNext();)
        nips.append(it.next().captured(1));
    return nips;
}

// The widest value a column of a report holds at the sizes a company reaches: 10.000 rows, any
// amount a screen takes (up to 999.999.999.999) on a row and totals of 10^13, names as long as
// the screens take them (an employee's 30 characters, an office's, a position's and a
// department's 50), the longest entry of a list. Free texts (reasons, the audit's before and
// after) are cut with an ellipsis by design and have none. The salary report sets every salary
// amount side by side on one line: its cells hold up to 9.999.999.999, larger amounts are drawn
// smaller there (never cut), and totals that large stagger over two lines.
std::optional<QString> widestValue(const ReportDefinition& definition, const ReportColumn& column, bool total)
{
    if (total)
        return u"10.000.000.000.000"_s;
    if (column.kind == ReportColumn::Kind::Counter)
        return u"10.000"_s;
    if (column.format == ReportColumn::Format::Date)
        return u"28-02-2024"_s;
    const QString field = column.kind == ReportColumn::Kind::Field ? column.field.field : QString();
    if (field == u"Tenor"_s)
        return u"999.999"_s;
    if (field == u"LamaKerja"_s)
        return u"1.200"_s;
    if (column.format == ReportColumn::Format::Amount) {
        const auto amounts = std::count_if(definition.columns.cbegin(), definition.columns.cend(),
            [](const ReportColumn& c) { return c.format == ReportColumn::Format::Amount; });
        return amounts > 8 ? u"9.999.999.999"_s : u"999.999.999.999"_s;
    }
    static const QList<std::pair<QRegularExpression, QString>> widest{
        {QRegularExpression(u"^NIP$"_s), u"88888888"_s},
        {QRegularExpression(u"^NamaPegawai$"_s), u"MUHAMMAD WAHYU WIBOWO MAWARDHI"_s},
        {QRegularExpression(u"^(NamaKantor|Cab_Mut_\\d)$"_s),
            u"KANTOR CABANG PEMBANTU MUARA WAHAU KUTAI TIMUR KALTIM"_s},
        {QRegularExpression(u"^Jabatan$"_s), u"KEPALA BAGIAN ADMINISTRASI KEUANGAN DAN PERSONALIA"_s},
        {QRegularExpression(u"^Bagian$"_s), u"BAGIAN ADMINISTRASI UMUM KEUANGAN DAN KEPEGAWAIAN"_s},
        {QRegularExpression(u"^Tgl_Mut_\\d$|^Tgl_"_s), u"28-02-2024"_s},
        {QRegularExpression(u"^Kode$"_s), u"KDR-0000"_s},
        {QRegularExpression(u"^Periode$"_s), u"September"_s},
        {QRegularExpression(u"^Tahun$"_s), u"2024"_s},
        {QRegularExpression(u"^IDGolongan$"_s), u"MW"_s},
        {QRegularExpression(u"^JK$"_s), u"Wanita"_s},
        {QRegularExpression(u"^Agama$"_s), u"Konghucu"_s},
        {QRegularExpression(u"^Pendidikan$"_s), u"SMA/Sederajat"_s},
        {QRegularExpression(u"^StatusPegawai$"_s), u"Freelance"_s},
        {QRegularExpression(u"^TempatLahir$"_s), u"PALANGKA RAYA"_s},
        {QRegularExpression(u"^NoTelp$"_s), u"0812345678901"_s},
        {QRegularExpression(u"^Id$"_s), u"9999999"_s},
        {QRegularExpression(u"^Waktu$"_s), u"2024-02-05 09:30:00"_s},
        {QRegularExpression(u"^Pengguna$"_s), u"WWWWWWWW"_s},
        {QRegularExpression(u"^Aksi$"_s), u"Ubah Password"_s},
        {QRegularExpression(u"^Tabel$"_s), u"Pegawai_Pajak"_s},
    };
    for (const auto& [pattern, value] : widest)
        if (pattern.match(field).hasMatch())
            return value;
    return std::nullopt;
}

// Two salaries of January 2024, the first in CABANG BANDUNG, the second in the office given: the
// same (the engine adds them) or KANTOR PUSAT JAKARTA (the report adds the offices' totals).
void twoSalaries(const QString& secondOffice, qint64 first, qint64 second)
{
    office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
    office(u"KTR002"_s, u"CABANG BANDUNG"_s);
    const QString secondName = secondOffice == u"KTR001"_s ? u"KANTOR PUSAT JAKARTA"_s : u"CABANG BANDUNG"_s;
    employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, secondOffice);
    salary(u"07230001"_s, u"Januari"_s, u"2024"_s, u"CABANG BANDUNG"_s, {first}, {});
    salary(u"07230002"_s, u"Januari"_s, u"2024"_s, secondName, {second}, {});
}
} // namespace

class TestReportDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2024, 2, 5), QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    void salaryReportGolden()
    {
        test::TempDataDir dir;
        salaryFixture();
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
        QCOMPARE(report->rowCount(), 4);
        QCOMPARE(report->pageCount(), 1);
        compareGolden(u"gaji-januari-2024.txt"_s, report->text());
    }

    // The statutory amounts are 0 in every salary saved while the company does not compute
    // them, and the overtime pay where the company keeps no overtime: such a report leaves their
    // columns out and prints the rest in a larger font. A month where one salary carries one of
    // them prints that column, and only that one.
    void statutoryColumnsOnlyWhenUsed_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("cell");
        QTest::newRow("none") << QString() << QStringList() << QString();
        QTest::newRow("BPJS TK") << u"BPJSTK"_s << QStringList{u"BPJS TK"_s} << u"120.000"_s;
        QTest::newRow("PPh 21") << u"PPh21"_s << QStringList{u"PPh 21"_s} << u"120.000"_s;
        QTest::newRow("refund") << u"PPh21Kembali"_s << QStringList{u"Kmbl. PPh21"_s} << u"120.000"_s;
        QTest::newRow("overtime") << u"Lembur"_s << QStringList{u"Lembur"_s} << u"120.000"_s;
    }

    void statutoryColumnsOnlyWhenUsed()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, shown);
        QFETCH(QString, cell);
        test::TempDataDir dir;
        salaryFixture();
        if (!column.isEmpty()) {
            // Another month's value does not count: only the rows of the report do.
            db::exec(u"UPDATE Gaji SET %1 = ? WHERE NIP = ? AND Periode = ?"_s.arg(column),
                {120000, u"08230003"_s, u"Januari"_s});
            db::exec(u"UPDATE Gaji SET BPJSTK = ?, PPh21 = ?, PPh21Kembali = ?, Lembur = ? WHERE Periode = ?"_s,
                {5, 5, 5, 5, u"Februari"_s});
        }
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
        const QStringList statutory{u"BPJS TK"_s, u"PPh 21"_s, u"Kmbl. PPh21"_s, u"Lembur"_s};
        QStringList headings;
        for (const ReportColumn& c : report->definition().columns)
            headings.append(c.heading);
        QStringList found;
        for (const QString& heading : statutory)
            if (headings.contains(heading))
                found.append(heading);
        QCOMPARE(found, shown);
        // Every other amount stays, in the catalogue's order.
        QVERIFY(headings.contains(u"Pot. Lain"_s));
        QCOMPARE(headings.size(), 18 + shown.size());
        if (shown.isEmpty()) {
            // The room of the columns left out goes to the others: a larger font than the same
            // month's report with every one of them used.
            db::exec(u"UPDATE Gaji SET BPJSTK = ?, PPh21 = ?, PPh21Kembali = ?, Lembur = ? WHERE Periode = ?"_s,
                {5, 5, 5, 5, u"Januari"_s});
            const auto full = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
            QCOMPARE(full->definition().columns.size(), report->definition().columns.size() + 4);
            QVERIFY2(report->geometry().fontSize > full->geometry().fontSize + 0.5,
                qPrintable(u"%1 against %2"_s.arg(report->geometry().fontSize).arg(full->geometry().fontSize)));
        }
        const QString text = report->text();
        if (!cell.isEmpty()) {
            QVERIFY2(text.contains(cell), qPrintable(text));
            // Its value is in Dewi's row, under its heading.
            const QStringList lines = text.split(u'\n');
            const QString& head = *std::find_if(
                lines.cbegin(), lines.cend(), [](const QString& l) { return l.contains(u"Nama Pegawai"_s); });
            const QString& row = *std::find_if(
                lines.cbegin(), lines.cend(), [](const QString& l) { return l.contains(u"DEWI LESTARI"_s); });
            const qsizetype end = head.indexOf(shown.first()) + shown.first().size();
            QCOMPARE(row.mid(end - cell.size(), cell.size()), cell);
        }
    }

    // Amounts written before they were bounded: a total of 9 x 10^18 twice would wrap to a negative
    // number, so the report is refused instead of printed with it, whether the engine adds them up
    // (one office) or the report adds the offices' totals.
    void totalBeyond64BitsIsRefused_data()
    {
        QTest::addColumn<QString>("secondOffice");
        QTest::newRow("grand total of two offices") << u"KTR001"_s;
        QTest::newRow("total of one office") << u"KTR002"_s;
    }
    void totalBeyond64BitsIsRefused()
    {
        QFETCH(QString, secondOffice);
        test::TempDataDir dir;
        twoSalaries(secondOffice, 9'000'000'000'000'000'000, 9'000'000'000'000'000'000);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s));
    }

    // A total past 2^53 is printed to the rupiah: an engine whose sum is read as a double would
    // print 9.007.199.254.740.992.
    void totalPastDoublePrecisionIsExact_data() { totalBeyond64BitsIsRefused_data(); }
    void totalPastDoublePrecisionIsExact()
    {
        QFETCH(QString, secondOffice);
        test::TempDataDir dir;
        twoSalaries(secondOffice, 4'503'599'627'370'496, 4'503'599'627'370'497);
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
        const QString text = report->text();
        QVERIFY2(text.contains(u"9.007.199.254.740.993"_s), qPrintable(text));
    }

    void thrReportGolden()
    {
        test::TempDataDir dir;
        allowance(u"07230001"_s, u"SITI RAHAYU"_s, u"CABANG BANDUNG"_s, 3200000, 3200000, u"Maret"_s, u"2024"_s, 49);
        allowance(u"08230003"_s, u"DEWI LESTARI"_s, u"CABANG BANDUNG"_s, 2800000, 1400000, u"Maret"_s, u"2024"_s, 6);
        allowance(u"08230005"_s, u"ANDI MAULANA"_s, u"CABANG BANDUNG"_s, 2500000, 0, u"Maret"_s, u"2024"_s, 0);
        allowance(
            u"07230002"_s, u"BUDI SANTOSO"_s, u"KANTOR PUSAT JAKARTA"_s, 5500000, 5500000, u"Maret"_s, u"2024"_s, 120);
        allowance(u"07230001"_s, u"SITI RAHAYU"_s, u"CABANG BANDUNG"_s, 3000000, 3000000, u"April"_s, u"2023"_s, 37);
        const auto report = run(u"\\Lap THR All.rpt"_s,
            u"{THR.Kantor}='CABANG BANDUNG' and {THR.Periode}='Maret' and {THR.Tahun}='2024'"_s);
        QCOMPARE(report->rowCount(), 3);
        compareGolden(u"thr-bandung-maret-2024.txt"_s, report->text());
    }

    // Every report of the menus with the formulas and query texts the report screens hand
    // over, over the demo company: each definition reads fields that exist.
    void everyReportRuns_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("queryText");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("hasRows");
        const QString k = Formula::quote(u"CABANG BANDUNG"_s);
        QTest::newRow("employees") << u"\\lap all Peg.rpt"_s << QString() << QString() << true;
        QTest::newRow("employees by status")
            << u"\\lap all Peg.rpt"_s << QString() << u"{QPegawai.StatusPegawai}='Kontrak'"_s << true;
        QTest::newRow("employees of an office")
            << u"\\lap all Peg.rpt"_s << QString() << u"{Qpegawai.NamaKantor}="_s + k << true;
        QTest::newRow("resigned") << u"\\Lap All Resign.rpt"_s << QString() << u"{QPegawai.StatusPegawai}='Keluar'"_s
                                  << true;
        QTest::newRow("resigned of an office")
            << u"\\Lap All Resign.rpt"_s << QString()
            << u"{QPegawai.NamaKantor}="_s + k + u" and {QPegawai.StatusPegawai}='Keluar'"_s << false;
        QTest::newRow("transfers") << u"\\Lap All Mutasi.rpt"_s << QString()
                                   << u"{QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>''"_s << true;
        QTest::newRow("transfers of an office")
            << u"\\Lap All Mutasi.rpt"_s << TransferText
            << u"{QPegawai.NamaKantor}="_s + k + u" And ({QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>'')"_s
            << true;
        QTest::newRow("salaries") << u"\\Lap Gaji All.rpt"_s << QString()
                                  << u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s << true;
        QTest::newRow("salaries of an office")
            << u"\\Lap Gaji All.rpt"_s << QString()
            << u"{QGaji.Kantor}="_s + k + u" and {QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s << true;
        QTest::newRow("allowances") << u"\\Lap THR All.rpt"_s << QString()
                                    << u"{THR.Periode}='Maret' and {THR.Tahun}='2024'"_s << true;
        QTest::newRow("loans") << u"\\Lap Pinjaman.rpt"_s << QString() << u"{Pinjaman.Sisa_Pinjaman}>0"_s << true;
        QTest::newRow("loans of a month")
            << u"\\Lap Pinjaman.rpt"_s << QString()
            << u"{Pinjaman.Sisa_Pinjaman}>0 and {Pinjaman.Periode}='Desember' and {Pinjaman.Tahun}='2023'"_s << true;
        QTest::newRow("loans of an office")
            << u"\\Lap Pinjaman.rpt"_s << OfficeText
            << u"{Kantor.NamaKantor}="_s + k + u" and {Pinjaman.Sisa_Pinjaman}>0"_s << true;
        QTest::newRow("loans of an office and month") << u"\\Lap Pinjaman.rpt"_s << OfficeText
                                                      << u"{Kantor.NamaKantor}="_s + k
                + u" and {Pinjaman.Sisa_Pinjaman}>0 and {Pinjaman.Periode}='Januari' and {Pinjaman.Tahun}='2024'"_s
                                                      << true;
        QTest::newRow("loan instalments") << u"\\Lap PotPinjaman.rpt"_s << QString() << QString() << true;
        QTest::newRow("loan instalments of an office") << u"\\Lap PotPinjaman.rpt"_s << OfficeText
                                                       << u"{Kantor.NamaKantor}= "_s + k
                + u" and {Pot_Pinjaman.Periode}='Januari' and {Pot_Pinjaman.Tahun}='2024'"_s
                                                       << true;
        QTest::newRow("advances") << u"\\Lap Kasbon.rpt"_s << QString() << u"{Kasbon.Jml_Kasbon}>0"_s << true;
        QTest::newRow("advances of an office") << u"\\Lap Kasbon.rpt"_s << OfficeText
                                               << u"{Kantor.NamaKantor}="_s + k
                + u" and {Kasbon.Jml_Kasbon}>0 and {Kasbon.Periode}='Februari' and {Kasbon.Tahun}='2024'"_s
                                               << true;
        QTest::newRow("vehicle loans") << u"\\Lap Kendaraan.rpt"_s << QString() << u"{Kendaraan.Sisa_Kendaraan}>0"_s
                                       << true;
        QTest::newRow("vehicle loans of an office")
            << u"\\Lap Kendaraan.rpt"_s << OfficeText
            << u"{Kantor.NamaKantor}='CABANG MEDAN' and {Kendaraan.Sisa_Kendaraan}>0"_s << true;
        QTest::newRow("vehicle instalments")
            << u"\\Lap PotKendaraan.rpt"_s << QString()
            << u"{Pot_Kendaraan.Periode}='Januari' and {Pot_Kendaraan.Tahun}='2024'"_s << true;
        QTest::newRow("vehicle instalments of an office")
            << u"\\Lap PotKendaraan.rpt"_s << OfficeText << u"{Kantor.NamaKantor}= 'CABANG MEDAN'"_s << true;
    }
    void everyReportRuns()
    {
        QFETCH(QString, file);
        QFETCH(QString, queryText);
        QFETCH(QString, formula);
        QFETCH(bool, hasRows);
        test::TempDataDir dir;
        {
            db::Transaction demo;
            db::writeDemoData(db::connection());
            demo.commit();
        }
        // The demo company has no payroll yet: a salary, an allowance and instalments.
        QSqlQuery employee = db::exec(u"SELECT NIP, NamaKantor FROM QPegawai WHERE NamaKantor = 'CABANG BANDUNG'"_s);
        QVERIFY(employee.next());
        const QString nip = employee.value(0).toString();
        salary(nip, u"Januari"_s, u"2024"_s, u"CABANG BANDUNG"_s, {3200000, 500000});
        allowance(nip, u"X"_s, u"CABANG BANDUNG"_s, 3200000, 3200000, u"Maret"_s, u"2024"_s, 12);
        db::exec(u"INSERT INTO Pot_Pinjaman (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, Sisa_Pinjaman) "
                 "SELECT Kode, NIP, '25-01-2024', 'Januari', '2024', Jml_Angsuran, "
                 "Sisa_Pinjaman - Jml_Angsuran FROM Pinjaman"_s);
        db::exec(u"INSERT INTO Pot_Kendaraan (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, Sisa_Kendaraan) "
                 "SELECT Kode, NIP, '25-01-2024', 'Januari', '2024', Jml_Angsuran, "
                 "Sisa_Kendaraan - Jml_Angsuran FROM Kendaraan"_s);

        const auto report = run(file, formula, queryText);
        QCOMPARE(report->rowCount() > 0, hasRows);
        const QString text = report->pageText(0);
        QVERIFY(text.contains(report->definition().title));
        QVERIFY(text.startsWith(u"PT. QLV"_s));
        QVERIFY(text.contains(u"Tanggal Cetak : 05-02-2024"_s));
        QVERIFY(text.contains(u"Halaman 1 dari %1"_s.arg(report->pageCount())));
    }

    // The loans report's test accepts any balance other than 0, its formula only positive ones:
    // a table of negative balances passes the test and gives an empty report.
    void loansKeepPositiveBalancesOnly_data()
    {
        QTest::addColumn<QList<qint64>>("balances");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("only negative") << QList<qint64>{-50000, -1} << QStringList{};
        QTest::newRow("mixed") << QList<qint64>{-50000, 0, 1, 250000} << QStringList{u"PJM-0003"_s, u"PJM-0004"_s};
    }
    void loansKeepPositiveBalancesOnly()
    {
        QFETCH(QList<qint64>, balances);
        QFETCH(QStringList, shown);
        test::TempDataDir dir;
        office(u"KTR002"_s, u"CABANG BANDUNG"_s);
        employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
        for (int i = 0; i < balances.size(); ++i)
            loan(u"PJM-%1"_s.arg(i + 1, 4, 10, QLatin1Char('0')), u"07230001"_s, u"Januari"_s, u"2024"_s, 1000000, 4,
                balances.at(i));

        const auto report = run(u"\\Lap Pinjaman.rpt"_s, u"{Pinjaman.Sisa_Pinjaman}>0"_s);
        QCOMPARE(report->rowCount(), shown.size());
        QCOMPARE(report->pageCount(), 1);
        const QString text = report->text();
        for (int i = 0; i < balances.size(); ++i) {
            const QString code = u"PJM-%1"_s.arg(i + 1, 4, 10, QLatin1Char('0'));
            QCOMPARE(text.contains(code), shown.contains(code));
        }
        QVERIFY(text.contains(u"TOTAL SELURUHNYA (%1 pinjaman)"_s.arg(shown.size())));
    }

    // The office's query text makes the employee's office a condition of every row: a loan
    // whose employee is gone shows without an office in the report of all offices, and in no
    // office's report.
    void officeQueryTextJoinsTheOffice()
    {
        test::TempDataDir dir;
        office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
        office(u"KTR002"_s, u"CABANG BANDUNG"_s);
        employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
        employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR001"_s);
        loan(u"PJM-0001"_s, u"07230001"_s, u"Januari"_s, u"2024"_s, 1000000, 4, 750000);
        loan(u"PJM-0002"_s, u"07230002"_s, u"Januari"_s, u"2024"_s, 2000000, 4, 1500000);
        loan(u"PJM-0003"_s, u"99990001"_s, u"Januari"_s, u"2024"_s, 500000, 5, 400000);

        const auto all = run(u"\\Lap Pinjaman.rpt"_s, u"{Pinjaman.Sisa_Pinjaman}>0"_s);
        QCOMPARE(all->rowCount(), 3);
        QVERIFY(all->text().contains(u"Kantor : (tanpa kantor)"_s));
        QVERIFY(!all->query().from().contains(u"INNER JOIN"_s));

        const auto joined = run(u"\\Lap Pinjaman.rpt"_s, u"{Pinjaman.Sisa_Pinjaman}>0"_s, OfficeText);
        QCOMPARE(joined->rowCount(), 2);
        // Bare names, in the letter case the database's catalogue gives them (lower case on the
        // server): the same columns either way.
        QVERIFY2(joined->query().from().contains(
                     u"INNER JOIN Kantor ON Pegawai.IDKantor = Kantor.IDKantor"_s, Qt::CaseInsensitive),
            qPrintable(joined->query().from()));

        const auto bandung = run(u"\\Lap Pinjaman.rpt"_s,
            u"{Kantor.NamaKantor}='CABANG BANDUNG' and {Pinjaman.Sisa_Pinjaman}>0"_s, OfficeText);
        QCOMPARE(bandung->rowCount(), 1);
        const QString text = bandung->text();
        QVERIFY(text.contains(u"PJM-0001"_s));
        QVERIFY(text.contains(u"Kantor: CABANG BANDUNG   Periode: SEMUA   Tahun: SEMUA"_s));
    }

    void queryTextForAnotherSourceRefused()
    {
        test::TempDataDir dir;
        QCOMPARE(errorOf([] { run(u"\\Lap Pinjaman.rpt"_s, QString(), TransferText); }),
            u"Teks query tidak cocok dengan sumber data laporan \"Lap Pinjaman.rpt\"."_s);
        QVERIFY(errorOf([] {
            run(u"\\Lap Pinjaman.rpt"_s, QString(), u"SELECT * FROM Login"_s);
        }).startsWith(u"Teks query laporan tidak dikenal"_s));
    }

    // A transfer record whose first slot is empty passes the screen's existence test but not
    // the formula: the empty text is bound as '' and compared as such.
    void transferWithEmptyFirstSlotLeftOut()
    {
        test::TempDataDir dir;
        office(u"KTR002"_s, u"CABANG BANDUNG"_s);
        employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
        employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR002"_s);
        transfer(u"07230001"_s, u"02-01-2019"_s, u"CABANG BANDUNG"_s);
        transfer(u"07230002"_s, u""_s, u""_s);
        const auto report = run(u"\\Lap All Mutasi.rpt"_s,
            u"{QPegawai.NamaKantor}='CABANG BANDUNG' And ({QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>'')"_s,
            TransferText);
        QCOMPARE(report->rowCount(), 1);
        QCOMPARE(nipsIn(report->text()), QStringList{u"07230001"_s});

        const auto onlyEmpty = run(u"\\Lap All Mutasi.rpt"_s,
            u"{QPegawai.NIP}='07230002' and ({QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>'')"_s);
        QCOMPARE(onlyEmpty->rowCount(), 0);
        QCOMPARE(onlyEmpty->pageCount(), 1);
    }

    // A row takes as many lines as its longest text needs: a row of short texts one, a row
    // with a long name two, in the text and in the PDF.
    void rowsTakeTheLinesTheirTextsNeed()
    {
        test::TempDataDir dir;
        const QString longName = u"NI KADEK AYU WULANDARI"_s;
        office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
        employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR001"_s);
        employee(u"07230002"_s, longName, u"KTR001"_s);
        employee(u"07230003"_s, u"BUDI SANTOSO"_s, u"KTR001"_s);
        const auto report = run(u"\\Lap All Peg.rpt"_s, QString());
        QVERIFY(report->definition().rowLines >= 2);
        const QList<PageLine> lines = report->page(0).lines;
        QList<int> heights;
        for (const PageLine& line : lines)
            if (line.kind == ReportLayout::Line::Kind::Row)
                heights.append(line.height);
        QCOMPARE(heights, (QList<int>{1, 2, 1}));

        const QStringList text = report->text().split(u'\n');
        const int first = int(text.indexOf(QRegularExpression(u".* 07230001 .*"_s)));
        QVERIFY(first >= 0);
        QVERIFY2(text.value(first + 1).contains(u" 07230002 "_s), qPrintable(text.value(first + 1)));
        // The long name's second line holds only the rest of the name, the next row follows it.
        const QString rest = text.value(first + 2).trimmed();
        QVERIFY2(!rest.isEmpty() && longName.endsWith(rest), qPrintable(rest));
        QVERIFY2(text.value(first + 3).contains(u" 07230003 "_s), qPrintable(text.value(first + 3)));

        QTemporaryDir out;
        const QString path = out.filePath(u"pegawai.pdf"_s);
        QVERIFY(report->writePdf(path));
        const QString pdf = test::pdfPages(path).value(0);
        for (const QString& word : longName.split(u' '))
            QVERIFY2(pdf.contains(word), qPrintable(word));
        QVERIFY(!pdf.contains(QChar(0x2026)));
    }

    // A list of ordinary names has the pages it would have with rows of one line, and every
    // page tells its number of the right count.
    void shortRowsKeepTheOneLinePageCount()
    {
        test::TempDataDir dir;
        office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
        const ReportDefinition definition
            = ReportDefinition::load(ReportDefinition::find(AppPaths::programDir(), u"Lap All Peg.rpt"_s));
        const PageGeometry geometry = PageGeometry::of(definition);
        // Enough rows for a few pages of one-line rows.
        const int count = geometry.bodyLines * 2 + 5;
        for (int i = 1; i <= count; ++i)
            employee(u"%1"_s.arg(20000000 + i), u"PEGAWAI %1"_s.arg(i), u"KTR001"_s);
        const auto report = run(u"\\Lap All Peg.rpt"_s, QString());
        QCOMPARE(report->rowCount(), qint64(count));
        const ReportLayout oneLine({count}, true, geometry.bodyLines, geometry.totalLines, 1);
        const ReportLayout fullHeight({count}, true, geometry.bodyLines, geometry.totalLines, definition.rowLines);
        QVERIFY(oneLine.pageCount() < fullHeight.pageCount());
        QCOMPARE(report->pageCount(), oneLine.pageCount());
        const QStringList pages = report->text().split(u"\f\n"_s);
        QCOMPARE(pages.size(), oneLine.pageCount());
        for (int page = 0; page < pages.size(); ++page)
            QVERIFY(pages.at(page).contains(u"Halaman %1 dari %2"_s.arg(page + 1).arg(oneLine.pageCount())));
        QCOMPARE(nipsIn(report->text()).size(), count);
    }

    // An office name as long as the office screen takes goes on over the lines of its row,
    // broken between words, in the text and in the PDF: none of it is cut.
    void transferReportKeepsLongOfficesWhole()
    {
        test::TempDataDir dir;
        const QString longOffice = u"KANTOR CABANG PEMBANTU MUARA WAHAU KUTAI TIMUR KALTIM"_s;
        office(u"KTR002"_s, u"CABANG BANDUNG"_s);
        employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
        transfer(u"07230001"_s, u"02-01-2019"_s, longOffice);
        const auto report = run(u"\\Lap All Mutasi.rpt"_s, QString());
        QCOMPARE(report->rowCount(), 1);
        const QString text = report->text();
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        // The words of the office in order, over the row's lines below one another.
        const QStringList lines = text.split(u'\n');
        const int first = int(lines.indexOf(QRegularExpression(u".*07230001.*"_s)));
        QVERIFY(first >= 0);
        const int column = int(lines.at(first).indexOf(u"KANTOR CABANG"_s));
        QVERIFY(column > 0);
        QStringList pieces;
        for (int i = first; i < first + report->definition().rowLines; ++i)
            pieces.append(lines.at(i).mid(column).section(u"  "_s, 0, 0).trimmed());
        pieces.removeAll(QString());
        QCOMPARE(pieces.join(u' '), longOffice);

        QTemporaryDir out;
        const QString path = out.filePath(u"mutasi.pdf"_s);
        QVERIFY(report->writePdf(path));
        static const QRegularExpression blanks(u"\\s+"_s);
        const QString pdf = test::pdfPages(path).value(0).split(blanks, Qt::SkipEmptyParts).join(u' ');
        for (const QString& word : longOffice.split(u' '))
            QVERIFY2(pdf.contains(word), qPrintable(word));
        QVERIFY(!pdf.contains(QChar(0x2026)));
    }

    // Formulas may name only fields of the tables the report reads (and its aliases); each
    // reaches the SQL as the database spells it.
    void fieldWhitelist_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("error");
        QTest::newRow("table the report does not read") << u"\\Lap Gaji All.rpt"_s << u"{Login.password}<>''"_s
                                                        << u"Field {Login.password} tidak dikenal pada laporan ini."_s;
        QTest::newRow("column the view does not have") << u"\\Lap Gaji All.rpt"_s << u"{QGaji.Password}='x'"_s
                                                       << u"Field {QGaji.Password} tidak dikenal pada laporan ini."_s;
        QTest::newRow("alias of another report") << u"\\lap all Peg.rpt"_s << u"{QPegawai.Cab_Mut_1}<>''"_s
                                                 << u"Field {QPegawai.Cab_Mut_1} tidak dikenal pada laporan ini."_s;
        QTest::newRow("engine's own table") << u"\\lap all Peg.rpt"_s << u"{sqlite_master.name}<>''"_s
                                            << u"Field {sqlite_master.name} tidak dikenal pada laporan ini."_s;
        QTest::newRow("alias") << u"\\Lap All Mutasi.rpt"_s << u"{qpegawai.cab_mut_1}<>''"_s << QString();
        QTest::newRow("any letter case") << u"\\Lap Gaji All.rpt"_s << u"{qgaji.TAHUN}='2024'"_s << QString();
    }
    void fieldWhitelist()
    {
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(QString, error);
        test::TempDataDir dir;
        QCOMPARE(errorOf([&] { run(file, formula); }), error);
    }

    // A field of the formula, in whatever case, becomes the database's own identifier, written bare
    // as the schema wrote it (the server gives the columns' names in lower case).
    void resolvedFieldsAreTheDatabaseIdentifiers()
    {
        test::TempDataDir dir;
        const auto transfers = run(u"\\Lap All Mutasi.rpt"_s, u"{qpegawai.cab_mut_1}<>''"_s);
        QCOMPARE(transfers->query().condition().sql.toLower(), u"mutasi_peg.cab_mut_1 <> ?"_s);
        const auto salaries = run(u"\\Lap Gaji All.rpt"_s, u"{qgaji.TAHUN}='2024'"_s);
        QCOMPARE(salaries->query().condition().sql.toLower(), u"qgaji.tahun = ?"_s);
        QCOMPARE(salaries->query().condition().values, QVariantList{u"2024"_s});
    }

    void definitionFieldMissingFromTheDatabaseRefused()
    {
        test::TempDataDir dir;
        const ReportDefinition definition = ReportDefinition::fromJson(
            R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.Nope", "width": 3}]})",
            u"x.rpt"_s);
        QCOMPARE(errorOf([&] { ReportDocument(definition, std::nullopt, std::nullopt); }),
            u"Definisi laporan \"x.rpt\" salah: kolom \"N\" memakai field QGaji.Nope yang tidak ada di sumber datanya."_s);
        const ReportDefinition missingTable = ReportDefinition::fromJson(
            R"({"title": "T", "source": {"table": "QGajiLama"}, "columns": [{"heading": "N", "field": "QGajiLama.NIP", "width": 3}]})",
            u"y.rpt"_s);
        QCOMPARE(errorOf([&] { ReportDocument(missingTable, std::nullopt, std::nullopt); }),
            u"Tabel atau query \"QGajiLama\" tidak ada di database."_s);
    }

    void requestNeedsAFile()
    {
        test::TempDataDir dir;
        ReportRequest request;
        request.setReportFile(u"\\Lap Gaji All.rpt"_s);
        request.setSelectionFormula(u"{QGaji.Tahun}='2024'"_s);
        request.reset();
        QVERIFY(request.selectionFormula().isEmpty());
        QCOMPARE(errorOf([&] { request.run(); }), u"File laporan belum ditentukan."_s);
    }

    // Printing reads the rows once, in order; each page alone reads its own. Both give the
    // same pages, every row once, in the groups counted first.
    void longReportPagesAgree()
    {
        test::TempDataDir dir;
        const QStringList offices{u"CABANG BANDUNG"_s, u"CABANG MEDAN"_s, u"KANTOR PUSAT JAKARTA"_s};
        for (int i = 0; i < 3; ++i)
            office(u"KTR00%1"_s.arg(i + 1), offices.at(i));
        QStringList expected;
        for (int i = 0; i < 300; ++i) {
            const QString nip = u"%1"_s.arg(10000000 + i * 7 % 300);
            // Offices of unequal size: 150, 100 and 50 salaries.
            const int which = i < 150 ? 0 : (i < 250 ? 1 : 2);
            employee(nip, u"PEGAWAI %1"_s.arg(i), u"KTR00%1"_s.arg(which + 1));
            salary(nip, u"Januari"_s, u"2024"_s, offices.at(which), {1000000 + i});
        }
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
        QCOMPARE(report->rowCount(), 300);
        QVERIFY(report->pageCount() > 5);

        QStringList pages;
        for (int page = 0; page < report->pageCount(); ++page)
            pages.append(report->pageText(page));
        const QString whole = report->text();
        QCOMPARE(whole, pages.join(u"\f\n"_s));

        const QStringList nips = nipsIn(whole);
        QCOMPARE(nips.size(), 300);
        QCOMPARE(QSet<QString>(nips.cbegin(), nips.cend()).size(), 300);
        // By office, then by NIP within each office.
        for (int i = 1; i < 150; ++i)
            QVERIFY(nips.at(i - 1) < nips.at(i));
        QVERIFY(whole.contains(u"Kantor : CABANG BANDUNG (lanjutan)"_s));
        QVERIFY(whole.contains(u"Jumlah CABANG MEDAN"_s));
        QVERIFY(whole.contains(u"TOTAL (300 pegawai)"_s));
        // The sum of 1.000.000 + i over 300 salaries.
        QVERIFY(whole.contains(u"300.044.850"_s));
    }

    // The running number stays whole up to the rows of a large company: row 1.000 shows
    // "1.000", not "1.0" or "1…", and the column has room for "10.000".
    void runningNumberStaysWhole()
    {
        test::TempDataDir dir;
        office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
        for (int i = 1; i <= 1000; ++i) {
            const QString nip = u"%1"_s.arg(20000000 + i);
            employee(nip, u"PEGAWAI %1"_s.arg(i), u"KTR001"_s);
            salary(nip, u"Januari"_s, u"2024"_s, u"KANTOR PUSAT JAKARTA"_s, {1000000});
        }
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
        const QString whole = report->text();
        for (const auto& [number, nip] : {std::pair{u"999"_s, u"20000999"_s}, std::pair{u"1.000"_s, u"20001000"_s}})
            QVERIFY2(
                whole.contains(QRegularExpression(u"(^|\\n) *%1 %2 "_s.arg(QRegularExpression::escape(number), nip))),
                qPrintable(number));
        QCOMPARE(report->definition().columns.first().kind, ReportColumn::Kind::Counter);
        QVERIFY(report->definition().columns.first().width >= int(u"10.000"_s.size()));
    }

    // Every column has room for the widest value it holds at the sizes a company reaches:
    // 10.000 employees, any name the employee screen takes (30 characters), a salary amount
    // up to 999.999.999 on a row and totals of 10^13. A total that large has the room of the
    // staggered total lines a report lays out for it.
    void columnsHoldTheirWidestValues_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("widest");
        QTest::addColumn<bool>("total");
        const QString gaji = u"Lap Gaji All.rpt"_s;
        QTest::newRow("salary: No") << gaji << u"No"_s << u"10.000"_s << false;
        const ReportDefinition salary = ReportDefinition::load(ReportDefinition::find(AppPaths::programDir(), gaji));
        for (const ReportColumn& column : salary.columns) {
            if (!column.total)
                continue;
            QTest::addRow("salary: %s row", qPrintable(column.heading))
                << gaji << column.heading << u"999.999.999"_s << false;
            QTest::addRow("salary: %s total", qPrintable(column.heading))
                << gaji << column.heading << u"10.000.000.000.000"_s << true;
        }
        const QString thr = u"Lap THR All.rpt"_s;
        QTest::newRow("THR: base salary total") << thr << u"Gaji Pokok"_s << u"10.000.000.000.000"_s << true;
        QTest::newRow("THR: allowance total") << thr << u"THR"_s << u"10.000.000.000.000"_s << true;
        const QString bpjs = u"Lap BPJS PPh21.rpt"_s;
        QTest::newRow("BPJS: No") << bpjs << u"No"_s << u"10.000"_s << false;
        const ReportDefinition statutory = ReportDefinition::load(ReportDefinition::find(AppPaths::programDir(), bpjs));
        for (const ReportColumn& column : statutory.columns) {
            if (!column.total)
                continue;
            QTest::addRow("BPJS: %s row", qPrintable(column.heading))
                << bpjs << column.heading << u"999.999.999"_s << false;
            QTest::addRow("BPJS: %s total", qPrintable(column.heading))
                << bpjs << column.heading << u"10.000.000.000.000"_s << true;
        }
        // Names, positions and offices go on over the lines of their row: everyColumnFitsItsWidestValue
        // measures them as drawn.
    }

    void columnsHoldTheirWidestValues()
    {
        QFETCH(QString, file);
        QFETCH(QString, heading);
        QFETCH(QString, widest);
        QFETCH(bool, total);
        const ReportDefinition definition
            = ReportDefinition::load(ReportDefinition::find(AppPaths::programDir(), file));
        const PageGeometry geometry = PageGeometry::of(definition);
        int index = -1;
        for (int i = 0; i < definition.columns.size(); ++i)
            if (definition.columns.at(i).heading == heading)
                index = i;
        QVERIFY2(index >= 0, qPrintable(heading));
        const int room = total ? geometry.withTotals(false, true).totalCell(0, index, definition).count
                               : definition.columns.at(index).width;
        QVERIFY2(room >= widest.size(), qPrintable(u"%1 characters for \"%2\""_s.arg(room).arg(widest)));
    }

    // Every column of every report holds its widest value whole, in the page's font: no text
    // cut, no number drawn smaller. A page of one row and a grand total, painted as a PDF is.
    void everyColumnFitsItsWidestValue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("total");
        const QString dir = QFileInfo(ReportDefinition::find(AppPaths::programDir(), u"Lap Gaji All.rpt"_s)).path();
        const QStringList files = QDir(dir).entryList({u"*.rpt"_s}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 11);
        for (const QString& file : files) {
            const ReportDefinition definition = ReportDefinition::load(QDir(dir).filePath(file));
            for (int i = 0; i < definition.columns.size(); ++i) {
                const ReportColumn& column = definition.columns.at(i);
                const QString name = column.heading.isEmpty() ? column.field.field : column.heading;
                QTest::addRow("%s: %s heading", qPrintable(file), qPrintable(name)) << file << i << QString() << false;
                if (const auto widest = widestValue(definition, column, false))
                    QTest::addRow("%s: %s", qPrintable(file), qPrintable(name)) << file << i << *widest << false;
                if (column.total)
                    QTest::addRow("%s: %s total", qPrintable(file), qPrintable(name))
                        << file << i << *widestValue(definition, column, true) << true;
            }
        }
    }

    void everyColumnFitsItsWidestValue()
    {
        QFETCH(QString, file);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, total);
        const ReportDefinition definition
            = ReportDefinition::load(ReportDefinition::find(AppPaths::programDir(), file));
        // A total of 10^13 staggers the totals, as the report does for it.
        const PageGeometry geometry = PageGeometry::of(definition).withTotals(!total, true);
        ReportPage page;
        page.title = definition.title;
        if (!text.isEmpty()) {
            PageLine line;
            line.kind = total ? ReportLayout::Line::Kind::GrandTotal : ReportLayout::Line::Kind::Row;
            line.cells = QStringList(definition.columns.size(), QString());
            line.cells[column] = text;
            page.lines.append(line);
        }
        // Four pixels a point: finer than a screen, as a printer is.
        QImage image((geometry.page * 4).toSize(), QImage::Format_RGB32);
        QList<PagePainter::Misfit> misfits;
        {
            QPainter painter(&image);
            PagePainter::render(page, definition, geometry, painter, QRectF(QPointF(0, 0), image.size()), &misfits);
        }
        QStringList found;
        for (const PagePainter::Misfit& misfit : std::as_const(misfits))
            found.append(
                u"\"%1\" %2 (%3 of %4 pt; font %5 pt)"_s.arg(misfit.text, misfit.shrunk ? u"shrunk"_s : u"cut"_s)
                    .arg(misfit.width, 0, 'f', 1)
                    .arg(misfit.room, 0, 'f', 1)
                    .arg(geometry.fontSize, 0, 'f', 2));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u"; "_s)));
    }

    // A salary report with totals of 10^13 and long names, as written to PDF: every name and
    // every total whole, each total apart from its neighbours.
    void largeTotalsAndLongNamesPrintWhole()
    {
        test::TempDataDir dir;
        office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
        employee(u"07230001"_s, u"NI KADEK AYU WULANDARI"_s, u"KTR001"_s);
        employee(u"07230002"_s, u"I GEDE SUARDANA PUTRA WIRAWAN"_s, u"KTR001"_s);
        // Income that adds up to 10^13, and deductions of some billions.
        for (const QString& nip : {u"07230001"_s, u"07230002"_s})
            salary(nip, u"Januari"_s, u"2024"_s, u"KANTOR PUSAT JAKARTA"_s,
                {999'999'999'999, 999'999'999'999, 999'999'999'999, 999'999'999'999, 999'999'999'999, 5},
                {999'999'999, 0, 0, 0, 0, 0, 0, 0});
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s);
        QCOMPARE(report->pageCount(), 1);
        QTemporaryDir out;
        const QString path = out.filePath(u"laporan.pdf"_s);
        QVERIFY(report->writePdf(path));
        const QString page = test::pdfPages(path).value(0);
        static const QRegularExpression blanks(u"\\s+"_s);
        const QStringList words = page.split(blanks, Qt::SkipEmptyParts);
        // A long name goes on over its row's lines: every word of it is there, none cut.
        for (const QString& name : {u"NI KADEK AYU WULANDARI"_s, u"I GEDE SUARDANA PUTRA WIRAWAN"_s})
            for (const QString& word : name.split(u' '))
                QVERIFY2(words.contains(word), qPrintable(word));
        QVERIFY(!page.contains(QChar(0x2026)));
        // Five incomes of 2 x 999.999.999.999 each, the income total, the deductions and the net.
        const QStringList totals{
            u"1.999.999.999.998"_s, u"10.000.000.000.000"_s, u"1.999.999.998"_s, u"9.998.000.000.002"_s};
        for (const QString& total : totals)
            QVERIFY2(words.contains(total), qPrintable(total));
    }

    void writesPdf()
    {
        test::TempDataDir dir;
        salaryFixture();
        const auto report = run(u"\\Lap Gaji All.rpt"_s, u"{QGaji.Tahun}='2024'"_s);
        QTemporaryDir out;
        const QString path = out.filePath(u"laporan.pdf"_s);
        QString error;
        QVERIFY(report->writePdf(path, &error));
        QVERIFY(error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.contains("/Count 1"));

        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!report->writePdf(out.filePath(u"tidak/ada/laporan.pdf"_s), &error));
        QCOMPARE(error, u"File PDF \"laporan.pdf\" tidak dapat ditulis."_s);
    }

    // A preview paints page N into any rectangle: the sheet is fitted, white, with text on it.
    void paintsAPage()
    {
        test::TempDataDir dir;
        salaryFixture();
        const auto report = run(u"\\Lap Gaji All.rpt"_s, QString());
        QImage image(800, 800, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        {
            QPainter painter(&image);
            report->renderPage(0, painter, QRectF(0, 0, 800, 800));
        }
        // Landscape Folio in a square: grey bands above and below the sheet.
        QCOMPARE(image.pixelColor(400, 5), QColor(Qt::darkGray));
        QCOMPARE(image.pixelColor(400, 795), QColor(Qt::darkGray));
        QCOMPARE(image.pixelColor(5, 400), QColor(Qt::white));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++dark;
        QVERIFY(dark > 1000);
    }
};

PG_TEST(TestReportDocument)
#include "tst_reportdocument.moc"
