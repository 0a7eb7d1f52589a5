/*
 * Tests the salary slip print screen through its widgets. The office list is filled from the
 * month's salaries and a NIP list is built per office. One salary can be loaded by NIP, and runs
 * print to a printer, to one PDF, or to one PDF per employee. Each test starts from the same
 * company of five employees at three offices, with a fixed clock, and answers the screen's dialogs
 * in advance through m_dialogs. Runs are carried out by a SlipRun child of the screen; helpers
 * click the starting button, wait on its finished signal, and check the output page by page
 * through the PDF text.
 */
#include "PdfText.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "db/Employees.h"
#include "db/Loans.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "payroll/FrmPrint.h"
#include "screens/DesktopFiles.h"
#include "screens/SlipRun.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;
using Outcome = screens::SlipRun::Outcome;

namespace {

// The title every information box of this screen is expected to carry.
const QString Info = u"Informasi System"_s;
// The fixed clock's date; it makes March 2024 the default period and is the date shown on the
// screen and signed on each slip.
const QDate Today(2024, 3, 25);
const QString Maret = u"Maret"_s;
const QString Tahun = u"2024"_s;
const QString Bandung = u"CABANG BANDUNG"_s;
const QString Bogor = u"CABANG BOGOR"_s;
const QString Pusat = u"KANTOR PUSAT"_s;

// These NIPs sort as Dewi, Budi, Rina, which differs from the order Rina, Dewi, Budi that
// company() inserts them in.
const QString Dewi = u"03150007"_s;
const QString Budi = u"03150008"_s;
const QString Rina = u"03150009"_s;
const QString Agus = u"04160001"_s; // Bogor
const QString Sari = u"05170001"_s; // head office, without a salary of the month

// Three offices plus one section, grade and position shared by every employee; the city test
// updates the offices by their ids KTR001 to KTR003.
void organisation()
{
    db::kantor::insert({u"KTR001"_s, Bandung, u"JL. ASIA AFRIKA 1"_s});
    db::kantor::insert({u"KTR002"_s, Bogor, u"JL. PAJAJARAN 2"_s});
    db::kantor::insert({u"KTR003"_s, Pusat, u"JL. SUDIRMAN 3"_s});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::golongan::insert({u"2A"_s, 3000000});
    db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 0, 0});
}

// Every employee gets the same grade, position and section, so only the name and the office tell
// the slips apart.
void employee(const QString& nip, const QString& nama, const QString& idKantor)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = nama;
    row.tglLahir = QDate(1990, 5, 1);
    row.tglKerja = QDate(2015, 3, 1);
    row.idGolongan = u"2A"_s;
    row.idJabatan = u"JAB001"_s;
    row.idBagian = u"BAG001"_s;
    row.idKantor = idKantor;
    db::pegawai::table().insert(row);
}

// A salary with every income and deduction: 4.350.000 in, 1.370.000 out, 2.980.000 net.
db::Gaji salary(const QString& nip, const QString& kantor, const QString& periode = Maret)
{
    db::Gaji row;
    row.nip = nip;
    row.tglGaji = QDate(2024, 3, 20);
    row.periode = periode;
    row.tahun = Tahun;
    row.kantor = kantor;
    // Income is 3.500.000 + 500.000 + 250.000 + 100.000 = 4.350.000. The deductions set below are
    // 50.000 + 25.000 + 35.000 + 400.000 + 100.000 + 750.000 + 10.000 = 1.370.000, with absence
    // left at 0.
    row.gajiPokok = 3500000;
    row.tunjangan = 500000;
    row.transport = 250000;
    row.insentif = 100000;
    row.iuranKoperasi = 50000;
    row.potonganKoperasi = 25000;
    row.jpk = 35000;
    row.pinjaman = 400000;
    row.kasbon = 100000;
    row.potonganKendaraan = 750000;
    row.keluarLain = 10000;
    return row;
}

