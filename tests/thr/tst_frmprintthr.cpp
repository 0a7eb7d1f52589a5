/*
 * Tests the screen that lists and prints one office's allowances for the year and loads a single
 * slip by NIP. Each test starts from a fresh database that company() fills with three offices,
 * five employees and their allowances, and the clock is fixed on 5 April 2024. A test picks an
 * office or types a NIP, scripts the answers to the boxes the screen will show through m_dialogs
 * before the click that shows them, and then reads the list, the labels, the buttons or the PDF
 * pages that a print run writes into m_out. runBy drives the print runs through the SlipRun child
 * of the screen and waits for its finished signal.
 */
#include "PdfText.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Thr.h"
#include "payroll/ThrPosting.h"
#include "screens/SlipRun.h"
#include "thr/FrmPrintTHR.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;
using Outcome = screens::SlipRun::Outcome;

namespace {

// Title of every information and question box the screen shows; verifyLastBox compares it.
const QString Info = u"Informasi System"_s;
// The question asked when a listing starts: Yes lists the whole office (listWholeOffice), No goes
// on to the search by NIP (listsSingleEmployees).
const QString Masal = u"Apakah akan mencetak masal ???"_s;
// Text of the NIP input box; the scripted input answers are given for this prompt.
const QString Prompt = u"Masukkan NIP yang akan di cari.."_s;
// The period shown is April and the year 2024, and every printed slip carries 05 April 2024.
const QDate Today(2024, 4, 5);
const QString Bandung = u"CABANG BANDUNG"_s;
const QString Bogor = u"CABANG BOGOR"_s;
const QString Pusat = u"KANTOR PUSAT"_s;

// NIPs ascend in the order the list sorts its rows.
const QString Siti = u"07200001"_s;
const QString Budi = u"07200002"_s;
const QString Rina = u"07200003"_s;
const QString Agus = u"07200004"_s; // Bandung, allowance of last year only
const QString Joko = u"07200005"_s; // Bogor

// The combo box offers these three offices. Pusat gets no allowance, so listing it finds nothing.
void organisation()
{
    db::kantor::insert({u"KTR001"_s, Bandung, u"JL. ASIA AFRIKA 1"_s});
    db::kantor::insert({u"KTR002"_s, Bogor, u"JL. PAJAJARAN 2"_s});
    db::kantor::insert({u"KTR003"_s, Pusat, u"JL. SUDIRMAN 3"_s});
}

// Every employee is placed at KTR001 (Bandung). The office an allowance is listed under comes from
// the office text in the allowance row, so the Bogor employee is not found in Bandung.
void employee(const QString& nip, const QString& nama)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = nama;
    row.tglLahir = QDate(1990, 5, 1);
    row.tglKerja = QDate(2020, 7, 1);
    row.idKantor = u"KTR001"_s;
    db::pegawai::table().insert(row);
}

// Month April and base 3.000.000 are the same for every row; kantor, thr and lama (months worked)
// vary, and tahun only for the 2023 row.
db::Thr allowance(const QString& nip, const QString& nama, const QString& kantor, qint64 thr, int lama,
    const QString& tahun = u"2024"_s)
{
    return {nip, nama, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, kantor, 3000000, thr, u"April"_s, tahun, lama};
}

// An allowance saved as the THR screen and the import save it, through the THR posting.
void saveAllowance(const db::Thr& row)
{
    // Goes through the posting as the screens do, not straight into the table; the check fails the
    // test when the posting refuses.
    QVERIFY(payroll::newThr(row, row.thr, PostingStep::Write).ok());
}

void company()
{
    organisation();
    for (const auto& [nip, nama] :
        {std::pair{Siti, u"SITI AMINAH"_s}, std::pair{Budi, u"BUDI SANTOSO"_s}, std::pair{Rina, u"RINA MARLINA"_s},
            std::pair{Agus, u"AGUS SETIAWAN"_s}, std::pair{Joko, u"JOKO WIDODO"_s}})
        employee(nip, nama);
    // Rina's allowance is saved before Siti's, yet the list shows Siti first, which shows the sort
    // by NIP.
    saveAllowance(allowance(Rina, u"RINA MARLINA"_s, Bandung, 750000, 3));
    // 45 months: the whole base 3.000.000.
    saveAllowance(allowance(Siti, u"SITI AMINAH"_s, Bandung, 3000000, 45));
    // An allowance of 0, as older data holds it: the posting writes none.
    db::thr::table().insert(allowance(Budi, u"BUDI SANTOSO"_s, Bandung, 0, 0));
    // Of 2023 only: not listed for 2024, and reported as not processed when its slip is loaded.
    saveAllowance(allowance(Agus, u"AGUS SETIAWAN"_s, Bandung, 2500000, 30, u"2023"_s));
    // Filed under Bogor: listed only there, and placeOfSigningFromTheSettings prints it as the one
    // Bogor page.
    saveAllowance(allowance(Joko, u"JOKO WIDODO"_s, Bogor, 1000000, 4));
}

