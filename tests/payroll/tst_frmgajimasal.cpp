#include "PayrollFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/RegionalSettings.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "payroll/FrmGajiMasal.h"
#include "payroll/SalaryPosting.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QSignalSpy>

using namespace pg;
using namespace pg::test;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;
using pg::payroll::FrmGajiMasal;
using pg::payroll::saveSalary;

namespace {

// What the closing box and the report add after the counts: the salaries saved added up, here
// without BPJS and PPh 21 (the company does not compute them).
QString savedTotals(int salaries, const QString& income, const QString& deductions, const QString& net)
{
    return u"\n\nJumlah gaji yang disimpan: %1 lembar\nPendapatan: %2   Potongan: %3   Gaji Bersih: %4\n"
           u"PPh 21: 0   BPJS Kesehatan pegawai: 0   BPJS Ketenagakerjaan pegawai: 0"_s.arg(salaries)
               .arg(income, deductions, net);
}

const QString Info = u"Informasi System"_s;
const char* const Fields[]
    = {"txtGajiPokok", "txtTunjangan", "txtTransport", "txtInsentif", "txtBonus", "txtMasukLain", "txtIuranKoperasi",
        "txtPotKoperasi", "txtJPK", "txtPinjaman", "txtKasbon", "txtPotKendaraan", "txtAbsensi", "txtKeluarLain"};

FrmGajiMasal* screenOf(const ScreenUnderTest& s)
{
    return static_cast<FrmGajiMasal*>(s.widget());
}

// An entry picked from a list as the user picks it.
void pick(const ScreenUnderTest& s, const char* list, const QString& text)
{
    auto* combo = s.get<QComboBox>(list);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

void verifyInitial(const ScreenUnderTest& s)
{
    QVERIFY(s.enabled("cmbPeriode") && s.enabled("cmbTahun") && s.enabled("cmbKantor"));
    QCOMPARE(s.widget()->focusWidget(), s.get("cmbKantor"));
    QCOMPARE(s.get<QComboBox>("cmbKantor")->currentIndex(), -1);
    QVERIFY(!s.enabled("cmdMulai") && !s.enabled("cmdProses"));
    QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
    QVERIFY(s.enabled("cmdTutup"));
    for (const char* field : Fields) {
        QVERIFY2(!s.enabled(field), field);
        QCOMPARE(s.text(field), QString());
    }
    QVERIFY(!s.enabled("txtNIP"));
    QCOMPARE(s.text("txtNIP"), QString());
    QCOMPARE(s.text("txtTerbilang"), QString());
    for (const char* label : {"lblNama", "lblJabatan", "lblGolongan", "lblbagian", "lblKantor"})
        QCOMPARE(s.get<QLabel>(label)->text(), u"--"_s);
    QVERIFY(s.get("prgProses")->isHidden());
    QCOMPARE(s.get<QListView>("ListView1")->model()->rowCount(), 0);
}

Employee employee(const QString& nip, const QString& nama)
{
    Employee e;
    e.nip = nip;
    e.nama = nama;
    return e;
}

} // namespace

class TestFrmGajiMasal : public ScreenTestCase
{
    Q_OBJECT

private:
    // Staged lines of KANTOR PUSAT for June: employees 1 to `count`.
    void officeOf(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QString nip = u"0723%1"_s.arg(i, 4, 10, QLatin1Char('0'));
            addEmployee(employee(nip, u"PEGAWAI %1"_s.arg(i)));
            stage(stagedLine(nip));
        }
    }

