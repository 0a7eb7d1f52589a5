#include "PdfText.h"
#include "ReportFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/TaxOpening.h"
#include "printing/BuktiPotong.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"
#include "reports/BuktiPotongFiles.h"
#include "reports/ReportChoice.h"
#include "reports/ReportPreview.h"
#include "reports/StatutoryReports.h"
#include "reports/StatutoryWorkbook.h"
#include "reports/TampilBpjsPph21.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportRequest.h"
#include "screens/DesktopFiles.h"
#include "workbook/WorkbookReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::reports;
using namespace pg::test::reports;
using namespace Qt::StringLiterals;

namespace {

const QString Bandung = u"CABANG BANDUNG"_s;
const QString Jakarta = u"KANTOR PUSAT JAKARTA"_s;

// One Gaji_Statutory row, written by column name as the salary save would write it.
struct Statutory
{
    QString nip;
    QString periode;
    QString kantor;
    QString ptkp;
    qint64 bruto = 0;
    qint64 thr = 0;
    qint64 kesehatanPekerja = 0;
    qint64 jhtPekerja = 0;
    qint64 jpPekerja = 0;
    qint64 kesehatanPemberi = 0;
    qint64 jhtPemberi = 0;
    qint64 jpPemberi = 0;
    qint64 jkk = 0;
    qint64 jkm = 0;
    qint64 pph21 = 0;
    qint64 pph21Kembali = 0;
    // The last month's reconciliation; all 0 in the other months.
    bool terakhir = false;
    qint64 brutoSetahun = 0;
    qint64 biayaJabatan = 0;
    qint64 iuranPensiun = 0;
    qint64 neto = 0;
    qint64 ptkpSetahun = 0;
    qint64 pkp = 0;
    qint64 pajakSetahun = 0;
    qint64 dipotongSebelumnya = 0;
};

void statutory(const Statutory& s, const QString& tahun = u"2025"_s)
{
    db::exec(u"INSERT INTO Gaji_Statutory (NIP, Periode, Tahun, Kantor, StatusPTKP, KategoriTER, TarifTER, UpahIuran, "
             "Bruto, THR, KesehatanPekerja, JHTPekerja, JPPekerja, KesehatanPemberi, JHTPemberi, JPPemberi, "
             "JKKPemberi, JKMPemberi, PPh21, PPh21Kembali, BulanTerakhir, BrutoSetahun, BiayaJabatan, IuranPensiun, "
             "Neto, PTKP, PKP, PajakSetahun, DipotongSebelumnya) "
             "VALUES (?, ?, ?, ?, ?, 'A', '0.02', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {s.nip, s.periode, tahun, s.kantor, s.ptkp, s.bruto, s.thr, s.kesehatanPekerja, s.jhtPekerja, s.jpPekerja,
            s.kesehatanPemberi, s.jhtPemberi, s.jpPemberi, s.jkk, s.jkm, s.pph21, s.pph21Kembali, s.terakhir ? 1 : 0,
            s.brutoSetahun, s.biayaJabatan, s.iuranPensiun, s.neto, s.ptkpSetahun, s.pkp, s.pajakSetahun,
            s.dipotongSebelumnya});
}

// A small company's 2025, worked out by hand:
//
// SITI RAHAYU (07230001, Bandung, TK/0) earns 8.000.000 base, 1.000.000 allowance and 500.000
// transport, and leaves in March. Her contribution wage is 9.500.000: the employer pays 4 % health
// (380.000), 0,24 % JKK (22.800) and 0,3 % JKM (28.500), 431.300 a month that count as income; she
// pays JHT 2 % (190.000) and JP 1 % (95.000). February loses 200.000 to absence; March adds a
// bonus of 1.000.000 and THR of 9.500.000. Gross: 9.931.300, 9.731.300 and 20.431.300, in all
// 40.093.900. TER withheld 2 % in January (198.626) and February (194.626). March reconciles:
// occupational cost 5 % capped at 3 x 500.000 = 1.500.000, pension 3 x 285.000 = 855.000, net
// 37.738.900, below the PTKP of 54.000.000: no tax for the year, and the 393.252 withheld is paid
// back with March's salary.
//
// BUDI SANTOSO (07230002, Jakarta, TK/0) joins in December at 60.000.000: health on the
// 12.000.000 ceiling (480.000), JKK 144.000, JKM 180.000: gross 60.804.000; occupational cost
// 500.000 for his one month, JHT 1.200.000 and JP on the 10.042.300 ceiling 100.423; net
// 59.003.577, taxable 5.003.000 after PTKP, 5 %: 250.150, all of it withheld in December.
//
// DEWI LESTARI (00230003, Bandung) and AGUS (07230004, Jakarta) have January only: their year has
// no last month yet.
void company()
{
    office(u"KTR001"_s, Jakarta);
    office(u"KTR002"_s, Bandung);
    db::exec(u"INSERT INTO Jabatan (IDJabatan, Jabatan) VALUES ('JAB001', 'KASIR')"_s);
    employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR001"_s);
    employee(u"00230003"_s, u"DEWI LESTARI"_s, u"KTR002"_s);
    employee(u"07230004"_s, u"AGUS"_s, u"KTR001"_s);
    db::exec(u"INSERT INTO Pegawai_Pajak (NIP, StatusPTKP, NPWP, NIK, NoBPJSKesehatan, NoBPJSKetenagakerjaan, "
             "BPJSKesehatan, JHT, JP) VALUES ('07230001', 'TK/0', '012345678901000', '3273014505900001', '', '', 1, 1, "
             "1)"_s);

    // Incomes: GajiPokok, Tunjangan, Transport, Insentif, Bonus, MasukLain; deductions end with
    // Absensi and KeluarLain.
    salary(u"07230001"_s, u"Januari"_s, u"2025"_s, Bandung, {8000000, 1000000, 500000});
    salary(u"07230001"_s, u"Februari"_s, u"2025"_s, Bandung, {8000000, 1000000, 500000}, {0, 0, 0, 0, 0, 0, 200000});
    salary(u"07230001"_s, u"Maret"_s, u"2025"_s, Bandung, {8000000, 1000000, 500000, 0, 1000000});
    const Statutory siti{.nip = u"07230001"_s,
        .periode = u"Januari"_s,
        .kantor = Bandung,
        .ptkp = u"TK/0"_s,
        .bruto = 9931300,
        .kesehatanPekerja = 95000,
        .jhtPekerja = 190000,
        .jpPekerja = 95000,
        .kesehatanPemberi = 380000,
        .jhtPemberi = 351500,
        .jpPemberi = 190000,
        .jkk = 22800,
        .jkm = 28500,
        .pph21 = 198626};
    statutory(siti);
    Statutory februari = siti;
    februari.periode = u"Februari"_s;
    februari.bruto = 9731300;
    februari.pph21 = 194626;
    statutory(februari);
    Statutory maret = siti;
    maret.periode = u"Maret"_s;
    maret.bruto = 20431300;
    maret.thr = 9500000;
    maret.pph21 = 0;
    maret.pph21Kembali = 393252;
    maret.terakhir = true;
    maret.brutoSetahun = 40093900;
    maret.biayaJabatan = 1500000;
    maret.iuranPensiun = 855000;
    maret.neto = 37738900;
    maret.ptkpSetahun = 54000000;
    maret.dipotongSebelumnya = 393252;
    statutory(maret);

    salary(u"07230002"_s, u"Desember"_s, u"2025"_s, Jakarta, {60000000});
    statutory({.nip = u"07230002"_s,
        .periode = u"Desember"_s,
        .kantor = Jakarta,
        .ptkp = u"TK/0"_s,
        .bruto = 60804000,
        .kesehatanPekerja = 120000,
        .jhtPekerja = 1200000,
        .jpPekerja = 100423,
        .kesehatanPemberi = 480000,
        .jhtPemberi = 2220000,
        .jpPemberi = 200846,
        .jkk = 144000,
        .jkm = 180000,
        .pph21 = 250150,
        .terakhir = true,
        .brutoSetahun = 60804000,
        .biayaJabatan = 500000,
        .iuranPensiun = 1300423,
        .neto = 59003577,
        .ptkpSetahun = 54000000,
        .pkp = 5003000,
        .pajakSetahun = 250150});

    salary(u"00230003"_s, u"Januari"_s, u"2025"_s, Bandung, {4000000});
    statutory({.nip = u"00230003"_s,
        .periode = u"Januari"_s,
        .kantor = Bandung,
        .ptkp = u"K/1"_s,
        .bruto = 4181600,
        .kesehatanPekerja = 40000,
        .jhtPekerja = 80000,
        .jpPekerja = 40000,
        .kesehatanPemberi = 160000,
        .jhtPemberi = 148000,
        .jpPemberi = 80000,
        .jkk = 9600,
        .jkm = 12000});
    salary(u"07230004"_s, u"Januari"_s, u"2025"_s, Jakarta, {5000000});
    statutory({.nip = u"07230004"_s,
        .periode = u"Januari"_s,
        .kantor = Jakarta,
        .ptkp = u"TK/0"_s,
        .bruto = 5227000,
        .kesehatanPekerja = 50000,
        .jhtPekerja = 100000,
        .jpPekerja = 50000,
        .kesehatanPemberi = 200000,
        .jhtPemberi = 185000,
        .jpPemberi = 100000,
        .jkk = 12000,
        .jkm = 15000});
}