// Records an instalment taken by this salary and the balance left after it; the vehicle flag picks
// both the id prefix and the table it goes to.
void instalment(bool vehicle, const QString& nip, const QString& periode, double angsuran, double sisa)
{
    const db::Potongan row{
        vehicle ? u"KDR-0001"_s : u"PJM-0001"_s, nip, QDate(2024, 3, 20), periode, Tahun, angsuran, sisa};
    if (vehicle)
        db::potongan::insert(db::JenisPinjaman::Kendaraan, row);
    else
        db::potongan::insert(db::JenisPinjaman::Pinjaman, row);
}

// Three salaries at Bandung, one at Bogor and one at the head office in March; the head
// office's employee has no salary in March.
void company()
{
    organisation();
    employee(Dewi, u"Dewi Lestari"_s, u"KTR001"_s);
    employee(Budi, u"BUDI SANTOSO"_s, u"KTR001"_s);
    employee(Rina, u"RINA MARLINA"_s, u"KTR001"_s);
    employee(Agus, u"AGUS SETIAWAN"_s, u"KTR002"_s);
    employee(Sari, u"SARI DEWI"_s, u"KTR003"_s);
    // Inserted out of NIP order, so the list's ordering by NIP is really tested.
    for (const QString& nip : {Rina, Dewi, Budi})
        db::gaji::insert(salary(nip, Bandung));
    db::gaji::insert(salary(Agus, Bogor));
    // Sari's salary of February was booked to the head office.
    db::gaji::insert(salary(Sari, Pusat, u"Februari"_s));
}

// The texts of a combo box, in list order.
QStringList items(const ScreenUnderTest& s, const char* name)
{
    auto* list = s.get<QComboBox>(name);
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

// Picks an entry of a list as a user does with the mouse.
void pick(const ScreenUnderTest& s, const char* name, const QString& text)
{
    auto* list = s.get<QComboBox>(name);
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which the screen reacts to, so the signal is
    // emitted here by hand.
    Q_EMIT list->activated(index);
}

QStringList listed(const ScreenUnderTest& s)
{
    // The NIP list is read from the list view's model, which the cast requires to be a
    // QStringListModel.
    return qobject_cast<QStringListModel*>(s.get<QListView>("ListView1")->model())->stringList();
}

screens::SlipRun* runOf(const ScreenUnderTest& s)
{
    // The run object is a child of the screen's widget and is looked up again at each call.
    return s.widget()->findChild<screens::SlipRun*>();
}

// Clicks the button that starts a run and waits for its end.
std::optional<Outcome> runBy(const ScreenUnderTest& s, const char* button)
{
    // The spy is created before the click, so a run that finishes during the click is still
    // caught.
    QSignalSpy finished(runOf(s), &screens::SlipRun::finished);
    s.click(button);
    // If the click left nothing running and nothing finished, no run was started (for example, a
    // dialog was cancelled or refused), and the result is nullopt.
    if (!runOf(s)->isRunning() && finished.isEmpty())
        return std::nullopt;
    // Otherwise waits up to 60 seconds for the run to finish; a timeout also gives nullopt.
    if (finished.isEmpty() && !finished.wait(60000))
        return std::nullopt;
    // The outcome is the first argument of the first finished signal.
    return finished.first().first().value<Outcome>();
}

QString label(const ScreenUnderTest& s, const char* name)
{
    return s.get<QLabel>(name)->text();
}

} // namespace

class TestFrmPrint : public ScreenTestCase
{
    Q_OBJECT

private:
    // The output folder for PDFs, shared by all tests of the case and removed along with the
    // object.
    QTemporaryDir m_out;