    // The list built for the office and the run started, as the user does it.
    static void run(const ScreenUnderTest& s, const QString& kantor = NamaKantor)
    {
        pick(s, "cmbKantor", kantor);
        QVERIFY(s.enabled("cmdMulai"));
        s.click("cmdMulai");
        QVERIFY(s.enabled("cmdProses"));
        QVERIFY(!s.enabled("cmdMulai"));
        s.click("cmdProses");
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        addOrganisation();
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    void initialState()
    {
        officeOf(1);
        db::Gaji unknown = stagedLine(u"07239999"_s);
        unknown.kantor = u"CABANG MEDAN"_s;
        stage(unknown);
        db::Gaji july = stagedLine(u"07230001"_s, u"Juli"_s);
        july.kantor = u"CABANG BANDUNG"_s;
        stage(july);

        ScreenUnderTest s(new FrmGajiMasal);
        QCOMPARE(s.widget()->windowTitle(), u"Proses Masal Gaji Pegawai"_s);
        verifyInitial(s);
        QCOMPARE(s.get<QComboBox>("cmbPeriode")->count(), 12);
        QCOMPARE(s.text("cmbPeriode"), u"Juni"_s);
        QCOMPARE(items(s.get<QComboBox>("cmbTahun")), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
        QCOMPARE(s.text("cmbTahun"), u"2024"_s);
        QCOMPARE(s.get<QLabel>("lblDate")->text(), u"20-06-2024"_s);
        // Every office with lines of the month, also one whose lines name no employee.
        QCOMPARE(items(s.get<QComboBox>("cmbKantor")), (QStringList{u"CABANG MEDAN"_s, NamaKantor}));
        QCOMPARE(s.get<QLineEdit>("txtNIP")->maxLength(), 8);
        QVERIFY(s.button("cmdMulai")->font().bold() && s.button("cmdProses")->font().bold());
        QCOMPARE(s.text("cmdMulai"), u"&Mulai"_s);
        QCOMPARE(s.text("cmdProses"), u"&Proses"_s);
        for (const char* hidden :
            {"txtKodePinjaman", "txtTotPinjaman", "txtKodeKendaraan", "txtTotKendaraan", "Logo", "ListView1"})
            QVERIFY2(s.get(hidden)->isHidden(), hidden);
        QVERIFY(!s.enabled("txtSisaPinjaman") && !s.enabled("txtSisaKendaraan"));

        // Another month lists its own offices; the office must be chosen again.
        pick(s, "cmbPeriode", u"Juli"_s);
        QCOMPARE(items(s.get<QComboBox>("cmbKantor")), QStringList{u"CABANG BANDUNG"_s});
        QCOMPARE(s.get<QComboBox>("cmbKantor")->currentIndex(), -1);
        QVERIFY(!s.enabled("cmdMulai"));
        pick(s, "cmbKantor", u"CABANG BANDUNG"_s);
        s.click("cmdMulai");
        QCOMPARE(s.get<QListView>("ListView1")->model()->rowCount(), 1);
        // Choosing the office again drops the list built.
        pick(s, "cmbKantor", u"CABANG BANDUNG"_s);
        QVERIFY(s.enabled("cmdMulai") && !s.enabled("cmdProses"));
        QCOMPARE(s.get<QListView>("ListView1")->model()->rowCount(), 0);
    }

    // "&Mulai" shows how many lines are staged for the office and month and what they add up to,
    // amounts in the trillions whole; the lines of another office or month are not counted.
    void mulaiShowsTheStagedTotals()
    {
        addEmployee({});
        addEmployee(employee(u"07230002"_s, u"BUDI SANTOSO"_s));
        db::Gaji first = stagedLine(u"07230001"_s);
        first.gajiPokok = 999999999999;
        first.bonus = 999999999999;
        first.absensi = 250000;
        stage(first);
        // Deductions above the income: a negative net counts as it is.
        db::Gaji second = stagedLine(u"07230002"_s);
        second.keluarLain = 5000000;
        stage(second);
        // No employee of this NIP: staged all the same, and counted.
        stage(stagedLine(u"07239999"_s));
        db::Gaji otherOffice = stagedLine(u"07230003"_s);
        otherOffice.kantor = u"CABANG MEDAN"_s;
        stage(otherOffice);
        stage(stagedLine(u"07230004"_s, u"Juli"_s));

        ScreenUnderTest s(new FrmGajiMasal);
        QCOMPARE(s.get<QLabel>("lblProses")->text(), QString());
        pick(s, "cmbKantor", NamaKantor);
        s.click("cmdMulai");
        // Income: 2 x 999.999.999.999 + 800.000 for the first line, 3.800.000 for each other;
        // deductions: 3 x 50.000 + 250.000 + 5.000.000.
        QCOMPARE(s.get<QLabel>("lblProses")->text(),
            u"3 baris gaji hasil import untuk KANTOR PUSAT, Juni 2024.\n"
            u"Menurut file import (angsuran, kasbon, BPJS dan PPh 21 dihitung saat Proses):\n"
            u"Pendapatan: 2.000.008.399.998   Potongan: 5.400.000   Gaji Bersih: 2.000.002.999.998"_s.replace(
                u'.', RegionalSettings::current().thousandsSeparator));
        // Choosing the office again drops the list and what was said of it.
        pick(s, "cmbKantor", NamaKantor);
        QCOMPARE(s.get<QLabel>("lblProses")->text(), QString());
    }

    // An office shown in the list, however it came there, can be started at once.
    void mulaiFollowsTheOfficeShown_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("arrow key") << int(Qt::Key_Down);
        QTest::newRow("first letter") << int(Qt::Key_K);
    }
    void mulaiFollowsTheOfficeShown()
    {
        QFETCH(int, key);
        officeOf(1);
        ScreenUnderTest s(new FrmGajiMasal);
        QVERIFY(!s.enabled("cmdMulai"));
        auto* offices = s.get<QComboBox>("cmbKantor");
        offices->setFocus();
        QTest::keyClick(offices, Qt::Key(key));
        QCOMPARE(offices->currentText(), NamaKantor);
        QVERIFY(s.enabled("cmdMulai"));
        s.click("cmdMulai");
        QVERIFY(s.enabled("cmdProses"));
    }

    // A month without staged lines says so instead of showing an empty office list; a month that
    // has them lists its offices and says nothing.
    void noStagedLinesIsSaid()
    {
        stage(stagedLine(u"07230001"_s, u"Juli"_s));
        ScreenUnderTest s(new FrmGajiMasal);
        auto* offices = s.get<QComboBox>("cmbKantor");
        QCOMPARE(offices->count(), 0);
        QCOMPARE(s.get<QLabel>("lblProses")->text(),
            u"Belum ada data gaji hasil import untuk periode Juni 2024; import dulu lewat Import Gaji."_s);
        QCOMPARE(offices->placeholderText(), u"(belum ada data import)"_s);
        QVERIFY(!s.enabled("cmdMulai"));

        pick(s, "cmbPeriode", u"Juli"_s);
        QCOMPARE(items(offices), QStringList{NamaKantor});
        QCOMPARE(s.get<QLabel>("lblProses")->text(), QString());
        QCOMPARE(offices->placeholderText(), QString());
    }

    // Following today, the office list follows the month too: a screen left open into the next
    // month lists that month's offices, until the user picks a period.
    void officesFollowTheMonth()
    {
        stage(stagedLine(u"07230001"_s, u"Juni"_s));
        db::Gaji july = stagedLine(u"07230002"_s, u"Juli"_s);
        july.kantor = u"CABANG BANDUNG"_s;
        stage(july);
        ScreenUnderTest s(new FrmGajiMasal);
        auto* offices = s.get<QComboBox>("cmbKantor");
        QCOMPARE(items(offices), QStringList{NamaKantor});

        Clock::setFixed(QDateTime(QDate(2024, 7, 1), QTime(8, 0)));
        QTRY_COMPARE(s.text("cmbPeriode"), u"Juli"_s);
        QCOMPARE(items(offices), QStringList{u"CABANG BANDUNG"_s});
        QCOMPARE(s.get<QLabel>("lblDate")->text(), u"01-07-2024"_s);

        // A period picked stays, and so do its offices.
        pick(s, "cmbPeriode", u"Juni"_s);
        Clock::setFixed(QDateTime(QDate(2024, 8, 1), QTime(8, 0)));
        QTest::qWait(250);
        QCOMPARE(s.text("cmbPeriode"), u"Juni"_s);
        QCOMPARE(items(offices), QStringList{NamaKantor});
    }

    // The lines went (another user ran them) between choosing the office and building the list.
    void noLinesLeft()
    {
        officeOf(1);
        ScreenUnderTest s(new FrmGajiMasal);
        pick(s, "cmbKantor", NamaKantor);
        db::exec(u"DELETE FROM Gaji_temp"_s);
        s.click("cmdMulai");
        verifyLastBox(u"Data tidak ditemukan"_s, Icon::Information, Info);
        QVERIFY(!s.enabled("cmdMulai") && !s.enabled("cmdProses"));
        QCOMPARE(s.get<QListView>("ListView1")->model()->rowCount(), 0);
    }

    // A run over an office: one message at the end with the counts, then the report of the lines
    // not saved, which can be copied and saved; no box for any single line. While the message is
    // open the screen shows the last employee worked, as saved.
    void runAnOffice()
    {
        addEmployee({});
        addEmployee(employee(u"07230002"_s, u"BUDI SANTOSO"_s));
        addEmployee(employee(u"07230004"_s, u"RINA LESTARI"_s));
        addLoan(JenisPinjaman::Pinjaman, u"PJM-0001"_s, u"07230004"_s, 2000000, 5, 2000000);
        addAdvance(u"07230004"_s, u"Mei"_s, u"2024"_s, 100000);
        saveSalary(salary(u"07230002"_s, u"Juni"_s));
        for (const QString& nip : {u"07230001"_s, u"07230002"_s, u"07230003"_s, u"07230004"_s})
            stage(stagedLine(nip));
        const QString message
            = u"Data Gaji Cabang KANTOR PUSAT sebanyak 2 lembar, berhasil disimpan.\n"
              "1 lembar sudah diproses sebelumnya dan dihapus dari data import.\n"
              "1 lembar tidak disimpan dan tetap di data import: 1 NIP tidak ada dalam data pegawai."_s;
        const QStringList report{
            u"07230002  Pegawai 07230002 / BUDI SANTOSO sudah diproses Penggajiannya pada periode bulan Juni 2024"_s,
            u"07230003  NIP = 07230003 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s};
        const QString reportFile = m_data->path() + u"/laporan.txt"_s;

        ScreenUnderTest s(new FrmGajiMasal);
        QSignalSpy worked(screenOf(s), &FrmGajiMasal::lineWorked);
        QHash<QString, QString> shownAtTheEnd;
        m_dialogs->onShow = [&](const ShownBox& box) {
            if (box.kind != ShownBox::Message)
                return;
            for (const char* field : {"txtNIP", "txtGajiPokok", "txtPinjaman", "txtKasbon", "txtSisaPinjaman",
                     "txtJlhTunjangan", "txtJlhPotongan", "txtGajiBersih", "txtTerbilang", "cmdTutup"})
                shownAtTheEnd.insert(QLatin1String(field), s.text(field));
            shownAtTheEnd.insert(u"lblNama"_s, s.get<QLabel>("lblNama")->text());
            shownAtTheEnd.insert(u"lblKantor"_s, s.get<QLabel>("lblKantor")->text());
            shownAtTheEnd.insert(u"lblProses"_s, s.get<QLabel>("lblProses")->text());
        };
        m_dialogs->answerFile(u"Simpan Laporan"_s, reportFile);
        QString reportText;
        m_dialogs->answerWindow(u"FrmLaporanMasal"_s, [&](QDialog* window) {
            reportText = window->findChild<QPlainTextEdit*>(u"txtLaporan"_s)->toPlainText();
            QTest::mouseClick(window->findChild<QPushButton*>(u"cmdSalin"_s), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton*>(u"cmdSimpan"_s), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);
        });
        run(s);

        // One message and the report (whose save asked for a file): nothing for any single line.
        QCOMPARE(m_dialogs->shown.size(), 3);
        QCOMPARE(m_dialogs->shown.at(2).kind, ShownBox::SaveFile);
        // The saved salaries added up as stored: 07230004's loan instalment and advance, which the
        // sheet lacked, among the deductions.
        const QString totals = savedTotals(2, u"7.600.000"_s, u"600.000"_s, u"7.000.000"_s);
        QCOMPARE(m_dialogs->shown.at(0).text, message + totals);
        QCOMPARE(m_dialogs->shown.at(0).icon, Icon::Information);
        QCOMPARE(m_dialogs->shown.at(0).title, Info);
        QCOMPARE(m_dialogs->shown.at(1).title, u"Laporan Proses Masal Gaji"_s);
        const QString expected = u"Laporan Proses Masal Gaji Pegawai\nKantor  : KANTOR PUSAT\nPeriode : Juni 2024\n"
                                 "Tanggal : 20-06-2024\n\n"_s
            + message + totals + u"\n\n"_s + report.join(u'\n') + u'\n';
        QCOMPARE(reportText, expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QFile saved(reportFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), expected);

        QCOMPARE(shownAtTheEnd.value(u"txtNIP"_s), u"07230004"_s);
        QCOMPARE(shownAtTheEnd.value(u"lblNama"_s), u"RINA LESTARI"_s);
        QCOMPARE(shownAtTheEnd.value(u"lblKantor"_s), NamaKantor);
        QCOMPARE(shownAtTheEnd.value(u"txtGajiPokok"_s), u"3.000.000"_s);
        QCOMPARE(shownAtTheEnd.value(u"txtPinjaman"_s), u"400.000"_s);
        QCOMPARE(shownAtTheEnd.value(u"txtKasbon"_s), u"100.000"_s);
        QCOMPARE(shownAtTheEnd.value(u"txtSisaPinjaman"_s), u"2.000.000"_s); // the balance before
        QCOMPARE(shownAtTheEnd.value(u"txtJlhTunjangan"_s), u"3.800.000"_s);
        QCOMPARE(shownAtTheEnd.value(u"txtJlhPotongan"_s), u"550.000"_s);
        QCOMPARE(shownAtTheEnd.value(u"txtGajiBersih"_s), u"3.250.000"_s);
        QCOMPARE(shownAtTheEnd.value(u"txtTerbilang"_s), u"Tiga Juta Dua Ratus Lima Puluh Ribu Rupiah"_s);
        QCOMPARE(shownAtTheEnd.value(u"lblProses"_s), u"Pegawai 4 dari 4: RINA LESTARI"_s);
        QCOMPARE(shownAtTheEnd.value(u"cmdTutup"_s), u"&Batal"_s);

        QCOMPARE(worked.size(), 4);
        QCOMPARE(worked.at(2), (QVariantList{3, 4, u"07230003"_s}));
        QCOMPARE(worked.at(3), (QVariantList{4, 4, u"RINA LESTARI"_s}));
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, u"PJM-0001"_s), 1600000);
        QCOMPARE(stagedNips(), QStringList{u"07230003"_s});
        // Back at the start, with the office still listed for the line left.
        verifyInitial(s);
        QCOMPARE(items(s.get<QComboBox>("cmbKantor")), QStringList{NamaKantor});
    }

