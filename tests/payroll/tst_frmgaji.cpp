/*
 * Drives the FrmGaji salary screen from end to end through a ScreenUnderTest wrapper. Each slot
 * seeds the payroll database with the fixture helpers, picks an employee and a period as a user
 * would, and walks the Enter chain of amount fields. It then checks the screen's fields, mode and
 * dialogs together with the salary, loan and advance rows that the save, edit or delete left.
 * Dialog answers are scripted on m_dialogs before the click that raises them. init fixes the clock
 * at 20 June 2024 and adds a second office, which makes Juni 2024 the default period. SecondCopy
 * writes to the same database file through a separate connection, standing for another running
 * copy of the program.
 */
#include "PayrollFixture.h"
#include "PdfText.h"
#include "RefuseWrites.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Users.h"
#include "payroll/FrmGaji.h"
#include "payroll/OvertimePosting.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"
#include "screens/DesktopFiles.h"
#include "screens/ScreenRoutines.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace pg;
using namespace pg::test;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;
using pg::payroll::FrmGaji;
namespace desktop = pg::screens::desktop;

namespace {

// The title expected on the information and question boxes that verifyLastBox checks when no other
// title is given.
const QString Info = u"Informasi System"_s;
// Asked after every successful save or edit, so each test that stores a salary scripts an answer
// for it first. Its absence from the dialog texts shows that nothing was written.
const QString SlipQuestion = u"Apakah Slip akan dicetak?"_s;
// The fixture employee's eight-character NIP; employeeNumber shows the screen ignores seven or
// nine characters.
const QString Nip = u"07230001"_s;
// Code of the ordinary loan that addDebts and loanField create for the employee.
const QString Pjm1 = u"PJM-0001"_s;
// Code of the vehicle loan that addDebts creates, deducted through txtPotKendaraan.
const QString Kdr1 = u"KDR-0001"_s;
// The amount fields in the order Enter moves focus through them when statutory computation is off.
// walk depends on this order to resume at the focused field and to end on cmdSimpan. With
// computation on, the screen skips txtJPK, so statutoryAmountsComputedOnScreen steps the fields by
// hand.
const char* const Chain[]
    = {"txtGajiPokok", "txtTunjangan", "txtTransport", "txtInsentif", "txtBonus", "txtMasukLain", "txtIuranKoperasi",
        "txtPotKoperasi", "txtJPK", "txtPotPinjaman", "txtKasbon", "txtPotKendaraan", "txtAbsensi", "txtKeluarLain"};

// Casts without a check, so it only suits a ScreenUnderTest built from new FrmGaji, as every such
// wrapper in this file is.
FrmGaji* screenOf(const ScreenUnderTest& s)
{
    return static_cast<FrmGaji*>(s.widget());
}

// The employee picked as a user picks one: typed into the list and Enter.
void process(const ScreenUnderTest& s, const QString& nip = Nip)
{
    // Places the whole text at once rather than key by key; typedEmployeeNumber covers the
    // key-by-key type-ahead path instead.
    s.get<QComboBox>("cmbNIP")->setEditText(nip);
    // Enter on the list loads the employee for whatever period and year the combos hold at that
    // moment.
    s.enter("cmbNIP");
}

// Enter through the chain from the focused field on, typing the values given by field name.
void walk(const ScreenUnderTest& s, const QHash<QString, QString>& typed = {})
{
    // Fields before the focused one are passed over, so a walk can start halfway, for example
    // after an edit opens at cmbKantor and Enter moves on to txtGajiPokok.
    bool started = false;
    for (const char* field : Chain) {
        // Once the focused field is met, started stays true for the rest of the chain, even though
        // focus has by then moved on.
        started = started || s.get(field)->hasFocus();
        if (!started)
            continue;
        // Only the fields named in typed get new text; the others keep what the screen filled in,
        // such as the proposed instalments and the advance total.
        if (typed.contains(QLatin1String(field)))
            s.type(field, typed.value(QLatin1String(field)));
        s.enter(field);
        // Every Enter must move focus away. A refused amount keeps focus in its field, and the
        // failure then names that field.
        QVERIFY2(!s.get(field)->hasFocus(), field);
    }
    // After the last field the save button holds focus; a chain that stopped short or jumped past
    // a field fails here.
    QVERIFY(s.button("cmdSimpan")->hasFocus());
}

// A period picked from the lists as the user picks it.
void pick(const ScreenUnderTest& s, const char* list, const QString& text)
{
    auto* combo = s.get<QComboBox>(list);
    const int index = combo->findText(text);
    // A month name missing from the list fails the test here instead of quietly selecting index
    // -1.
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex emits no activated signal, and activated is what marks a user's own pick, so
    // it is emitted by hand.
    emit combo->activated(index);
}

// The state the screen returns to after a save, a refused save, a delete or a search that finds
// nothing: idle, nothing loaded, and only the employee and period controls usable.
void verifyInitial(const ScreenUnderTest& s)
{
    // Idle is the mode in which no salary is open; New and Found appear later for a processed and
    // a searched salary.
    QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::Idle);
    // The employee list must be usable again, because the next salary starts there.
    QVERIFY(s.enabled("cmbNIP"));
    // The focus of the window, also when another window (the delete window) was the active one.
    QCOMPARE(s.widget()->focusWidget(), s.get("cmbNIP"));
    QCOMPARE(s.text("cmbNIP"), QString());
    // The period, year and search stay usable while idle, and processing locks them, as
    // baseAmounts checks.
    QVERIFY(s.enabled("cmbPeriode") && s.enabled("cmbTahun") && s.enabled("cmdCari"));
    // With nothing loaded there is nothing to save, edit or delete.
    QVERIFY(!s.enabled("cmdSimpan") && !s.enabled("cmdEdit") && !s.enabled("cmdHapus"));
    // The close button reads &Tutup only while idle; while a salary is open it reads &Batal.
    QCOMPARE(s.text("cmdTutup"), u"&Tutup"_s);
    for (const char* field : Chain) {
        // Every amount field is disabled and empty; process and cmdEdit open them one by one.
        QVERIFY2(!s.enabled(field), field);
        QCOMPARE(s.text(field), QString());
    }
    QCOMPARE(s.text("txtTerbilang"), QString());
    for (const char* label : {"lblNama", "lblJabatan", "lblGolongan", "lblbagian", "lblKantor"})
        QCOMPARE(s.get<QLabel>(label)->text(), u"--"_s);
    // The office combo is shown only while an edit is open, as editOffice and
    // salaryFromProcessingToDelete confirm.
    QVERIFY(s.get("cmbKantor")->isHidden());
}

} // namespace

// ScreenTestCase supplies m_dialogs, m_data and the fixture helpers used below; each slot runs
// between init's startTest and cleanup's endTest.
class TestFrmGaji : public ScreenTestCase
{
    Q_OBJECT

private:
    // The employee with a loan of 2.000.000 over 5, a vehicle loan of 900.000 over 3 and
    // advances of 100.000 in January, March and May.
    void addDebts()
    {
        // The balance equals the amount, so the proposed instalment is 2.000.000 ÷ 5 = 400.000 and
        // the balance after it is 1.600.000.
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 2000000, 5, 2000000);
        // 900.000 ÷ 3 = 300.000 is proposed for the vehicle loan, leaving 600.000.
        addLoan(JenisPinjaman::Kendaraan, Kdr1, Nip, 900000, 3, 900000);
        // Three 2024 advances, all before June and so all due on a Juni 2024 salary: 3 × 100.000 =
        // 300.000 in txtKasbon.
        for (const QString& periode : {u"Januari"_s, u"Maret"_s, u"Mei"_s})
            addAdvance(Nip, periode, u"2024"_s, 100000);
    }

    // The salary was stored and said so; then the slip question came, answered as scripted.
    void verifyStoredThenAsked(const QString& stored)
    {
        // The success box comes just before the slip question, so the second-to-last box shown is
        // the one checked.
        QVERIFY(m_dialogs->shown.size() >= 2);
        const ShownBox& said = m_dialogs->shown.at(m_dialogs->shown.size() - 2);
        QCOMPARE(said.text, stored);
        QCOMPARE(said.icon, Icon::Information);
        // The slip question uses the Info title and Yes and No buttons.
        verifyLastBox(SlipQuestion, Icon::Question, Info, Buttons::YesNo);
    }