void pick(const ScreenUnderTest& s, const QString& office)
{
    // Matched by the text shown, so an office renamed in organisation() fails here with its name.
    auto* list = s.get<QComboBox>("cmbKantor");
    const int index = list->findText(office);
    QVERIFY2(index >= 0, qPrintable(office));
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which QComboBox sends only for a user's
    // choice; the screen reacts to activated, so the test sends it as a click would.
    Q_EMIT list->activated(index);
}

QAbstractItemModel* model(const ScreenUnderTest& s)
{
    // The list's model; rows() reads its cells and the header checks read its headerData.
    return s.get<QTreeView>("ListView1")->model();
}

// The list as it shows: each row's cells joined by "|".
QStringList rows(const ScreenUnderTest& s)
{
    // Columns are NIP, name, position, months, base and allowance; Rina's row reads 07200003|RINA
    // MARLINA|KASIR|3|3.000.000|750.000.
    QStringList result;
    QAbstractItemModel* list = model(s);
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->index(r, c).data().toString();
        result << cells.join(u'|');
    }
    return result;
}

screens::SlipRun* runOf(const ScreenUnderTest& s)
{
    // Looked up again on every call: the run is a child object of the screen's widget.
    return s.widget()->findChild<screens::SlipRun*>();
}

std::optional<Outcome> runBy(const ScreenUnderTest& s, const char* button)
{
    // The spy is made before the click, so a run that already finishes inside the click is still
    // caught.
    QSignalSpy finished(runOf(s), &screens::SlipRun::finished);
    s.click(button);
    // Neither running nor finished: the click started no run, as when the printer dialog is
    // cancelled, and the caller gets nullopt.
    if (!runOf(s)->isRunning() && finished.isEmpty())
        return std::nullopt;
    // Otherwise waits up to 60 seconds for the end; a run still going after that also gives
    // nullopt.
    if (finished.isEmpty() && !finished.wait(60000))
        return std::nullopt;
    // The first argument of the first finished signal is the run's Outcome.
    return finished.first().first().value<Outcome>();
}

QString label(const ScreenUnderTest& s, const char* name)
{
    return s.get<QLabel>(name)->text();
}

} // namespace

class TestFrmPrintThr : public ScreenTestCase
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the PDFs of every test land in one directory; each test
    // writes a file or folder name of its own there.
    QTemporaryDir m_out;

    // Leaves the screen with the whole office listed. Mulai must be enabled once an office is
    // picked, and the Masal answer is scripted before the click that asks it.
    void listWholeOffice(const ScreenUnderTest& s, const QString& office)
    {
        pick(s, office);
        QVERIFY(s.enabled("cmdMulai"));
        m_dialogs->answer(Masal, Answer::Yes);
        s.click("cmdMulai");
    }

