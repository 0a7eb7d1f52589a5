#include "ReportFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Sql.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "reports/TampilGaji.h"
#include "reports/TampilMutPegawai.h"
#include "reports/TampilPegawai.h"
#include "reports/TampilPinjaman.h"
#include "reports/TampilTHR.h"
#include "reports/engine/ReportDocument.h"
#include "screens/DesktopFiles.h"
#include "workbook/WorkbookReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pg;
using namespace pg::reports;
namespace desktop = pg::screens::desktop;
using namespace pg::test;
using namespace pg::test::reports;
using namespace Qt::StringLiterals;

using MakeScreen = std::function<QWidget*()>;
Q_DECLARE_METATYPE(MakeScreen)

namespace {

const QString Bandung = u"CABANG BANDUNG"_s;
const QString Jakarta = u"KANTOR PUSAT JAKARTA"_s;

void company()
{
    office(u"KTR001"_s, Jakarta);
    office(u"KTR002"_s, Bandung);
    employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR001"_s, u"Kontrak"_s);
    employee(u"08230003"_s, u"DEWI LESTARI"_s, u"KTR002"_s);
    transfer(u"07230001"_s, u"02-01-2019"_s, Jakarta);
    salary(u"07230001"_s, u"Januari"_s, u"2024"_s, Bandung, {3200000, 500000});
    salary(u"08230003"_s, u"Januari"_s, u"2024"_s, Bandung, {2800000});
    salary(u"07230002"_s, u"Januari"_s, u"2024"_s, Jakarta, {5500000});
    allowance(u"07230002"_s, u"BUDI SANTOSO"_s, Jakarta, 5500000, 5500000, u"Maret"_s, u"2024"_s, 60);
    loan(u"PJM-0001"_s, u"07230001"_s, u"Januari"_s, u"2024"_s, 1000000, 4, 750000);
}

QStringList itemsOf(QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

ReportPreview* previewNamed(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreview*>(window); preview && preview->objectName() == name)
            return preview;
    return nullptr;
}

void closePreviews()
{
    // Deleting a preview deletes its own top-level pop-ups: collect first.
    QList<QPointer<ReportPreview>> previews;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreview*>(window))
            previews.append(preview);
    for (const QPointer<ReportPreview>& preview : previews)
        delete preview.data();
}

} // namespace

class TestReportScreens : public ScreenTestCase
{
    Q_OBJECT

private:
    QTemporaryDir m_documents;
    QStringList m_opened;
    bool m_openWorks = true;

