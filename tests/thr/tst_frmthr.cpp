/*
 * Tests the THR screen end to end on a fresh database: choosing an employee by NIP computes months
 * worked and the allowance under the company's rule, a typed amount replaces it when there is no
 * base salary, and save, search, edit, delete and closing each act on one employee and year. Every
 * test starts with the clock fixed on 10 April 2024 and the offices, grade and position of
 * organisation(); employees and stored allowances are added per test. Answers to the screen's
 * boxes are scripted in m_dialogs before the action that shows them, and results are read back
 * from the widgets and the THR table. SecondCopy writes through a second connection to model
 * another copy of the program working on the same file.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "core/Format.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Users.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"
#include "payroll/ThrPosting.h"
#include "screens/PeriodPicker.h"
#include "screens/ScreenRoutines.h"
#include "thr/FrmTHR.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

#include <map>
#include <utility>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Title of the screen's boxes; verifyLastBox checks it where passed.
const QString Info = u"Informasi System"_s;
// Prompt of the search's NIP input; scripted answers are given for it.
const QString SearchPrompt = u"Masukkan NIP yang akan di cari.."_s;
// Warning shown on Enter in txtTHR and again at the save when the text is no amount, such as "15
// 000".
const QString NotAnAmount = u"Jml THR harus diisi angka rupiah, contoh 1.500.000 !"_s;
// The processing date the screen starts from: today, fixed.
const QDate Today(2024, 4, 10);

// NIPs of the three employees the tests make.
const QString Siti = u"07200001"_s;
const QString Budi = u"07200002"_s;
const QString Rina = u"07200003"_s;

// Only KTR001 gets employees; Bogor appears as the office copied into stored allowances. Grade 2A
// carries the 3.000.000 shown in allowance rows.
void organisation()
{
    db::kantor::insert({u"KTR001"_s, u"CABANG BANDUNG"_s, u"JL. ASIA AFRIKA 1"_s});
    db::kantor::insert({u"KTR002"_s, u"CABANG BOGOR"_s, u"JL. PAJAJARAN 2"_s});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::golongan::insert({u"2A"_s, 3000000});
    db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 0, 0});
}

// Every employee is at KTR001 with grade 2A, KASIR and KEUANGAN; masuk is the entry date the
// months worked count from, and gajiPokok the base the allowance is computed on.
void employee(const QString& nip, const QString& nama, qint64 gajiPokok, const QDate& masuk)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = nama;
    row.tglLahir = QDate(1990, 5, 1);
    row.tglKerja = masuk;
    row.gajiPokok = gajiPokok;
    row.idGolongan = u"2A"_s;
    row.idJabatan = u"JAB001"_s;
    row.idBagian = u"BAG001"_s;
    row.idKantor = u"KTR001"_s;
    db::pegawai::table().insert(row);
}

// Periode Januari, base 3.000.000 and office Bogor are fixed, and the name is Siti's whatever nip
// is given; lamaKerja is 6 months unless passed.
db::Thr allowance(const QString& nip, const QString& tahun, qint64 thr, int lamaKerja = 6)
{
    // Stored while the employee worked at another office: the copy is what the screen shows.
    return {nip, u"SITI AMINAH"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"CABANG BOGOR"_s, 3000000, thr, u"Januari"_s,
        tahun, lamaKerja};
}

// An allowance saved as the THR screen and the import save it, through the THR posting.
void saveAllowance(const db::Thr& row)
{
    // Through the posting rather than the table, as the screens save; the check fails the test
    // when the posting refuses.
    QVERIFY(payroll::newThr(row, row.thr, PostingStep::Write).ok());
}

int thrRows()
{
    // Counts rows over every employee and year.
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM THR"_s);
    query.next();
    return query.value(0).toInt();
}

// Default settings except for the rule, made current for the screens built afterwards.
void setRule(AturanThr aturan)
{
    CompanySettings settings;
    settings.setAturanThr(aturan);
    CompanySettings::setCurrent(settings);
}

QString label(const ScreenUnderTest& s, const char* name)
{
    return s.get<QLabel>(name)->text();
}

// The processing date on screen; the timer brings the month and year along.
void setDtNow(const ScreenUnderTest& s, const QDate& date)
{
    // Setting DTNow alone does not move the labels: the screen's timer does, hence the QTRY wait
    // on lblDate before the year is checked.
    s.get<QDateEdit>("DTNow")->setDate(date);
    QTRY_COMPARE(label(s, "lblDate"), Format::textDate(date));
    QCOMPARE(s.text("txtTahun"), QString::number(date.year()));
}

// Picks the NIP as a user does, by typing it and pressing Enter.
void choose(const ScreenUnderTest& s, const QString& nip)
{
    // Ends with Enter; typing eight digits alone also runs the choice (see typedNipRunsTheChoice).
    s.typeEnter("cmbNIP", nip);
}

// The offscreen platform makes no window active again when a modal one (the delete window)
// closes; a desktop gives the screen back its window and so its focus.
void reactivate(const ScreenUnderTest& s)
{
    // Without it the focus checks of verifyIdle fail after a delete.
    QApplication::setActiveWindow(s.widget());
    QVERIFY(QTest::qWaitForWindowActive(s.widget()));
}

// The state after opening, Batal, a save, an edit or a delete: an empty NIP box with the focus,
// only Cari and Tutup among the buttons, labels at "--", amount boxes empty and off, and the
// period following DTNow.
void verifyIdle(const ScreenUnderTest& s)
{
    QCOMPARE(s.text("cmbNIP"), QString());
    QVERIFY(s.enabled("cmbNIP"));
    QVERIFY(s.get("cmbNIP")->hasFocus());
    QVERIFY(s.enabled("cmdCari"));
    QVERIFY(!s.enabled("cmdSimpan"));
    QVERIFY(!s.enabled("cmdEdit"));
    QVERIFY(!s.enabled("cmdHapus"));
    QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
    QVERIFY(s.enabled("cmdTutup"));
    for (const char* name : {"lblNama", "lblJabatan", "lblBagian", "lblGolongan", "lblKantor", "lblTglMasuk"})
        QCOMPARE(label(s, name), u"--"_s);
    QCOMPARE(label(s, "LblTerbilang"), QString());
    for (const char* box : {"txtGajiPokok", "txtLama", "txtTHR", "txtGajiBersih"}) {
        QCOMPARE(s.text(box), QString());
        QVERIFY(!s.enabled(box));
    }
    // isFollowing: the period tracks DTNow again, not a stored row's.
    QVERIFY(s.widget()->findChild<screens::PeriodPicker*>()->isFollowing());
}

} // namespace

// The THR screen: choosing an employee, the computation under the company's rule, the typed
// amount, save, search, edit, delete and closing.
class TestFrmThr : public ScreenTestCase
{
    Q_OBJECT

private:
    void search(const ScreenUnderTest& s, const QString& nip)
    {
        // Scripted before the click; the input box is answered with nip.
        m_dialogs->answerInput(SearchPrompt, nip);
        s.click("cmdCari");
    }

private Q_SLOTS:
    void init()
    {
        // startTest gives the fresh database; the clock is fixed before any screen reads today.
        startTest();
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        organisation();
    }
    void cleanup()
    {
        // The clock is freed before endTest, so no later test inherits it.
        Clock::reset();
        endTest();
    }

    void opensIdleOnToday()
    {
        ScreenUnderTest s(new thr::FrmTHR);
        QCOMPARE(s.widget()->windowTitle(), u"Proses - THR Pegawai"_s);
        // DTNow starts on today.
        QCOMPARE(s.get<QDateEdit>("DTNow")->date(), Today);
        QCOMPARE(label(s, "lblDate"), u"10-04-2024"_s);
        QCOMPARE(s.text("txtPeriode"), u"April"_s);
        QCOMPARE(s.text("txtTahun"), u"2024"_s);
        // Months worked are computed, never typed.
        QVERIFY(s.get<QLineEdit>("txtLama")->isReadOnly());
        verifyIdle(s);
        // Opening shows no box.
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // The computation as the screen applies it, under the rule of the company settings; the
    // day boundaries themselves are the payroll library's.
    void choiceUnderTheCompanyRule_data()
    {
        QTest::addColumn<AturanThr>("aturan");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("lama");
        QTest::addColumn<QString>("thr");
        // With base 3.000.000, 89 days give 2 months: nothing under the three months rule, but
        // 3.000.000 × 2 / 12 = 500.000 under the one month rule.
        QTest::newRow("3 months rule, 89 days") << AturanThr::TigaBulan << 89 << u"2"_s << u"0"_s;
        QTest::newRow("1 month rule, 89 days") << AturanThr::SatuBulan << 89 << u"2"_s << u"500.000"_s;
        // 90 days reach 3 months: 3.000.000 × 3 / 12 = 750.000.
        QTest::newRow("3 months rule, 90 days") << AturanThr::TigaBulan << 90 << u"3"_s << u"750.000"_s;
        // 29 days are 0 whole months, so even the one month rule pays 0.
        QTest::newRow("1 month rule, 29 days") << AturanThr::SatuBulan << 29 << u"0"_s << u"0"_s;
        QTest::newRow("1 month rule, 30 days") << AturanThr::SatuBulan << 30 << u"1"_s << u"250.000"_s;
        // 364 days give 12 months and so the whole base.
        QTest::newRow("3 months rule, 364 days") << AturanThr::TigaBulan << 364 << u"12"_s << u"3.000.000"_s;
        // 400 days give 13 months, but the allowance stays at one base salary, 3.000.000.
        QTest::newRow("3 months rule, 400 days") << AturanThr::TigaBulan << 400 << u"13"_s << u"3.000.000"_s;
        // An entry date 10 days after today gives 0 months and 0.
        QTest::newRow("3 months rule, entry date ahead") << AturanThr::TigaBulan << -10 << u"0"_s << u"0"_s;
        QTest::newRow("1 month rule, entry date ahead") << AturanThr::SatuBulan << -10 << u"0"_s << u"0"_s;
    }
    void choiceUnderTheCompanyRule()
    {
        QFETCH(AturanThr, aturan);
        QFETCH(int, days);
        QFETCH(QString, lama);
        QFETCH(QString, thr);
        setRule(aturan);
        // The entry date lies days before Today; days may be negative.
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-days));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);

        // A computation shows no box, not even when it gives 0.
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
        QCOMPARE(label(s, "lblJabatan"), u"KASIR"_s);
        QCOMPARE(label(s, "lblBagian"), u"KEUANGAN"_s);
        QCOMPARE(label(s, "lblGolongan"), u"2A"_s);
        // The employee's office, not an allowance's copy, since nothing is stored yet.
        QCOMPARE(label(s, "lblKantor"), u"CABANG BANDUNG"_s);
        QCOMPARE(label(s, "lblTglMasuk"), Today.addDays(-days).toString(u"dd-MM-yyyy"_s));
        QCOMPARE(s.get<QDateEdit>("DTMasuk")->date(), Today.addDays(-days));
        QCOMPARE(s.text("txtGajiPokok"), u"3.000.000"_s);
        QCOMPARE(s.text("txtLama"), lama);
        QVERIFY(s.enabled("txtLama"));
        // Enabled but read-only: the months can be seen, not changed.
        QVERIFY(s.get<QLineEdit>("txtLama")->isReadOnly());
        QCOMPARE(s.text("txtTHR"), thr);
        QVERIFY(s.enabled("txtTHR"));
        // The net is the allowance itself.
        QCOMPARE(s.text("txtGajiBersih"), thr);
        // Ready to save, but only by a deliberate click or key: the focus stays on the NIP.
        QVERIFY(s.enabled("cmdSimpan"));
        QVERIFY(s.get("cmbNIP")->hasFocus());
        // Cari stays off while a choice is shown, and Tutup turns into Batal to drop it.
        QVERIFY(!s.enabled("cmdCari"));
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
        QVERIFY(s.enabled("cmbNIP"));
    }

    // 2.500.000 for 5 months: the pro-rata allowance, its words, and the row as saved.
    void savesTheAllowance()
    {
        // 155 days give 5 months: 2.500.000 × 5 / 12 = 1.041.666,67, shown rounded to 1.041.667.
        employee(Siti, u"SITI AMINAH"_s, 2500000, Today.addDays(-155));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QCOMPARE(s.text("txtLama"), u"5"_s);
        QCOMPARE(s.text("txtTHR"), u"1.041.667"_s);
        QCOMPARE(s.text("txtGajiBersih"), u"1.041.667"_s);
        QCOMPARE(label(s, "LblTerbilang"), u"Satu Juta Empat Puluh Satu Ribu Enam Ratus Enam Puluh Tujuh Rupiah"_s);

        s.click("cmdSimpan");
        verifyLastBox(u"Data THR = SITI AMINAH berhasil disimpan.."_s, Icon::Information);
        // The saved message is the only box.
        QCOMPARE(m_dialogs->shown.size(), 1);
        const std::optional<db::Thr> row = db::thr::find(Siti, u"2024"_s);
        QVERIFY(row);
        QCOMPARE(row->namaPegawai, u"SITI AMINAH"_s);
        QCOMPARE(row->idGolongan, u"2A"_s);
        QCOMPARE(row->jabatan, u"KASIR"_s);
        QCOMPARE(row->bagian, u"KEUANGAN"_s);
        // The office saved is the employee's, and the period the month of DTNow.
        QCOMPARE(row->kantor, u"CABANG BANDUNG"_s);
        QCOMPARE(row->gajiPokok, 2500000);
        QCOMPARE(row->thr, 1041667);
        QCOMPARE(row->periode, u"April"_s);
        QCOMPARE(row->lamaKerja, 5);
        verifyIdle(s);
    }

    void batalWritesNothing()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        // Batal drops the choice without closing the screen; nothing reaches the table.
        s.click("cmdTutup");
        QVERIFY(s.isOpen());
        verifyIdle(s);
        QCOMPARE(thrRows(), 0);
    }

    // One allowance per employee and year, whatever the month; another year is open.
    void oneAllowancePerYear()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        // A 2024 allowance with period Januari: choosing the NIP in April of the same year is
        // refused, whatever the month.
        saveAllowance(allowance(Siti, u"2024"_s, 3000000));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        verifyLastBox(u"NIP = 07200001 sudah diproses THR pada periode = 2024"_s, Icon::Information);
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(s.enabled("cmdCari"));
        QVERIFY(s.get("cmbNIP")->hasFocus());

        // DTNow moved into 2025 opens that year; Enter on the NIP box chooses again.
        setDtNow(s, QDate(2025, 3, 20));
        s.enter("cmbNIP");
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"Data THR = SITI AMINAH berhasil disimpan.."_s, Icon::Information);
        QCOMPARE(db::thr::find(Siti, u"2025"_s)->periode, u"Maret"_s);
        // The 2024 row keeps its Januari period.
        QCOMPARE(db::thr::find(Siti, u"2024"_s)->periode, u"Januari"_s);
        QCOMPARE(thrRows(), 2);
    }

    // Another copy of the program saved the employee's allowance of the year while this one
    // showed it computed: the save is refused with the reason and the other allowance stays.
    void allowanceSavedMeanwhileByAnotherCopy()
    {
        employee(Siti, u"SITI AMINAH"_s, 2500000, Today.addDays(-155));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QVERIFY(s.enabled("cmdSimpan"));
        // A second connection on the same database file writes the row after the choice and before
        // the save.
        SecondCopy other(m_data->databaseFile());
        other.run(u"INSERT INTO THR (NIP, NamaPegawai, THR, Periode, Tahun) VALUES (?, ?, 900000, 'April', '2024')"_s,
            {Siti, u"SITI AMINAH"_s});
        // The save checks the year again and finds the 900.000 row.
        s.click("cmdSimpan");
        verifyLastBox(u"NIP = 07200001 sudah diproses THR pada periode = 2024"_s, Icon::Information);
        QCOMPARE(thrRows(), 1);
        QCOMPARE(db::thr::find(Siti, u"2024"_s)->thr, 900000);
    }

    // Another copy closed the year's THR for the employee's office while this one showed it
    // computed: the save is refused with who closed it, and nothing is written.
    void yearClosedMeanwhileByAnotherCopy()
    {
        employee(Siti, u"SITI AMINAH"_s, 2500000, Today.addDays(-155));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QVERIFY(s.enabled("cmdSimpan"));
        SecondCopy other(m_data->databaseFile());
        // A THR close with an empty period closes the whole year for that office; Pada is shown as
        // 10-04-2024 16:45.
        other.run(
            u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('THR', '', '2024', 'CABANG BANDUNG', 'BOS', ?)"_s,
            {u"2024-04-10T16:45:00"_s});
        s.click("cmdSimpan");
        verifyLastBox(u"THR tahun 2024 kantor CABANG BANDUNG sudah ditutup oleh BOS pada 10-04-2024 16:45; data "
                      u"periode ini tidak dapat diubah.."_s,
            Icon::Information);
        // Refused: nothing is written.
        QCOMPARE(thrRows(), 0);
    }

    // With the statutory setting on, the THR saved on the screen is taxed with the salary of its
    // month (April, the processing date's): the salary's gross grows by the THR and its PPh 21 is
    // computed again. When April is closed the save is refused with the month to reopen.
    void savedAllowanceTaxesItsMonth_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("month open") << false;
        QTest::newRow("month closed") << true;
    }
    void savedAllowanceTaxesItsMonth()
    {
        QFETCH(bool, closed);
        // Prepares the statutory tables; nullopt is the expected result.
        QCOMPARE(payroll::siapkanTabelStatutory(), std::nullopt);
        employee(Siti, u"SITI AMINAH"_s, 8000000, QDate(2020, 1, 6));
        db::DataPajak pajak;
        pajak.nip = Siti;
        pajak.statusPtkp = u"TK/0"_s;
        pajak.npwp = u"012345678901000"_s;
        // All three contribution flags set.
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        db::pegawaiPajak::save(pajak);
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        // Turns the statutory setting on, saved in the name of the manager inserted above.
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        db::Gaji april;
        april.nip = Siti;
        april.tglGaji = Today;
        april.periode = u"April"_s;
        april.tahun = u"2024"_s;
        april.kantor = u"CABANG BANDUNG"_s;
        april.gajiPokok = 8000000;
        // April's salary is saved first, without THR; its statutory row is the untaxed baseline.
        const db::Gaji before = payroll::saveSalary(april).salary;
        const std::optional<db::GajiStatutory> untaxed = db::gajiStatutory::find(Siti, u"April"_s, u"2024"_s);
        QVERIFY(untaxed);
        if (closed) {
            // A close of the salary book for April with no office: the message then speaks of all
            // offices.
            db::tutup::table().insert(
                {db::tutup::BukuGaji, u"April"_s, u"2024"_s, QString(), u"BOS"_s, u"2024-04-10T08:00:00"_s});
        }

        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        // Entry in 2020 gives more than 12 months, so the whole base 8.000.000.
        QCOMPARE(s.text("txtTHR"), u"8.000.000"_s);
        s.click("cmdSimpan");
        const std::optional<db::GajiStatutory> taxed = db::gajiStatutory::find(Siti, u"April"_s, u"2024"_s);
        QVERIFY(taxed);
        if (closed) {
            verifyLastBox(u"THR pegawai 07200001 termasuk penghasilan bulan April 2024, sehingga BPJS dan PPh 21 bulan "
                          u"itu harus dihitung ulang. Periode April 2024 semua kantor sudah ditutup oleh BOS pada "
                          u"10-04-2024 08:00; data periode ini tidak dapat diubah.. Buka kembali periode April 2024 "
                          u"dulu."_s,
                Icon::Information);
            QCOMPARE(thrRows(), 0);
            // Refused: neither the THR table nor April's statutory row has changed.
            QCOMPARE(*taxed, *untaxed);
            return;
        }
        verifyLastBox(u"Data THR = SITI AMINAH berhasil disimpan.."_s, Icon::Information);
        QCOMPARE(taxed->thr, 8000000);
        // The gross grows by exactly the allowance and the tax, computed again, comes out higher.
        QCOMPARE(taxed->bruto, untaxed->bruto + 8000000);
        QVERIFY(taxed->pph21 > untaxed->pph21);
        const std::optional<db::Gaji> after = db::gaji::find(Siti, u"April"_s, u"2024"_s);
        QVERIFY(after);
        QCOMPARE(after->pph21, taxed->pph21);
        // The salary row carries the new PPh 21 while jpk stays as before the THR.
        QCOMPARE(after->jpk, before.jpk);
    }

    // DTNow moved into a year that has the allowance after the NIP was chosen: the save
    // refuses it and keeps the work.
    void yearCheckedAgainAtSave()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, QDate(2020, 1, 6));
        // Only 2023 is stored, so the choice in April 2024 is open.
        saveAllowance(allowance(Siti, u"2023"_s, 3000000));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QVERIFY(s.enabled("cmdSimpan"));
        // Moved back into 2023 after the choice: only the check at the save can catch it.
        setDtNow(s, QDate(2023, 12, 20));
        s.click("cmdSimpan");
        verifyLastBox(u"NIP = 07200001 sudah diproses THR pada periode = 2023"_s, Icon::Information);
        QCOMPARE(thrRows(), 1);
        QCOMPARE(db::thr::find(Siti, u"2023"_s)->periode, u"Januari"_s);
        // The computed work stays on screen with the focus on the NIP.
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
        QCOMPARE(s.text("txtTHR"), u"3.000.000"_s);
        QVERIFY(s.get("cmbNIP")->hasFocus());
    }

    // Without a base salary the allowance is typed, and saved as the base salary as well.
    void typedAmountWithoutBaseSalary()
    {
        // Base 0 and 200 days (6 months): the computation has nothing to pay, so a warning asks
        // for an amount.
        employee(Siti, u"SITI AMINAH"_s, 0, Today.addDays(-200));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        verifyLastBox(u"Isi Nominal THR !"_s, Icon::Warning);
        QCOMPARE(s.text("txtGajiPokok"), u"0"_s);
        QCOMPARE(s.text("txtTHR"), u"0"_s);
        QVERIFY(s.get("txtTHR")->hasFocus());
        // The 0 is selected, so typing replaces it.
        QCOMPARE(s.get<QLineEdit>("txtTHR")->selectedText(), u"0"_s);
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(s.enabled("cmdCari"));
        // Tutup keeps its label: no computed choice is held yet.
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);

        // Typed without points and formatted on Enter; the base takes the same amount and the
        // focus moves to Simpan.
        s.typeEnter("txtTHR", u"1750000"_s);
        QCOMPARE(s.text("txtTHR"), u"1.750.000"_s);
        QCOMPARE(s.text("txtGajiPokok"), u"1.750.000"_s);
        QCOMPARE(s.text("txtGajiBersih"), u"1.750.000"_s);
        QCOMPARE(label(s, "LblTerbilang"), u"Satu Juta Tujuh Ratus Lima Puluh Ribu Rupiah"_s);
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        s.click("cmdSimpan");
        verifyLastBox(u"Data THR = SITI AMINAH berhasil disimpan.."_s, Icon::Information);
        const db::Thr row = *db::thr::find(Siti, u"2024"_s);
        QCOMPARE(row.gajiPokok, 1750000);
        QCOMPARE(row.thr, 1750000);
        // The 6 computed months are saved alongside the typed amount.
        QCOMPARE(row.lamaKerja, 6);
    }

    // Digits, points and blanks can be typed; what is not an amount is refused on Enter and
    // again at the save, and nothing is written.
    void notAnAmountIsRefused()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        PilihFokus(s.get("txtTHR"));
        // The blank makes "15 000" no amount; the text is kept for mending and the net keeps the
        // computed 3.000.000.
        s.typeEnter("txtTHR", u"15 000"_s);
        verifyLastBox(NotAnAmount, Icon::Warning);
        QCOMPARE(s.text("txtTHR"), u"15 000"_s);
        QCOMPARE(s.text("txtGajiBersih"), u"3.000.000"_s);
        QVERIFY(s.get("txtTHR")->hasFocus());

        // The save checks again and shows the same warning: two boxes in all, nothing written.
        s.click("cmdSimpan");
        verifyLastBox(NotAnAmount, Icon::Warning);
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(thrRows(), 0);
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
    }

    // An allowance of 0 is not saved, so the year stays open for a later computation.
    void zeroAllowanceIsNotSaved()
    {
        // 60 days are 2 months, which under these settings pay 0.
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-60));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QCOMPARE(s.text("txtTHR"), u"0"_s);
        s.click("cmdSimpan");
        verifyLastBox(
            u"THR SITI AMINAH = 0: pegawai belum berhak menerima THR (masa kerja 2 bulan). Data THR tidak disimpan.."_s,
            Icon::Information);
        QCOMPARE(thrRows(), 0);
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
        // Nothing saved; the choice stays with the focus on the NIP.
        QVERIFY(s.get("cmbNIP")->hasFocus());

        // Later in the year the employee is entitled.
        setDtNow(s, Today.addDays(40));
        // 100 days give 3 months: 3.000.000 × 3 / 12 = 750.000.
        s.enter("cmbNIP");
        s.click("cmdSimpan");
        QCOMPARE(db::thr::find(Siti, u"2024"_s)->thr, 750000);
    }

    void searchShowsTheStoredRow_data()
    {
        QTest::addColumn<qint64>("thr");
        QTest::addColumn<int>("lamaKerja");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("lama");
        QTest::addColumn<QString>("words");
        // 1.500.000 stored for 6 months.
        QTest::newRow("an amount") << qint64(1500000) << 6 << u"1.500.000"_s << u"6"_s
                                   << u"Satu Juta Lima Ratus Ribu Rupiah"_s;
        // Not the base salary: an edit would then pay a full allowance.
        QTest::newRow("0 stays 0") << qint64(0) << 0 << u"0"_s << QString() << u"Rupiah"_s;
    }
    void searchShowsTheStoredRow()
    {
        QFETCH(qint64, thr);
        QFETCH(int, lamaKerja);
        QFETCH(QString, shown);
        QFETCH(QString, lama);
        QFETCH(QString, words);
        // Current base 3.500.000 and entry date 2 October 2023, while the stored row has 3.000.000
        // and its own months and office: the screen must show the stored row.
        employee(Siti, u"SITI AMINAH"_s, 3500000, QDate(2023, 10, 2));
        // A 0 is older data's: the posting saves none.
        if (thr == 0)
            db::thr::table().insert(allowance(Siti, u"2024"_s, thr, lamaKerja));
        else
            saveAllowance(allowance(Siti, u"2024"_s, thr, lamaKerja));
        ScreenUnderTest s(new thr::FrmTHR);
        search(s, Siti);

        // The first and only box is the NIP input, limited to 8 characters.
        const ShownBox& input = m_dialogs->shown.first();
        QCOMPARE(input.kind, ShownBox::Input);
        QCOMPARE(input.title, u"NIP harus 8 digit.."_s);
        QCOMPARE(input.maxLength, 8);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(s.text("cmbNIP"), Siti);
        // The NIP box is locked while a stored row is shown.
        QVERIFY(!s.enabled("cmbNIP"));
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
        QCOMPARE(label(s, "lblKantor"), u"CABANG BOGOR"_s);
        QCOMPARE(label(s, "lblTglMasuk"), u"02-10-2023"_s);
        QCOMPARE(s.text("txtGajiPokok"), u"3.000.000"_s);
        QCOMPARE(s.text("txtLama"), lama);
        QCOMPARE(s.text("txtTHR"), shown);
        QCOMPARE(s.text("txtGajiBersih"), shown);
        QCOMPARE(label(s, "LblTerbilang"), words);
        QCOMPARE(s.text("txtPeriode"), u"Januari"_s);
        QCOMPARE(s.text("txtTahun"), u"2024"_s);
        // No processing date is shown for a stored row; period and year are the row's.
        QCOMPARE(label(s, "lblDate"), QString());
        QVERIFY(!s.enabled("txtTHR"));
        // The focus goes to Edit; Simpan stays off until Edit is clicked.
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QVERIFY(s.enabled("cmdHapus"));
        QVERIFY(s.enabled("cmdCari"));
        QVERIFY(!s.enabled("cmdSimpan"));
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);

        // The period is held: the row's month stays whatever DTNow says.
        QVERIFY(!s.widget()->findChild<screens::PeriodPicker*>()->isFollowing());
        // A new DTNow and a 250 ms wait must leave the row's Januari.
        s.get<QDateEdit>("DTNow")->setDate(QDate(2024, 6, 1));
        QTest::qWait(250);
        QCOMPARE(s.text("txtPeriode"), u"Januari"_s);

        s.click("cmdTutup");
        verifyIdle(s);
        // After Batal the period follows DTNow again: 1 June 2024 gives Juni.
        QCOMPARE(s.text("txtPeriode"), u"Juni"_s);
    }

    void searchNotFoundAsksAgain()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, QDate(2020, 1, 6));
        // Only 2023 is stored, so a search in 2024 misses.
        saveAllowance(allowance(Siti, u"2023"_s, 3000000));
        ScreenUnderTest s(new thr::FrmTHR);
        const QString question = u"NIP = 07200001 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s;
        m_dialogs->answerInput(SearchPrompt, Siti);
        m_dialogs->answer(question, Answer::Yes);
        m_dialogs->answerInput(SearchPrompt, Siti);
        m_dialogs->answer(question, Answer::No);
        s.click("cmdCari");
        // Input, question, input, question: Yes asks again and No gives up.
        QCOMPARE(m_dialogs->shown.size(), 4);
        verifyLastBox(question, Icon::Information, Info, Buttons::YesNo);
        verifyIdle(s);
    }

    // The edit changes the allowance of the year shown, and only that one.
    void editChangesTheShownYear()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, QDate(2020, 1, 6));
        saveAllowance(allowance(Siti, u"2023"_s, 2800000));
        // Two years stored; the 2024 row is the one the search shows.
        saveAllowance(allowance(Siti, u"2024"_s, 3000000));
        ScreenUnderTest s(new thr::FrmTHR);
        search(s, Siti);
        s.click("cmdEdit");
        QVERIFY(s.enabled("txtTHR"));
        QVERIFY(s.get("txtTHR")->hasFocus());
        // Edit selects the whole amount so typing replaces it; every other button is off.
        QCOMPARE(s.get<QLineEdit>("txtTHR")->selectedText(), u"3.000.000"_s);
        for (const char* button : {"cmdSimpan", "cmdEdit", "cmdCari", "cmdHapus"})
            QVERIFY2(!s.enabled(button), button);
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);

        s.typeEnter("txtTHR", u"3250000"_s);
        QCOMPARE(s.text("txtGajiBersih"), u"3.250.000"_s);
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        s.click("cmdSimpan");
        verifyLastBox(u"Data THR = SITI AMINAH berhasil diedit.."_s, Icon::Information);
        const db::Thr edited = *db::thr::find(Siti, u"2024"_s);
        QCOMPARE(edited.thr, 3250000);
        // Only the amount changes: base, period, office and months keep the stored values, and
        // 2023's row is untouched.
        QCOMPARE(edited.gajiPokok, 3000000);
        QCOMPARE(edited.periode, u"Januari"_s);
        QCOMPARE(edited.kantor, u"CABANG BOGOR"_s);
        QCOMPARE(edited.lamaKerja, 6);
        QCOMPARE(db::thr::find(Siti, u"2023"_s)->thr, 2800000);
        verifyIdle(s);
    }

    // The delete removes the allowance of the year shown; the employee's other years and the
    // other employees stay.
    void deleteRemovesOnlyTheShownYear()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, QDate(2020, 1, 6));
        employee(Budi, u"BUDI SANTOSO"_s, 3000000, QDate(2020, 1, 6));
        saveAllowance(allowance(Siti, u"2023"_s, 2800000));
        saveAllowance(allowance(Siti, u"2024"_s, 3000000));
        saveAllowance(allowance(Budi, u"2024"_s, 3000000));
        ScreenUnderTest s(new thr::FrmTHR);
        search(s, Siti);

        const QString question = u"Data gaji SITI AMINAH akan di hapus..?"_s;
        m_dialogs->answer(question, Answer::No);
        // No keeps all three rows and the shown one.
        s.click("cmdHapus");
        QCOMPARE(thrRows(), 3);
        QVERIFY(s.enabled("cmdHapus"));

        m_dialogs->answer(question, Answer::Yes);
        s.click("cmdHapus");
        // The question comes as a Critical box with Yes and No.
        verifyLastBox(question, Icon::Critical, Info, Buttons::YesNo);
        QVERIFY(!db::thr::find(Siti, u"2024"_s));
        QCOMPARE(db::thr::find(Siti, u"2023"_s)->thr, 2800000);
        QVERIFY(db::thr::find(Budi, u"2024"_s));
        // The question box was modal; see reactivate.
        reactivate(s);
        verifyIdle(s);
    }

    void closingAsksAboutAnUnsavedEdit_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<qint64>("stored");
        // Yes saves the typed 3.250.000; No closes without saving; Cancel keeps the window and the
        // typed text.
        QTest::newRow("Yes saves") << Answer::Yes << u"3250000"_s << true << qint64(3250000);
        QTest::newRow("No drops") << Answer::No << u"3250000"_s << true << qint64(3000000);
        QTest::newRow("Cancel stays") << Answer::Cancel << u"3250000"_s << false << qint64(3000000);
        // What cannot be saved keeps the window open, to be mended or cancelled.
        QTest::newRow("Yes with no amount") << Answer::Yes << u"32 0"_s << false << qint64(3000000);
    }
    void closingAsksAboutAnUnsavedEdit()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        QFETCH(qint64, stored);
        employee(Siti, u"SITI AMINAH"_s, 3000000, QDate(2020, 1, 6));
        saveAllowance(allowance(Siti, u"2024"_s, 3000000));
        ScreenUnderTest s(new thr::FrmTHR);
        search(s, Siti);
        s.click("cmdEdit");
        // type without Enter: the edit stays unsaved when the window is closed.
        s.type("txtTHR", typed);

        const QString question
            = u"Data Penggajian Pegawai = SITI AMINAH Belum Disimpan...Apakah Data THR Pegawai ini mau di simpan.?"_s;
        m_dialogs->answer(question, answer);
        // Closing with an unsaved edit raises the question answered above.
        s.widget()->close();
        // shown[0] is the search input, shown[1] the closing question.
        const ShownBox asked = m_dialogs->shown.at(1);
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.icon, Icon::Information);
        QCOMPARE(asked.buttons, Buttons::YesNoCancel);
        QCOMPARE(asked.title, u"Confirm.."_s);
        QCOMPARE(s.isOpen(), !closes);
        QCOMPARE(db::thr::find(Siti, u"2024"_s)->thr, stored);
        if (!closes)
            QCOMPARE(s.text("txtTHR"), typed);
        // A Yes that cannot save leaves the NotAnAmount warning as the last box.
        if (answer == Answer::Yes)
            verifyLastBox(closes ? u"Data THR = SITI AMINAH berhasil diedit.."_s : NotAnAmount,
                closes ? Icon::Information : Icon::Warning);
    }

    // Going to another window and back keeps what the screen shows.
    void activationKeepsWork()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QWidget other;
        other.show();
        // Switching to another window and back must neither run the choice again nor clear it.
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(s.widget());
        QVERIFY(QTest::qWaitForWindowActive(s.widget()));
        QCOMPARE(label(s, "lblNama"), u"SITI AMINAH"_s);
        QCOMPARE(s.text("txtTHR"), u"3.000.000"_s);
        QVERIFY(s.enabled("cmdSimpan"));
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
    }

    void timerFollowsDtNow()
    {
        ScreenUnderTest s(new thr::FrmTHR);
        // The timer brings the label, month and year to the new date; QTRY waits for it.
        s.get<QDateEdit>("DTNow")->setDate(QDate(2025, 1, 31));
        QTRY_COMPARE(label(s, "lblDate"), u"31-01-2025"_s);
        QCOMPARE(s.text("txtPeriode"), u"Januari"_s);
        QCOMPARE(s.text("txtTahun"), u"2025"_s);
    }

    // Only a whole NIP starts the computation; a pasted one of another length does nothing.
    void nipOfAnotherLengthDoesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("7 characters") << u"0720000"_s;
        QTest::newRow("9 characters") << u"072000011"_s;
    }
    void nipOfAnotherLengthDoesNothing()
    {
        QFETCH(QString, text);
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        // setText puts the whole text in at once, as a paste does, bypassing the type-ahead.
        s.get<QComboBox>("cmbNIP")->lineEdit()->setText(text);
        s.enter("cmbNIP");
        // A short wait lets any queued reaction run before the checks.
        QTest::qWait(20);
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QVERIFY(!s.enabled("cmdSimpan"));
    }

    void unknownEmployee()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        // Gone since the list was filled.
        db::exec(u"DELETE FROM Pegawai WHERE NIP = ?"_s, {Siti});
        // The NIP is still in the list filled when the screen opened, but no employee row exists.
        choose(s, Siti);
        verifyLastBox(
            u"NIP = 07200001 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s, Icon::Information);
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(s.get("cmbNIP")->hasFocus());
    }

    // A type-ahead proposal waits for Enter; a NIP typed whole runs the choice by itself.
    void typedNipRunsTheChoice()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        employee(Budi, u"BUDI SANTOSO"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        // One typed "0" is completed to a listed 8-character NIP, but that proposal does not run
        // the choice.
        s.type("cmbNIP", u"0"_s);
        QCOMPARE(s.text("cmbNIP").size(), 8);
        QTest::qWait(20);
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QVERIFY(s.get("cmbNIP")->hasFocus());

        // The rest of Budi's NIP typed by hand makes it whole; the choice then runs by itself
        // after the typing, hence QTRY.
        s.type("cmbNIP", Budi.mid(1));
        QCOMPARE(s.text("cmbNIP"), Budi);
        QTRY_COMPARE(label(s, "lblNama"), u"BUDI SANTOSO"_s);
        QVERIFY(s.enabled("cmdSimpan"));
        QVERIFY(s.get("cmbNIP")->hasFocus());
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // The Enter a clerk presses after the NIP, and any Enter after that, never saves: the
    // allowance is saved only by a deliberate click on "&Simpan".
    void enterAfterTheNipDoesNotSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("enters");
        // Every row ends with Budi's 2.800.000 computed and nothing saved.
        QTest::newRow("the eighth digit computes, then Enter") << Budi << 1;
        QTest::newRow("the eighth digit computes, then Enter twice") << Budi << 2;
        QTest::newRow("Enter takes the proposal, then Enter again") << Budi.left(7) << 2;
    }
    void enterAfterTheNipDoesNotSave()
    {
        QFETCH(QString, typed);
        QFETCH(int, enters);
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        employee(Budi, u"BUDI SANTOSO"_s, 2800000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        s.type("cmbNIP", typed);
        QTest::qWait(20);
        // Return goes to whatever holds the focus at that moment.
        for (int i = 0; i < enters; ++i)
            QTest::keyClick(s.widget()->focusWidget(), Qt::Key_Return);
        QTest::qWait(20);

        QCOMPARE(label(s, "lblNama"), u"BUDI SANTOSO"_s);
        QCOMPARE(s.text("txtTHR"), u"2.800.000"_s);
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(thrRows(), 0);
        QVERIFY(s.enabled("cmdSimpan"));
        // Simpan is enabled but not focused, so a further Enter cannot save.
        QVERIFY(!s.button("cmdSimpan")->hasFocus());

        s.click("cmdSimpan");
        verifyLastBox(u"Data THR = BUDI SANTOSO berhasil disimpan.."_s, Icon::Information);
        QCOMPARE(db::thr::find(Budi, u"2024"_s)->thr, 2800000);
    }

    // A typed NIP that no employee has stays as typed, and Enter says so: the type-ahead never
    // turns it into the NIP of another employee, whose allowance would be shown ready to save.
    void typedNipOfNoEmployee_data()
    {
        QTest::addColumn<QString>("typed");
        // "07209999" shares its start with the listed NIPs; "12345678" begins like none of them.
        QTest::newRow("after a listed prefix") << u"07209999"_s;
        QTest::newRow("no listed NIP begins so") << u"12345678"_s;
    }
    void typedNipOfNoEmployee()
    {
        QFETCH(QString, typed);
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        employee(Budi, u"BUDI SANTOSO"_s, 2800000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        s.typeEnter("cmbNIP", typed);
        // Exactly one box, naming the NIP as typed.
        QCOMPARE(m_dialogs->texts(),
            QStringList{u"NIP = "_s + typed + u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s});
        QCOMPARE(s.text("cmbNIP"), typed);
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(s.text("txtTHR"), QString());
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(s.get("cmbNIP")->hasFocus());
        QCOMPARE(thrRows(), 0);
    }

    // What is shown always belongs to the NIP in the list: changing it drops the choice.
    void changedNipDropsTheChoice()
    {
        employee(Siti, u"SITI AMINAH"_s, 3000000, Today.addDays(-400));
        ScreenUnderTest s(new thr::FrmTHR);
        choose(s, Siti);
        QVERIFY(s.enabled("cmdSimpan"));
        // Seven characters: no longer a whole NIP, so the shown choice is dropped and Tutup is
        // back.
        s.get<QComboBox>("cmbNIP")->lineEdit()->setText(u"0720000"_s);
        QCOMPARE(label(s, "lblNama"), u"--"_s);
        QCOMPARE(s.text("txtTHR"), QString());
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(s.enabled("cmdCari"));
        QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
        QCOMPARE(s.text("cmbNIP"), u"0720000"_s);
    }

    // Generated sequences of saves, typed amounts, refusals, edits and deletes over three
    // employees and three years, checked after every step against what must always hold: at
    // most one allowance per employee and year, exactly the amount the screen showed, no
    // allowance of 0, and an edit or delete touches only its own year.
    void allowancesFollowTheScreen()
    {
        // On 10 April 2023 Siti has worked 40 days, so her computation there gives 0 and is
        // refused; Rina's base 0 makes every amount of hers typed.
        employee(Siti, u"SITI AMINAH"_s, 3000000, QDate(2023, 3, 1));
        employee(Budi, u"BUDI SANTOSO"_s, 2500000, QDate(2021, 7, 15));
        employee(Rina, u"RINA WATI"_s, 0, QDate(2022, 11, 30));
        const QList<std::pair<QString, QString>> names{
            {Siti, u"SITI AMINAH"_s}, {Budi, u"BUDI SANTOSO"_s}, {Rina, u"RINA WATI"_s}};
        // One date in each of 2023, 2024 and 2025; the year picks which allowance a step touches.
        const QList<QDate> dates{QDate(2023, 4, 10), QDate(2024, 3, 28), QDate(2025, 4, 1)};
        // What the THR table must hold after each step: the amount by NIP and year.
        std::map<std::pair<QString, QString>, qint64> expected;
        // A fixed seed gives the same 120 steps on every run, so a failure can be replayed.
        QRandomGenerator random(20240410);
        ScreenUnderTest s(new thr::FrmTHR);

        for (int step = 0; step < 120; ++step) {
            const auto& [nip, nama] = names.at(random.bounded(int(names.size())));
            const QDate date = dates.at(random.bounded(int(dates.size())));
            const QString tahun = QString::number(date.year());
            const std::pair key{nip, tahun};
            const bool stored = expected.count(key) > 0;
            setDtNow(s, date);
            // No box may have come up without a script; the record is then cleared for this step.
            QCOMPARE(m_dialogs->unscripted, 0);
            m_dialogs->clear();

            switch (random.bounded(3)) {
            case 0: { // a new allowance, computed or typed
                choose(s, nip);
                // A year already stored is refused at the choice; clearing the text brings the
                // screen back to idle.
                if (stored) {
                    verifyLastBox(
                        u"NIP = "_s + nip + u" sudah diproses THR pada periode = "_s + tahun, Icon::Information);
                    s.get<QComboBox>("cmbNIP")->clearEditText();
                    break;
                }
                // Rina always, the others in about a quarter of the steps: an amount from 0 to
                // 1.000.000 in steps of 250.000 is typed.
                if (nip == Rina || random.bounded(4) == 0) {
                    PilihFokus(s.get("txtTHR"));
                    s.typeEnter("txtTHR", QString::number(random.bounded(0, 5) * 250000));
                }
                // What the screen shows is what the table must then hold.
                const qint64 shown = *Format::parseAmount(s.text("txtTHR"));
                s.click("cmdSimpan");
                // A 0, computed or typed, is never saved.
                if (shown == 0) {
                    QVERIFY(m_dialogs->last().text.contains(u"belum berhak menerima THR"_s));
                    // Another NIP, or none, drops the choice; "&Batal" does too where the
                    // allowance was computed.
                    if (s.text("cmdTutup") == u"&Batal"_s) {
                        s.click("cmdTutup");
                    } else {
                        s.get<QComboBox>("cmbNIP")->clearEditText();
                        s.get("cmbNIP")->setFocus();
                    }
                } else {
                    verifyLastBox(u"Data THR = "_s + nama + u" berhasil disimpan.."_s, Icon::Information);
                    expected[key] = shown;
                }
                break;
            }
            case 1: { // an edit of the year's allowance
                if (!stored) {
                    // Not stored: the search misses and the scripted No gives up.
                    m_dialogs->answer(
                        u"NIP = "_s + nip + u" tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s, Answer::No);
                    search(s, nip);
                    break;
                }
                search(s, nip);
                // The search must show the amount last saved for this year.
                QCOMPARE(*Format::parseAmount(s.text("txtTHR")), expected[key]);
                s.click("cmdEdit");
                // 1 to 8 times 125.000, never 0, so every stored allowance stays above 0.
                const qint64 amount = random.bounded(1, 9) * 125000;
                s.typeEnter("txtTHR", QString::number(amount));
                s.click("cmdSimpan");
                verifyLastBox(u"Data THR = "_s + nama + u" berhasil diedit.."_s, Icon::Information);
                expected[key] = amount;
                break;
            }
            default: { // a delete of the year's allowance
                // Nothing stored for this year: no step.
                if (!stored)
                    break;
                search(s, nip);
                m_dialogs->answer(u"Data gaji "_s + nama + u" akan di hapus..?"_s, Answer::Yes);
                s.click("cmdHapus");
                // The delete question was modal; see reactivate.
                reactivate(s);
                expected.erase(key);
                break;
            }
            }
            verifyIdle(s);

            std::map<std::pair<QString, QString>, qint64> actual;
            // Read back in NIP and year order; a second row for the same key makes emplace fail.
            for (const db::Thr& row : db::thr::table().list({u"NIP"_s, u"Tahun"_s})) {
                QVERIFY(row.thr > 0);
                QVERIFY2(actual.emplace(std::pair{row.nip, row.tahun}, row.thr).second, "two allowances in a year");
            }
            // The step number shows where the table and the expected map first differ.
            QVERIFY2(actual == expected, qPrintable(u"step %1"_s.arg(step)));
        }
    }
};

// Registers the class with the folder's runner, which runs it by name or with all others.
PG_TEST(TestFrmThr)
#include "tst_frmthr.moc"