    // "&Batal" during the run stops it between two employees; a second run saves the rest.
    void cancelMidway()
    {
        officeOf(6);
        ScreenUnderTest s(new FrmGajiMasal);
        QString caption;
        connect(screenOf(s), &FrmGajiMasal::lineWorked, this, [&](int done) {
            if (done != 2)
                return;
            caption = s.text("cmdTutup");
            QVERIFY(!s.enabled("cmbKantor") && !s.enabled("cmbPeriode") && !s.enabled("cmdProses"));
            s.click("cmdTutup");
        });
        run(s);
        QCOMPARE(caption, u"&Batal"_s);
        verifyLastBox(u"Data Gaji Cabang KANTOR PUSAT sebanyak 2 lembar, berhasil disimpan.\n"
                      "Proses dibatalkan: 4 lembar belum diproses dan tetap di data import."_s
                + savedTotals(2, u"7.600.000"_s, u"100.000"_s, u"7.500.000"_s),
            Icon::Information, Info);
        // The totals stay in view once the screen starts afresh.
        QCOMPARE(s.get<QLabel>("lblProses")->text(),
            u"Proses terakhir KANTOR PUSAT, Juni 2024. Jumlah gaji yang disimpan: 2 lembar\n"
            "Pendapatan: 7.600.000   Potongan: 100.000   Gaji Bersih: 7.500.000\n"
            "PPh 21: 0   BPJS Kesehatan pegawai: 0   BPJS Ketenagakerjaan pegawai: 0"_s);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(countOf(u"Gaji"_s), 2);
        QCOMPARE(stagedNips().size(), 4);
        verifyInitial(s);

        disconnect(screenOf(s), &FrmGajiMasal::lineWorked, this, nullptr);
        run(s);
        // A second run counts only what it saved itself.
        verifyLastBox(u"Data Gaji Cabang KANTOR PUSAT sebanyak 4 lembar, berhasil disimpan."_s
                + savedTotals(4, u"15.200.000"_s, u"200.000"_s, u"15.000.000"_s),
            Icon::Information, Info);
        QCOMPARE(countOf(u"Gaji"_s), 6);
        QVERIFY(stagedNips().isEmpty());
        // The office has nothing left to run.
        QCOMPARE(s.get<QComboBox>("cmbKantor")->count(), 0);
    }