// `count` more employees of an office with January's salary of AGUS: 5.000.000 base, a gross of
// 5.227.000; their NIPs from 07230005 on.
void januaryIn(const QString& idKantor, const QString& kantor, int count, int first = 5)
{
    for (int i = first; i < first + count; ++i) {
        const QString nip = u"072300%1"_s.arg(i, 2, 10, QChar(u'0'));
        employee(nip, u"PEGAWAI %1"_s.arg(i), idKantor);
        salary(nip, u"Januari"_s, u"2025"_s, kantor, {5000000});
        statutory({.nip = nip,
            .periode = u"Januari"_s,
            .kantor = kantor,
            .ptkp = u"TK/0"_s,
            .bruto = 5227000,
            .kesehatanPekerja = 50000,
            .jhtPekerja = 100000,
            .jpPekerja = 50000,
            .kesehatanPemberi = 200000,
            .jhtPemberi = 185000,
            .jpPemberi = 100000,
            .jkk = 12000,
            .jkm = 15000});
    }
}

// AGUS's THR of 9.000.000 paid in March, a month without his salary, taxed on its own at 1,75 %.
void thrAlone()
{
    statutory({.nip = u"07230004"_s,
        .periode = u"Maret"_s,
        .kantor = Jakarta,
        .ptkp = u"TK/0"_s,
        .bruto = 9000000,
        .thr = 9000000,
        .pph21 = 157500});
}

std::unique_ptr<ReportDocument> monthReport(const QString& kantor, const QString& periode)
{
    const std::optional<ReportChoice> choice = choice::bpjsPph21(kantor, periode, u"2025"_s);
    if (!choice)
        return nullptr;
    ReportRequest request;
    request.reset();
    request.setReportFile(choice->reportFile);
    request.setSelectionFormula(choice->formula);
    return request.run();
}

// The words of a text, blanks of any length between them.
QStringList words(const QString& text)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.split(blanks, Qt::SkipEmptyParts);
}

// The line of a text that begins with `start` (blanks run together), empty when none does.
QString lineStarting(const QString& text, const QString& start)
{
    for (const QString& line : text.split(u'\n')) {
        const QString joined = words(line).join(u' ');
        if (joined.startsWith(start))
            return joined;
    }
    return {};
}

QList<workbook::Row> readBack(const QString& path)
{
    workbook::WorkbookReader reader;
    if (!reader.open(path)) {
        qWarning("%s", qPrintable(reader.errorText()));
        return {};
    }
    QList<workbook::Row> rows{reader.headings()};
    workbook::Row row;
    while (reader.next(row))
        rows.append(row);
    return rows;
}

} // namespace

class TestStatutoryReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;
    QTemporaryDir m_folder;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        Clock::setFixed(QDateTime(QDate(2026, 1, 20), QTime(9, 0)));
        company();
    }
    void cleanup()
    {
        Clock::reset();
        CompanySettings::setCurrent(CompanySettings());
        m_data.reset();
    }

    // The month's report, of one office and of all: its rows, the subtotals and the grand total
    // of every column, and nothing of another month.
    void monthlyReportRowsAndTotals_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QStringList>("nips");
        QTest::addColumn<QString>("total");
        // Bruto, the employee's Kesehatan, JHT and JP, the employer's Kesehatan, JHT, JP, JKK and JKM,
        // PPh 21 and its refund.
        QTest::newRow("one office") << Bandung << QStringList{u"00230003"_s, u"07230001"_s}
                                    << u"14.112.900 135.000 270.000 135.000 540.000 499.500 270.000 32.400 40.500 "
                                       "198.626 0"_s;
        QTest::newRow("every office")
            << SemuaKantor << QStringList{u"00230003"_s, u"07230001"_s, u"07230004"_s}
            << u"19.339.900 185.000 370.000 185.000 740.000 684.500 370.000 44.400 55.500 198.626 0"_s;
    }
    void monthlyReportRowsAndTotals()
    {
        QFETCH(QString, kantor);
        QFETCH(QStringList, nips);
        QFETCH(QString, total);
        const auto report = monthReport(kantor, u"Januari"_s);
        QVERIFY(report);
        QCOMPARE(report->rowCount(), nips.size());
        const QString text = report->text();
        QStringList found;
        static const QRegularExpression row(u"^ +\\d+ (\\d{8}) "_s, QRegularExpression::MultilineOption);
        for (auto it = row.globalMatch(text); it.hasNext();)
            found.append(it.next().captured(1));
        QCOMPARE(found, nips);
        QVERIFY(!text.contains(u"07230002"_s)); // December only
        // SITI's row: every figure in its column's order.
        QCOMPARE(lineStarting(text, u"2 07230001"_s),
            u"2 07230001 SITI RAHAYU 9.931.300 95.000 190.000 95.000 380.000 351.500 190.000 22.800 28.500 198.626 0"_s);

        // The grand total stands on one line, its label whole, each total under its column.
        const QStringList lines = text.split(u'\n');
        const auto at = std::find_if(
            lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith(u"TOTAL ("_s); });
        QVERIFY(at != lines.cend());
        QVERIFY2(at->startsWith(u"TOTAL (%1 pegawai) "_s.arg(nips.size())), qPrintable(*at));
        // The label's count of employees is no total.
        QString totals = *at;
        totals.remove(0, totals.indexOf(u')') + 1);
        QCOMPARE(totals.simplified(), total);
        // Each office's subtotal too, its label whole on the line of its totals.
        if (kantor == SemuaKantor) {
            for (const QString& label :
                {u"Jumlah CABANG BANDUNG (2 pegawai) "_s, u"Jumlah KANTOR PUSAT JAKARTA (1 pegawai) "_s}) {
                const auto subtotal = std::find_if(
                    lines.cbegin(), lines.cend(), [&](const QString& line) { return line.startsWith(label); });
                QVERIFY2(subtotal != lines.cend(), qPrintable(label));
                QCOMPARE(subtotal->mid(label.size()).simplified().count(u' ') + 1, total.count(u' ') + 1);
            }
        }
    }

    // As printed: an office's subtotal stands on one line, its label whole and its totals beside
    // it, each office's and the grand total alike.
    void subtotalsStandOnOneLineInThePdf()
    {
        // AGUS and four more in Jakarta.
        januaryIn(u"KTR001"_s, Jakarta, 4);
        const auto report = monthReport(SemuaKantor, u"Januari"_s);
        QVERIFY(report);
        QTemporaryDir out;
        const QString path = out.filePath(u"bpjs.pdf"_s);
        QVERIFY(report->writePdf(path));
        const QStringList pages = test::pdfPages(path);
        QCOMPARE(pages.size(), 1);
        QVERIFY(!pages.first().contains(QChar(0x2026)));
        const QStringList lines = pages.first().split(u'\n');
        // Five times 5.227.000 in Jakarta, and the rest of the columns.
        const QStringList wanted{
            u"Jumlah KANTOR PUSAT JAKARTA (5 pegawai) 26.135.000 250.000 500.000 250.000 1.000.000 925.000 "
            "500.000 60.000 75.000 0 0"_s,
            u"Jumlah CABANG BANDUNG (2 pegawai) 14.112.900 135.000 270.000 135.000 540.000 499.500 270.000 "
            "32.400 40.500 198.626 0"_s,
            u"TOTAL (7 pegawai) 40.247.900 385.000 770.000 385.000 1.540.000 1.424.500 770.000 92.400 115.500 "
            "198.626 0"_s};
        for (const QString& line : wanted)
            QVERIFY2(lines.contains(line), qPrintable(line + u"\n---\n"_s + pages.first()));
    }

    // An office's name as long as the office screen takes: its subtotal's label goes on over a
    // second line, whole, the totals on the first beside it.
    void longOfficeLabelGoesOnOverTheNextLine()
    {
        const QString longOffice = u"KANTOR CABANG PEMBANTU MUARA WAHAU KUTAI TIMUR KALTIM"_s;
        office(u"KTR003"_s, longOffice);
        januaryIn(u"KTR003"_s, longOffice, 1);
        const auto report = monthReport(longOffice, u"Januari"_s);
        QVERIFY(report);
        QCOMPARE(report->rowCount(), 1);
        const QString totals = u"5.227.000 50.000 100.000 50.000 200.000 185.000 100.000 12.000 15.000 0 0"_s;

        const QStringList lines = report->text().split(u'\n');
        const auto at = std::find_if(
            lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith(u"Jumlah KANTOR"_s); });
        QVERIFY(at != lines.cend() && at + 1 != lines.cend());
        const qsizetype room = at->indexOf(u"5.227.000"_s);
        QVERIFY2(room > 0, qPrintable(*at));
        QCOMPARE(at->mid(room).simplified(), totals);
        QCOMPARE(QString(at->left(room) + u' ' + *(at + 1)).simplified(), u"Jumlah %1 (1 pegawai)"_s.arg(longOffice));

        QTemporaryDir out;
        const QString path = out.filePath(u"bpjs.pdf"_s);
        QVERIFY(report->writePdf(path));
        const QString page = test::pdfPages(path).value(0);
        QVERIFY(!page.contains(QChar(0x2026)));
        const QStringList shown = words(page);
        for (const QString& word : words(longOffice) + QStringList{u"pegawai)"_s})
            QVERIFY2(shown.contains(word), qPrintable(word));
        QVERIFY2(page.contains(totals), qPrintable(page));
    }

    void monthlyReportNeedsAMonth()
    {
        QVERIFY(!choice::bpjsPph21(SemuaKantor, QString(), u"2025"_s));
        const std::optional<ReportChoice> none = choice::bpjsPph21(u"CABANG MEDAN"_s, u"Januari"_s, u"2025"_s);
        QVERIFY(none);
        QVERIFY(!exists(*none));
        QVERIFY(exists(*choice::bpjsPph21(Jakarta, u"Desember"_s, u"2025"_s)));
    }

    // The month's workbook: a line per salary, the NIP as text, the amounts as numbers, and a
    // total row that sums each amount column.
    void monthlyWorkbookCells()
    {
        const QList<statutory::BulanRow> rows = statutory::bulan(std::nullopt, u"Januari"_s, u"2025"_s);
        QCOMPARE(rows.size(), 3);
        const QString path = m_folder.filePath(u"bulan.xlsx"_s);
        QString error;
        QVERIFY2(statutoryWorkbook::tulisBulan(path, rows, u"BPJS"_s, &error), qPrintable(error));
        const QList<workbook::Row> sheet = readBack(path);
        QCOMPARE(sheet.size(), 5); // headings, three salaries, total
        QCOMPARE(sheet.at(0).value(4).textValue(), u"Bruto"_s);
        QCOMPARE(sheet.at(1).value(1), workbook::Cell::text(u"00230003"_s));
        QCOMPARE(sheet.at(2).value(2).textValue(), u"SITI RAHAYU"_s);
        QCOMPARE(sheet.at(2).value(4), workbook::Cell::number(9931300));
        QCOMPARE(sheet.at(2).value(13), workbook::Cell::number(198626));
        QCOMPARE(sheet.at(4).value(2).textValue(), u"TOTAL"_s);
        QCOMPARE(sheet.at(4).value(4), workbook::Cell::number(19339900));
        QCOMPARE(sheet.at(4).value(11), workbook::Cell::number(44400));
    }

    // The year of each employee: the parts of the gross from the salaries and the statutory rows,
    // the reconciliation from the last month's row, and what was withheld over the year.
    void yearFigures()
    {
        const QList<statutory::TahunPajak> years = statutory::tahun(u"2025"_s);
        QStringList nips;
        for (const statutory::TahunPajak& y : years)
            nips.append(y.nip);
        QCOMPARE(nips, (QStringList{u"00230003"_s, u"07230001"_s, u"07230002"_s, u"07230004"_s}));

        const statutory::TahunPajak& siti = years.at(1);
        QCOMPARE(siti.namaPegawai, u"SITI RAHAYU"_s);
        QCOMPARE(siti.npwp, u"012345678901000"_s);
        QCOMPARE(siti.statusPtkp, u"TK/0"_s);
        QCOMPARE(siti.kantor, Bandung);
        QCOMPARE(siti.masaAwal, 1);
        QCOMPARE(siti.masaAkhir, 3);
        QCOMPARE(siti.jumlahBulan, 3);
        QCOMPARE(siti.gaji, 23800000);
        QCOMPARE(siti.tunjanganLain, 4500000);
        QCOMPARE(siti.premiAsuransi, 1293900);
        QCOMPARE(siti.bonusThr, 10500000);
        QVERIFY(siti.akhir);
        QCOMPARE(siti.akhir->bulan, 3);
        QCOMPARE(siti.brutoRincian(), siti.akhir->bruto);
        QCOMPARE(siti.pph21Dipotong, 393252);
        QCOMPARE(siti.pph21Kembali, 393252);
        QCOMPARE(siti.pph21Bersih(), 0);
        QCOMPARE(siti.masalah(), QString());

        QVERIFY(!years.at(0).akhir);
        QVERIFY(years.at(0).masalah().contains(u"belum dihitung"_s));

        const QList<statutory::TahunPajak> one = statutory::tahun(u"2025"_s, u"07230002"_s);
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().masaAwal, 12);
        QCOMPARE(one.first().premiAsuransi, 804000);
        QCOMPARE(one.first().pph21Bersih(), 250150);
    }

    // An employee paid in the year whose salaries have no statutory figures is listed, without
    // figures, with the reason: his PTKP status was missing, or the company did not compute them.
    void employeesPaidWithoutFiguresAreListed()
    {
        employee(u"07230005"_s, u"RUDI HARTONO"_s, u"KTR001"_s);
        employee(u"07230006"_s, u"SARI WULAN"_s, u"KTR001"_s);
        db::exec(u"INSERT INTO Pegawai_Pajak (NIP, StatusPTKP, NPWP, NIK, NoBPJSKesehatan, NoBPJSKetenagakerjaan, "
                 "BPJSKesehatan, JHT, JP) VALUES ('07230006', 'K/0', '', '', '', '', 1, 1, 1)"_s);
        salary(u"07230005"_s, u"Januari"_s, u"2025"_s, Jakarta, {5000000});
        salary(u"07230005"_s, u"Februari"_s, u"2025"_s, Jakarta, {5000000});
        salary(u"07230006"_s, u"Januari"_s, u"2025"_s, Jakarta, {6000000});
        // Another year's salary is not this year's.
        salary(u"07230006"_s, u"Desember"_s, u"2024"_s, Jakarta, {6000000});

        const QList<statutory::TahunPajak> years = statutory::tahun(u"2025"_s);
        QStringList nips;
        for (const statutory::TahunPajak& y : years)
            nips.append(y.nip);
        QCOMPARE(nips,
            (QStringList{u"00230003"_s, u"07230001"_s, u"07230002"_s, u"07230004"_s, u"07230005"_s, u"07230006"_s}));
        const statutory::TahunPajak& rudi = years.at(4);
        QVERIFY(rudi.tanpaPotongan);
        QCOMPARE(rudi.namaPegawai, u"RUDI HARTONO"_s);
        QCOMPARE(rudi.jumlahBulan, 2);
        QCOMPARE(rudi.brutoRincian(), 0);
        QCOMPARE(rudi.masalah(),
            u"Status PTKP belum diisi, sehingga gajinya tahun ini dihitung tanpa potongan BPJS dan PPh 21. Lengkapi "
            "di menu Master > Data Pegawai, bagian Pajak & BPJS, lalu hitung ulang gajinya."_s);
        const statutory::TahunPajak& sari = years.at(5);
        QCOMPARE(sari.jumlahBulan, 1);
        QVERIFY2(sari.masalah().startsWith(u"Gajinya tahun ini dihitung tanpa potongan BPJS dan PPh 21"_s),
            qPrintable(sari.masalah()));
        // Those with figures are as they were.
        QVERIFY(!years.at(1).tanpaPotongan);
        QCOMPARE(years.at(1).masalah(), QString());

        const QList<statutory::TahunPajak> one = statutory::tahun(u"2025"_s, u"07230005"_s);
        QCOMPARE(one.size(), 1);
        QVERIFY(one.first().tanpaPotongan);
        QCOMPARE(statutory::tahun(u"2025"_s, u"07230001"_s).size(), 1);
        QVERIFY(statutory::daftarPegawai(u"2025"_s).contains(u"07230005 - RUDI HARTONO"_s));
        QVERIFY(statutory::daftarPegawai(u"2025"_s).contains(u"07230006 - SARI WULAN"_s));
    }

    // The NIK of the statement is the tax data's; without one, the identity card's on file.
    void nikFromTheIdentityCard()
    {
        db::exec(u"UPDATE Pegawai SET NikKTP = '3174011203880001' WHERE NIP IN ('07230001', '07230002')"_s);
        QCOMPARE(statutory::tahun(u"2025"_s, u"07230001"_s).value(0).nik, u"3273014505900001"_s);
        QCOMPARE(statutory::tahun(u"2025"_s, u"07230002"_s).value(0).nik, u"3174011203880001"_s);
        // "3174" is no NIK: the statement shows none rather than a wrong one.
        QCOMPARE(statutory::tahun(u"2025"_s, u"07230004"_s).value(0).nik, QString());
    }

    // The statement is signed where the employee's office is: its city, the head office's city
    // (the first office with one) when it has none, the company's town when no office has one.
    void statementSignedWhereTheOfficeIs_data()
    {
        QTest::addColumn<QString>("jakarta");
        QTest::addColumn<QString>("bandung");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("place");
        QTest::newRow("the office's city") << u"JAKARTA"_s << u"BANDUNG"_s << u"07230002"_s << u"Jakarta, 20-01-2026"_s;
        QTest::newRow("the head office's city")
            << u"JAKARTA"_s << QString() << u"07230001"_s << u"Jakarta, 20-01-2026"_s;
        QTest::newRow("the company's town") << QString() << QString() << u"07230002"_s << u"Cimahi, 20-01-2026"_s;
    }
    void statementSignedWhereTheOfficeIs()
    {
        QFETCH(QString, jakarta);
        QFETCH(QString, bandung);
        QFETCH(QString, nip);
        QFETCH(QString, place);
        db::exec(u"UPDATE Kantor SET Kota = ? WHERE IDKantor = 'KTR001'"_s, {jakarta});
        db::exec(u"UPDATE Kantor SET Kota = ? WHERE IDKantor = 'KTR002'"_s, {bandung});
        CompanySettings settings;
        QVERIFY(settings.setValue(CompanySettings::TempatSlipGajiKey, u"Cimahi"_s));
        CompanySettings::setCurrent(settings);

        const statutory::TahunPajak year = statutory::tahun(u"2025"_s, nip).value(0);
        const BuktiPotong bukti
            = buktiPotong::dari(year, 2025, 1, buktiPotong::pemotongDariPengaturan(), QDate(2026, 1, 20));
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printBuktiPotong(printer, bukti));
        const QString text = capture.rows(0).join(u'\n');
        QVERIFY2(text.contains(place), qPrintable(text));
        QCOMPARE(text.count(u", 20-01-2026"_s), 1);
    }

    // A THR paid in a month without a salary has a row of its own, without a salary beside it:
    // its THR is in line 7 of the year, its tax withheld, and the month is no month worked.
    void thrWithoutSalaryCountsInTheYear()
    {
        thrAlone();
        const QList<statutory::TahunPajak> years = statutory::tahun(u"2025"_s, u"07230004"_s);
        QCOMPARE(years.size(), 1);
        const statutory::TahunPajak& agus = years.first();
        QCOMPARE(agus.masaAwal, 1);
        QCOMPARE(agus.masaAkhir, 3);
        QCOMPARE(agus.jumlahBulan, 1);
        QCOMPARE(agus.gaji, 5000000);
        QCOMPARE(agus.premiAsuransi, 227000);
        QCOMPARE(agus.bonusThr, 9000000);
        QCOMPARE(agus.brutoRincian(), 5227000 + 9000000);
        QCOMPARE(agus.pph21Dipotong, 157500);
    }

    // A year whose parts do not add up to the reconciliation's gross (a salary changed after the
    // last month was computed) gets no statement, with the two figures named.
    void yearThatDoesNotAddUpIsRefused()
    {
        db::exec(u"UPDATE Gaji SET Bonus = 1250000 WHERE NIP = '07230001' AND Periode = 'Maret'"_s);
        const statutory::TahunPajak siti = statutory::tahun(u"2025"_s, u"07230001"_s).value(0);
        QCOMPARE(siti.brutoRincian(), 40343900);
        QCOMPARE(siti.masalah(),
            u"Rincian penghasilan bruto setahun (40.343.900) tidak sama dengan penghasilan bruto perhitungan akhir "
            "tahun (40.093.900); hitung ulang gaji Maret."_s);
    }

    // A figure the year rests on that cannot be read stops the reading with the reason: an empty
    // amount is not taken as 0, a salary gone from under its statutory row is not skipped.
    void unreadableFiguresAreErrors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty amount")
            << u"UPDATE Gaji_Statutory SET JKKPemberi = NULL WHERE NIP = '07230001' AND Periode = 'Februari'"_s
            << u"Nilai JKKPemberi \"\" bukan angka."_s;
        // A year's sums of amounts beyond every amount's bound could wrap.
        QTest::newRow("salary amount beyond the bound")
            << u"UPDATE Gaji SET Insentif = 1000000000000 WHERE NIP = '07230001' AND Periode = 'Februari'"_s
            << u"Nilai Insentif \"1000000000000\" gaji Februari 2025 pegawai 07230001 di luar batas."_s;
        QTest::newRow("salary gone") << u"DELETE FROM Gaji WHERE NIP = '07230001' AND Periode = 'Februari'"_s
                                     << u"Gaji Februari 2025 pegawai 07230001 tidak ada"_s;
        // Its THR does not make March's row one of a THR alone: the row holds the salary's income.
        QTest::newRow("salary of the THR month gone")
            << u"DELETE FROM Gaji WHERE NIP = '07230001' AND Periode = 'Maret'"_s
            << u"Gaji Maret 2025 pegawai 07230001 tidak ada"_s;
    }
    void unreadableFiguresAreErrors()
    {
        QFETCH(QString, statement);
        QFETCH(QString, reason);
        db::exec(statement);
        try {
            statutory::tahun(u"2025"_s);
            QFAIL("the year was read");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
    }

    // The statement of SITI's year, printed: every numbered line with its figure, and line 20
    // in its two parts, the refund of her last month shown as a negative part.
    void statementLines_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("amount");
        QTest::newRow("1 gaji") << u"1. GAJI/PENSIUN"_s << u"23.800.000"_s;
        QTest::newRow("2 tunjangan PPh") << u"2. TUNJANGAN PPh"_s << u"0"_s;
        QTest::newRow("3 tunjangan lain") << u"3. TUNJANGAN LAINNYA"_s << u"4.500.000"_s;
        QTest::newRow("5 premi") << u"5. PREMI ASURANSI"_s << u"1.293.900"_s;
        QTest::newRow("7 bonus dan THR") << u"7. TANTIEM"_s << u"10.500.000"_s;
        QTest::newRow("8 bruto") << u"8. JUMLAH PENGHASILAN BRUTO"_s << u"40.093.900"_s;
        QTest::newRow("9 biaya jabatan") << u"9. BIAYA JABATAN"_s << u"1.500.000"_s;
        QTest::newRow("10 iuran pensiun") << u"10. IURAN PENSIUN"_s << u"855.000"_s;
        QTest::newRow("11 pengurangan") << u"11. JUMLAH PENGURANGAN"_s << u"2.355.000"_s;
        QTest::newRow("12 neto") << u"12. JUMLAH PENGHASILAN NETO"_s << u"37.738.900"_s;
        QTest::newRow("14 neto setahun") << u"14. JUMLAH PENGHASILAN NETO"_s << u"37.738.900"_s;
        QTest::newRow("15 PTKP") << u"15. PENGHASILAN TIDAK KENA PAJAK"_s << u"54.000.000"_s;
        QTest::newRow("16 PKP") << u"16. PENGHASILAN KENA PAJAK"_s << u"0"_s;
        QTest::newRow("17 PPh setahun") << u"17. PPh PASAL 21 ATAS"_s << u"0"_s;
        QTest::newRow("19 terutang") << u"19. PPh PASAL 21 TERUTANG"_s << u"0"_s;
        QTest::newRow("20 dipotong") << u"20. PPh PASAL 21 YANG TELAH DIPOTONG DAN DILUNASI"_s << u"0"_s;
        QTest::newRow("20a sebelumnya") << u"a. DIPOTONG SEBELUMNYA (JANUARI S.D. FEBRUARI)"_s << u"393.252"_s;
        QTest::newRow("20b bulan akhir") << u"b. DIPOTONG GAJI MARET"_s << u"-393.252"_s;
    }
    void statementLines()
    {
        QFETCH(QString, start);
        QFETCH(QString, amount);
        const statutory::TahunPajak siti = statutory::tahun(u"2025"_s, u"07230001"_s).value(0);
        const BuktiPotong bukti = buktiPotong::dari(siti, 2025, 1, {}, QDate(2026, 1, 20));
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printBuktiPotong(printer, bukti));
        QCOMPARE(capture.pageCount(), 1);
        const QString line = lineStarting(capture.rows(0).join(u'\n'), start);
        QVERIFY2(!line.isEmpty(), qPrintable(start));
        QCOMPARE(words(line).last(), amount);
    }

    // BUDI's year with its opening figures: a previous employer's net and PPh 21 on lines 13 and
    // 18 (and so 14 and 19); this company's two months before the program widen the period, add
    // their gross to line 1 and their PPh 21 to what was withheld.
    void openingFiguresOnTheStatement_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("amount");
        QTest::newRow("13 neto sebelumnya") << u"13. PENGHASILAN NETO MASA SEBELUMNYA"_s << u"50.000.000"_s;
        QTest::newRow("14 neto setahun") << u"14. JUMLAH PENGHASILAN NETO"_s << u"109.003.577"_s;
        QTest::newRow("18 dipotong sebelumnya") << u"18. PPh PASAL 21 YANG TELAH DIPOTONG MASA"_s << u"100.000"_s;
        QTest::newRow("19 terutang") << u"19. PPh PASAL 21 TERUTANG"_s << u"150.150"_s;
        QTest::newRow("20 dipotong") << u"20. PPh PASAL 21 YANG TELAH DIPOTONG DAN DILUNASI"_s << u"300.150"_s;
    }
    void openingFiguresOnTheStatement()
    {
        QFETCH(QString, start);
        QFETCH(QString, amount);
        const statutory::TahunPajak before = statutory::tahun(u"2025"_s, u"07230002"_s).value(0);
        db::PajakAwal awal;
        awal.nip = u"07230002"_s;
        awal.tahun = u"2025"_s;
        awal.bulanAwal = 2;
        awal.bruto = 1'000'000;
        awal.pph21 = 50'000;
        awal.npwpSebelumnya = u"019876543210000"_s;
        awal.masaAwalSebelumnya = 1;
        awal.masaAkhirSebelumnya = 9;
        awal.brutoSebelumnya = 54'000'000;
        awal.netoSebelumnya = 50'000'000;
        awal.pph21Sebelumnya = 100'000;
        db::pajakAwal::write(awal);
        const statutory::TahunPajak budi = statutory::tahun(u"2025"_s, u"07230002"_s).value(0);
        QCOMPARE(budi.masaAwal, 10);
        QCOMPARE(budi.gaji, before.gaji + 1'000'000);
        QCOMPARE(budi.pph21Bersih(), before.pph21Bersih() + 50'000);

        const BuktiPotong bukti = buktiPotong::dari(budi, 2025, 1, {}, QDate(2026, 1, 20));
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printBuktiPotong(printer, bukti));
        const QString line = lineStarting(capture.rows(0).join(u'\n'), start);
        QVERIFY2(!line.isEmpty(), qPrintable(start));
        QCOMPARE(words(line).last(), amount);
    }

    // The statements as PDF: the company's withholder data, the employee's numbers and the
    // figures read back from the file; one file for all has a page each, one file each is named
    // by the NIP and holds only its own employee.
    void statementPdfs()
    {
        CompanySettings settings;
        QVERIFY(settings.setValue(CompanySettings::NpwpPemotongKey, u"01.234.567.8-901.000"_s));
        QVERIFY(settings.setValue(CompanySettings::NamaPemotongKey, u"PT. QLV SEJAHTERA"_s));
        QVERIFY(settings.setValue(CompanySettings::PenandatanganPajakKey, u"RINA MARLINA"_s));
        CompanySettings::setCurrent(settings);
        const buktiPotong::Pemotong pemotong = buktiPotong::pemotongDariPengaturan();
        QCOMPARE(pemotong.npwp, u"012345678901000"_s);

        QList<BuktiPotong> statements;
        int urut = 0;
        for (const statutory::TahunPajak& y : statutory::tahun(u"2025"_s)) {
            if (y.masalah().isEmpty())
                statements.append(buktiPotong::dari(y, 2025, ++urut, pemotong, Clock::today()));
        }
        QCOMPARE(statements.size(), 2);

        const QString all = m_folder.filePath(u"semua.pdf"_s);
        QString error;
        QVERIFY2(buktiPotong::tulisSatuFile(all, statements, &error), qPrintable(error));
        const QStringList pages = test::pdfPages(all);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.at(0).contains(u"NOMOR : 1.1-03.25-0000001"_s));
        QVERIFY(pages.at(0).contains(u"NPWP PEMOTONG : 01.234.567.8-901.000"_s));
        QVERIFY(pages.at(0).contains(u"PT. QLV SEJAHTERA"_s));
        QVERIFY(pages.at(0).contains(u"1. NPWP : 01.234.567.8-901.000"_s));
        QVERIFY(pages.at(0).contains(u"2. NIK : 3273014505900001"_s));
        QVERIFY(pages.at(0).contains(u"SITI RAHAYU"_s));
        QVERIFY(pages.at(0).contains(u"MASA PEROLEHAN PENGHASILAN [mm - mm] : 01 - 03"_s));
        QVERIFY(pages.at(0).contains(u"40.093.900"_s));
        QVERIFY(pages.at(0).contains(u"RINA MARLINA"_s));
        QVERIFY(pages.at(1).contains(u"NOMOR : 1.1-12.25-0000002"_s));
        QVERIFY(pages.at(1).contains(u"BUDI SANTOSO"_s));
        QVERIFY(pages.at(1).contains(u"5.003.000"_s));
        // An employee without an NPWP shows a dash, not an empty field.
        QVERIFY(pages.at(1).contains(u"1. NPWP : -"_s));

        const QString folder = m_folder.filePath(u"per-pegawai"_s);
        QVERIFY(QDir().mkpath(folder));
        QStringList written;
        QVERIFY2(buktiPotong::tulisPerPegawai(folder, statements, &written, &error), qPrintable(error));
        QCOMPARE(written,
            (QStringList{QDir(folder).filePath(u"BuktiPotong_1721A1_2025_07230001.pdf"_s),
                QDir(folder).filePath(u"BuktiPotong_1721A1_2025_07230002.pdf"_s)}));
        const QStringList budi = test::pdfPages(written.at(1));
        QCOMPARE(budi.size(), 1);
        QVERIFY(budi.first().contains(u"BUDI SANTOSO"_s));
        QVERIFY(!budi.first().contains(u"SITI RAHAYU"_s));

        QVERIFY(!buktiPotong::tulisSatuFile(m_folder.filePath(u"tidak/ada/semua.pdf"_s), statements, &error));
        QVERIFY(error.contains(u"tidak dapat ditulis"_s));
    }

    // The year's list: a line per employee with the annual figures, the employees without a last
    // month listed with the reason and no annual figures, and a total row.
    void yearWorkbookCells()
    {
        const QString path = m_folder.filePath(u"tahun.xlsx"_s);
        QString error;
        QVERIFY2(statutoryWorkbook::tulisTahun(path, statutory::tahun(u"2025"_s), u"PPh 21 2025"_s, &error),
            qPrintable(error));
        const QList<workbook::Row> sheet = readBack(path);
        QCOMPARE(sheet.size(), 6); // headings, four employees, total
        const workbook::Row& headings = sheet.at(0);
        const auto column = [&headings](const QString& heading) {
            for (int i = 0; i < headings.size(); ++i)
                if (headings.at(i).textValue() == heading)
                    return i;
            return -1;
        };
        const workbook::Row& siti = sheet.at(2);
        QCOMPARE(siti.value(column(u"NIP"_s)), workbook::Cell::text(u"07230001"_s));
        QCOMPARE(siti.value(column(u"NPWP"_s)), workbook::Cell::text(u"012345678901000"_s));
        QCOMPARE(siti.value(column(u"Jumlah Bulan"_s)), workbook::Cell::number(3));
        QCOMPARE(siti.value(column(u"Penghasilan Bruto"_s)), workbook::Cell::number(40093900));
        QCOMPARE(siti.value(column(u"Penghasilan Neto"_s)), workbook::Cell::number(37738900));
        QCOMPARE(siti.value(column(u"PPh 21 Dipotong Bulan Sebelumnya"_s)), workbook::Cell::number(393252));
        QCOMPARE(siti.value(column(u"Pengembalian PPh 21"_s)), workbook::Cell::number(393252));
        QCOMPARE(siti.value(column(u"PPh 21 Dipotong Setahun"_s)), workbook::Cell::number(0));
        const workbook::Row& budi = sheet.at(3);
        QCOMPARE(budi.value(column(u"PKP"_s)), workbook::Cell::number(5003000));
        QCOMPARE(budi.value(column(u"PPh 21 Setahun"_s)), workbook::Cell::number(250150));
        // DEWI has January only: no annual figures, and the reason.
        const workbook::Row& dewi = sheet.at(1);
        QVERIFY(dewi.value(column(u"Penghasilan Bruto"_s)).isEmpty());
        QVERIFY(dewi.value(column(u"Keterangan"_s)).textValue().contains(u"belum dihitung"_s));
        const workbook::Row& total = sheet.at(5);
        QCOMPARE(total.value(column(u"Nama Pegawai"_s)).textValue(), u"TOTAL"_s);
        QCOMPARE(total.value(column(u"Penghasilan Bruto"_s)), workbook::Cell::number(100897900));
        QCOMPARE(total.value(column(u"PPh 21 Dipotong Setahun"_s)), workbook::Cell::number(250150));
    }
};

