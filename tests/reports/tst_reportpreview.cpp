#include "ReportFixture.h"
#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportRequest.h"
#include "screens/DesktopFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace pg;
using namespace pg::reports;
namespace desktop = pg::screens::desktop;
using namespace pg::test;
using namespace pg::test::reports;
using namespace Qt::StringLiterals;

namespace {

// Salaries of January 2024 for `count` employees of two offices: a report of several pages.
void salaries(int count)
{
    office(u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s);
    office(u"KTR002"_s, u"CABANG BANDUNG"_s);
    for (int i = 1; i <= count; ++i) {
        const QString nip = u"0723%1"_s.arg(i, 4, 10, QLatin1Char('0'));
        const QString kantor = i % 2 ? u"CABANG BANDUNG"_s : u"KANTOR PUSAT JAKARTA"_s;
        employee(nip, u"PEGAWAI %1"_s.arg(i), i % 2 ? u"KTR002"_s : u"KTR001"_s);
        salary(nip, u"Januari"_s, u"2024"_s, kantor, {3000000 + i * 1000});
    }
}

std::unique_ptr<ReportDocument> salaryReport(const QString& periode = u"Januari"_s)
{
    ReportRequest request;
    request.reset();
    request.setReportFile(u"\\Lap Gaji All.rpt"_s);
    request.setSelectionFormula(u"{QGaji.Periode}="_s + Formula::quote(periode) + u" and {QGaji.Tahun}='2024'"_s);
    return request.run();
}

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportPreview : public ScreenTestCase
{
    Q_OBJECT

private:
    QPointer<ReportPreview> m_preview;

    template <typename T = QWidget> T* get(const char* name) const
    {
        T* child = m_preview->findChild<T*>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    void click(const char* name) const { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
    // The page number the view shows, from 1.
    int shownPage() const
    {
        const auto& page = m_preview->pageView()->page();
        return page ? page->number : 0;
    }

    ReportPreview* open(int employees)
    {
        salaries(employees);
        m_preview = ReportPreview::open(u"PreviewUji"_s, u"Laporan Gaji Pegawai"_s, salaryReport());
        if (!QTest::qWaitForWindowExposed(m_preview))
            qWarning("preview not shown");
        return m_preview;
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(QDate(2024, 2, 5), QTime(9, 30)));
    }
    void cleanup()
    {
        delete m_preview;
        Clock::reset();
        endTest();
    }

    // Without a main window the preview is a maximised window of its own.
    void opensMaximisedOnPageOne()
    {
        ReportPreview* preview = open(200);
        QVERIFY(preview->isWindow());
        QVERIFY(preview->isMaximized());
        QCOMPARE(preview->windowTitle(), u"Laporan Gaji Pegawai"_s);
        QVERIFY(preview->pageCount() > 3);
        QCOMPARE(preview->currentPage(), 0);
        QCOMPARE(shownPage(), 1);
        QCOMPARE(get<QLabel>("lblJumlah")->text(), u"dari %1"_s.arg(preview->pageCount()));
        QCOMPARE(preview->pageView()->page()->pageLabel, u"Halaman 1 dari %1"_s.arg(preview->pageCount()));

        // The same name shows the next report in the same window.
        QPointer<ReportPreview> same
            = ReportPreview::open(u"PreviewUji"_s, u"Laporan Lain"_s, salaryReport(u"Februari"_s));
        QCOMPARE(same.data(), preview);
        QCOMPARE(preview->windowTitle(), u"Laporan Lain"_s);
        QCOMPARE(preview->pageCount(), 1);
        QCOMPARE(shownPage(), 1);
    }

    void navigation()
    {
        ReportPreview* preview = open(200);
        const int last = preview->pageCount();
        const auto buttons = [this] {
            QString state;
            for (const char* name : {"cmdPertama", "cmdSebelum", "cmdBerikut", "cmdTerakhir"})
                state += get(name)->isEnabled() ? u'1' : u'0';
            return state;
        };
        QCOMPARE(buttons(), u"0011"_s);

        click("cmdBerikut");
        QCOMPARE(shownPage(), 2);
        QCOMPARE(get<QSpinBox>("txtHalaman")->value(), 2);
        QCOMPARE(buttons(), u"1111"_s);

        click("cmdTerakhir");
        QCOMPARE(shownPage(), last);
        QCOMPARE(buttons(), u"1100"_s);
        QVERIFY(preview->pageView()->page()->lines.constLast().label.startsWith(u"TOTAL"_s));

        click("cmdSebelum");
        QCOMPARE(shownPage(), last - 1);

        // The page keys turn pages; Ctrl+Home goes to the first.
        QTest::keyClick(get<QScrollArea>("scrHalaman"), Qt::Key_PageDown);
        QCOMPARE(shownPage(), last);
        QTest::keyClick(get<QScrollArea>("scrHalaman"), Qt::Key_PageDown);
        QCOMPARE(shownPage(), last);
        QTest::keyClick(get<QScrollArea>("scrHalaman"), Qt::Key_PageUp);
        QCOMPARE(shownPage(), last - 1);
        QTest::keyClick(get<QScrollArea>("scrHalaman"), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(shownPage(), 1);
        QCOMPARE(buttons(), u"0011"_s);

        // A page number typed and confirmed; one beyond the last is not taken.
        auto* number = get<QSpinBox>("txtHalaman");
        number->selectAll();
        QTest::keyClicks(number, u"3"_s);
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(shownPage(), 3);
        number->selectAll();
        QTest::keyClicks(number, QString::number(last + 4));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(shownPage(), 3);
        QCOMPARE(number->value(), 3);
        click("cmdTerakhir");

        // The page shown is the document's page of that number.
        const ReportPage page = preview->document()->page(last - 1);
        QCOMPARE(preview->pageView()->page()->lines.size(), page.lines.size());
        QCOMPARE(preview->pageView()->page()->lines.constFirst().cells, page.lines.constFirst().cells);
    }

    void zoom()
    {
        ReportPreview* preview = open(10);
        const ReportPageView* view = preview->pageView();
        const QWidget* viewport = get<QScrollArea>("scrHalaman")->viewport();
        // Fitted to the width at first.
        QCOMPARE(preview->zoom(), ReportPreview::FitWidth);
        QCOMPARE(view->width(), viewport->width());

        auto* list = get<QComboBox>("cmbZoom");
        list->setCurrentIndex(list->findText(u"100%"_s));
        emit list->activated(list->currentIndex());
        QCOMPARE(preview->zoom(), 100);
        QVERIFY(qAbs(view->scale() - preview->logicalDpiX() / 72.0) < 1e-9);
        const int actual = view->width();

        preview->setZoom(200);
        QCOMPARE(list->currentText(), u"200%"_s);
        QVERIFY(qAbs(view->width() - 2 * actual) <= 2 * ReportPageView::Margin + 2);

        preview->setZoom(ReportPreview::FitPage);
        QVERIFY(view->width() <= viewport->width());
        QVERIFY(view->height() <= viewport->height());
        QVERIFY(view->width() == viewport->width() || view->height() == viewport->height());
    }

    // The printer dialog's choice of pages goes to the printer; here a PDF file stands in.
    void printChosenPages()
    {
        ReportPreview* preview = open(200);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"cetak.pdf"_s);
        m_dialogs->answerPrinter(true, [path](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(2, 3);
        });
        click("cmdCetak");
        QCOMPARE(m_dialogs->last().kind, ShownBox::Printer);
        const QString text = pdfText(path);
        QCOMPARE(text.count(u'\f'), 2);
        QVERIFY(text.contains(u"Halaman 2 dari %1"_s.arg(preview->pageCount())));
        QVERIFY(text.contains(u"Halaman 3 dari %1"_s.arg(preview->pageCount())));
        QVERIFY(!text.contains(u"Halaman 1 dari"_s));
    }

    void printCancelled()
    {
        open(10);
        m_dialogs->answerPrinter(false);
        click("cmdCetak");
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().kind, ShownBox::Printer);
    }

    // The dialog starts in the documents folder, then in the folder last saved to, also in the
    // next run of the program; the file written is confirmed.
    void savePdf()
    {
        ReportPreview* preview = open(200);
        QTemporaryDir documents;
        QTemporaryDir dir;
        desktop::setDocumentsFolder(documents.path());
        const auto restore = qScopeGuard([] { desktop::setDocumentsFolder(QString()); });
        // The name typed without its extension gets one.
        m_dialogs->answerFile(u"Simpan Laporan sebagai PDF"_s, dir.filePath(u"gaji-januari"_s));
        click("cmdPdf");
        QCOMPARE(m_dialogs->shown.first().path, QDir(documents.path()).filePath(u"Laporan Gaji Pegawai.pdf"_s));
        const QString written = dir.filePath(u"gaji-januari.pdf"_s);
        const QString text = pdfText(written);
        QCOMPARE(text.count(u'\f'), preview->pageCount());
        QVERIFY(text.contains(u"LAPORAN GAJI PEGAWAI"_s));
        QVERIFY(text.contains(u"07230200"_s));
        QCOMPARE(m_dialogs->shown.size(), 2);
        verifyLastBox(u"Laporan berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(written)), Icon::Information);

        // Cancelled: nothing written, nothing said; the dialog started where the last file went.
        m_dialogs->answerFile(u"Simpan Laporan sebagai PDF"_s, QString());
        click("cmdPdf");
        QCOMPARE(m_dialogs->shown.size(), 3);
        QCOMPARE(m_dialogs->last().path, QDir(dir.path()).filePath(u"Laporan Gaji Pegawai.pdf"_s));
    }

    void savePdfFailure()
    {
        open(10);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tidak-ada/laporan.pdf"_s);
        m_dialogs->answerFile(u"Simpan Laporan sebagai PDF"_s, path);
        click("cmdPdf");
        verifyLastBox(u"File PDF \"laporan.pdf\" tidak dapat ditulis."_s, Icon::Critical);
        QVERIFY(!QFile::exists(path));
    }

    void closes()
    {
        open(10);
        click("cmdTutup");
        QTRY_VERIFY(!m_preview);
    }
};

PG_TEST(TestReportPreview)
#include "tst_reportpreview.moc"