    // Staged lines of employees saved before (a run that was killed) are passed over without a
    // box: the end's message and report tell them.
    void rerunPassesOverSavedEmployees()
    {
        officeOf(3);
        saveSalary(salary(u"07230001"_s, u"Juni"_s));
        saveSalary(salary(u"07230002"_s, u"Juni"_s));
        ScreenUnderTest s(new FrmGajiMasal);
        m_dialogs->answerWindow(u"FrmLaporanMasal"_s, [](QDialog* window) { window->accept(); });
        run(s);
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown.at(0).text,
            u"Data Gaji Cabang KANTOR PUSAT sebanyak 1 lembar, berhasil disimpan.\n"
            "2 lembar sudah diproses sebelumnya dan dihapus dari data import."_s
                + savedTotals(1, u"3.800.000"_s, u"50.000"_s, u"3.750.000"_s));
        QVERIFY(stagedNips().isEmpty());
    }

    // The month closed for the office by another copy before the run: nothing is saved, every
    // line stays staged, and the end's message says who closed the month.
    void closedMonthStopsTheRun()
    {
        officeOf(2);
        ScreenUnderTest s(new FrmGajiMasal);
        SecondCopy other(m_data->databaseFile());
        other.run(
            u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Juni', '2024', ?, 'BOS', '2024-06-19T16:00:00')"_s,
            {NamaKantor});
        run(s);
        verifyLastBox(u"Data Gaji Cabang KANTOR PUSAT sebanyak 0 lembar, berhasil disimpan.\n"
                      "Periode Juni 2024 kantor KANTOR PUSAT sudah ditutup oleh BOS pada 19-06-2024 16:00; data "
                      "periode ini tidak dapat diubah..\n"
                      "Proses berhenti: 2 lembar belum diproses dan tetap di data import."_s
                + savedTotals(0, u"0"_s, u"0"_s, u"0"_s),
            Icon::Critical, Info);
        QCOMPARE(stagedNips().size(), 2);
        QCOMPARE(countOf(u"Gaji"_s), 0);
    }

    // Closing the window during a run lets the employee being saved finish, then closes.
    void closeDuringTheRun()
    {
        officeOf(4);
        ScreenUnderTest s(new FrmGajiMasal);
        connect(screenOf(s), &FrmGajiMasal::lineWorked, this, [&](int done) {
            if (done == 1)
                s.widget()->close();
        });
        run(s);
        verifyLastBox(u"Data Gaji Cabang KANTOR PUSAT sebanyak 1 lembar, berhasil disimpan.\n"
                      "Proses dibatalkan: 3 lembar belum diproses dan tetap di data import."_s
                + savedTotals(1, u"3.800.000"_s, u"50.000"_s, u"3.750.000"_s),
            Icon::Information, Info);
        QVERIFY(!s.isOpen());
        QCOMPARE(stagedNips().size(), 3);
    }
};

PG_TEST(TestFrmGajiMasal)
#include "tst_frmgajimasal.moc"