private Q_SLOTS:
    void init()
    {
        // startTest comes first, giving the fresh data that company() then fills; the clock is
        // fixed before any screen reads today.
        startTest();
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        company();
    }
    void cleanup()
    {
        // The clock is freed before endTest, so no later test inherits the fixed time.
        Clock::reset();
        endTest();
    }

    void opensIdle()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        QCOMPARE(s.widget()->windowTitle(), u"Proses - Print THR Pegawai"_s);
        // One item per office seeded, Bandung first.
        QCOMPARE(s.get<QComboBox>("cmbKantor")->count(), 3);
        QCOMPARE(s.get<QComboBox>("cmbKantor")->itemText(0), Bandung);
        QCOMPARE(s.text("txtPeriode"), u"April"_s);
        QCOMPARE(s.text("txtTahun"), u"2024"_s);
        // Today as dd-MM-yyyy.
        QCOMPARE(label(s, "lblDate"), u"05-04-2024"_s);
        // Nothing can be listed, printed or edited until an office is picked or a slip is loaded.
        for (const char* off : {"cmdMulai", "cmdPrint", "cmdPdf", "txtNIP", "txtGajiPokok"})
            QVERIFY2(!s.enabled(off), off);
        QVERIFY(s.get("cmbKantor")->hasFocus());
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
        // Headers are compared with their padding as shown.
        QCOMPARE(model(s)->headerData(1, Qt::Horizontal).toString(), u"              Nama Pegawai"_s);
        QCOMPARE(model(s)->headerData(5, Qt::Horizontal).toString(), u"Jumlah THR  "_s);
    }

    // The whole office: this year's allowances, by NIP.
    void listsTheWholeOffice()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Bandung);
        verifyLastBox(Masal, Icon::Question, Info, Buttons::YesNo);
        // Budi's 0 row is listed although the posting would not have written it; the 2023 row and
        // the Bogor row are not.
        QCOMPARE(rows(s),
            (QStringList{u"07200001|SITI AMINAH|KASIR|45|3.000.000|3.000.000"_s,
                u"07200002|BUDI SANTOSO|KASIR|0|3.000.000|0"_s, u"07200003|RINA MARLINA|KASIR|3|3.000.000|750.000"_s}));
        // One listing per pick: Mulai stays off until an office is chosen again.
        QVERIFY(s.enabled("cmdPrint"));
        QVERIFY(!s.enabled("cmdMulai"));
    }

    // Choosing the office again drops the list built, and the count of slips with it, as on the
    // salary slip screen.
    void choosingTheOfficeAgainDropsTheList()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Bandung);
        // One slip per listed row.
        QCOMPARE(label(s, "lblJumlahSlip"), u"3 slip"_s);
        pick(s, Bandung);
        QCOMPARE(rows(s), QStringList());
        QCOMPARE(label(s, "lblJumlahSlip"), QString());
        QVERIFY(!s.enabled("cmdPrint") && !s.enabled("cmdPdf"));
        QVERIFY(s.enabled("cmdMulai"));
    }

    void officeWithoutAllowancesSaysSo()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Pusat);
        // Pusat has no allowance rows, so the information box replaces the list.
        verifyLastBox(u"Data tidak ditemukan"_s, Icon::Information, Info);
        QCOMPARE(rows(s), QStringList());
        QVERIFY(!s.enabled("cmdPrint"));
        // Mulai stays off after an empty result as well.
        QVERIFY(!s.enabled("cmdMulai"));
        // Until another office is clicked.
        pick(s, Bogor);
        QVERIFY(s.enabled("cmdMulai"));
    }

    // Single employees: the search asks again for a NIP it does not find in the office.
    void listsSingleEmployees()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        pick(s, Bandung);
        // Scripted in the order the screen asks: No to Masal, the Bogor NIP, Yes to search again,
        // then Rina's NIP.
        m_dialogs->answer(Masal, Answer::No);
        m_dialogs->answerInput(Prompt, Joko); // at Bogor
        m_dialogs->answer(u"NIP = 07200005 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s, Answer::Yes);
        m_dialogs->answerInput(Prompt, Rina);
        s.click("cmdMulai");
        // shown[0] is the Masal question, shown[1] the NIP input and shown[2] the not-found
        // question.
        QCOMPARE(m_dialogs->shown[2].icon, Icon::Information);
        QCOMPARE(m_dialogs->shown[1].title, u"NIP harus 8 digit.."_s);
        QCOMPARE(m_dialogs->shown[1].maxLength, 8);
        QCOMPARE(rows(s), QStringList{u"07200003|RINA MARLINA|KASIR|3|3.000.000|750.000"_s});
        QVERIFY(s.enabled("cmdPrint"));
        // After a hit the focus lands on Print.
        QVERIFY(s.get("cmdPrint")->hasFocus());
        QVERIFY(!s.enabled("cmdMulai"));
    }

    void searchGivenUp_data()
    {
        // Two ways to end the search with nothing found.
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("no more") << false;
    }
    void searchGivenUp()
    {
        QFETCH(bool, cancel);
        ScreenUnderTest s(new thr::FrmPrintTHR);
        pick(s, Bandung);
        m_dialogs->answer(Masal, Answer::No);
        if (cancel) {
            // nullopt answers the input box as cancelled.
            m_dialogs->answerInput(Prompt, std::nullopt);
        } else {
            // This NIP has only a 2023 allowance, so the 2024 search misses and the scripted No
            // gives up.
            m_dialogs->answerInput(Prompt, Agus); // last year's only
            m_dialogs->answer(u"NIP = 07200004 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s, Answer::No);
        }
        s.click("cmdMulai");
        QCOMPARE(rows(s), QStringList());
        QVERIFY(!s.enabled("cmdPrint"));
        // Giving up after a miss starts afresh; a cancelled box leaves the office chosen.
        QCOMPARE(s.enabled("cmdMulai"), cancel);
    }

    void doubleClickTakesARowOutOfTheList()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Bandung);
        auto* view = s.get<QTreeView>("ListView1");
        // Row 1 in NIP order is Budi's 0 allowance.
        view->setCurrentIndex(model(s)->index(1, 0));
        // The first answer, No, must leave all three rows; the Yes after it takes the row out.
        m_dialogs->answer(u"Apakah yakin data akan dihapus ???"_s, Answer::No);
        Q_EMIT view->doubleClicked(view->currentIndex());
        QCOMPARE(rows(s).size(), 3);
        m_dialogs->answer(u"Apakah yakin data akan dihapus ???"_s, Answer::Yes);
        Q_EMIT view->doubleClicked(view->currentIndex());
        verifyLastBox(u"Apakah yakin data akan dihapus ???"_s, Icon::Question, Info, Buttons::YesNo);
        QCOMPARE(rows(s).size(), 2);
        QVERIFY(!rows(s).join(u'\n').contains(Budi));
        // The table keeps the allowance.
        QVERIFY(db::thr::find(Budi, u"2024"_s));

        // The slips printed are exactly those left, in list order.
        const QString pdf = m_out.filePath(u"thr.pdf"_s);
        // The printer dialog is answered with printing to this file, so the slips can be read back
        // as text.
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Done);
        const QStringList pages = pdfPages(pdf);
        // Budi's row, taken out of the list, prints no page.
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(u"Nama Pegawai : SITI AMINAH"_s));
        QVERIFY(pages[1].contains(u"Nama Pegawai : RINA MARLINA"_s));
        // A finished print empties the list and clears the amount in words.
        QCOMPARE(rows(s), QStringList());
        QVERIFY(!s.enabled("cmdPrint"));
        QCOMPARE(label(s, "LblTerbilang"), QString());
    }

    // The year of the list follows today until a slip is shown, which holds its year; the
    // screen started afresh follows today again.
    void periodFollowsTodayUntilASlipIsShown()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        // Moved after the screen opened; QTRY waits for the screen's timer to bring the new month.
        Clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
        QTRY_COMPARE(s.text("txtPeriode"), u"Mei"_s);
        QCOMPARE(label(s, "lblDate"), u"02-05-2024"_s);

        // Loading a slip shows its stored period, April, and from then on holds it.
        s.get<QLineEdit>("txtNIP")->setText(Rina);
        QCOMPARE(label(s, "lblNama"), u"RINA MARLINA"_s);
        QCOMPARE(s.text("txtPeriode"), u"April"_s);
        Clock::setFixed(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
        // Gives the timer time to run with a 2025 clock; period, year and date must not move.
        QTest::qWait(250);
        QCOMPARE(s.text("txtPeriode"), u"April"_s);
        QCOMPARE(s.text("txtTahun"), u"2024"_s);
        QCOMPARE(label(s, "lblDate"), u"02-05-2024"_s);

        // Tutup after a slip drops it and the screen follows today again: 2 January 2025 gives
        // Januari.
        s.click("cmdTutup");
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(s.text("txtPeriode"), u"Januari"_s);
        QCOMPARE(s.text("txtTahun"), u"2025"_s);
        QCOMPARE(label(s, "lblDate"), u"02-01-2025"_s);
    }

    void loadsOneSlip()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        s.get<QLineEdit>("txtNIP")->setText(Rina);
        QCOMPARE(label(s, "lblNama"), u"RINA MARLINA"_s);
        QCOMPARE(label(s, "lblKantor"), Bandung);
        QCOMPARE(s.text("txtLama"), u"3"_s);
        // The base and the allowance come from the stored row, formatted with points.
        QCOMPARE(s.text("txtGajiPokok"), u"3.000.000"_s);
        QCOMPARE(s.text("txtTHR"), u"750.000"_s);
        QCOMPARE(s.text("txtGajiBersih"), u"750.000"_s);
        QCOMPARE(s.text("txtPeriode"), u"April"_s);
        // The words follow the 750.000 shown.
        QCOMPARE(label(s, "LblTerbilang"), u"tujuh ratus lima puluh ribu rupiah"_s);
        // Tutup reads Batal while a slip is shown and goes back to Tutup after it.
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
        QVERIFY(s.enabled("cmdPrint"));
        s.click("cmdTutup");
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(label(s, "LblTerbilang"), QString());
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
    }

    void loadingWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tutup");
        // An unknown NIP: no slip is loaded, so the button keeps its Tutup label.
        QTest::newRow("no employee")
            << u"09990001"_s << u"NIP = 09990001 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s
            << u"&Tutup"_s;
        // The employee exists but the allowance is of 2023 while the screen's year is 2024; the
        // button reads Batal.
        QTest::newRow("no allowance this year")
            << Agus << u"NIP = 07200004 belum di proses THR nya pada Tahun = 2024"_s << u"&Batal"_s;
    }
    void loadingWhatIsNotThere()
    {
        QFETCH(QString, nip);
        QFETCH(QString, message);
        QFETCH(QString, tutup);
        ScreenUnderTest s(new thr::FrmPrintTHR);
        s.get<QLineEdit>("txtNIP")->setText(nip);
        verifyLastBox(message, Icon::Information, Info);
        QCOMPARE(s.text("cmdTutup"), tutup);
        // The name label is left at its blank "--" after either message.
        QCOMPARE(label(s, "lblNama"), u"--"_s);
    }

    // A page per slip with the place of signing and the Indonesian date; 0 months as blanks.
    void printsTheOfficesSlips()
    {
        // Pages follow the list in NIP order.
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Bandung);
        const QString pdf = m_out.filePath(u"thr-bandung.pdf"_s);
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Done);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        // Siti's page has 45 months, 3.000.000 and the amount in words between # signs.
        QVERIFY2(pages[0].contains(u"Lama Kerja : 45 Bulan"_s), qPrintable(pages[0]));
        QVERIFY(pages[0].contains(u"Jumlah THR : Rp. 3.000.000"_s));
        QVERIFY(pages[0].contains(u"#Tiga Juta Rupiah#"_s));
        // Budi's 0 months print as a blank before "Bulan".
        QVERIFY(pages[1].contains(u"Lama Kerja : Bulan"_s));
        QVERIFY(pages[2].contains(u"Jumlah THR : Rp. 750.000"_s));
        for (const QString& page : pages) {
            // With the settings untouched every page is signed in Bogor on today's date, in
            // Indonesian words.
            QVERIFY(page.contains(u"Bogor, 05 April 2024"_s));
            QVERIFY(page.contains(u"Periode : April"_s));
            QVERIFY(page.contains(u"Tahun : 2024"_s));
        }
    }

    void placeOfSigningFromTheSettings()
    {
        CompanySettings settings;
        // Set and made current before the screen is built.
        QVERIFY(settings.setValue(CompanySettings::TempatSlipThrKey, u"Sukabumi"_s));
        CompanySettings::setCurrent(settings);
        ScreenUnderTest s(new thr::FrmPrintTHR);
        // Bogor's single allowance gives one page.
        listWholeOffice(s, Bogor);
        const QString pdf = m_out.filePath(u"sukabumi.pdf"_s);
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Done);
        QVERIFY(pdfPages(pdf).value(0).contains(u"Sukabumi, 05 April 2024"_s));
    }

    void cancelledPrinterDialogKeepsTheList()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Bandung);
        // The printer dialog is answered as cancelled: no run starts, so runBy returns nullopt.
        m_dialogs->answerPrinter(false);
        QVERIFY(!runBy(s, "cmdPrint"));
        verifyLastBox(u"Cetak dibatalkan"_s, Icon::Information, Info);
        // The list and Print survive, so printing can be tried again.
        QCOMPARE(rows(s).size(), 3);
        QVERIFY(s.enabled("cmdPrint"));
    }

    void savesAPdfFilePerEmployee()
    {
        ScreenUnderTest s(new thr::FrmPrintTHR);
        listWholeOffice(s, Bandung);
        const QString folder = m_out.filePath(u"thr-files"_s);
        QVERIFY(QDir().mkpath(folder));
        // The folder dialog is answered with a folder made just before.
        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, folder);
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Done);
        verifyLastBox(u"3 slip berhasil disimpan sebagai PDF di folder "_s + folder, Icon::Information, Info);
        // Hidden files are counted too, so a stray file written there would show.
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // Named NIP_THR_period_year.pdf, one per listed row, the 0 allowance included; the list is
        // sorted by name.
        QCOMPARE(files,
            (QStringList{
                u"07200001_THR_April_2024.pdf"_s, u"07200002_THR_April_2024.pdf"_s, u"07200003_THR_April_2024.pdf"_s}));
        // files[2] is Rina's in that order; its single page holds only her slip.
        const QStringList pages = pdfPages(QDir(folder).filePath(files[2]));
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(u"RINA MARLINA"_s));
        QVERIFY(!pages[0].contains(u"SITI AMINAH"_s));
    }
};

// Registers the class with the folder's runner, which runs it by name or with all others.
PG_TEST(TestFrmPrintThr)
#include "tst_frmprintthr.moc"