    // Picks the office and builds its NIP list; the start button must be enabled once an office is
    // picked.
    void listOffice(const ScreenUnderTest& s, const QString& office)
    {
        pick(s, "cmbKantor", office);
        QVERIFY(s.enabled("cmdMulai"));
        s.click("cmdMulai");
    }

private Q_SLOTS:
    // Every test gets a fresh start, a clock fixed at 9:00 on 25 March 2024, and the same company.
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        company();
    }
    // The clock is reset before endTest, undoing init in reverse order.
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    void opensOnTheOfficesOfThisMonth()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        QCOMPARE(s.widget()->windowTitle(), u"Print - Gaji Pegawai"_s);
        QCOMPARE(s.text("cmbPeriode"), Maret);
        QCOMPARE(s.text("cmbTahun"), Tahun);
        QCOMPARE(label(s, "lblDate"), u"25-03-2024"_s);
        // Only offices with a March salary are offered; the head office's only salary is in
        // February.
        QCOMPARE(items(s, "cmbKantor"), (QStringList{Bandung, Bogor}));
        // No office is preselected, which is why the start button is disabled.
        QCOMPARE(s.text("cmbKantor"), QString());
        for (const char* off : {"cmdMulai", "cmdPrint", "cmdPdf", "txtNIP", "txtGajiPokok", "txtGajiBersih"})
            QVERIFY2(!s.enabled(off), off);
        for (const char* on : {"cmbKantor", "cmbPeriode", "cmbTahun", "cmdTutup"})
            QVERIFY2(s.enabled(on), on);
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
        QVERIFY(s.get("cmbKantor")->hasFocus());

        // Another month has the offices of its own salaries; the period then stays as picked.
        pick(s, "cmbPeriode", u"Februari"_s);
        QCOMPARE(items(s, "cmbKantor"), QStringList{Pusat});
        // Waits so that any delayed reset of the period would show up; the period must still be
        // February.
        QTest::qWait(250);
        QCOMPARE(s.text("cmbPeriode"), u"Februari"_s);
        // 2023 has no salaries at all, so the office list is empty.
        pick(s, "cmbTahun", u"2023"_s);
        QCOMPARE(items(s, "cmbKantor"), QStringList());
    }

    void listsTheOfficesSalariesByNip()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        // Listed by NIP, not in insertion order.
        QCOMPARE(listed(s), (QStringList{Dewi, Budi, Rina}));
        QVERIFY(s.enabled("cmdPrint"));
        QVERIFY(s.enabled("cmdPdf"));
        QVERIFY(!s.enabled("cmdMulai"));
        QCOMPARE(label(s, "lblJumlahSlip"), u"3 slip"_s);

        // Another office empties the list until it is built again.
        pick(s, "cmbKantor", Bogor);
        QCOMPARE(listed(s), QStringList());
        QVERIFY(!s.enabled("cmdPrint"));
        s.click("cmdMulai");
        QCOMPARE(listed(s), QStringList{Agus});
    }

    void officeWithoutSalariesSaysSo()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        // The office is only picked, not started, so the deletion below falls between building the
        // office list and building the NIP list.
        pick(s, "cmbKantor", Bogor);
        // Deleted after the office list was made.
        db::gaji::remove(Agus, Maret, Tahun);
        s.click("cmdMulai");
        verifyLastBox(u"Data tidak ditemukan"_s, Icon::Information, Info);
        QCOMPARE(listed(s), QStringList());
        QVERIFY(!s.enabled("cmdPrint"));
        QVERIFY(!s.enabled("cmdPdf"));
        QVERIFY(!s.enabled("cmdMulai"));
    }

    // The salary as saved, with every deduction counted: the net the salary screen showed.
    void loadsOneSalary()
    {
        // Dewi's loan and vehicle instalments for March, each with the balance it left.
        instalment(false, Dewi, Maret, 400000, 4500000);
        instalment(true, Dewi, Maret, 750000, 12750000);
        ScreenUnderTest s(new payroll::FrmPrint);
        s.get<QLineEdit>("txtNIP")->setText(Dewi);
        QCOMPARE(label(s, "lblNama"), u"Dewi Lestari"_s);
        QCOMPARE(label(s, "lblJabatan"), u"KASIR"_s);
        QCOMPARE(label(s, "lblGolongan"), u"2A"_s);
        QCOMPARE(label(s, "lblbagian"), u"KEUANGAN"_s);
        QCOMPARE(label(s, "lblKantor"), Bandung);
        QCOMPARE(s.text("txtGajiPokok"), u"3.500.000"_s);
        QCOMPARE(s.text("txtIuranKoperasi"), u"50.000"_s);
        QCOMPARE(s.text("txtPotKoperasi"), u"25.000"_s);
        QCOMPARE(s.text("txtJPK"), u"35.000"_s);
        QCOMPARE(s.text("txtPotKendaraan"), u"750.000"_s);
        QCOMPARE(s.text("txtJlhTunjangan"), u"4.350.000"_s);
        QCOMPARE(s.text("txtJlhPotongan"), u"1.370.000"_s);
        QCOMPARE(s.text("txtGajiBersih"), u"2.980.000"_s);
        QCOMPARE(s.text("txtTerbilang"), u"Dua Juta Sembilan Ratus Delapan Puluh Ribu Rupiah"_s);
        // Both fields show the loan balance of 4.500.000 from the instalment row, not its 400.000
        // instalment; txtJmlTotal shows it without dots.
        QCOMPARE(s.text("txtJmlTotal"), u"4500000"_s);
        QCOMPARE(s.text("txtAngsuran"), u"4.500.000"_s);
        QCOMPARE(s.text("txtSisaKendaraan"), u"12.750.000"_s);
        // With a salary loaded, the close button reads as cancel; clicking it clears the form and
        // turns the button back.
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
        QVERIFY(s.enabled("cmdPrint"));
        QVERIFY(s.get("cmdPrint")->hasFocus());

        s.click("cmdTutup");
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(s.text("txtGajiBersih"), QString());
        QCOMPARE(s.text("txtTerbilang"), QString());
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
    }

    // One row per failure: an unknown NIP leaves the button as close, while a known employee
    // without a March salary leaves it as cancel.
    void loadingWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tutup");
        QTest::newRow("no employee")
            << u"09990001"_s << u"NIP = 09990001 tidak ada dalam data pegawai. Coba periksa kembali data pegawai !"_s
            << u"&Tutup"_s;
        QTest::newRow("no salary this month")
            << Sari << u"NIP = 05170001 belum di proses penggajiannya pada priode = Maret"_s << u"&Batal"_s;
    }
    void loadingWhatIsNotThere()
    {
        QFETCH(QString, nip);
        QFETCH(QString, message);
        QFETCH(QString, tutup);
        ScreenUnderTest s(new payroll::FrmPrint);
        // Setting the text alone starts the load; no button is pressed.
        s.get<QLineEdit>("txtNIP")->setText(nip);
        verifyLastBox(message, Icon::Information, Info);
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(s.text("cmdTutup"), tutup);
        QVERIFY(!s.enabled("cmdPrint"));
    }

    // Through the printer dialog's print to file: a page per listed employee, in list order,
    // each the slip of its own salary; the screen starts afresh after the run.
    void printsAPagePerListedEmployee()
    {
        instalment(false, Dewi, Maret, 400000, 4500000);
        instalment(true, Dewi, Maret, 750000, 12750000);
        // Today the loan's balance is lower: a later salary took another instalment.
        db::loans::table(db::JenisPinjaman::Pinjaman)
            .insert({u"PJM-0001"_s, Dewi, QDate(2023, 9, 1), u"September"_s, u"2023"_s, 6000000, 15, 400000, 4100000,
                u"RUMAH"_s});
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        const QString pdf = m_out.filePath(u"cetak.pdf"_s);
        // m_dialogs answers the printer dialog by printing to this file.
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Done);

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        // Names appear upper-cased on the slip, Dewi's included, although it is stored as Dewi
        // Lestari.
        const QStringList names{u"DEWI LESTARI"_s, u"BUDI SANTOSO"_s, u"RINA MARLINA"_s};
        const QStringList nips{Dewi, Budi, Rina};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(pages[i].contains(u"NIP : "_s + nips[i]), qPrintable(pages[i]));
            QVERIFY(pages[i].contains(u"Nama Pegawai : "_s + names[i]));
            QVERIFY(pages[i].contains(u"Kantor : CABANG BANDUNG"_s));
            QVERIFY(pages[i].contains(u"Periode : Maret 2024"_s));
            // All eight deductions, and the net they leave.
            for (const QString& row : {u"Iuran Koperasi : 50.000"_s, u"Potongan Koperasi : 25.000"_s, u"JPK : 35.000"_s,
                     u"Pinjaman : 400.000"_s, u"Kasbon : 100.000"_s, u"Pototongan Kendaraan : 750.000"_s,
                     u"Absensi : 0"_s, u"Lain lain : 10.000"_s})
                QVERIFY2(pages[i].contains(row), qPrintable(row));
            QVERIFY(pages[i].contains(u"Jumlah Pendapatan : 4.350.000 Jumlah Potongan : 1.370.000"_s));
            QVERIFY(pages[i].contains(u"Gaji Bersih (A - B) : Rp. 2.980.000"_s));
            QVERIFY(pages[i].contains(u"#Dua Juta Sembilan Ratus Delapan Puluh Ribu Rupiah#"_s));
            // Signed with the fixed clock's date, 25 March 2024.
            QVERIFY(pages[i].contains(u"Bandung, 25 Maret 2024"_s));
        }
        // The balances this salary left, not the loan's balance of today; none without a row.
        QVERIFY2(pages[0].contains(u"Sisa Pinjaman : Rp. 4.500.000"_s), qPrintable(pages[0]));
        QVERIFY(pages[0].contains(u"Sisa Kendaraan : Rp. 12.750.000"_s));
        // Budi has no instalment rows, so both balances stay blank up to the end of the line.
        QVERIFY(pages[1].contains(u"Sisa Pinjaman : Rp.\n"_s));
        QVERIFY(pages[1].contains(u"Sisa Kendaraan : Rp.\n"_s));

        // After a finished run the list, the buttons and the form return to their opening state,
        // and the progress bar is hidden.
        QCOMPARE(listed(s), QStringList());
        QVERIFY(!s.enabled("cmdPrint"));
        QCOMPARE(s.text("txtTerbilang"), QString());
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
        QVERIFY(!s.get<QProgressBar>("prgCetak")->isVisible());
    }

    void cancelledPrinterDialogPrintsNothing()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        // The printer dialog is answered with cancel, so no run starts and the list stays for
        // another try.
        m_dialogs->answerPrinter(false);
        QVERIFY(!runBy(s, "cmdPrint"));
        verifyLastBox(u"Cetak dibatalkan"_s, Icon::Information, Info);
        QCOMPARE(listed(s), (QStringList{Dewi, Budi, Rina}));
        QVERIFY(s.enabled("cmdPrint"));
        QCOMPARE(label(s, "lblNama"), u"--"_s);
    }

    void placeOfSigningFromTheSettings()
    {
        CompanySettings settings;
        // setValue reports success; the settings are made current before the screen is built.
        QVERIFY(settings.setValue(CompanySettings::TempatSlipGajiKey, u"Cimahi"_s));
        CompanySettings::setCurrent(settings);
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bogor);
        const QString pdf = m_out.filePath(u"cimahi.pdf"_s);
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Done);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(u"Cimahi, 25 Maret 2024"_s), qPrintable(pages[0]));
        QVERIFY(!pages[0].contains(u"Bandung,"_s));
    }

    // The slip is headed by, and signed in, the city of the office the salary is booked to; an
    // office without a city takes the head office's (the first office with one), and the
    // company's town is left for a company whose offices have none.
    void placeOfSigningIsTheOfficeCity_data()
    {
        QTest::addColumn<QStringList>("cities"); // of KTR001 (Bandung), KTR002 (Bogor), KTR003 (Pusat)
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("place");
        // Bogor's own city, upper-case in the heading and title-cased in the signing line.
        QTest::newRow("its own") << QStringList{u"BANDUNG"_s, u"BOGOR"_s, u"JAKARTA"_s} << u"BOGOR"_s
                                 << u"Bogor, 25 Maret 2024"_s;
        // Each word of a two-word city is title-cased in the signing line.
        QTest::newRow("of two words") << QStringList{QString(), u"KOTA BOGOR"_s, QString()} << u"KOTA BOGOR"_s
                                      << u"Kota Bogor, 25 Maret 2024"_s;
        // Both Bandung and Bogor have no city here, so KTR003's Jakarta is the first office city
        // found.
        QTest::newRow("the head office's")
            << QStringList{QString(), QString(), u"JAKARTA"_s} << u"JAKARTA"_s << u"Jakarta, 25 Maret 2024"_s;
    }
    void placeOfSigningIsTheOfficeCity()
    {
        QFETCH(QStringList, cities);
        QFETCH(QString, heading);
        QFETCH(QString, place);
        // Sets the cities of KTR001, KTR002 and KTR003 in turn; an empty string clears that
        // office's city.
        for (int i = 0; i < cities.size(); ++i) {
            std::optional<db::Kantor> office = db::kantor::find(u"KTR00%1"_s.arg(i + 1));
            QVERIFY(office);
            office->kota = cities.at(i);
            db::kantor::update(*office);
        }
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bogor);
        const QString pdf = m_out.filePath(u"kota.pdf"_s);
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Done);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(place), qPrintable(pages[0]));
        // The heading must be a whole line of the page text, not just part of one.
        QVERIFY2(pages[0].split(u'\n').contains(heading), qPrintable(pages[0]));
        QVERIFY(!pages[0].contains(u"Bandung,"_s));
        // Neither form of Bandung may appear, so no other office's city can leak onto the slip.
        QVERIFY(!pages[0].split(u'\n').contains(u"BANDUNG"_s));
    }

    // A PDF file per employee, named by NIP, month and year, each with its own slip only.
    void savesAPdfFilePerEmployee()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        const QString folder = m_out.filePath(u"per-pegawai"_s);
        QVERIFY(QDir().mkpath(folder));
        // m_dialogs matches the folder dialog by its title.
        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, folder);
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Done);
        verifyLastBox(u"3 slip berhasil disimpan sebagai PDF di folder "_s + folder, Icon::Information, Info);

        // Hidden files are included, so any hidden file left behind would fail the comparison.
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files,
            (QStringList{u"03150007_Maret_2024.pdf"_s, u"03150008_Maret_2024.pdf"_s, u"03150009_Maret_2024.pdf"_s}));
        const QStringList names{u"DEWI LESTARI"_s, u"BUDI SANTOSO"_s, u"RINA MARLINA"_s};
        for (int i = 0; i < 3; ++i) {
            const QString path = QDir(folder).filePath(files[i]);
            const QStringList pages = pdfPages(path);
            QCOMPARE(pages.size(), 1);
            for (int j = 0; j < 3; ++j)
                QCOMPARE(pages[0].contains(names[j]), i == j);
            // No file may be readable by group or others.
            QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                QFileDevice::Permissions());
        }
        // A finished run empties the list.
        QCOMPARE(listed(s), QStringList());
    }

    // The PDF dialogs start in the documents folder, then in the folder last written to.
    void pdfDialogsStartInTheLastFolder()
    {
        const QString documents = m_out.filePath(u"Dokumen"_s);
        // The documents folder is overridden for this test; the guard resets it to empty however
        // the test ends.
        screens::desktop::setDocumentsFolder(documents);
        const auto restore = qScopeGuard([] { screens::desktop::setDocumentsFolder(QString()); });
        const QString folder = m_out.filePath(u"slip"_s);
        QVERIFY(QDir().mkpath(folder));
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, folder);
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Done);
        // The first dialog shown is the folder dialog, and it starts in the documents folder.
        QCOMPARE(m_dialogs->shown.first().path, documents);

        listOffice(s, Bandung);
        // A second run in single-file mode; the save dialog is answered with an empty path, so no
        // run starts.
        s.get<QCheckBox>("chkSatuPdf")->setChecked(true);
        m_dialogs->answerFile(u"Simpan Slip sebagai PDF"_s, QString());
        QVERIFY(!runBy(s, "cmdPdf"));
        QCOMPARE(m_dialogs->last().kind, ShownBox::SaveFile);
        // The save dialog opens in the folder last written to, with a name built from the office
        // (spaces turned into underscores), the month and the year.
        QCOMPARE(m_dialogs->last().path, QDir(folder).filePath(u"Slip_Gaji_CABANG_BANDUNG_Maret_2024.pdf"_s));
    }

    void savesOnePdfFile()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        s.get<QCheckBox>("chkSatuPdf")->setChecked(true);
        const QString path = m_out.filePath(u"slip-maret"_s);
        // The path is given without an extension; the message and the file read below show that
        // .pdf is added.
        m_dialogs->answerFile(u"Simpan Slip sebagai PDF"_s, path);
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Done);
        verifyLastBox(u"3 slip berhasil disimpan dalam berkas "_s + path + u".pdf"_s, Icon::Information, Info);
        const QStringList pages = pdfPages(path + u".pdf"_s);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[2].contains(u"RINA MARLINA"_s));
    }

    void filesOfTheSameNamesAreOverwrittenOnlyWhenAgreed()
    {
        const QString folder = m_out.filePath(u"ada"_s);
        QVERIFY(QDir().mkpath(folder));
        // A file under Budi's name that holds only four bytes and is no PDF.
        const QString old = QDir(folder).filePath(u"03150008_Maret_2024.pdf"_s);
        {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("lama");
        }
        // The question counts the one file already there and names the folder; m_dialogs answers
        // only this exact text.
        const QString question
            = u"Sebanyak 1 berkas slip sudah ada di folder "_s + folder + u". Apakah berkas tersebut akan ditimpa?"_s;
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);

        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, folder);
        // Refusing starts no run and leaves only the old file.
        m_dialogs->answer(question, Answer::No);
        QVERIFY(!runBy(s, "cmdPdf"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"03150008_Maret_2024.pdf"_s});
        QVERIFY(s.enabled("cmdPdf"));

        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, folder);
        m_dialogs->answer(question, Answer::Yes);
        // Agreeing writes all three files, and Budi's old file now holds his slip.
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Done);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
        QCOMPARE(pdfPages(old).value(0).contains(u"BUDI SANTOSO"_s), true);
    }

    // A file that cannot be written stops the run and says which were written before it.
    void unwritableFileIsReported()
    {
        const QString folder = m_out.filePath(u"rusak"_s);
        // A folder where Budi's file would go cannot be written over.
        QVERIFY(QDir().mkpath(QDir(folder).filePath(u"03150008_Maret_2024.pdf"_s)));
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, folder);
        // The directory counts as an existing file, so the overwrite question is asked and agreed
        // to.
        m_dialogs->answer(
            u"Sebanyak 1 berkas slip sudah ada di folder "_s + folder + u". Apakah berkas tersebut akan ditimpa?"_s,
            Answer::Yes);
        // Dewi's file is written first, Budi's fails, and Rina's is never written.
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Failed);
        verifyLastBox(u"Slip tidak dapat disimpan: Berkas 03150008_Maret_2024.pdf tidak dapat ditimpa.\n"
                      u"1 berkas sudah tersimpan di folder "_s
                + folder,
            Icon::Critical, Info);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"03150007_Maret_2024.pdf"_s});
        // A failed run keeps the list.
        QCOMPARE(listed(s), (QStringList{Dewi, Budi, Rina}));
    }

    // Cancelled between two slips: nothing is written and the list stays for another try.
    void cancelledRunWritesNothing_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << true << u"Simpan PDF dibatalkan, tidak ada berkas yang disimpan.."_s;
        QTest::newRow("printer") << false << u"Cetak dibatalkan"_s;
    }
    void cancelledRunWritesNothing()
    {
        QFETCH(bool, folder);
        QFETCH(QString, message);
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        screens::SlipRun* run = runOf(s);
        run->setBatchTime(0);
        QStringList seen;
        // Checks the busy state at each progress report and clicks cancel after the first slip;
        // only 1/3 is ever seen, so the run stops before a second report.
        connect(run, &screens::SlipRun::progressed, this, [&](int done, int total) {
            seen << u"%1/%2"_s.arg(done).arg(total);
            // While it works only the cancel button is live.
            QVERIFY(!s.enabled("cmbKantor"));
            QVERIFY(!s.enabled("cmdPrint"));
            QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
            QVERIFY(s.get<QProgressBar>("prgCetak")->isVisible());
            if (done == 1)
                s.click("cmdTutup");
        });
        // A folder for per-employee files, or a single PDF path for the printer.
        const QString target = m_out.filePath(folder ? u"batal"_s : u"batal.pdf"_s);
        if (folder) {
            QVERIFY(QDir().mkpath(target));
            m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, target);
        } else {
            m_dialogs->answerPrinterToFile(target);
        }
        QVERIFY(runBy(s, folder ? "cmdPdf" : "cmdPrint") == Outcome::Cancelled);
        QCOMPARE(seen, QStringList{u"1/3"_s});
        verifyLastBox(message, Icon::Information, Info);
        // Only the folder case is checked for files left behind.
        if (folder)
            QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(listed(s), (QStringList{Dewi, Budi, Rina}));
        QVERIFY(s.enabled("cmdPrint"));
        QVERIFY(s.enabled("cmbKantor"));
        // The slip that was printed last is still shown.
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
    }

    // A salary deleted after the list was built stops the run there, with the load's message;
    // the slips printed before it stay printed.
    void runStopsAtASalaryGone()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        // Budi's salary is deleted after his NIP was listed.
        db::gaji::remove(Budi, Maret, Tahun);
        const QString pdf = m_out.filePath(u"berhenti.pdf"_s);
        m_dialogs->answerPrinterToFile(pdf);
        QVERIFY(runBy(s, "cmdPrint") == Outcome::Failed);
        verifyLastBox(u"NIP = 03150008 belum di proses penggajiannya pada priode = Maret"_s, Icon::Information, Info);
        const QStringList pages = pdfPages(pdf);
        // Only Dewi's page, printed before Budi's, is in the file.
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(u"DEWI LESTARI"_s));
        QCOMPARE(listed(s), (QStringList{Dewi, Budi, Rina}));
    }

    void unwritableFolderIsRefused()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        // A folder that is never created.
        const QString missing = m_out.filePath(u"tidak-ada"_s);
        m_dialogs->answerFile(u"Pilih Folder Slip PDF"_s, missing);
        QVERIFY(!runBy(s, "cmdPdf"));
        verifyLastBox(u"Folder "_s + missing + u" tidak dapat ditulisi.."_s, Icon::Critical, Info);
        QVERIFY(s.enabled("cmdPdf"));
    }

    // Closing the window stops its run without a box; nothing of the file is left.
    void closingStopsTheRun()
    {
        ScreenUnderTest s(new payroll::FrmPrint);
        listOffice(s, Bandung);
        screens::SlipRun* run = runOf(s);
        run->setBatchTime(0);
        // Closes the window at the first progress report.
        connect(run, &screens::SlipRun::progressed, s.widget(), [&s] { s.widget()->close(); });
        s.get<QCheckBox>("chkSatuPdf")->setChecked(true);
        const QString path = m_out.filePath(u"tutup.pdf"_s);
        m_dialogs->answerFile(u"Simpan Slip sebagai PDF"_s, path);
        QVERIFY(runBy(s, "cmdPdf") == Outcome::Cancelled);
        QVERIFY(!s.widget()->isVisible());
        // The single PDF is not left on disk.
        QVERIFY(!QFile::exists(path));
        // The last dialog was the save dialog, so no box followed the close.
        QCOMPARE(m_dialogs->last().kind, ShownBox::SaveFile);
    }
};

PG_TEST(TestFrmPrint)
#include "tst_frmprint.moc"