// The screen: the year and employee lists, the statements saved as one file or one each after
// the employees without a statement are named, and the year's list saved.
class TestStatutoryScreen : public test::ScreenTestCase
{
    Q_OBJECT

private:
    QTemporaryDir m_documents;
    QStringList m_opened;

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(QDate(2026, 1, 20), QTime(9, 0)));
        company();
        m_opened.clear();
        screens::desktop::setDocumentsFolder(m_documents.path());
        screens::desktop::setFileOpener([this](const QString& path) {
            m_opened.append(path);
            return true;
        });
    }
    void cleanup()
    {
        screens::desktop::setDocumentsFolder(QString());
        screens::desktop::setFileOpener({});
        Clock::reset();
        endTest();
    }

    void listsOfTheYear()
    {
        test::ScreenUnderTest s(new TampilBpjsPph21);
        QCOMPARE(s.get<QComboBox>("cmbTahunPajak")->currentText(), u"2025"_s);
        QComboBox* pegawai = s.get<QComboBox>("cmbPegawai");
        QStringList items;
        for (int i = 0; i < pegawai->count(); ++i)
            items.append(pegawai->itemText(i));
        QCOMPARE(items,
            (QStringList{u"SEMUA PEGAWAI"_s, u"00230003 - DEWI LESTARI"_s, u"07230001 - SITI RAHAYU"_s,
                u"07230002 - BUDI SANTOSO"_s, u"07230004 - AGUS"_s}));
        QComboBox* kantor = s.get<QComboBox>("cmbKantor");
        QCOMPARE(kantor->currentText(), SemuaKantor);
        QCOMPARE(kantor->findText(Jakarta), 1);
    }

    void statementsForEveryone()
    {
        const QString path = m_documents.filePath(u"semua.pdf"_s);
        test::ScreenUnderTest s(new TampilBpjsPph21);
        m_dialogs->answer(u"Informasi System"_s, Answer::Yes);
        m_dialogs->answerFile(u"Simpan Bukti Potong"_s, path);
        s.click("cmdBuktiPotong");
        QCOMPARE(m_dialogs->shown.size(), 3);
        const test::ShownBox question = m_dialogs->shown.at(0);
        QCOMPARE(question.icon, Icon::Question);
        QVERIFY(question.text.startsWith(u"Bukti potong 2 pegawai belum dapat dibuat:\n00230003 DEWI LESTARI: "_s));
        QVERIFY(question.text.endsWith(u"Simpan bukti potong 2 pegawai lainnya?"_s));
        QCOMPARE(m_dialogs->shown.at(1).path, m_documents.filePath(u"BuktiPotong_1721A1_2025.pdf"_s));
        verifyLastBox(
            u"Bukti potong berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)), Icon::Information);
        QCOMPARE(m_opened, QStringList{path});
        QCOMPARE(test::pdfPages(path).size(), 2);
    }

    // Every employee paid in the year who gets no statement is named with the reason, however
    // many there are: the clerk must see whom he still has to see to.
    void everyEmployeeLeftOutIsNamed()
    {
        QStringList nips;
        for (int i = 0; i < 12; ++i) {
            const QString nip = u"0823%1"_s.arg(i + 10, 4, 10, QChar(u'0'));
            employee(nip, u"PEGAWAI %1"_s.arg(i + 1), u"KTR001"_s);
            salary(nip, u"Januari"_s, u"2025"_s, Jakarta, {4000000});
            nips.append(nip);
        }
        test::ScreenUnderTest s(new TampilBpjsPph21);
        QCOMPARE(s.get<QComboBox>("cmbPegawai")->currentText(), TampilBpjsPph21::SemuaPegawai);
        m_dialogs->answer(u"Informasi System"_s, Answer::No);
        s.click("cmdBuktiPotong");
        QCOMPARE(m_dialogs->shown.size(), 1);
        const QString question = m_dialogs->shown.first().text;
        QVERIFY2(question.startsWith(u"Bukti potong 14 pegawai belum dapat dibuat:\n"_s), qPrintable(question));
        QVERIFY(question.endsWith(u"Simpan bukti potong 2 pegawai lainnya?"_s));
        QVERIFY(question.contains(u"\n00230003 DEWI LESTARI: Gaji bulan terakhir"_s));
        QVERIFY(question.contains(u"\n07230004 AGUS: Gaji bulan terakhir"_s));
        for (int i = 0; i < nips.size(); ++i) {
            const QString line = u"\n%1 PEGAWAI %2: Status PTKP belum diisi"_s.arg(nips.at(i)).arg(i + 1);
            QVERIFY2(question.contains(line), qPrintable(line));
        }
    }

    // The tax year shown at first: the current one, last year's in January, when its statements
    // are handed out.
    void taxYearShownAtFirst_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::newRow("January") << QDate(2026, 1, 20) << u"2025"_s;
        QTest::newRow("February") << QDate(2026, 2, 2) << u"2026"_s;
        QTest::newRow("December") << QDate(2026, 12, 14) << u"2026"_s;
    }
    void taxYearShownAtFirst()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        Clock::setFixed(QDateTime(today, QTime(9, 0)));
        test::ScreenUnderTest s(new TampilBpjsPph21);
        QCOMPARE(s.get<QComboBox>("cmbTahunPajak")->currentText(), year);
    }

    // One employee's statement keeps the running number it has among the year's.
    void statementOfOneEmployee()
    {
        const QString path = m_documents.filePath(u"budi.pdf"_s);
        test::ScreenUnderTest s(new TampilBpjsPph21);
        s.get<QComboBox>("cmbPegawai")->setEditText(u"07230002 - BUDI SANTOSO"_s);
        m_dialogs->answerFile(u"Simpan Bukti Potong"_s, path);
        s.click("cmdBuktiPotong");
        QCOMPARE(m_dialogs->shown.first().path, m_documents.filePath(u"BuktiPotong_1721A1_2025_07230002.pdf"_s));
        const QStringList pages = test::pdfPages(path);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(u"NOMOR : 1.1-12.25-0000002"_s));
    }

    void statementOfAnEmployeeWithoutOne()
    {
        test::ScreenUnderTest s(new TampilBpjsPph21);
        s.get<QComboBox>("cmbPegawai")->setEditText(u"07230004 - AGUS"_s);
        s.click("cmdBuktiPotong");
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY(m_dialogs->last().text.startsWith(
            u"Bukti potong tidak dapat dibuat:\n07230004 AGUS: Gaji bulan terakhir"_s));
        QCOMPARE(m_dialogs->last().icon, Icon::Warning);
    }

    void statementsOneFileEach()
    {
        const QString folder = m_documents.filePath(u"bukti"_s);
        QVERIFY(QDir().mkpath(folder));
        test::ScreenUnderTest s(new TampilBpjsPph21);
        s.get<QRadioButton>("optPerPegawai")->setChecked(true);
        m_dialogs->answer(u"Informasi System"_s, Answer::Yes);
        m_dialogs->answerFile(u"Pilih Folder Bukti Potong"_s, folder);
        s.click("cmdBuktiPotong");
        verifyLastBox(u"2 bukti potong berhasil disimpan di folder:\n%1"_s.arg(QDir::toNativeSeparators(folder)),
            Icon::Information);
        QCOMPARE(QDir(folder).entryList(QDir::Files),
            (QStringList{u"BuktiPotong_1721A1_2025_07230001.pdf"_s, u"BuktiPotong_1721A1_2025_07230002.pdf"_s}));
    }

    // "Tampilkan" opens the month's report in the preview; ticked "Export ke Excel" saves the
    // month's workbook instead.
    void monthFromTheScreen()
    {
        test::ScreenUnderTest s(new TampilBpjsPph21);
        s.get<QComboBox>("cmbKantor")->setEditText(Bandung);
        s.get<QComboBox>("cmbPeriode")->setEditText(u"Januari"_s);
        s.get<QComboBox>("cmbTahun")->setEditText(u"2025"_s);
        s.click("cmdTampilkan");
        QPointer<ReportPreview> preview;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<ReportPreview*>(window))
                preview = shown;
        QVERIFY(preview);
        QCOMPARE(preview->objectName(), u"PreviewTampilBpjsPph21"_s);
        delete preview.data();

        const QString path = m_documents.filePath(u"bulan.xlsx"_s);
        s.get<QCheckBox>("Check1")->setChecked(true);
        m_dialogs->answerFile(u"Simpan BPJS dan PPh 21 ke Excel"_s, path);
        s.click("cmdTampilkan");
        QCOMPARE(m_dialogs->shown.first().path, m_documents.filePath(u"BPJS_PPh21_CABANG_BANDUNG_Januari_2025.xlsx"_s));
        QCOMPARE(readBack(path).size(), 4); // headings, two salaries, total
        QCOMPARE(m_opened, QStringList{path});
    }

    void yearListSaved()
    {
        const QString path = m_documents.filePath(u"daftar.xlsx"_s);
        test::ScreenUnderTest s(new TampilBpjsPph21);
        m_dialogs->answerFile(u"Simpan Daftar PPh 21 Tahunan"_s, path);
        s.click("cmdDaftarTahunan");
        QCOMPARE(m_dialogs->shown.first().path, m_documents.filePath(u"Daftar_PPh21_2025.xlsx"_s));
        verifyLastBox(u"Daftar PPh 21 tahun 2025 berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)),
            Icon::Information);
        QCOMPARE(readBack(path).size(), 6);
    }
};

PG_TEST(TestStatutoryReports)
PG_TEST(TestStatutoryScreen)
#include "tst_statutoryreports.moc"