private Q_SLOTS:
    void init()
    {
        // startTest runs before anything writes to the database.
        startTest();
        // Fixed at 09:00 on 20 June 2024, so cmbPeriode defaults to Juni, cmbTahun to 2024 and
        // lblDate reads 20-06-2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        addOrganisation();
        // A second office gives editOffice and slipAfterEdit a listed choice other than the
        // employee's own; initialState finds it at index 1.
        db::kantor::insert({u"KTR002"_s, u"CABANG BANDUNG"_s, u"JL. ASIA AFRIKA"_s});
    }
    void cleanup()
    {
        // The fixed clock is reset before endTest, so no test inherits a date that another test
        // set.
        Clock::reset();
        endTest();
    }

    void initialState()
    {
        // An employee with default fixture values is enough for the lists to be filled.
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        QCOMPARE(s.widget()->windowTitle(), u"Proses - Gaji Pegawai"_s);
        verifyInitial(s);
        // The screen has no add button: a salary is started by picking an employee.
        QVERIFY(!s.widget()->findChild<QPushButton*>(u"cmdTambah"_s));
        // The months are listed in full, and the default is the fixed clock's Juni.
        QCOMPARE(s.get<QComboBox>("cmbPeriode")->count(), 12);
        QCOMPARE(s.text("cmbPeriode"), u"Juni"_s);
        // The year list starts at 2022, and 2024 is selected from the clock.
        QCOMPARE(s.get<QComboBox>("cmbTahun")->itemText(0), u"2022"_s);
        QCOMPARE(s.text("cmbTahun"), u"2024"_s);
        QCOMPARE(s.get<QLabel>("lblDate")->text(), u"20-06-2024"_s);
        QCOMPARE(s.get<QComboBox>("cmbNIP")->itemText(0), Nip);
        // Offices are listed as code | name; the office added in init sits at index 1.
        QCOMPARE(s.get<QComboBox>("cmbKantor")->itemText(1), u"KTR002 | CABANG BANDUNG"_s);
        // These children exist on the screen but stay hidden.
        for (const char* hidden : {"txtKodePinjaman", "txtTotPinjaman", "txtKodeKendaraan", "txtTotKendaraan", "Logo"})
            QVERIFY2(s.get(hidden)->isHidden(), hidden);
    }

    // The base amounts from the employee, or where the employee has 0, from the grade and the
    // position; a grade or position that does not exist counts as 0.
    void baseAmounts_data()
    {
        QTest::addColumn<qint64>("gajiPokok");
        QTest::addColumn<qint64>("tunjangan");
        QTest::addColumn<QString>("golongan");
        QTest::addColumn<QString>("jabatan");
        // shown joins txtGajiPokok, txtTunjangan and txtTransport with spaces, as formatted on
        // screen.
        QTest::addColumn<QString>("shown");
        QTest::newRow("the employee's own")
            << qint64(3000000) << qint64(500000) << u"2A"_s << u"JAB001"_s << u"3.000.000 500.000 200.000"_s;
        QTest::newRow("grade and position")
            << qint64(0) << qint64(0) << u"2A"_s << u"JAB001"_s << u"2.500.000 450.000 200.000"_s;
        QTest::newRow("no such grade or position")
            << qint64(0) << qint64(0) << u"9Z"_s << u"JAB999"_s << u"0 0 200.000"_s;
    }
    void baseAmounts()
    {
        QFETCH(qint64, gajiPokok);
        QFETCH(qint64, tunjangan);
        QFETCH(QString, golongan);
        QFETCH(QString, jabatan);
        QFETCH(QString, shown);
        Employee e;
        e.gajiPokok = gajiPokok;
        e.tunjangan = tunjangan;
        e.idGolongan = golongan;
        e.idJabatan = jabatan;
        addEmployee(e);
        ScreenUnderTest s(new FrmGaji);
        process(s);
        // The three base fields are compared as one string, so a wrong field order fails too.
        QCOMPARE(s.text("txtGajiPokok") + u' ' + s.text("txtTunjangan") + u' ' + s.text("txtTransport"), shown);
        QCOMPARE(s.get<QLabel>("lblNama")->text(), u"SITI AMINAH"_s);
        QCOMPARE(s.get<QLabel>("lblKantor")->text(), NamaKantor);
        QCOMPARE(s.get<QLabel>("lblGolongan")->text(), golongan);
        // After a load, focus lands on the first field of the chain.
        QVERIFY(s.get("txtGajiPokok")->hasFocus());
        QVERIFY(!s.enabled("txtTunjangan")); // the fields open one by one along the chain
        // The close button becomes &Batal once a salary is open.
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
        // While a salary is open, the search, the employee list and the period are locked.
        QVERIFY(!s.enabled("cmdCari") && !s.enabled("cmbNIP") && !s.enabled("cmbPeriode"));
    }

    // A joiner's salary is filled with the part of the month its days pay and says how many; the
    // save stores the days with it, and the screen forgets them once it starts afresh.
    void joinerIsFilledProrated()
    {
        // A manager login exists so that pengaturan::saveKerja has a user to record for the
        // settings.
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        // Selects the Prorata::HariKalender setting along with the other work settings.
        db::pengaturan::saveKerja({6, db::PembulatanLembur::UpahJamDipotong, db::Prorata::HariKalender}, u"RINA"_s);
        Employee e;
        // Joining on 15 June counts 15 to 30 inclusive: 16 of June's 30 calendar days.
        e.tglKerja = QDate(2024, 6, 15);
        addEmployee(e);
        ScreenUnderTest s(new FrmGaji);
        // Before any employee is loaded, the days label reads --.
        QCOMPARE(s.get<QLabel>("lblHariDibayar")->text(), u"--"_s);
        process(s);
        QCOMPARE(s.get<QLabel>("lblHariDibayar")->text(), u"Dibayar 16 dari 30 hari"_s);
        // 16/30 of 3.000.000, 500.000 and 200.000 gives 1.600.000, then 266.666,67 rounded to
        // 266.667, then 106.666,67 rounded to 106.667.
        QCOMPARE(s.text("txtGajiPokok") + u' ' + s.text("txtTunjangan") + u' ' + s.text("txtTransport"),
            u"1.600.000 266.667 106.667"_s);
        // With no debts, the net is the sum of the rounded parts: 1.600.000 + 266.667 + 106.667 =
        // 1.973.334.
        QCOMPARE(s.text("txtGajiBersih"), u"1.973.334"_s);
        walk(s);
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        // The stored row keeps both the paid days and the days of the period.
        const std::optional<db::Gaji> saved = db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        QVERIFY(saved);
        QCOMPARE(saved->gajiPokok, 1600000);
        QCOMPARE(saved->hariDibayar, 16);
        QCOMPARE(saved->hariPeriode, 30);
        QCOMPARE(s.get<QLabel>("lblHariDibayar")->text(), u"--"_s);

        // Found again: the days it was saved with.
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        // The search shows the days stored with the salary.
        QCOMPARE(s.get<QLabel>("lblHariDibayar")->text(), u"Dibayar 16 dari 30 hari"_s);
        s.click("cmdTutup");

        // The start date mended since: the edit says the days changed and stores the new ones
        // with the amounts the clerk typed for them.
        db::exec(u"UPDATE Pegawai SET TglKerja = ? WHERE NIP = ?"_s,
            {db::dateValue(QDate(2024, 6, 10), db::ColumnType::Date), Nip});
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        // cmdEdit compares the stored days with the days computed now and reports the change
        // before the fields open.
        s.click("cmdEdit");
        verifyLastBox(u"Hari dibayar gaji ini berubah dari \"Dibayar 16 dari 30 hari\" menjadi \"Dibayar 21 dari 30 "
                      u"hari\". Sesuaikan Gaji Pokok, Tunjangan dan Transport sebelum disimpan.."_s,
            Icon::Information, Info);
        QCOMPARE(s.get<QLabel>("lblHariDibayar")->text(), u"Dibayar 21 dari 30 hari"_s);
        // An edit opens at cmbKantor; Enter there moves into the amount chain.
        s.enter("cmbKantor");
        // 21/30 of 3.000.000 is 2.100.000, typed by the clerk as the box asks. The other amounts
        // keep their values.
        walk(s, {{u"txtGajiPokok"_s, u"2100000"_s}});
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->gajiPokok, 2100000);
        // The edit stores the new 21 days with the typed amount.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->hariDibayar, 21);
    }

    // The month's overtime shows as it will be paid, computed again as the wage is typed, never
    // typed itself; the save stores it, and the salary found shows the month's hours.
    void overtimeShownAndSaved()
    {
        addEmployee({});
        // Two entries in one month: 2 hours of kind kerja and 8 of kind istirahat. txtJamLembur
        // shows their sum of 10.
        for (const db::Lembur& row :
            {db::Lembur{Nip, QDate(2024, 6, 3), 2, u"kerja"_s}, db::Lembur{Nip, QDate(2024, 6, 9), 8, u"istirahat"_s}})
            pg::payroll::saveOvertimeEntry(row);
        ScreenUnderTest s(new FrmGaji);
        process(s);
        // 3.700.000 ÷ 173 = 21.387 an hour; 1,5 + 2 + 7 × 2 + 3 = 20,5 times.
        QCOMPARE(s.text("txtLembur"), u"438.434"_s);
        QCOMPARE(s.text("txtJamLembur"), u"10"_s);
        // Overtime counts in the income total: 3.700.000 + 438.434 = 4.138.434.
        QCOMPARE(s.text("txtJlhTunjangan"), u"4.138.434"_s);
        // A Gaji Pokok of 3.173.000 makes the wage 3.873.000: 22.387 an hour.
        s.type("txtGajiPokok", u"3173000"_s);
        s.enter("txtGajiPokok");
        // 20,5 × 22.387 = 458.933,5, rounded to 458.934, recomputed on the Enter and not on the
        // typing.
        QCOMPARE(s.text("txtLembur"), u"458.934"_s);
        walk(s);
        // The overtime field stays disabled after the walk and is never typed into.
        QVERIFY(!s.enabled("txtLembur"));
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        // The save stores the recomputed overtime, not the value first shown.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->lembur, 458934);
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        QCOMPARE(s.text("txtLembur"), u"458.934"_s);
        QCOMPARE(s.text("txtJamLembur"), u"10"_s);
    }

    // The whole life of a salary with a loan, a vehicle loan and advances: processed, saved,
    // found with the balances it left, edited, and deleted, after which every row is as before.
    void salaryFromProcessingToDelete()
    {
        addEmployee({});
        addDebts();
        // A snapshot of the debt rows before the salary, compared after the delete to prove it
        // restores them.
        const QList<QVariantList> before = debtRows();
        ScreenUnderTest s(new FrmGaji);
        // Counts salaryStored emissions: one after the save and a second after the edit.
        QSignalSpy stored(screenOf(s), &FrmGaji::salaryStored);
        process(s);
        QCOMPARE(s.text("txtPotPinjaman"), u"400.000"_s);
        QCOMPARE(s.text("txtSisaPinjaman"), u"1.600.000"_s);
        QCOMPARE(s.text("txtPotKendaraan"), u"300.000"_s);
        QCOMPARE(s.text("txtSisaKendaraan"), u"600.000"_s);
        QCOMPARE(s.text("txtKasbon"), u"300.000"_s);
        QCOMPARE(s.text("txtJlhTunjangan"), u"3.700.000"_s);
        // Deductions are 400.000 + 300.000 + 300.000 = 1.000.000 against an income of 3.000.000 +
        // 500.000 + 200.000 = 3.700.000.
        QCOMPARE(s.text("txtJlhPotongan"), u"1.000.000"_s);
        // 3.700.000 − 1.000.000 = 2.700.000, which txtTerbilang spells out below.
        QCOMPARE(s.text("txtGajiBersih"), u"2.700.000"_s);
        QCOMPARE(s.text("txtTerbilang"), u"Dua Juta Tujuh Ratus Ribu Rupiah"_s);

        // Only Insentif is typed; every other field keeps the value the screen proposed, including
        // the three deductions.
        walk(s, {{u"txtInsentif"_s, u"150000"_s}});
        // Enter reformats the typed 150000 with grouping points.
        QCOMPARE(s.text("txtInsentif"), u"150.000"_s);
        // A typed change marks the screen as modified; closingAsks depends on this flag to ask
        // before closing.
        QVERIFY(screenOf(s)->isModified());
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        verifyStoredThenAsked(u"Data Gaji = SITI AMINAH berhasil disimpan.."_s);
        QCOMPARE(stored.size(), 1);
        // The signal carries the NIP, period and year of the stored salary.
        QCOMPARE(stored.first(), (QVariantList{Nip, u"Juni"_s, u"2024"_s}));
        verifyInitial(s);
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->insentif, 150000);
        // tglGaji is the date of the fixed clock, not of the period.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->tglGaji, QDate(2024, 6, 20));
        // The save reduces the loan by 400.000 and the vehicle loan by 300.000.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1600000);
        QCOMPARE(balanceOf(JenisPinjaman::Kendaraan, Kdr1), 600000);
        // The March advance is cleared to 0, as its share of the 300.000 deducted.
        QCOMPARE(advanceOf(Nip, u"Maret"_s, u"2024"_s), 0);

        // Found: the balances after this salary, not after a second deduction.
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        // The search asks through an input box titled with the eight-digit rule and limited to 8
        // characters.
        QCOMPARE(m_dialogs->last().title, u"NIP harus 8 digit.."_s);
        QCOMPARE(m_dialogs->last().maxLength, 8);
        // A searched salary opens in Found mode, read-only until cmdEdit.
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::Found);
        QCOMPARE(s.text("txtPotPinjaman"), u"400.000"_s);
        // The balances shown are those this salary left, 1.600.000, and not 1.200.000 from
        // deducting a second time.
        QCOMPARE(s.text("txtSisaPinjaman"), u"1.600.000"_s);
        QCOMPARE(s.text("txtSisaKendaraan"), u"600.000"_s);
        QCOMPARE(s.text("txtInsentif"), u"150.000"_s);
        // A found salary shows its office in code | name form.
        QCOMPARE(s.text("cmbKantor"), u"KTR001 | KANTOR PUSAT"_s);
        // Focus goes to cmdEdit, the likely next step for a found salary.
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QVERIFY(s.enabled("cmdHapus") && !s.enabled("cmbNIP") && !s.enabled("cmbPeriode") && !s.enabled("cmdCari"));
        QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);

        // Edited: nothing from the loan, 500.000 from the vehicle loan; from the balances before.
        s.click("cmdEdit");
        // The office combo appears only now, and it takes the focus first.
        QVERIFY(!s.get("cmbKantor")->isHidden());
        QVERIFY(s.get("cmbKantor")->hasFocus());
        QVERIFY(!s.enabled("cmdSimpan") && !s.enabled("cmdHapus") && !s.enabled("cmdCari"));
        s.enter("cmbKantor");
        QVERIFY(s.get("txtGajiPokok")->hasFocus());
        // The loan gets 0 and the vehicle loan 500.000, both measured from the balances before
        // this salary.
        walk(s, {{u"txtPotPinjaman"_s, u"0"_s}, {u"txtPotKendaraan"_s, u"500000"_s}});
        // With nothing deducted, the loan shows its full 2.000.000 again.
        QCOMPARE(s.text("txtSisaPinjaman"), u"2.000.000"_s);
        QCOMPARE(s.text("txtPotKendaraan"), u"500.000"_s);
        // The vehicle balance is 900.000 − 500.000 = 400.000, not 600.000 − 500.000.
        QCOMPARE(s.text("txtSisaKendaraan"), u"400.000"_s);
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        verifyStoredThenAsked(u"Data Gaji = SITI AMINAH berhasil diedit.."_s);
        QCOMPARE(stored.size(), 2);
        // The edit returns the earlier 400.000 to the loan and takes nothing.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 2000000);
        QCOMPARE(balanceOf(JenisPinjaman::Kendaraan, Kdr1), 400000);
        // Once the loan is no longer deducted, Pot_Pinjaman holds no row.
        QCOMPARE(countOf(u"Pot_Pinjaman"_s), 0);
        verifyInitial(s);

        // Deleted: every row back where it was.
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        // The search now shows the vehicle balance that the edit left.
        QCOMPARE(s.text("txtSisaKendaraan"), u"400.000"_s);
        m_dialogs->answer(u"Data gaji SITI AMINAH akan di hapus..?"_s, Answer::Yes);
        s.click("cmdHapus");
        // The last box after a delete carries the Critical icon.
        QCOMPARE(m_dialogs->shown.at(m_dialogs->shown.size() - 1).icon, Icon::Critical);
        verifyInitial(s);
        // After the delete, every debt row matches the snapshot taken before the salary was
        // processed.
        QCOMPARE(debtRows(), before);
    }

    // A typed loan amount other than 0 is replaced by the instalment; 0 deducts nothing and shows
    // the balance the loan keeps.
    void loanField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("deduction");
        QTest::addColumn<QString>("balance");
        // Any typed amount other than 0 is replaced by the 2.000.000 ÷ 5 = 400.000 instalment.
        QTest::newRow("250.000 becomes the instalment") << u"250000"_s << u"400.000"_s << u"1.600.000"_s;
        // Even 9.000.000, far above the balance, becomes the instalment rather than being capped.
        QTest::newRow("more than the balance") << u"9000000"_s << u"400.000"_s << u"1.600.000"_s;
        // Typing 0 skips the loan this month, so the balance shown stays at 2.000.000.
        QTest::newRow("0") << u"0"_s << u"0"_s << u"2.000.000"_s;
    }
    void loanField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, deduction);
        QFETCH(QString, balance);
        addEmployee({});
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 2000000, 5, 2000000);
        ScreenUnderTest s(new FrmGaji);
        process(s);
        // Enter through the fields before the loan field, leaving them as the screen filled them.
        for (const char* field : {"txtGajiPokok", "txtTunjangan", "txtTransport", "txtInsentif", "txtBonus",
                 "txtMasukLain", "txtIuranKoperasi", "txtPotKoperasi", "txtJPK"})
            s.enter(field);
        // typeEnter replaces the text and presses Enter, which is when the amount is judged.
        s.typeEnter("txtPotPinjaman", typed);
        QCOMPARE(s.text("txtPotPinjaman"), deduction);
        QCOMPARE(s.text("txtSisaPinjaman"), balance);
        // Enter on the loan field hands focus on to txtKasbon, the next field in the chain.
        QVERIFY(s.get("txtKasbon")->hasFocus());
    }

    // A typed vehicle amount stands, capped at the balance; the balance shown is what it leaves.
    // An advance amount other than 0 is the total of the outstanding advances.
    void vehicleAndAdvanceFields_data()
    {
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("deduction");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("advance");
        QTest::addColumn<QString>("advances");
        // The vehicle amount stands: 900.000 − 250.000 = 650.000. The typed 50.000 advance becomes
        // the 300.000 that is due.
        QTest::newRow("typed amounts") << u"250000"_s << u"250.000"_s << u"650.000"_s << u"50000"_s << u"300.000"_s;
        // 2.000.000 is capped at the 900.000 balance, leaving 0; an advance of 999 still becomes
        // 300.000.
        QTest::newRow("above the balance") << u"2000000"_s << u"900.000"_s << u"0"_s << u"999"_s << u"300.000"_s;
        // 0 on both deducts nothing, and the vehicle balance stays at 900.000.
        QTest::newRow("0") << u"0"_s << u"0"_s << u"900.000"_s << u"0"_s << u"0"_s;
    }
    void vehicleAndAdvanceFields()
    {
        QFETCH(QString, vehicle);
        QFETCH(QString, deduction);
        QFETCH(QString, balance);
        QFETCH(QString, advance);
        QFETCH(QString, advances);
        addEmployee({});
        addDebts();
        ScreenUnderTest s(new FrmGaji);
        process(s);
        for (const char* field : {"txtGajiPokok", "txtTunjangan", "txtTransport", "txtInsentif", "txtBonus",
                 "txtMasukLain", "txtIuranKoperasi", "txtPotKoperasi", "txtJPK", "txtPotPinjaman"})
            s.enter(field);
        // In the chain the advance field comes before the vehicle field, so it is typed first.
        s.typeEnter("txtKasbon", advance);
        QCOMPARE(s.text("txtKasbon"), advances);
        s.typeEnter("txtPotKendaraan", vehicle);
        QCOMPARE(s.text("txtPotKendaraan"), deduction);
        QCOMPARE(s.text("txtSisaKendaraan"), balance);
        // The vehicle field's Enter moves focus on to txtAbsensi.
        QVERIFY(s.get("txtAbsensi")->hasFocus());
    }

    // 1.000.000 over 3 is paid in three salaries, the last taking the remainder.
    void lastInstalmentTakesTheRemainder()
    {
        addEmployee({});
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 1000000, 3, 1000000);
        ScreenUnderTest s(new FrmGaji);
        QStringList deducted;
        // Juli is a fourth salary after the loan is paid off, so it is expected to deduct 0.
        for (const QString& month : {u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s}) {
            // Each month is picked before processing, because after a save the period goes back to
            // today's month.
            pick(s, "cmbPeriode", month);
            process(s);
            deducted << s.text("txtPotPinjaman");
            walk(s);
            m_dialogs->answer(SlipQuestion, Answer::No);
            s.click("cmdSimpan");
        }
        // 1.000.000 ÷ 3 rounds to 333.333 twice; the third salary takes the 333.334 that is left,
        // and then nothing more.
        QCOMPARE(deducted, (QStringList{u"333.333"_s, u"333.333"_s, u"333.334"_s, u"0"_s}));
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 0);
    }

    void netAndWords_data()
    {
        QTest::addColumn<QString>("absensi");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("words");
        // Absensi of 4.000.000 against 3.700.000 of income gives −300.000, and no words are
        // written for a negative net.
        QTest::newRow("negative net, no words") << u"4000000"_s << u"-300.000"_s << QString();
        // A net of exactly 0 still gets the word Rupiah.
        QTest::newRow("net of 0") << u"3700000"_s << u"0"_s << u"Rupiah"_s;
    }
    void netAndWords()
    {
        QFETCH(QString, absensi);
        QFETCH(QString, net);
        QFETCH(QString, words);
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s);
        walk(s, {{u"txtAbsensi"_s, absensi}});
        QCOMPARE(s.text("txtGajiBersih"), net);
        QCOMPARE(s.text("txtTerbilang"), words);
        // Neither net raises a box, negative or not.
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // Another copy of the program saved the employee's salary of the month, with its loan
    // instalment, while this one had the employee loaded: the save is refused with the reason,
    // and nothing of it is written, neither a second deduction nor the amounts typed here.
    void salarySavedMeanwhileByAnotherCopy()
    {
        addEmployee({});
        addDebts();
        ScreenUnderTest s(new FrmGaji);
        process(s);
        walk(s, {{u"txtInsentif"_s, u"150000"_s}});
        // SecondCopy opens the same database file separately, standing for another running copy of
        // the program.
        SecondCopy other(m_data->databaseFile());
        // The other copy stores this month's salary with a 400.000 loan instalment and a GajiPokok
        // of 3.100.000.
        other.run(u"INSERT INTO Gaji (NIP, Periode, Tahun, GajiPokok, Pinjaman) VALUES (?, 'Juni', '2024', 3100000, "
                  "400000)"_s,
            {Nip});
        // It also reduces the loan and writes its instalment row, as a save there would.
        other.run(u"UPDATE Pinjaman SET Sisa_Pinjaman = 1600000 WHERE Kode = ?"_s, {Pjm1});
        other.run(u"INSERT INTO Pot_Pinjaman (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, Sisa_Pinjaman) "
                  "VALUES (?, ?, '20-06-2024', 'Juni', '2024', 400000, 1600000)"_s,
            {Pjm1, Nip});
        // The rows as the other copy left them; this copy's save must leave them unchanged.
        const QList<QVariantList> theirs = debtRows();
        // The existing-salary check also runs at save, not only when the employee was loaded.
        s.click("cmdSimpan");
        verifyLastBox(u"Pegawai 07230001 / SITI AMINAH sudah diproses Penggajiannya pada periode bulan Juni 2024"_s,
            Icon::Information);
        // The other copy's 3.100.000 stands, and the 150.000 Insentif typed here is not stored.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->gajiPokok, 3100000);
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->insentif, 0);
        QCOMPARE(debtRows(), theirs);
        // The loan was reduced once, by the other copy, not a second time.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1600000);
    }

    // Another copy of the program closes the month while this screen has the salary loaded: the
    // save, the edit and the delete are refused inside their transaction with who closed it, and
    // nothing is written.
    void monthClosedMeanwhileByAnotherCopy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("save") << u"save"_s;
        QTest::newRow("edit") << u"edit"_s;
        QTest::newRow("delete") << u"delete"_s;
    }
    void monthClosedMeanwhileByAnotherCopy()
    {
        QFETCH(QString, action);
        addEmployee({});
        addDebts();
        // For edit and delete, a salary must exist before the search can find it.
        if (action != u"save"_s)
            pg::payroll::saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000));
        ScreenUnderTest s(new FrmGaji);
        if (action == u"save"_s) {
            process(s);
            walk(s, {{u"txtInsentif"_s, u"150000"_s}});
        } else {
            m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
            s.click("cmdCari");
        }
        if (action == u"edit"_s) {
            s.click("cmdEdit");
            s.enter("cmbKantor");
            walk(s, {{u"txtInsentif"_s, u"150000"_s}});
        }
        SecondCopy other(m_data->databaseFile());
        // An empty Kantor closes the month for every office, and the message below says so.
        other.run(
            u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Juni', '2024', '', 'BOS', '2024-06-20T08:30:00')"_s);
        // The snapshot is taken after the close, so it compares only what the refused action would
        // have changed.
        const QList<QVariantList> before = debtRows();
        if (action == u"delete"_s) {
            m_dialogs->answer(u"Data gaji SITI AMINAH akan di hapus..?"_s, Answer::Yes);
            s.click("cmdHapus");
        } else {
            s.click("cmdSimpan");
        }
        // The refusal names who closed the period and when, formatted from the stored timestamp.
        verifyLastBox(u"Periode Juni 2024 semua kantor sudah ditutup oleh BOS pada 20-06-2024 08:30; data periode "
                      u"ini tidak dapat diubah.."_s,
            Icon::Information);
        QCOMPARE(debtRows(), before);
        // No slip is offered when nothing was written.
        QVERIFY(!m_dialogs->texts().contains(SlipQuestion));
    }

    // A closed month is said as soon as the employee and the month are known, before any amount is
    // typed: the new salary does not start, the found one is not opened for editing.
    void closedMonthSaidAtOnce_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new salary") << false;
        QTest::newRow("edit") << true;
    }
    void closedMonthSaidAtOnce()
    {
        QFETCH(bool, edit);
        addEmployee({});
        if (edit)
            pg::payroll::saveSalary(salary(Nip, u"Juni"_s, u"2024"_s));
        // The period is closed only for KANTOR PUSAT, the employee's office.
        db::exec(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Juni', "
                 u"'2024', 'KANTOR PUSAT', 'BOS', '2024-06-20T08:30:00')"_s);
        ScreenUnderTest s(new FrmGaji);
        if (edit) {
            m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
            s.click("cmdCari");
            s.click("cmdEdit");
        } else {
            process(s);
        }
        // The closed period is reported as soon as it is known: on process for a new salary, and
        // on cmdEdit for a found one.
        verifyLastBox(u"Periode Juni 2024 kantor KANTOR PUSAT sudah ditutup oleh BOS pada 20-06-2024 08:30; data "
                      u"periode ini tidak dapat diubah.."_s,
            Icon::Information);
        // A found salary stays Found and read-only, and a new one never leaves Idle.
        QCOMPARE(screenOf(s)->mode(), edit ? FrmGaji::Mode::Found : FrmGaji::Mode::Idle);
        // No amount field opens in either case, and nothing can be saved.
        QVERIFY(!s.enabled("txtGajiPokok"));
        QVERIFY(!s.enabled("cmdSimpan"));
    }

    void alreadyProcessed()
    {
        addEmployee({});
        // A salary already stored for this month blocks a second one for the same employee.
        pg::payroll::saveSalary(salary(Nip, u"Juni"_s));
        ScreenUnderTest s(new FrmGaji);
        process(s);
        verifyLastBox(u"Pegawai 07230001 / SITI AMINAH sudah diproses Penggajiannya pada periode bulan Juni 2024"_s,
            Icon::Information);
        // The load is refused, the screen stays idle and the fields stay empty.
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::Idle);
        QCOMPARE(s.text("txtGajiPokok"), QString());
        // Focus returns to the employee list, ready for another NIP.
        QVERIFY(s.get("cmbNIP")->hasFocus());
        QVERIFY(s.enabled("cmdCari"));
        // Another month is no trouble.
        pick(s, "cmbPeriode", u"Juli"_s);
        // The same employee in Juli has no stored salary, so processing starts.
        process(s);
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::New);
    }

    void employeeNumber_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("box");
        // Only an eight-character NIP is acted on; seven characters raise nothing.
        QTest::newRow("7 characters: nothing happens") << u"0723000"_s << QString();
        // Nine characters are ignored the same way.
        QTest::newRow("9 characters: nothing happens") << u"072300011"_s << QString();
        // Eight characters with no matching employee raise the not-found box.
        QTest::newRow("unknown employee")
            << u"07239999"_s << u"NIP = 07239999 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s;
    }
    void employeeNumber()
    {
        QFETCH(QString, nip);
        QFETCH(QString, box);
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s, nip);
        if (box.isEmpty())
            QVERIFY(m_dialogs->shown.isEmpty());
        else
            verifyLastBox(box, Icon::Information);
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::Idle);
        QCOMPARE(s.text("txtGajiPokok"), QString());
    }

    // A typed NIP goes through the type-ahead: a listed prefix is completed and Enter takes the
    // proposal; an NIP no employee has stays as typed and Enter says so, loading nobody.
    void typedEmployeeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("nama");
        // 072300 is completed to 07230005 on Enter, and DEWI LESTARI is loaded.
        QTest::newRow("listed prefix completed") << u"072300"_s << u"07230005"_s << u"DEWI LESTARI"_s;
        // 07239999 begins like listed numbers but is none, so it stays as typed and is reported.
        QTest::newRow("unlisted after a listed prefix") << u"07239999"_s << u"07239999"_s << QString();
        // No listed NIP begins with 12, so the text is never completed.
        QTest::newRow("no listed NIP begins so") << u"12345678"_s << u"12345678"_s << QString();
    }
    void typedEmployeeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, nip);
        QFETCH(QString, nama);
        addEmployee({});
        Employee dewi;
        dewi.nip = u"07230005"_s;
        dewi.nama = u"DEWI LESTARI"_s;
        addEmployee(dewi);
        ScreenUnderTest s(new FrmGaji);
        s.typeEnter("cmbNIP", typed);
        QCOMPARE(s.text("cmbNIP"), nip);
        if (nama.isEmpty()) {
            // Exactly one box is shown: the not-found message for the NIP as typed.
            QCOMPARE(m_dialogs->texts(),
                QStringList{u"NIP = %1 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s.arg(nip)});
            QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::Idle);
            QCOMPARE(s.get<QLabel>("lblNama")->text(), u"--"_s);
            QCOMPARE(s.text("txtGajiPokok"), QString());
            QVERIFY(s.get("cmbNIP")->hasFocus());
        } else {
            QVERIFY(m_dialogs->shown.isEmpty());
            QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::New);
            QCOMPARE(s.get<QLabel>("lblNama")->text(), nama);
        }
    }

    // A leaver's salary is processed only after a Yes to the question that says so.
    void leaver_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("yes") << Answer::Yes;
        QTest::newRow("no") << Answer::No;
    }
    void leaver()
    {
        QFETCH(Answer, answer);
        Employee e;
        e.status = u"Keluar"_s;
        addEmployee(e);
        ScreenUnderTest s(new FrmGaji);
        const QString question
            = u"Pegawai 07230001 / SITI AMINAH sudah berstatus Keluar. Apakah gaji pegawai ini tetap akan diproses ?"_s;
        // The answer is scripted before process, because the question comes during the load.
        m_dialogs->answer(question, answer);
        process(s);
        // Yes starts a new salary, while No leaves the screen idle.
        verifyLastBox(question, Icon::Question, Info, Buttons::YesNo);
        QCOMPARE(screenOf(s)->mode(), answer == Answer::Yes ? FrmGaji::Mode::New : FrmGaji::Mode::Idle);
    }

    // A decimal point is no thousands separator and an amount has a bound: refused at Enter with
    // the field's message, the text left as typed.
    void amountsReadExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refused");
        // A comma decimal with only zeros reads as the whole amount.
        QTest::newRow("zero decimals") << u"2800000,00"_s << u"2.800.000"_s << QString();
        // Commas used as thousands separators read as grouping.
        QTest::newRow("sheet grouping") << u"2,800,000"_s << u"2.800.000"_s << QString();
        // A point is no separator here, so 1500000.5 is a fraction and refused.
        QTest::newRow("fraction") << u"1500000.5"_s << u"1500000.5"_s
                                  << u"Gaji Pokok \"1500000.5\" tidak boleh pecahan."_s;
        QTest::newRow("beyond the bound")
            << u"9000000000000000000"_s << u"9000000000000000000"_s
            << u"Gaji Pokok \"9000000000000000000\" terlalu besar, paling banyak 999.999.999.999."_s;
    }
    void amountsReadExactly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refused);
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s);
        // Boxes from the load are cleared, so only the box from this Enter is checked.
        m_dialogs->clear();
        s.typeEnter("txtGajiPokok", typed);
        QCOMPARE(s.text("txtGajiPokok"), shown);
        if (refused.isEmpty()) {
            QVERIFY(m_dialogs->shown.isEmpty());
            // An accepted amount moves focus on to the next field.
            QVERIFY(s.get("txtTunjangan")->hasFocus());
        } else {
            verifyLastBox(refused, Icon::Information);
            // A refused amount keeps focus in its own field.
            QVERIFY(s.get("txtGajiPokok")->hasFocus());
        }
    }

    // A text that is no amount is refused at Enter and at save, and never becomes 0; an empty
    // field counts as 0.
    void amountsThatAreNone()
    {
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s);
        // A space is no grouping mark: 1 000 is refused, not read as 1000 or as 0.
        s.typeEnter("txtGajiPokok", u"1 000"_s);
        verifyLastBox(u"Gaji Pokok harus diisi dengan angka, contoh 1.500.000 ..!"_s, Icon::Information);
        QVERIFY(s.get("txtGajiPokok")->hasFocus());
        // The refused text is left as typed.
        QCOMPARE(s.text("txtGajiPokok"), u"1 000"_s);
        s.typeEnter("txtGajiPokok", u"2800000"_s);
        walk(s);

        // Set directly without Enter, so only the check at save can catch it.
        s.get<QLineEdit>("txtBonus")->setText(u"5 0"_s);
        // An empty Insentif counts as 0 when saved.
        s.get<QLineEdit>("txtInsentif")->clear();
        s.click("cmdSimpan");
        verifyLastBox(u"Bonus harus diisi dengan angka, contoh 1.500.000 ..!"_s, Icon::Information);
        // The refused save writes no row, and the screen stays in New with focus on the bad field.
        QVERIFY(!db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::New);
        QVERIFY(s.get("txtBonus")->hasFocus());

        // Grouped with points, the same kind of amount is accepted.
        s.get<QLineEdit>("txtBonus")->setText(u"50.000"_s);
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        const std::optional<db::Gaji> saved = db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        QVERIFY(saved);
        QCOMPARE(saved->gajiPokok, 2800000);
        QCOMPARE(saved->bonus, 50000);
        // The empty Insentif is stored as 0.
        QCOMPARE(saved->insentif, 0);
    }

    // The loan left alone is said after the save, before the success message.
    void loanNotDeductedIsSaid()
    {
        addEmployee({});
        addDebts();
        ScreenUnderTest s(new FrmGaji);
        process(s);
        walk(s, {{u"txtPotPinjaman"_s, u"0"_s}, {u"txtPotKendaraan"_s, u"0"_s}});
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        // Both questions come after the save click and before the success box, loan first, then
        // vehicle loan.
        QCOMPARE(m_dialogs->texts(),
            (QStringList{u"Pegawai SITI AMINAH tidak dipotong angsuran pinjaman untuk periode ini ?"_s,
                u"Pegawai SITI AMINAH tidak dipotong angsuran kendaraan untuk periode ini ?"_s,
                u"Data Gaji = SITI AMINAH berhasil disimpan.."_s, SlipQuestion}));
        QCOMPARE(m_dialogs->shown.first().icon, Icon::Question);
        // The question icon comes with only an Ok button, so the save goes on once it is
        // dismissed.
        QCOMPARE(m_dialogs->shown.first().buttons, Buttons::Ok);
        // Leaving the loan at 0 leaves its balance whole and writes no instalment row.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 2000000);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s), 0);
    }

    // A statement that fails undoes the whole save and says so; the screen starts afresh.
    void failedSave()
    {
        addEmployee({});
        addDebts();
        // Every UPDATE on Pinjaman fails, so the save breaks partway through its statements.
        refuseWrites(u"Pinjaman"_s, u"UPDATE"_s);
        const QList<QVariantList> before = debtRows();
        ScreenUnderTest s(new FrmGaji);
        QSignalSpy stored(screenOf(s), &FrmGaji::salaryStored);
        process(s);
        walk(s);
        s.click("cmdSimpan");
        verifyLastBox(u"Data Gaji = SITI AMINAH tidak dapat di simpan, Ada Kesalahan..!"_s, Icon::Critical);
        // The whole save is rolled back, and the debt rows match the snapshot.
        QCOMPARE(debtRows(), before);
        // No salaryStored signal is sent for a failed save.
        QCOMPARE(stored.size(), 0);
        // No slip of a salary that is not there.
        QVERIFY(!m_dialogs->texts().contains(SlipQuestion));
        verifyInitial(s);
    }

    void failedDelete()
    {
        addEmployee({});
        pg::payroll::saveSalary(salary(Nip, u"Juni"_s));
        // DELETE on Gaji fails, so the delete cannot finish.
        refuseWrites(u"Gaji"_s, u"DELETE"_s);
        ScreenUnderTest s(new FrmGaji);
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        m_dialogs->answer(u"Data gaji SITI AMINAH akan di hapus..?"_s, Answer::Yes);
        s.click("cmdHapus");
        // This box uses the application title, not Info.
        verifyLastBox(u"Data tidak dapat di hapus.., coba periksa kembali.."_s, Icon::Information,
            DialogService::applicationTitle());
        QVERIFY(db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
        // The salary stays stored and the screen stays in Found, so the delete can be tried again.
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::Found);
    }

    // An edit needs an office of the list; it books the salary there and leaves the employee's
    // office to the transfers.
    void editOffice()
    {
        addEmployee({});
        pg::payroll::saveSalary(salary(Nip, u"Juni"_s));
        ScreenUnderTest s(new FrmGaji);
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        s.click("cmdEdit");
        auto* office = s.get<QComboBox>("cmbKantor");

        // The office is emptied and enabled by hand to test the save's own checks.
        office->setEditText(QString());
        office->setEnabled(true);
        s.click("cmdSimpan"); // disabled: nothing
        // Only the search input has been shown; the disabled button raised nothing.
        QVERIFY(m_dialogs->shown.size() == 1);
        // PilihFokus puts focus on the first amount field, so walk starts there.
        PilihFokus(s.get("txtGajiPokok"));
        walk(s);
        s.click("cmdSimpan");
        verifyLastBox(u"Field Kantor tidak boleh kosong !"_s, Icon::Critical, u"Pesan"_s);
        // An empty office refuses the save and gives the focus back to cmbKantor.
        QVERIFY(office->hasFocus());

        // Text in the list's form, but naming an office that does not exist.
        office->setEditText(u"KTR009 | GUDANG"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"Kantor KTR009 | GUDANG tidak ada dalam daftar kantor !"_s, Icon::Critical, u"Pesan"_s);

        // Typed key by key, an office missing from the list stays as typed rather than being
        // completed to a listed one, and the salary is not booked anywhere.
        office->clearEditText();
        office->setFocus();
        // Typed key by key, so the combo's completion has its chance to act.
        QTest::keyClicks(office, u"KTR009"_s);
        QCOMPARE(office->currentText(), u"KTR009"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"Kantor KTR009 tidak ada dalam daftar kantor !"_s, Icon::Critical, u"Pesan"_s);
        // The refused edits have left the salary booked to its original office.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->kantor, NamaKantor);

        // A listed office is chosen from the list itself.
        office->setCurrentIndex(office->findText(u"KTR002 | CABANG BANDUNG"_s));
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        verifyStoredThenAsked(u"Data Gaji = SITI AMINAH berhasil diedit.."_s);
        // The salary row stores the office name, while the employee keeps its own office code.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->kantor, u"CABANG BANDUNG"_s);
        QCOMPARE(db::pegawai::table().find({Nip})->idKantor, QLatin1String(Kantor));
    }

    // Yes prints the slip of the salary as stored, on the current printer, before the screen
    // starts afresh: every deduction and the balances the salary left.
    void slipAfterSave()
    {
        addEmployee({});
        addDebts();
        QTemporaryDir out;
        const QString pdf = out.filePath(u"slip.pdf"_s);
        ScreenUnderTest s(new FrmGaji);
        process(s);
        walk(s, {{u"txtIuranKoperasi"_s, u"50000"_s}});
        m_dialogs->answer(SlipQuestion, Answer::Yes);
        // The current printer is answered with a PDF path, so the slip is written to that file.
        m_dialogs->answerCurrentPrinter(pdf);
        s.click("cmdSimpan");
        // The printer choice is the last dialog, and after printing the screen is back to its
        // initial state.
        QCOMPARE(m_dialogs->last().kind, ShownBox::CurrentPrinter);
        verifyInitial(s);

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        // Deductions are 50.000 + 400.000 + 300.000 + 300.000 = 1.050.000, and 3.700.000 −
        // 1.050.000 = 2.650.000. The balances are those this salary left.
        for (const QString& line :
            {u"NIP : 07230001"_s, u"Nama Pegawai : SITI AMINAH"_s, u"Periode : Juni 2024"_s, u"Kantor : KANTOR PUSAT"_s,
                u"Iuran Koperasi : 50.000"_s, u"Pinjaman : 400.000"_s, u"Kasbon : 300.000"_s,
                u"Pototongan Kendaraan : 300.000"_s, u"Jumlah Pendapatan : 3.700.000 Jumlah Potongan : 1.050.000"_s,
                u"Gaji Bersih (A - B) : Rp. 2.650.000"_s, u"#Dua Juta Enam Ratus Lima Puluh Ribu Rupiah#"_s,
                u"Bandung, 20 Juni 2024 Sisa Pinjaman : Rp. 1.600.000"_s, u"Sisa Kendaraan : Rp. 600.000"_s})
            QVERIFY2(pages[0].contains(line), qPrintable(line + u" missing in:\n"_s + pages[0]));
    }

    // After an edit the slip shows the edited salary, booked to the office chosen.
    void slipAfterEdit()
    {
        addEmployee({});
        pg::payroll::saveSalary(salary(Nip, u"Juni"_s));
        QTemporaryDir out;
        const QString pdf = out.filePath(u"edit.pdf"_s);
        ScreenUnderTest s(new FrmGaji);
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        s.click("cmdCari");
        s.click("cmdEdit");
        auto* office = s.get<QComboBox>("cmbKantor");
        // The office is changed before the walk, and the slip must show the new one.
        office->setCurrentIndex(office->findText(u"KTR002 | CABANG BANDUNG"_s));
        PilihFokus(s.get("txtGajiPokok"));
        walk(s, {{u"txtBonus"_s, u"250000"_s}});
        m_dialogs->answer(SlipQuestion, Answer::Yes);
        m_dialogs->answerCurrentPrinter(pdf);
        s.click("cmdSimpan");
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(u"Bonus : 250.000"_s), qPrintable(pages[0]));
        QVERIFY(pages[0].contains(u"Kantor : CABANG BANDUNG"_s));
    }

    // A slip that cannot reach its printer says so; the salary stays stored.
    void slipThatCannotPrint()
    {
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s);
        walk(s);
        m_dialogs->answer(SlipQuestion, Answer::Yes);
        // A path in a folder that does not exist means the slip's output cannot be opened.
        m_dialogs->answerCurrentPrinter(u"/nonexistent-folder/slip.pdf"_s);
        // Qt warns while failing to open the output; these warnings are expected and do not fail
        // the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"QPdfWriter|QPainter::begin|QPdfEngine|QPrinter"_s));
        s.click("cmdSimpan");
        // The failure is reported, but the salary saved before the print stays stored.
        verifyLastBox(u"Slip tidak dapat dicetak: Printer atau berkas tujuan tidak dapat dibuka."_s, Icon::Critical);
        QVERIFY(db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
        verifyInitial(s);
    }

    // Without any printer the slip is offered as a PDF file instead, proposed in the documents
    // folder: Yes writes the slip there and says where; No leaves it. The salary stays stored.
    void slipWithoutPrinter_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved as PDF") << true;
        QTest::newRow("declined") << false;
    }
    void slipWithoutPrinter()
    {
        QFETCH(bool, save);
        addEmployee({});
        QTemporaryDir documents;
        // The documents folder is pointed at a temporary directory, and the scope guard restores
        // it even when a check fails.
        desktop::setDocumentsFolder(documents.path());
        const auto restore = qScopeGuard([] { desktop::setDocumentsFolder(QString()); });
        // The proposed file name is built from NIP, period and year.
        const QString pdf = QDir(documents.path()).filePath(u"07230001_Juni_2024.pdf"_s);
        const QString offer = u"Slip tidak dapat dicetak: tidak ada printer yang dapat dipakai.\n"
                              "Apakah slip akan disimpan sebagai PDF?"_s;
        ScreenUnderTest s(new FrmGaji);
        process(s);
        walk(s);
        m_dialogs->answer(SlipQuestion, Answer::Yes);
        // An empty printer answer stands for no usable printer, which leads to the PDF offer.
        m_dialogs->answerCurrentPrinter(QString());
        m_dialogs->answer(offer, save ? Answer::Yes : Answer::No);
        if (save)
            m_dialogs->answerFile(u"Simpan Slip sebagai PDF"_s, pdf);
        s.click("cmdSimpan");
        QVERIFY(db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
        verifyInitial(s);
        if (!save) {
            QCOMPARE(m_dialogs->last().text, offer);
            // Declining writes no file at all.
            QVERIFY(QDir(documents.path()).isEmpty());
            return;
        }
        // The save-file dialog is second-to-last, before the box naming the written path.
        const ShownBox& dialog = m_dialogs->shown.at(m_dialogs->shown.size() - 2);
        QCOMPARE(dialog.kind, ShownBox::SaveFile);
        QCOMPARE(dialog.path, pdf);
        verifyLastBox(u"1 slip berhasil disimpan dalam berkas %1"_s.arg(pdf), Icon::Information);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(u"NIP : 07230001"_s), qPrintable(pages[0]));
        QVERIFY(pages[0].contains(u"Periode : Juni 2024"_s));
    }

    void searchNotFound()
    {
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        const QString again = u"NIP = 07230001 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s;
        // The first round is not found, and Yes asks for an NIP again.
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        m_dialogs->answer(again, Answer::Yes);
        // The second round is not found either, and No ends the search.
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, Nip);
        m_dialogs->answer(again, Answer::No);
        s.click("cmdCari");
        // The not-found question is the last box, with Yes and No.
        verifyLastBox(again, Icon::Information, Info, Buttons::YesNo);
        verifyInitial(s);
    }

    // Closing with unsaved work asks, also halfway through the amounts: Ya saves and closes,
    // Tidak drops the salary, Batal keeps the screen and what was typed. A salary loaded and
    // neither typed in nor walked closes without a question.
    void closingAsks_data()
    {
        QTest::addColumn<bool>("walked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::newRow("walked, Ya") << true << QString() << Answer::Yes << true;
        QTest::newRow("walked, Tidak") << true << QString() << Answer::No << true;
        QTest::newRow("halfway, Ya") << false << u"4100000"_s << Answer::Yes << true;
        QTest::newRow("halfway, Tidak") << false << u"4100000"_s << Answer::No << true;
        QTest::newRow("halfway, Batal") << false << u"4100000"_s << Answer::Cancel << true;
        // A salary that was loaded but neither typed in nor walked closes without asking.
        QTest::newRow("nothing typed") << false << QString() << Answer::No << false;
    }
    void closingAsks()
    {
        QFETCH(bool, walked);
        QFETCH(QString, typed);
        QFETCH(Answer, answer);
        QFETCH(bool, asked);
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s);
        // Typed without Enter, yet still counted as unsaved work.
        if (!typed.isEmpty())
            s.type("txtGajiPokok", typed);
        if (walked)
            walk(s);
        const QString question = u"Data Penggajian Pegawai = SITI AMINAH Belum Disimpan...Apakah Data Gaji Pegawai "
                                 u"ini mau di simpan.?"_s;
        if (asked)
            m_dialogs->answer(question, answer);
        // Ya saves, and a save raises the slip question, so it is answered too.
        if (asked && answer == Answer::Yes)
            m_dialogs->answer(SlipQuestion, Answer::No);
        // close() returns false only for Batal, which keeps the window open.
        const bool closes = answer != Answer::Cancel;
        QCOMPARE(s.widget()->close(), closes);
        if (asked) {
            QVERIFY2(!m_dialogs->shown.isEmpty(), "closed without a question");
            const ShownBox& first = m_dialogs->shown.first();
            QCOMPARE(first.text, question);
            QCOMPARE(first.icon, Icon::Information);
            QCOMPARE(first.buttons, Buttons::YesNoCancel);
            QCOMPARE(first.title, u"Confirm.."_s);
        } else {
            QVERIFY(m_dialogs->shown.isEmpty());
        }
        const std::optional<db::Gaji> saved = db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        // Only Ya leaves a stored salary.
        QCOMPARE(bool(saved), answer == Answer::Yes);
        if (saved && !typed.isEmpty())
            QCOMPARE(saved->gajiPokok, qint64(4100000));
        if (!closes) {
            // Taken as Enter takes it before the question was asked.
            QCOMPARE(s.text("txtGajiPokok"), Format::amount(typed.toLongLong(), Mask::Grouped));
            QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::New);
        }
    }

    // An amount typed without Enter counts before the question and before the save: the totals
    // the question and the screen show are those stored.
    void typedWithoutEnterIsTaken_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed, Batal") << u"Batal"_s;
        QTest::newRow("closed, Ya") << u"Ya"_s;
        QTest::newRow("Simpan") << u"Simpan"_s;
    }
    void typedWithoutEnterIsTaken()
    {
        QFETCH(QString, how);
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        process(s);
        if (how == u"Simpan"_s)
            walk(s);
        else {
            // Enter three times, as the clerk did, and Insentif is the field at hand.
            for (const char* field : {"txtGajiPokok", "txtTunjangan", "txtTransport"})
                s.enter(field);
            // Three Enters leave Insentif focused, so the text typed next has had no Enter.
            QVERIFY(s.get("txtInsentif")->hasFocus());
        }
        // The totals before Insentif is typed; -1 marks a field that could not be parsed.
        const qint64 netBefore = Format::parseAmount(s.text("txtGajiBersih")).value_or(-1);
        const qint64 incomeBefore = Format::parseAmount(s.text("txtJlhTunjangan")).value_or(-1);
        QVERIFY(netBefore > 0);
        // Typed only, never followed by Enter.
        s.type("txtInsentif", u"100000"_s);

        const QString question = u"Data Penggajian Pegawai = SITI AMINAH Belum Disimpan...Apakah Data Gaji Pegawai "
                                 u"ini mau di simpan.?"_s;
        if (how == u"Simpan"_s) {
            m_dialogs->answer(SlipQuestion, Answer::No);
            s.click("cmdSimpan");
        } else {
            m_dialogs->answer(question, how == u"Ya"_s ? Answer::Yes : Answer::Cancel);
            if (how == u"Ya"_s)
                m_dialogs->answer(SlipQuestion, Answer::No);
            QCOMPARE(s.widget()->close(), how == u"Ya"_s);
        }
        if (how == u"Batal"_s) {
            QCOMPARE(s.text("txtInsentif"), u"100.000"_s);
            // Both totals rise by exactly the 100.000 typed, with nothing else changed.
            QCOMPARE(Format::parseAmount(s.text("txtJlhTunjangan")), std::optional(incomeBefore + 100000));
            QCOMPARE(Format::parseAmount(s.text("txtGajiBersih")), std::optional(netBefore + 100000));
            // Batal stores nothing.
            QVERIFY(!db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
            return;
        }
        const std::optional<db::Gaji> saved = db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        QVERIFY(saved);
        QCOMPARE(saved->insentif, qint64(100000));
        // Recomputing the net from the stored amounts gives the net the screen showed plus
        // 100.000.
        pg::payroll::Salary stored;
        stored.setAmounts(saved->amounts());
        QCOMPARE(stored.net(), netBefore + 100000);
    }

    // Today's month and year until the user picks a period; none while a salary is loaded.
    void periodFollowsToday()
    {
        addEmployee({});
        ScreenUnderTest s(new FrmGaji);
        // The clock moves to 1 July after the screen opened; the screen follows on its own, so
        // QTRY_COMPARE waits for it.
        Clock::setFixed(QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
        QTRY_COMPARE(s.text("cmbPeriode"), u"Juli"_s);
        QCOMPARE(s.get<QLabel>("lblDate")->text(), u"01-07-2024"_s);

        // A user's pick of Maret now overrides today's month.
        pick(s, "cmbPeriode", u"Maret"_s);
        Clock::setFixed(QDateTime(QDate(2024, 8, 1), QTime(0, 0)));
        // The wait gives any refresh time to happen, then the check shows the picked month stayed.
        QTest::qWait(250);
        QCOMPARE(s.text("cmbPeriode"), u"Maret"_s);

        process(s);
        // Once processed, the period and year are locked for the loaded salary.
        QVERIFY(!s.enabled("cmbPeriode") && !s.enabled("cmbTahun"));
        walk(s);
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        // The salary is stored in the period that was picked, not in today's.
        QVERIFY(db::gaji::find(Nip, u"Maret"_s, u"2024"_s));
        // Back to the initial state: today's period again.
        QCOMPARE(s.text("cmbPeriode"), u"Agustus"_s);
    }

    // Coming back from another child window keeps work in progress; a screen holding nothing
    // starts afresh.
    void activationKeepsTheWork()
    {
        addEmployee({});
        // A real QMdiArea, since what is tested is the reaction to subwindow activation.
        QMdiArea area;
        auto* screen = new FrmGaji;
        QMdiSubWindow* frame = area.addSubWindow(screen);
        QMdiSubWindow* other = area.addSubWindow(new QWidget);
        area.show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        // Maret is picked while nothing is loaded.
        area.setActiveSubWindow(frame);
        auto* month = screen->findChild<QComboBox*>(u"cmbPeriode"_s);
        month->setCurrentIndex(month->findText(u"Maret"_s));
        emit month->activated(month->currentIndex());

        area.setActiveSubWindow(other);
        area.setActiveSubWindow(frame);
        // Reactivating an idle screen starts it afresh, back at today's Juni.
        QCOMPARE(month->currentText(), u"Juni"_s);

        screen->findChild<QComboBox*>(u"cmbNIP"_s)->setEditText(Nip);
        // A real Return key event on the combo loads the employee.
        QTest::keyClick(screen->findChild<QComboBox*>(u"cmbNIP"_s), Qt::Key_Return);
        auto* base = screen->findChild<QLineEdit*>(u"txtGajiPokok"_s);
        // Unsaved text in the base field is the work in progress that must survive.
        base->setText(u"4.100.000"_s);
        area.setActiveSubWindow(other);
        area.setActiveSubWindow(frame);
        // A salary in progress survives reactivation: the mode, the typed text and the labels all
        // remain.
        QCOMPARE(screen->mode(), FrmGaji::Mode::New);
        QCOMPARE(base->text(), u"4.100.000"_s);
        QCOMPARE(screen->findChild<QLabel*>(u"lblNama"_s)->text(), u"SITI AMINAH"_s);
    }

    // With the company computing BPJS and PPh 21, JPK and the statutory boxes are never typed:
    // the chain goes past JPK, and the boxes show what the save will store, computed again as
    // the amounts change. An employee without a PTKP status is named when loaded.
    void statutoryAmountsComputedOnScreen_data()
    {
        QTest::addColumn<QString>("ptkp");
        QTest::newRow("TK/0") << u"TK/0"_s;
        QTest::newRow("no PTKP status") << QString();
    }
    void statutoryAmountsComputedOnScreen()
    {
        QFETCH(QString, ptkp);
        // siapkanTabelStatutory must return nullopt before the employee and the tax data are
        // added.
        QCOMPARE(pg::payroll::siapkanTabelStatutory(), std::nullopt);
        Employee e;
        e.gajiPokok = 9'000'000;
        addEmployee(e);
        db::DataPajak pajak;
        pajak.nip = Nip;
        pajak.statusPtkp = ptkp;
        pajak.npwp = u"012345678901000"_s;
        // The employee is enrolled in all three programmes: Kesehatan, JHT and JP.
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        db::pegawaiPajak::save(pajak);
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        // BOS saves tax settings with computation switched on, which disables txtJPK and the
        // statutory boxes.
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);

        ScreenUnderTest s(new FrmGaji);
        process(s);
        QCOMPARE(screenOf(s)->mode(), FrmGaji::Mode::New);
        // The computed boxes are never open for typing.
        for (const char* computed : {"txtJPK", "txtBPJSTK", "txtPPh21", "txtPPh21Kembali"})
            QVERIFY2(!s.enabled(computed), computed);
        if (ptkp.isEmpty()) {
            // Without a PTKP status, loading raises one warning naming the status, the NIP and the
            // employee.
            QCOMPARE(m_dialogs->shown.size(), 1);
            const ShownBox& box = m_dialogs->shown.constLast();
            QVERIFY2(
                box.text.contains(u"Status PTKP"_s) && box.text.contains(Nip) && box.text.contains(u"SITI AMINAH"_s),
                qPrintable(box.text));
            QCOMPARE(box.icon, Icon::Warning);
            for (const char* computed : {"txtJPK", "txtBPJSTK", "txtPPh21", "txtPPh21Kembali"})
                QCOMPARE(s.text(computed), u"0"_s);
            return;
        }
        QVERIFY(m_dialogs->shown.isEmpty());
        // Contribution wage 9.700.000: Kesehatan 1 %, JHT 2 % and JP 1 % (under its ceiling).
        QCOMPARE(s.text("txtJPK"), u"97.000"_s);
        // 1 % of 9.700.000 is 97.000, and 2 % + 1 % = 3 % of it is 291.000.
        QCOMPARE(s.text("txtBPJSTK"), u"291.000"_s);
        QVERIFY(s.text("txtPPh21") != u"0"_s);
        QCOMPARE(s.text("txtPPh21Kembali"), u"0"_s);

        // A raise is computed on Enter: 12.700.000 is over Kesehatan's ceiling and JP's.
        s.type("txtGajiPokok", u"12000000"_s);
        s.enter("txtGajiPokok");
        // 120.000 is 1 % of 12.000.000, not of the 12.700.000 contribution wage.
        QCOMPARE(s.text("txtJPK"), u"120.000"_s);
        // JHT at 2 % of 12.700.000 is 254.000; the remaining 100.423 is JP, capped by its ceiling.
        QCOMPARE(s.text("txtBPJSTK"), u"354.423"_s);
        const QString pph21 = s.text("txtPPh21");
        const QString net = s.text("txtGajiBersih");
        // Each field must hold focus in turn, and txtJPK is skipped, going from txtPotKoperasi to
        // txtPotPinjaman.
        for (const char* field : {"txtTunjangan", "txtTransport", "txtInsentif", "txtBonus", "txtMasukLain",
                 "txtIuranKoperasi", "txtPotKoperasi"}) {
            QVERIFY2(s.get(field)->hasFocus(), field);
            s.enter(field);
        }
        QVERIFY(s.get("txtPotPinjaman")->hasFocus());
        QVERIFY(!s.enabled("txtJPK"));
        for (const char* field : {"txtPotPinjaman", "txtKasbon", "txtPotKendaraan", "txtAbsensi", "txtKeluarLain"}) {
            QVERIFY2(s.get(field)->hasFocus(), field);
            s.enter(field);
        }
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        m_dialogs->answer(SlipQuestion, Answer::No);
        s.click("cmdSimpan");
        const std::optional<db::Gaji> saved = db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        QVERIFY(saved);
        QCOMPARE(saved->jpk, 120'000);
        QCOMPARE(saved->bpjsKetenagakerjaan, 354'423);
        // The stored PPh 21 matches the figure the screen showed before the save.
        QCOMPARE(Format::amount(saved->pph21, Mask::Grouped), pph21);
        // The net recomputed from the stored row matches the net on screen.
        QCOMPARE(Format::amount(pg::payroll::amountsOf(*saved).net(), Mask::Grouped), net);
    }
};

PG_TEST(TestFrmGaji)
#include "tst_frmgaji.moc"