    void setText(const ScreenUnderTest& s, const char* name, const QString& text)
    {
        s.get<QComboBox>(name)->setEditText(text);
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(QDate(2024, 2, 5), QTime(9, 30)));
        company();
        m_opened.clear();
        m_openWorks = true;
        desktop::setDocumentsFolder(m_documents.filePath(u"Dokumen"_s));
        desktop::setFileOpener([this](const QString& path) {
            m_opened.append(path);
            return m_openWorks;
        });
    }
    void cleanup()
    {
        closePreviews();
        desktop::setDocumentsFolder(QString());
        desktop::setFileOpener({});
        QDir(m_documents.filePath(u"Dokumen"_s)).removeRecursively();
        Clock::reset();
        endTest();
    }

    void load_data()
    {
        QTest::addColumn<MakeScreen>("create");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("offices");
        QTest::newRow("TampilPegawai") << MakeScreen([] { return new TampilPegawai; }) << u"TampilPegawai"_s
                                       << u"Laporan Data Pegawai"_s << QStringList{Bandung, Jakarta};
        // An office once for each of its transferred employees.
        QTest::newRow("TampilMutPegawai") << MakeScreen([] { return new TampilMutPegawai; }) << u"TampilMutPegawai"_s
                                          << u"Laporan Data Mutasi Pegawai"_s << QStringList{Bandung};
        QTest::newRow("TampilGaji") << MakeScreen([] { return new TampilGaji; }) << u"TampilGaji"_s
                                    << u"Laporan Gaji Pegawai"_s << QStringList{Bandung, Jakarta};
        QTest::newRow("TampilTHR") << MakeScreen([] { return new TampilTHR; }) << u"TampilTHR"_s
                                   << u"Laporan THR Pegawai"_s << QStringList{Jakarta};
        QTest::newRow("TampilPinjaman") << MakeScreen([] { return new TampilPinjaman(db::JenisPinjaman::Pinjaman); })
                                        << u"TampilPinjaman"_s << u"Laporan Pinjaman / Kasbon"_s
                                        << QStringList{Bandung, Jakarta};
        QTest::newRow("TampilKendaraan") << MakeScreen([] { return new TampilPinjaman(db::JenisPinjaman::Kendaraan); })
                                         << u"TampilKendaraan"_s << u"Laporan Pinjaman Kendaraan"_s
                                         << QStringList{Bandung, Jakarta};
    }
    // Caption, office list and "SEMUA KANTOR", which is no entry of the list.
    void load()
    {
        QFETCH(MakeScreen, create);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QStringList, offices);
        ScreenUnderTest s(create());
        QCOMPARE(s.widget()->objectName(), form);
        QCOMPARE(s.widget()->windowTitle(), caption);
        QCOMPARE(s.text("cmbKantor"), u"SEMUA KANTOR"_s);
        QCOMPARE(itemsOf(s.get<QComboBox>("cmbKantor")), offices);
        QCOMPARE(s.text("cmdTampilkan"), u"&Tampilkan"_s);
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    void periodLists()
    {
        const QStringList months{u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s,
            u"Agustus"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s};
        const QStringList years{u"2022"_s, u"2023"_s, u"2024"_s};
        for (QWidget* screen : {static_cast<QWidget*>(new TampilGaji), static_cast<QWidget*>(new TampilTHR)}) {
            ScreenUnderTest s(screen);
            QCOMPARE(s.text("cmbPeriode"), u"Februari"_s);
            QCOMPARE(itemsOf(s.get<QComboBox>("cmbPeriode")), months);
            QCOMPARE(s.text("cmbTahun"), u"2024"_s);
            QCOMPARE(itemsOf(s.get<QComboBox>("cmbTahun")), years);
        }
        ScreenUnderTest gaji(new TampilGaji);
        QCOMPARE(gaji.get<QCheckBox>("Check1")->text(), u"Export ke Excel"_s);
        QVERIFY(!gaji.get<QCheckBox>("Check1")->isChecked());

        ScreenUnderTest pinjaman(new TampilPinjaman(db::JenisPinjaman::Pinjaman));
        QCOMPARE(pinjaman.get<QLabel>("Label4")->text(), u"Pinjaman / Kasbon :"_s);
        QCOMPARE(pinjaman.text("cmbKriteria"), u"Pilih"_s);
        QCOMPARE(itemsOf(pinjaman.get<QComboBox>("cmbKriteria")),
            (QStringList{u"POTONGAN PINJAMAN"_s, u"PINJAMAN"_s, u"KASBON"_s}));
        QCOMPARE(pinjaman.text("cmbPeriode"), u"SEMUA"_s);
        QCOMPARE(itemsOf(pinjaman.get<QComboBox>("cmbPeriode")), QStringList{u"SEMUA"_s} + months);
        QCOMPARE(pinjaman.text("cmbTahun"), u"SEMUA"_s);
        QCOMPARE(itemsOf(pinjaman.get<QComboBox>("cmbTahun")), QStringList{u"SEMUA"_s} + years);

        ScreenUnderTest kendaraan(new TampilPinjaman(db::JenisPinjaman::Kendaraan));
        QCOMPARE(kendaraan.get<QLabel>("Label4")->text(), u"Pinjaman Kendaraan :"_s);
        QCOMPARE(
            itemsOf(kendaraan.get<QComboBox>("cmbKriteria")), (QStringList{u"POTONGAN KENDARAAN"_s, u"KENDARAAN"_s}));

        ScreenUnderTest pegawai(new TampilPegawai);
        QCOMPARE(pegawai.text("cmbStatus"), u"SEMUA STATUS"_s);
        QCOMPARE(itemsOf(pegawai.get<QComboBox>("cmbStatus")),
            (QStringList{u"SEMUA STATUS"_s, u"Training"_s, u"Kontrak"_s, u"Tetap"_s, u"Freelance"_s, u"Keluar"_s}));
    }

    // The month and year show today's period until the clerk picks or types one; the loan
    // reports open on every period ("SEMUA"), which today does not move, and their year list
    // gains a new year when the clerk opens it.
    void periodFollowsTodayUntilChosen_data()
    {
        QTest::addColumn<MakeScreen>("create");
        QTest::addColumn<bool>("follows");
        QTest::newRow("TampilGaji") << MakeScreen([] { return new TampilGaji; }) << true;
        QTest::newRow("TampilTHR") << MakeScreen([] { return new TampilTHR; }) << true;
        QTest::newRow("TampilPinjaman") << MakeScreen([] { return new TampilPinjaman(db::JenisPinjaman::Pinjaman); })
                                        << false;
        QTest::newRow("TampilKendaraan") << MakeScreen([] { return new TampilPinjaman(db::JenisPinjaman::Kendaraan); })
                                         << false;
    }
    void periodFollowsTodayUntilChosen()
    {
        QFETCH(MakeScreen, create);
        QFETCH(bool, follows);
        ScreenUnderTest s(create());
        auto* tahun = s.get<QComboBox>("cmbTahun");
        QCOMPARE(s.text("cmbPeriode"), follows ? u"Februari"_s : u"SEMUA"_s);
        QCOMPARE(s.text("cmbTahun"), follows ? u"2024"_s : u"SEMUA"_s);

        // Left open into the new year.
        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(0, 5)));
        if (follows) {
            QTRY_COMPARE(s.text("cmbTahun"), u"2025"_s);
            QCOMPARE(s.text("cmbPeriode"), u"Januari"_s);
            QVERIFY(itemsOf(tahun).contains(u"2025"_s));
        } else {
            QTest::qWait(250);
            QCOMPARE(s.text("cmbPeriode"), u"SEMUA"_s);
            QCOMPARE(s.text("cmbTahun"), u"SEMUA"_s);
            QTest::mouseClick(tahun->lineEdit(), Qt::LeftButton);
            QVERIFY(itemsOf(tahun).contains(u"2025"_s));
            QCOMPARE(s.text("cmbTahun"), u"SEMUA"_s);
        }

        // A year typed by the clerk, one the list does not hold, stays as the days go by.
        tahun->lineEdit()->selectAll();
        s.type("cmbTahun", u"2019"_s);
        QCOMPARE(s.text("cmbTahun"), u"2019"_s);
        const QString periode = s.text("cmbPeriode");
        Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
        QTest::qWait(250);
        QCOMPARE(s.text("cmbTahun"), u"2019"_s);
        QCOMPARE(s.text("cmbPeriode"), periode);
    }

    // Enter goes from box to box, each arriving with its text selected for the type-ahead.
    void keysOnTheSalaryScreen()
    {
        ScreenUnderTest s(new TampilGaji);
        QVERIFY(s.get("cmbKantor")->hasFocus());
        s.type("cmbKantor", u"k"_s);
        QCOMPARE(s.text("cmbKantor"), Jakarta);
        s.enter("cmbKantor");
        QVERIFY(s.get("cmbPeriode")->hasFocus());
        s.type("cmbPeriode", u"ja"_s);
        QVERIFY(s.text("cmbPeriode").compare(u"Januari"_s, Qt::CaseInsensitive) == 0);
        s.enter("cmbPeriode");
        QVERIFY(s.get("cmbTahun")->hasFocus());
        // Years outside the list can be typed; letters are upper-cased.
        s.type("cmbTahun", u"2019x"_s);
        QCOMPARE(s.text("cmbTahun"), u"2019X"_s);
        s.get<QComboBox>("cmbTahun")->setEditText(QString());
        s.enter("cmbTahun");
        QVERIFY(s.get("cmbTahun")->hasFocus());
        s.type("cmbTahun", u"2024"_s);
        s.enter("cmbTahun");
        QVERIFY(s.button("cmdTampilkan")->hasFocus());
        // The month as the list spells it, whatever the type-ahead left in the box.
        s.click("cmdTampilkan");
        ReportPreview* preview = previewNamed(u"PreviewTampilGaji"_s);
        QVERIFY(preview);
        QCOMPARE(
            preview->pageView()->page()->filter, u"Kantor: KANTOR PUSAT JAKARTA   Periode: Januari   Tahun: 2024"_s);
    }

    // A choice from a list moves on as Enter does.
    void choosingMovesOn()
    {
        ScreenUnderTest s(new TampilPinjaman(db::JenisPinjaman::Pinjaman));
        auto* kriteria = s.get<QComboBox>("cmbKriteria");
        kriteria->setCurrentIndex(1);
        emit kriteria->activated(1);
        QVERIFY(s.get("cmbKantor")->hasFocus());
        auto* kantor = s.get<QComboBox>("cmbKantor");
        kantor->setCurrentIndex(0);
        emit kantor->activated(0);
        QVERIFY(s.get("cmbPeriode")->hasFocus());
        s.type("cmbPeriode", u"semua"_s);
        QCOMPARE(s.text("cmbPeriode"), u"SEMUA"_s);
        s.enter("cmbPeriode");
        QVERIFY(s.get("cmbTahun")->hasFocus());
        s.type("cmbTahun", u"semua"_s);
        QCOMPARE(s.text("cmbTahun"), u"SEMUA"_s);
        s.enter("cmbTahun");
        QVERIFY(s.button("cmdTampilkan")->hasFocus());
        s.click("cmdTampilkan");
        ReportPreview* preview = previewNamed(u"PreviewTampilPinjaman"_s);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), u"Laporan Pinjaman / Kasbon"_s);
        QCOMPARE(preview->document()->rowCount(), 1);
    }

    void reportInThePreview()
    {
        ScreenUnderTest s(new TampilGaji);
        setText(s, "cmbKantor", Bandung);
        setText(s, "cmbPeriode", u"Januari"_s);
        s.click("cmdTampilkan");
        ReportPreview* preview = previewNamed(u"PreviewTampilGaji"_s);
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), u"Laporan Gaji Pegawai"_s);
        QCOMPARE(preview->document()->rowCount(), 2);
        QCOMPARE(preview->pageView()->page()->filter, u"Kantor: CABANG BANDUNG   Periode: Januari   Tahun: 2024"_s);
        QVERIFY(s.isOpen());
        QVERIFY(m_dialogs->shown.isEmpty());

        // The next request shows in the same preview.
        setText(s, "cmbKantor", u"SEMUA KANTOR"_s);
        s.click("cmdTampilkan");
        QCOMPARE(previewNamed(u"PreviewTampilGaji"_s), preview);
        QCOMPARE(preview->document()->rowCount(), 3);
    }

    void nothingFound_data()
    {
        QTest::addColumn<MakeScreen>("create");
        QTest::addColumn<QString>("kantor");
        QTest::newRow("TampilPegawai") << MakeScreen([] { return new TampilPegawai; }) << u"CABANG MEDAN"_s;
        QTest::newRow("TampilMutPegawai") << MakeScreen([] { return new TampilMutPegawai; }) << Jakarta;
        QTest::newRow("TampilGaji") << MakeScreen([] { return new TampilGaji; }) << u"SEMUA KANTOR"_s;
        QTest::newRow("TampilTHR") << MakeScreen([] { return new TampilTHR; }) << u"SEMUA KANTOR"_s;
    }
    void nothingFound()
    {
        QFETCH(MakeScreen, create);
        QFETCH(QString, kantor);
        ScreenUnderTest s(create());
        setText(s, "cmbKantor", kantor);
        s.click("cmdTampilkan");
        verifyLastBox(u"Data tidak ditemukan."_s, Icon::Critical);
        QCOMPARE(previewNamed(u"Preview"_s + s.widget()->objectName()), nullptr);
    }

    void loansNothingFound()
    {
        ScreenUnderTest s(new TampilPinjaman(db::JenisPinjaman::Kendaraan));
        setText(s, "cmbKriteria", u"KENDARAAN"_s);
        s.click("cmdTampilkan");
        verifyLastBox(u"Data tidak ditemukan."_s, Icon::Critical);
    }

    // An empty month or year, a criterion not offered, one of month and year alone: nothing.
    void clickDoesNothing()
    {
        ScreenUnderTest gaji(new TampilGaji);
        setText(gaji, "cmbTahun", QString());
        gaji.click("cmdTampilkan");
        gaji.get<QCheckBox>("Check1")->setChecked(true);
        gaji.click("cmdTampilkan");

        ScreenUnderTest pinjaman(new TampilPinjaman(db::JenisPinjaman::Pinjaman));
        pinjaman.click("cmdTampilkan");
        setText(pinjaman, "cmbKriteria", u"PINJAMAN"_s);
        setText(pinjaman, "cmbPeriode", u"Januari"_s);
        pinjaman.click("cmdTampilkan");

        QVERIFY(m_dialogs->shown.isEmpty());
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(previewNamed(u"PreviewTampilGaji"_s), nullptr);
        QCOMPARE(previewNamed(u"PreviewTampilPinjaman"_s), nullptr);
    }

    // Ticked "Export ke Excel": a save dialog proposing a new workbook in the documents folder,
    // the file confirmed where it went, then opened when the desktop can; without a program for
    // workbooks nothing more is said. The next export proposes a name not taken, in the folder
    // last saved to.
    void exportSavesWhereChosen_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("nips");
        QTest::addColumn<bool>("openWorks");
        QTest::newRow("one office") << Bandung << u"Gaji CABANG BANDUNG Januari 2024"_s
                                    << QStringList{u"07230001"_s, u"08230003"_s} << true;
        QTest::newRow("all offices") << u"SEMUA KANTOR"_s << u"Gaji SEMUA KANTOR Januari 2024"_s
                                     << QStringList{u"07230001"_s, u"08230003"_s, u"07230002"_s} << true;
        QTest::newRow("no spreadsheet program")
            << Bandung << u"Gaji CABANG BANDUNG Januari 2024"_s << QStringList{u"07230001"_s, u"08230003"_s} << false;
    }
    void exportSavesWhereChosen()
    {
        QFETCH(QString, kantor);
        QFETCH(QString, name);
        QFETCH(QStringList, nips);
        QFETCH(bool, openWorks);
        m_openWorks = openWorks;
        QTemporaryDir chosen;
        const QString path = QDir(chosen.path()).filePath(name + u".xlsx"_s);
        ScreenUnderTest s(new TampilGaji);
        setText(s, "cmbKantor", kantor);
        setText(s, "cmbPeriode", u"Januari"_s);
        s.get<QCheckBox>("Check1")->setChecked(true);
        m_dialogs->answerFile(u"Simpan Gaji ke Excel"_s, path);
        s.click("cmdTampilkan");
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown.first().kind, ShownBox::SaveFile);
        QCOMPARE(m_dialogs->shown.first().path, QDir(desktop::documentsFolder()).filePath(name + u".xlsx"_s));
        verifyLastBox(u"File gaji berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)), Icon::Information);
        QCOMPARE(m_opened, QStringList{path});
        QCOMPARE(previewNamed(u"PreviewTampilGaji"_s), nullptr);

        workbook::WorkbookReader reader;
        QVERIFY(reader.open(path));
        QStringList found;
        workbook::Row row;
        while (reader.next(row))
            found.append(workbook::cellAt(row, 1).textValue());
        QCOMPARE(found, nips + QStringList{QString()}); // the total row has no NIP

        // Again: the folder of the last file, a name no file there has; cancelled writes nothing.
        m_dialogs->answerFile(u"Simpan Gaji ke Excel"_s, QString());
        s.click("cmdTampilkan");
        QCOMPARE(m_dialogs->shown.size(), 3);
        QCOMPARE(m_dialogs->last().kind, ShownBox::SaveFile);
        QCOMPARE(m_dialogs->last().path, QDir(chosen.path()).filePath(name + u" (2).xlsx"_s));
        QCOMPARE(QDir(chosen.path()).entryList(QDir::Files), QStringList{name + u".xlsx"_s});
        QCOMPARE(m_opened.size(), 1);
    }

    void exportNothingFound()
    {
        ScreenUnderTest s(new TampilGaji);
        setText(s, "cmbKantor", Jakarta);
        setText(s, "cmbPeriode", u"Februari"_s);
        s.get<QCheckBox>("Check1")->setChecked(true);
        s.click("cmdTampilkan");
        verifyLastBox(u"Data tidak ditemukan"_s, Icon::Information);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QDir(desktop::documentsFolder()).exists()
            || QDir(desktop::documentsFolder()).entryList(QDir::Files).isEmpty());
    }

    void closes()
    {
        ScreenUnderTest s(new TampilTHR);
        s.click("cmdTutup");
        QTRY_VERIFY(!s.isOpen());
    }
};

PG_TEST(TestReportScreens)
#include "tst_reportscreens.moc"
