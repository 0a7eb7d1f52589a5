/*
 * Exercises the FrmPinjaman screen in both of its kinds through its widgets, by object name. Each
 * test builds rows with the fixture helpers (addLoan, deduct, loan), opens a screen inside a
 * ScreenUnderTest, clicks and types, and then checks the boxes recorded by m_dialogs and the rows
 * left in the database. init fixes the clock at Today 09:00 and adds the employees; cleanup resets
 * the clock and ends the test. Answers to questions and input prompts are queued on m_dialogs
 * before the click that raises them. Many slots run once per kind through addBothKinds.
 */
#include "LoanFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "loans/FrmPinjaman.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>

#include <memory>

using namespace pg;
using namespace pg::test;
using namespace pg::test::debt;
using namespace Qt::StringLiterals;

// Lets JenisPinjaman serve as a column type in the data tables.
Q_DECLARE_METATYPE(pg::db::JenisPinjaman)

namespace {

using Jenis = db::JenisPinjaman;

const QString Info = u"Informasi System"_s;
// The prompt of the search input; answerInput matches this text to supply the code.
const QString SearchPrompt = u"Masukkan Kode yang akan di cari.."_s;
// The day the fixed clock gives, and so the screen's date, its period Maret 2026 and the day the
// list shows.
const QDate Today(2026, 3, 16);

// The amount box has a different object name in each kind. It is returned as bytes because the
// helpers take a const char* through constData.
QByteArray amountBox(Jenis jenis)
{
    return jenis == Jenis::Pinjaman ? "txtPinjaman"_ba : "txtKendaraan"_ba;
}

// Each kind numbers its codes under its own prefix, which every expected code below is built from.
QString prefix(Jenis jenis)
{
    return jenis == Jenis::Pinjaman ? u"PJM-"_s : u"KDR-"_s;
}

// "pinjaman" or "pinjaman kendaraan", as the screen's messages name the kind.
QString kindWord(Jenis jenis)
{
    return jenis == Jenis::Pinjaman ? u"pinjaman"_s : u"pinjaman kendaraan"_s;
}

// The refusal text shown when the employee already owes a loan of that kind, e.g. "NIP = <nip>
// masih punya hutang pinjaman kendaraan." on the vehicle screen.
QString owes(Jenis jenis, const QString& nip)
{
    return u"NIP = %1 masih punya hutang %2."_s.arg(nip, kindWord(jenis));
}

} // namespace

// The loan and vehicle-loan screens: one screen configured by the kind of loan.
class TestLoanScreens : public ScreenTestCase
{
    Q_OBJECT

private:
    std::unique_ptr<ScreenUnderTest> open(Jenis jenis)
    {
        // Each call builds a new screen of the given kind, held by a unique_ptr within the test's
        // scope.
        return std::make_unique<ScreenUnderTest>(new loans::FrmPinjaman(jenis));
    }

    // Baru, then the employee chosen by typing the NIP and Enter.
    static void chooseEmployee(const ScreenUnderTest& s, const QString& nip)
    {
        s.click("cmdTambah");
        s.typeEnter("cmbNIP", nip);
    }

    // The Enter chain from the amount to "&Simpan", then the save.
    static void enterAndSave(const ScreenUnderTest& s, Jenis jenis, const QString& amount, const QString& tenor,
        const QString& reason = u"biaya sekolah"_s)
    {
        // Each Enter is expected to move the focus to the next box, ending on cmdSimpan, and the
        // QVERIFY checks that before the click.
        s.typeEnter(amountBox(jenis).constData(), amount);
        s.typeEnter("txtTenor", tenor);
        s.typeEnter("txtAlasan", reason);
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        s.click("cmdSimpan");
    }

    void search(const ScreenUnderTest& s, const QString& kode)
    {
        // The code is queued as the answer to the search prompt before cmdFind raises it.
        m_dialogs->answerInput(SearchPrompt, kode);
        s.click("cmdFind");
    }

    static void addBothKinds()
    {
        QTest::addColumn<Jenis>("jenis");
        // The row names are the object names the two configurations give the screen.
        QTest::newRow("FrmPinjaman") << Jenis::Pinjaman;
        QTest::newRow("FrmKendaraan") << Jenis::Kendaraan;
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        // With the clock fixed, the screen takes Today as its date when it opens.
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        addEmployees();
    }
    void cleanup()
    {
        // Resetting here keeps a fixed time set by one test, including the later days set in
        // theListIsTheScreensDay, out of the next test.
        Clock::reset();
        endTest();
    }

    void configuredByKind_data() { addBothKinds(); }
    void configuredByKind()
    {
        QFETCH(Jenis, jenis);
        const auto s = open(jenis);
        const bool vehicle = jenis == Jenis::Kendaraan;
        // One class yields two screens: the object name, title, date box, amount box and labels
        // follow the kind, while the list columns are the same for both.
        QCOMPARE(s->widget()->objectName(), vehicle ? u"FrmKendaraan"_s : u"FrmPinjaman"_s);
        QCOMPARE(s->widget()->windowTitle(), vehicle ? u"Form Kendaraan"_s : u"Form Pinjaman"_s);
        auto* date = s->get<QDateEdit>(vehicle ? "DTKendaraan" : "DTPinjaman");
        QCOMPARE(date->date(), Today);
        // The date box shows the screen's day and is disabled, so a loan cannot be given another
        // date from it.
        QVERIFY(!date->isEnabled());
        s->get<QLineEdit>(amountBox(jenis).constData());
        QCOMPARE(s->get<QLabel>(vehicle ? "lblKendaraan" : "lblPinjaman")->text(),
            vehicle ? u"Jumlah:"_s : u"Jumlah Pinjaman:"_s);
        QCOMPARE(s->get<QLabel>("lblAlasan")->text(), vehicle ? u"Alasan:"_s : u"Alasan Peminjaman:"_s);

        QStringList headings;
        // Collects the header text of every list column in order, for comparison with the fixed
        // eleven headings.
        for (int i = 0; i < s->list()->columnCount(); ++i)
            headings << s->list()->headerItem()->text(i);
        QCOMPARE(headings,
            QStringList({u"No"_s, u"KODE"_s, u"NIP"_s, u"TANGGAL"_s, u"PERIODE"_s, u"TAHUN"_s, u"JUMLAH"_s, u"TENOR"_s,
                u"ANGSURAN"_s, u"SISA"_s, u"ALASAN"_s}));
    }

    void nextCode_data()
    {
        QTest::addColumn<Jenis>("jenis");
        // lastLoan seeds loans of the kind, and lastInstalment puts a code only in the instalment
        // table, with no loan row behind it.
        QTest::addColumn<QString>("lastLoan");
        QTest::addColumn<QString>("lastInstalment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << Jenis::Pinjaman << QString() << QString() << u"PJM-0001"_s;
        QTest::newRow("empty vehicle table") << Jenis::Kendaraan << QString() << QString() << u"KDR-0001"_s;
        QTest::newRow("after PJM-0041") << Jenis::Pinjaman << u"PJM-0041"_s << QString() << u"PJM-0042"_s;
        QTest::newRow("after KDR-0041") << Jenis::Kendaraan << u"KDR-0041"_s << QString() << u"KDR-0042"_s;
        // PJM-0050 was deleted; its instalment rows still name it.
        QTest::newRow("a deleted loan's code stays taken")
            << Jenis::Pinjaman << u"PJM-0041"_s << u"PJM-0050"_s << u"PJM-0051"_s;
        // A PJM code among the instalments does not move the KDR sequence.
        QTest::newRow("the other kind's codes do not count")
            << Jenis::Kendaraan << QString() << u"PJM-0050"_s << u"KDR-0001"_s;
    }
    void nextCode()
    {
        QFETCH(Jenis, jenis);
        QFETCH(QString, lastLoan);
        QFETCH(QString, lastInstalment);
        QFETCH(QString, expected);
        if (!lastLoan.isEmpty()) {
            // A lower code of the same prefix sits beside the last one, e.g. PJM-0007 with
            // PJM-0041, and the screen must propose 0042.
            addLoan(jenis, loan(lastLoan.left(4) + u"0007"_s, Budi, Today.addMonths(-3), 500000, 5));
            addLoan(jenis, loan(lastLoan, Ani, Today.addMonths(-2), 1000000, 10));
        }
        if (!lastInstalment.isEmpty()) {
            // The instalment row is always of the Pinjaman kind, which is why the Kendaraan row
            // with PJM-0050 still expects KDR-0001.
            db::potongan::insert(db::JenisPinjaman::Pinjaman,
                {lastInstalment, Citra, Today.addMonths(-1), periodeOf(Today.addMonths(-1)),
                    tahunOf(Today.addMonths(-1)), 100000, 0});
        }
        const auto s = open(jenis);
        s->click("cmdTambah");
        // After Baru, the code is filled and locked, the focus is on the NIP, Baru reads &Batal
        // and Tutup is disabled until the work is saved or cancelled.
        QCOMPARE(s->text("txtKode"), expected);
        QVERIFY(!s->enabled("txtKode"));
        QVERIFY(s->get("cmbNIP")->hasFocus());
        QCOMPARE(s->text("cmdTambah"), u"&Batal"_s);
        QVERIFY(!s->enabled("cmdTutup"));
    }

    // No code is left after 9999: the counter does not start again at a code old rows may name.
    void noCodeAfterTheLast()
    {
        addLoan(Jenis::Pinjaman, loan(u"PJM-9999"_s, Ani, Today, 1000000, 10));
        const auto s = open(Jenis::Pinjaman);
        s->click("cmdTambah");
        // With no code left, Baru leaves the screen idle: the code is empty, the button still
        // reads &Baru and the NIP box stays disabled.
        QCOMPARE(s->text("txtKode"), QString());
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
        QVERIFY(!s->enabled("cmbNIP"));
    }

    // A loan of 1.000.000 over 3 stores the instalment with its fraction and lists it rounded;
    // the balance starts at the amount, the date and period are the screen's.
    void saveComputesTheInstalment_data() { addBothKinds(); }
    void saveComputesTheInstalment()
    {
        QFETCH(Jenis, jenis);
        const auto s = open(jenis);
        chooseEmployee(*s, Ani);
        // Choosing the NIP fills the employee's name, job and office, and fills the period and
        // year from Today.
        QCOMPARE(s->text("txtNama"), u"ANI"_s);
        QCOMPARE(s->text("txtJabatan"), u"STAF"_s);
        QCOMPARE(s->text("txtKantor"), u"KANTOR PUSAT"_s);
        QCOMPARE(s->text("txtPeriode"), u"Maret"_s);
        QCOMPARE(s->text("txtTahun"), u"2026"_s);
        QVERIFY(s->get(amountBox(jenis).constData())->hasFocus());

        // Typing is filtered: letters and '-' are dropped while digits and the comma stay, so
        // "1x000-000a,0" reads "1000000,0".
        s->type(amountBox(jenis).constData(), u"1x000-000a,0"_s);
        QCOMPARE(s->text(amountBox(jenis).constData()), u"1000000,0"_s);
        s->get<QLineEdit>(amountBox(jenis).constData())->clear();
        s->typeEnter(amountBox(jenis).constData(), u"1000000"_s);
        // Enter reformats the amount with dots as thousands separators and moves on to the tenor.
        QCOMPARE(s->text(amountBox(jenis).constData()), u"1.000.000"_s);
        QVERIFY(s->get("txtTenor")->hasFocus());
        s->typeEnter("txtTenor", u"3"_s);
        s->type("txtAlasan", u"renovasi rumah2"_s);
        // The reason is upper-cased as it is typed, and the digit is dropped.
        QCOMPARE(s->text("txtAlasan"), u"RENOVASI RUMAH"_s);
        // Save stays disabled until Enter leaves the reason box, which then hands the focus to
        // cmdSimpan.
        QVERIFY(!s->enabled("cmdSimpan"));
        s->enter("txtAlasan");
        QVERIFY(s->button("cmdSimpan")->hasFocus());

        bool copyShownBeforeTheRow = false;
        // The zero timer fires inside the modal loop that the save opens. It records whether that
        // dialog is frmCopy and whether no loan row exists yet, so the copy dialog must come
        // before the insert.
        QTimer::singleShot(0, [&] {
            if (auto* copy = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                copyShownBeforeTheRow
                    = copy->objectName() == u"frmCopy"_s && !findLoan(jenis, prefix(jenis) + u"0001"_s);
        });
        s->click("cmdSimpan");
        QVERIFY(copyShownBeforeTheRow);
        verifyLastBox(u"Data %1 berhasil di simpan."_s.arg(kindWord(jenis)), Icon::Information);

        const std::optional<db::Pinjaman> row = findLoan(jenis, prefix(jenis) + u"0001"_s);
        QVERIFY(row);
        QCOMPARE(row->nip, Ani);
        QCOMPARE(row->tanggal, Today);
        QCOMPARE(row->periode, u"Maret"_s);
        QCOMPARE(row->tahun, u"2026"_s);
        QCOMPARE(row->jumlah, qint64(1000000));
        QCOMPARE(row->tenor, 3);
        // The stored instalment is the unrounded 1000000 / 3, while the list shows 333.333.
        QCOMPARE(row->jmlAngsuran, 1000000.0 / 3);
        QVERIFY(row->jmlAngsuran > 333333.33 && row->jmlAngsuran < 333333.34);
        QCOMPARE(row->sisa, qint64(1000000));
        QCOMPARE(row->alasan, u"RENOVASI RUMAH"_s);

        QCOMPARE(s->list()->topLevelItemCount(), 1);
        QStringList cells;
        for (int i = 0; i < s->list()->columnCount(); ++i)
            cells << s->list()->topLevelItem(0)->text(i);
        // The list row follows the heading order: row number, code, nip, date as dd-MM-yyyy,
        // period, year, formatted amount, tenor, rounded instalment, balance and reason.
        QCOMPARE(cells,
            QStringList({u"1"_s, prefix(jenis) + u"0001"_s, Ani, u"16-03-2026"_s, u"Maret"_s, u"2026"_s, u"1.000.000"_s,
                u"3"_s, u"333.333"_s, u"1.000.000"_s, u"RENOVASI RUMAH"_s}));
        // Idle again.
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
        QVERIFY(s->enabled("cmdTutup"));
        QCOMPARE(s->text("txtKode"), QString());
    }

    // Typed 1500000.5 was once stored as 15.000.005, and a pasted 9223372036854775807 cut to
    // 922.337.203.685. An amount is stored as meant or refused with the box's message, at Enter
    // and again at "&Simpan".
    void amountIsReadExactly_data()
    {
        QTest::addColumn<Jenis>("jenis");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("refused"); // empty: saved
        QTest::addColumn<qint64>("stored");
        QTest::newRow("decimal point") << Jenis::Pinjaman << u"1500000.5"_s << false
                                       << u"Jumlah Pinjaman \"1500000.5\" tidak boleh pecahan."_s << qint64(0);
        QTest::newRow("half") << Jenis::Kendaraan << u"0.5"_s << false << u"Jumlah \"0.5\" tidak boleh pecahan."_s
                              << qint64(0);
        // The 19 digits are pasted, and the refusal names the box's ceiling of 999.999.999.999.
        QTest::newRow("pasted beyond the box") << Jenis::Pinjaman << u"9223372036854775807"_s << true
                                               << u"Jumlah Pinjaman \"9223372036854775807\" terlalu besar, paling "
                                                  u"banyak 999.999.999.999."_s
                                               << qint64(0);
        // Zero decimals after a comma, and commas pasted as thousands groups, are both read as
        // whole amounts.
        QTest::newRow("zero decimals") << Jenis::Pinjaman << u"1.500.000,00"_s << false << QString() << qint64(1500000);
        QTest::newRow("sheet grouping pasted")
            << Jenis::Kendaraan << u"5,500,000"_s << true << QString() << qint64(5500000);
    }
    void amountIsReadExactly()
    {
        QFETCH(Jenis, jenis);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, refused);
        QFETCH(qint64, stored);
        const auto s = open(jenis);
        const QByteArray boxName = amountBox(jenis);
        const char* box = boxName.constData();
        chooseEmployee(*s, Ani);
        if (pasted) {
            // The text goes through the clipboard so that Ctrl+V takes the box's own paste path
            // and not the typing filter.
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(s->get(box), Qt::Key_V, Qt::ControlModifier);
            s->enter(box);
        } else {
            s->typeEnter(box, typed);
        }
        if (refused.isEmpty()) {
            s->typeEnter("txtTenor", u"5"_s);
            s->typeEnter("txtAlasan", u"berobat"_s);
            s->click("cmdSimpan");
            verifyLastBox(u"Data %1 berhasil di simpan."_s.arg(kindWord(jenis)), Icon::Information);
            QCOMPARE(findLoan(jenis, prefix(jenis) + u"0001"_s)->jumlah, stored);
            return;
        }
        verifyLastBox(refused, Icon::Information);
        // The refused text stays in the box with the focus, and the Enter chain does not move on
        // to the tenor.
        QCOMPARE(s->text(box), typed);
        QVERIFY(s->get(box)->hasFocus());
        QVERIFY(!s->get("txtTenor")->hasFocus());

        // Mended for the Enter chain and spoiled again before the save: the save refuses it too.
        s->get<QLineEdit>(box)->clear();
        s->typeEnter(box, u"1000000"_s);
        s->typeEnter("txtTenor", u"5"_s);
        s->typeEnter("txtAlasan", u"berobat"_s);
        // setText puts the bad amount back after the Enter checks have passed, so only the save
        // can catch it.
        s->get<QLineEdit>(box)->setText(typed);
        s->click("cmdSimpan");
        verifyLastBox(refused, Icon::Information);
        // Nothing is written for the kind, and the rest of the work, such as the upper-cased
        // reason, is kept.
        QVERIFY(db::loans::table(jenis).list().isEmpty());
        QCOMPARE(s->text(box), typed);
        QCOMPARE(s->text("txtAlasan"), u"BEROBAT"_s);
    }

    // A tenor that gives the division no value fails the save: nothing is written and the
    // screen returns to its initial state.
    void tenorWithoutValueWritesNothing_data()
    {
        QTest::addColumn<Jenis>("jenis");
        QTest::addColumn<QString>("tenor");
        QTest::newRow("zero") << Jenis::Pinjaman << u"0"_s;
        QTest::newRow("zeros") << Jenis::Kendaraan << u"000"_s;
        QTest::newRow("emptied after Enter") << Jenis::Pinjaman << QString();
        // A lone full stop is also a tenor with no value.
        QTest::newRow("a full stop only") << Jenis::Kendaraan << u"."_s;
    }
    void tenorWithoutValueWritesNothing()
    {
        QFETCH(Jenis, jenis);
        QFETCH(QString, tenor);
        const auto s = open(jenis);
        chooseEmployee(*s, Ani);
        s->typeEnter(amountBox(jenis).constData(), u"1000000"_s);
        s->typeEnter("txtTenor", u"3"_s);
        s->typeEnter("txtAlasan", u"berobat"_s);
        // The tenor is overwritten after the Enter chain, so only the save's own check sees it.
        s->get<QLineEdit>("txtTenor")->setText(tenor);
        s->click("cmdSimpan");

        verifyLastBox(u"Data tidak bisa di simpan.., Ada data yang salah."_s, Icon::Critical);
        QVERIFY(db::loans::table(jenis).list().isEmpty());
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
        // After the failure the amount box is emptied, Baru is idle again and Tutup is enabled.
        QCOMPARE(s->text(amountBox(jenis).constData()), QString());
        QVERIFY(s->enabled("cmdTutup"));
    }

    // "Outstanding" is a balance above 0, and each kind blocks only itself.
    void outstandingCheck_data()
    {
        QTest::addColumn<Jenis>("screen");
        QTest::addColumn<Jenis>("owed");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<bool>("refused");
        QTest::newRow("settled loan") << Jenis::Pinjaman << Jenis::Pinjaman << qint64(0) << false;
        QTest::newRow("1 rupiah owed") << Jenis::Pinjaman << Jenis::Pinjaman << qint64(1) << true;
        QTest::newRow("settled vehicle loan") << Jenis::Kendaraan << Jenis::Kendaraan << qint64(0) << false;
        QTest::newRow("1 rupiah owed on a vehicle") << Jenis::Kendaraan << Jenis::Kendaraan << qint64(1) << true;
        QTest::newRow("a vehicle loan does not block a loan")
            << Jenis::Pinjaman << Jenis::Kendaraan << qint64(5000000) << false;
        QTest::newRow("a loan does not block a vehicle loan")
            << Jenis::Kendaraan << Jenis::Pinjaman << qint64(5000000) << false;
    }
    void outstandingCheck()
    {
        QFETCH(Jenis, screen);
        QFETCH(Jenis, owed);
        QFETCH(qint64, balance);
        QFETCH(bool, refused);
        // A loan of the owed kind six months old, with its balance set to 0, 1 or 5000000 by the
        // row.
        db::Pinjaman old = loan(prefix(owed) + u"0001"_s, Ani, Today.addMonths(-6), 6000000, 6);
        old.sisa = balance;
        addLoan(owed, old);
        const auto s = open(screen);
        chooseEmployee(*s, Ani);

        if (refused) {
            // A refusal clears and disables the NIP box and returns to &Baru, so the whole entry
            // starts again.
            verifyLastBox(owes(screen, Ani), Icon::Critical);
            QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
            QCOMPARE(s->text("cmbNIP"), QString());
            QVERIFY(!s->enabled("cmbNIP"));
            QVERIFY(s->enabled("cmdTutup"));
            return;
        }
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(s->text("txtNama"), u"ANI"_s);
        enterAndSave(*s, screen, u"2000000"_s, u"4"_s);
        // The new code follows the old one only when both are of the same kind: 0002 on the same
        // screen, 0001 on the other.
        QVERIFY(findLoan(screen, prefix(screen) + (screen == owed ? u"0002"_s : u"0001"_s)));
    }

    // Chosen from the list with the mouse, the check runs as it does on Enter.
    void employeeChosenFromTheList()
    {
        // Budi owes a loan; the combo lists three NIPs, with Budi at index 1 and Citra at index 2.
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, Budi, Today, 1000000, 2));
        const auto s = open(Jenis::Pinjaman);
        s->click("cmdTambah");
        auto* list = s->get<QComboBox>("cmbNIP");
        QCOMPARE(list->count(), 3);
        list->setCurrentIndex(1);
        // activated is emitted by hand after setCurrentIndex, as a pick with the mouse would emit
        // it.
        emit list->activated(1);
        verifyLastBox(owes(Jenis::Pinjaman, Budi), Icon::Critical);

        // After the refusal, Baru starts a second entry for another pick.
        s->click("cmdTambah");
        list->setCurrentIndex(2);
        emit list->activated(2);
        QCOMPARE(s->text("txtNama"), u"CITRA"_s);
        QVERIFY(s->get("txtPinjaman")->hasFocus());
    }

    // The list reports a typed NIP also when the focus leaves it, and a real box takes the focus
    // from it: the check runs once all the same.
    void leavingTheListChecksOnce_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter, the box takes the focus") << true;
        QTest::newRow("the focus leaves without Enter") << false;
    }
    void leavingTheListChecksOnce()
    {
        QFETCH(bool, enter);
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, Budi, Today, 1000000, 2));
        const auto s = open(Jenis::Pinjaman);
        s->click("cmdTambah");
        s->type("cmbNIP", Budi);
        // While the refusal is up, onShow moves the focus to txtAlasan, a further focus change
        // that must not raise a second box.
        m_dialogs->onShow = [&s](const ShownBox&) { s->get("txtAlasan")->setFocus(Qt::ActiveWindowFocusReason); };
        if (enter)
            s->enter("cmbNIP");
        else
            s->get("cmdTambah")->setFocus(Qt::TabFocusReason);
        // Exactly one owes text is expected, whether Enter or the loss of focus started the check.
        QCOMPARE(m_dialogs->texts(), QStringList{owes(Jenis::Pinjaman, Budi)});
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);

        // An accepted employee is not checked again when the focus moves on to the amount.
        m_dialogs->clear();
        s->click("cmdTambah");
        s->typeEnter("cmbNIP", Citra);
        QVERIFY(s->get("txtPinjaman")->hasFocus());
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // An NIP no employee has, set or typed, stays as it is: the type-ahead never turns a typed
    // one into the NIP of another employee.
    void unknownEmployeeKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("typed");
        QTest::newRow("set") << u"09990001"_s << false;
        QTest::newRow("typed after a listed prefix") << u"01249999"_s << true;
        QTest::newRow("typed, no listed NIP begins so") << u"09990001"_s << true;
    }
    void unknownEmployeeKeepsTheFocus()
    {
        QFETCH(QString, nip);
        QFETCH(bool, typed);
        const auto s = open(Jenis::Kendaraan);
        s->click("cmdTambah");
        if (typed)
            s->type("cmbNIP", nip);
        else
            s->get<QComboBox>("cmbNIP")->setEditText(nip);
        s->enter("cmbNIP");
        QCOMPARE(m_dialogs->texts(),
            QStringList{u"NIP = "_s + nip + u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s});
        // The unknown NIP stays with the focus, no name is filled, the amount box stays disabled
        // and &Batal remains the way out.
        QCOMPARE(s->text("cmbNIP"), nip);
        QCOMPARE(s->text("txtNama"), QString());
        QVERIFY(s->get("cmbNIP")->hasFocus());
        QVERIFY(!s->enabled("txtKendaraan"));
        QCOMPARE(s->text("cmdTambah"), u"&Batal"_s);
    }

    // The NIP was accepted, then changed without Enter: the save checks it again and keeps the
    // work, so the user can mend it.
    void changedNipIsCheckedAtSave()
    {
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, Budi, Today, 1000000, 2));
        const auto s = open(Jenis::Pinjaman);
        chooseEmployee(*s, Ani);
        s->typeEnter("txtPinjaman", u"500000"_s);
        s->typeEnter("txtTenor", u"5"_s);
        s->typeEnter("txtAlasan", u"sewa"_s);
        // After the rest of the form is filled, the NIP is changed without Enter to Budi, who owes
        // a loan.
        s->get<QComboBox>("cmbNIP")->setEditText(Budi);
        s->click("cmdSimpan");
        verifyLastBox(owes(Jenis::Pinjaman, Budi), Icon::Critical);
        // No second code is written, and the amount keeps its formatting, so the clerk can mend
        // the NIP and save.
        QVERIFY(!findLoan(Jenis::Pinjaman, u"PJM-0002"_s));
        QVERIFY(s->get("cmbNIP")->hasFocus());
        QCOMPARE(s->text("txtPinjaman"), u"500.000"_s);
    }

    void searchShowsTheLoan()
    {
        addLoan(Jenis::Kendaraan, loan(u"KDR-0003"_s, Citra, QDate(2025, 7, 1), 18000000, 24));
        const auto s = open(Jenis::Kendaraan);
        // Queued in order: the first prompt gets KDR-0009, the not-found question gets Yes and the
        // second prompt gets lower-case kdr-0003, which is shown as KDR-0003.
        m_dialogs->answerInput(SearchPrompt, u"KDR-0009"_s);
        m_dialogs->answer(u"Kode = KDR-0009 tidak ditemukan..Apakah masih ada Kode yang akan dicari.."_s, Answer::Yes);
        m_dialogs->answerInput(SearchPrompt, u"kdr-0003"_s);
        s->click("cmdFind");

        // The first box recorded is the search prompt, with its title and an input limit of 8
        // characters.
        QCOMPARE(m_dialogs->shown.first().title, u"Kode Harus 8 digit.."_s);
        QCOMPARE(m_dialogs->shown.first().maxLength, 8);
        QCOMPARE(s->text("txtKode"), u"KDR-0003"_s);
        QCOMPARE(s->text("cmbNIP"), Citra);
        QCOMPARE(s->text("txtNama"), u"CITRA"_s);
        QCOMPARE(s->text("txtKendaraan"), u"18.000.000"_s);
        QCOMPARE(s->text("txtTenor"), u"24"_s);
        QCOMPARE(s->text("txtAlasan"), u"KEPERLUAN KELUARGA"_s);
        // The loan as recorded: its own date and period, and the balance it still owes.
        QCOMPARE(s->text("txtPeriode"), u"Juli"_s);
        QCOMPARE(s->text("txtTahun"), u"2025"_s);
        QCOMPARE(s->get<QDateEdit>("DTKendaraan")->date(), QDate(2025, 7, 1));
        QCOMPARE(s->text("txtSisa"), u"18.000.000"_s);
        // A found loan puts the focus on Edit with Hapus enabled, while Simpan stays disabled
        // until an edit starts.
        QVERIFY(s->button("cmdEdit")->hasFocus());
        QVERIFY(s->enabled("cmdHapus"));
        QVERIFY(!s->enabled("cmdSimpan"));
        // The list shows the day's loans only.
        QCOMPARE(s->list()->topLevelItemCount(), 0);
        // A way out of the loan shown: "&Batal" empties the screen, "&Tutup" still closes it.
        QVERIFY(s->enabled("cmdTutup"));
        QVERIFY(s->enabled("cmdTambah"));
        QCOMPARE(s->text("cmdTambah"), u"&Batal"_s);
        s->click("cmdTambah");
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
        QCOMPARE(s->text("txtKode"), QString());
        QCOMPARE(s->text("txtSisa"), QString());
        QCOMPARE(s->get<QDateEdit>("DTKendaraan")->date(), Today);

        // An empty answer ends the search, and Baru stays enabled.
        m_dialogs->answerInput(SearchPrompt, QString());
        s->click("cmdFind");
        QVERIFY(s->enabled("cmdTambah"));
    }

    // A loan whose employee is no longer on record is shown with the failure box, and can still
    // be deleted.
    void loanWithoutItsEmployee()
    {
        // The loan's NIP 09990001 is the same one the unknown-NIP test expects no employee to
        // have.
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, u"09990001"_s, Today, 1000000, 2));
        const auto s = open(Jenis::Pinjaman);
        search(*s, u"PJM-0001"_s);
        verifyLastBox(u"Data pinjaman tidak bisa di tampilkan."_s, Icon::Critical);
        QCOMPARE(s->text("txtPinjaman"), u"1.000.000"_s);
        QCOMPARE(s->text("txtNama"), QString());
        QVERIFY(s->enabled("cmdHapus"));
        // The delete question names the loan's own NIP, so it can be answered without the employee
        // on record.
        m_dialogs->answer(u"Data Pinjaman 09990001 Akan di hapus..?"_s, Answer::Yes);
        s->click("cmdHapus");
        QVERIFY(!findLoan(Jenis::Pinjaman, u"PJM-0001"_s));
    }

    // After two deductions an edit keeps them: the balance is the new amount less the two
    // instalments, and the loan moves to the screen's day.
    void editKeepsTheDeductions_data() { addBothKinds(); }
    void editKeepsTheDeductions()
    {
        QFETCH(Jenis, jenis);
        const QString kode = prefix(jenis) + u"0001"_s;
        // 6000000 over 12 with two deductions of 500000. Edited to 4800000 over 12, the balance is
        // 4800000 - 1000000 = 3800000 and the instalment is 4800000 / 12 = 400000.
        addLoan(jenis, loan(kode, Ani, QDate(2025, 12, 10), 6000000, 12));
        deduct(jenis, kode, 500000, QDate(2026, 1, 25));
        deduct(jenis, kode, 500000, QDate(2026, 2, 25));
        const auto s = open(jenis);
        search(*s, kode);
        s->click("cmdEdit");
        QVERIFY(s->get(amountBox(jenis).constData())->hasFocus());
        QVERIFY(!s->enabled("cmbNIP"));
        QCOMPARE(s->text("cmdTambah"), u"&Batal"_s);
        QVERIFY(!s->enabled("cmdTutup"));

        // The box holds the loan's formatted amount, so it is cleared before the new one is typed.
        s->get<QLineEdit>(amountBox(jenis).constData())->clear();
        enterAndSave(*s, jenis, u"4800000"_s, u"12"_s, u"biaya sekolah"_s);
        verifyLastBox(u"Data %1 berhasil di edit."_s.arg(kindWord(jenis)), Icon::Information);

        const std::optional<db::Pinjaman> row = findLoan(jenis, kode);
        QVERIFY(row);
        QCOMPARE(row->jumlah, qint64(4800000));
        QCOMPARE(row->sisa, qint64(3800000));
        QCOMPARE(row->jmlAngsuran, 400000.0);
        QCOMPARE(row->tanggal, Today);
        QCOMPARE(row->periode, u"Maret"_s);
        QCOMPARE(row->tahun, u"2026"_s);
        QCOMPARE(row->nip, Ani);
        QCOMPARE(row->alasan, u"BIAYA SEKOLAH"_s);
        // The instalment rows are untouched and still total 1000000.
        QCOMPARE(db::loans::deducted(jenis, kode), qint64(1000000));
        QCOMPARE(s->list()->topLevelItemCount(), 1);
        // Column 9 is SISA, which now shows the new balance.
        QCOMPARE(s->list()->topLevelItem(0)->text(9), u"3.800.000"_s);
    }

    // A month that deducted an instalment of the loan was closed: a new amount is refused with
    // the closure's words, and the loan stays as it was.
    void editAfterADeductingMonthClosed_data() { addBothKinds(); }
    void editAfterADeductingMonthClosed()
    {
        QFETCH(Jenis, jenis);
        const QString kode = prefix(jenis) + u"0001"_s;
        addLoan(jenis, loan(kode, Ani, QDate(2025, 12, 10), 6000000, 12));
        deduct(jenis, kode, 500000, QDate(2026, 1, 25));
        // Closes the Januari 2026 period of the Gaji book, the month of the one deduction, with an
        // empty Kantor; the expected message renders this as "semua kantor".
        db::exec(
            u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Januari', '2026', '', 'BOS', '2026-01-31T17:00:00')"_s);
        const auto s = open(jenis);
        search(*s, kode);
        s->click("cmdEdit");
        s->get<QLineEdit>(amountBox(jenis).constData())->clear();
        enterAndSave(*s, jenis, u"4800000"_s, u"12"_s);
        verifyLastBox(u"Periode Januari 2026 semua kantor sudah ditutup oleh BOS pada 31-01-2026 17:00; data periode "
                      u"ini tidak dapat diubah.."_s,
            Icon::Information);
        const std::optional<db::Pinjaman> row = findLoan(jenis, kode);
        QCOMPARE(row->jumlah, qint64(6000000));
        // 5500000 is 6000000 less the one January deduction, left as it was by the refused edit.
        QCOMPARE(row->sisa, qint64(5500000));
    }

    // An amount below what payroll has deducted is refused; the work stays to be mended, and an
    // amount equal to it settles the loan.
    void editBelowTheDeductionsIsRefused()
    {
        // 3000000 with 2000000 deducted, so 1999999 is one rupiah below the deductions.
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, Ani, QDate(2025, 12, 10), 3000000, 3));
        deduct(Jenis::Pinjaman, u"PJM-0001"_s, 1000000, QDate(2026, 1, 25));
        deduct(Jenis::Pinjaman, u"PJM-0001"_s, 1000000, QDate(2026, 2, 25));
        const auto s = open(Jenis::Pinjaman);
        search(*s, u"PJM-0001"_s);
        s->click("cmdEdit");
        s->get<QLineEdit>("txtPinjaman")->clear();
        enterAndSave(*s, Jenis::Pinjaman, u"1999999"_s, u"3"_s);

        verifyLastBox(
            u"Jumlah pinjaman tidak bisa kurang dari angsuran yang sudah di potong: 2.000.000."_s, Icon::Information);
        const std::optional<db::Pinjaman> row = findLoan(Jenis::Pinjaman, u"PJM-0001"_s);
        QCOMPARE(row->jumlah, qint64(3000000));
        QCOMPARE(row->sisa, qint64(1000000));
        QCOMPARE(row->tanggal, QDate(2025, 12, 10));
        QVERIFY(s->get("txtPinjaman")->hasFocus());
        // After the refusal the focus is back on the amount and Simpan stays enabled for the next
        // try.
        QVERIFY(s->enabled("cmdSimpan"));

        // "2.000.000" with dots reads as 2000000, which equals the deductions and settles the loan
        // at a balance of 0.
        s->get<QLineEdit>("txtPinjaman")->setText(u"2.000.000"_s);
        s->click("cmdSimpan");
        verifyLastBox(u"Data pinjaman berhasil di edit."_s, Icon::Information);
        QCOMPARE(findLoan(Jenis::Pinjaman, u"PJM-0001"_s)->sisa, qint64(0));
    }

    // A settled loan may not be owed again while the employee owes another loan of that kind.
    void settledLoanBesideAnOutstandingOne_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("refused");
        QTest::newRow("owed again") << u"1500000"_s << true;
        QTest::newRow("still settled") << u"1000000"_s << false;
    }
    void settledLoanBesideAnOutstandingOne()
    {
        QFETCH(QString, amount);
        QFETCH(bool, refused);
        // KDR-0001 for 1000000 is fully deducted, while KDR-0002 for 2000000 is still owed by the
        // same employee.
        addLoan(Jenis::Kendaraan, loan(u"KDR-0001"_s, Ani, QDate(2025, 10, 1), 1000000, 1));
        deduct(Jenis::Kendaraan, u"KDR-0001"_s, 1000000, QDate(2025, 10, 25));
        addLoan(Jenis::Kendaraan, loan(u"KDR-0002"_s, Ani, QDate(2025, 11, 1), 2000000, 4));
        const auto s = open(Jenis::Kendaraan);
        search(*s, u"KDR-0001"_s);
        s->click("cmdEdit");
        s->get<QLineEdit>("txtKendaraan")->clear();
        enterAndSave(*s, Jenis::Kendaraan, amount, u"2"_s);

        const std::optional<db::Pinjaman> row = findLoan(Jenis::Kendaraan, u"KDR-0001"_s);
        if (refused) {
            verifyLastBox(owes(Jenis::Kendaraan, Ani), Icon::Critical);
            QCOMPARE(row->jumlah, qint64(1000000));
            // When refused, both the amount and the tenor of 1 stay; when accepted, the tenor of 2
            // is stored and the 1000000 deducted still settles the loan.
            QCOMPARE(row->tenor, 1);
        } else {
            verifyLastBox(u"Data pinjaman kendaraan berhasil di edit."_s, Icon::Information);
            QCOMPARE(row->tenor, 2);
            QCOMPARE(row->sisa, qint64(0));
        }
        QVERIFY(!db::loans::outstanding(Jenis::Kendaraan, Ani, u"KDR-0002"_s));
    }

    void editWithAZeroTenorFails()
    {
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, Ani, QDate(2025, 12, 10), 3000000, 3));
        const auto s = open(Jenis::Pinjaman);
        search(*s, u"PJM-0001"_s);
        s->click("cmdEdit");
        s->typeEnter("txtPinjaman", QString());
        s->get<QLineEdit>("txtTenor")->setText(u"0"_s);
        s->enter("txtTenor");
        s->typeEnter("txtAlasan", QString());
        s->click("cmdSimpan");
        // A failed edit shows a box with no icon under the application title, leaves the stored
        // tenor and date alone and returns the screen to &Baru.
        verifyLastBox(
            u"Data tidak bisa di edit.., ada data yang salah."_s, Icon::None, DialogService::applicationTitle());
        QCOMPARE(findLoan(Jenis::Pinjaman, u"PJM-0001"_s)->tenor, 3);
        QCOMPARE(findLoan(Jenis::Pinjaman, u"PJM-0001"_s)->tanggal, QDate(2025, 12, 10));
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
    }

    // Only the loan shown goes: the employee's settled loan and everybody else's stay.
    void deleteRemovesOnlyTheShownLoan_data() { addBothKinds(); }
    void deleteRemovesOnlyTheShownLoan()
    {
        QFETCH(Jenis, jenis);
        const QString p = prefix(jenis);
        // The employee's settled 0001, their owed 0002 dated Today and Budi's 0003 dated Today;
        // only the two dated Today are listed.
        addLoan(jenis, loan(p + u"0001"_s, Ani, QDate(2025, 1, 5), 1000000, 1));
        deduct(jenis, p + u"0001"_s, 1000000, QDate(2025, 1, 25));
        addLoan(jenis, loan(p + u"0002"_s, Ani, Today, 2000000, 4));
        addLoan(jenis, loan(p + u"0003"_s, Budi, Today, 3000000, 6));
        const auto s = open(jenis);
        QCOMPARE(s->list()->topLevelItemCount(), 2);
        search(*s, p + u"0002"_s);

        const QString question = (jenis == Jenis::Pinjaman ? u"Data Pinjaman "_s : u"Data Pinjaman Kendaraan "_s) + Ani
            + u" Akan di hapus..?"_s;
        // Answering No leaves the loan and keeps Hapus enabled, and the question is a Critical box
        // with Yes and No.
        m_dialogs->answer(question, Answer::No);
        s->click("cmdHapus");
        QCOMPARE(m_dialogs->last().icon, Icon::Critical);
        QCOMPARE(m_dialogs->last().buttons, Buttons::YesNo);
        QVERIFY(findLoan(jenis, p + u"0002"_s));
        QVERIFY(s->enabled("cmdHapus"));

        QString deleteWindow;
        bool goneWhileShown = false;
        // The timer catches the modal window opened after Yes and finds the loan already gone
        // while that window is still showing.
        QTimer::singleShot(0, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                deleteWindow = window->objectName();
                goneWhileShown = !findLoan(jenis, p + u"0002"_s);
            }
        });
        m_dialogs->answer(question, Answer::Yes);
        s->click("cmdHapus");
        QCOMPARE(deleteWindow, u"frmHapus"_s);
        QVERIFY(goneWhileShown);
        QVERIFY(findLoan(jenis, p + u"0001"_s));
        QVERIFY(findLoan(jenis, p + u"0003"_s));
        QCOMPARE(s->list()->topLevelItemCount(), 1);
        QCOMPARE(s->text("cmdTambah"), u"&Baru"_s);
        QVERIFY(s->enabled("cmdTutup"));
    }

    // A salary recorded an instalment of the loan: deleting the loan would let an edit of that
    // salary drop its deduction. Refused before the question, naming the salaries' periods; the
    // loan and its instalment rows stay.
    void deleteOfADeductedLoanIsRefused_data()
    {
        QTest::addColumn<Jenis>("jenis");
        QTest::addColumn<QList<QDate>>("salaries");
        QTest::addColumn<QString>("periods");
        QTest::newRow("loan, September") << Jenis::Pinjaman << QList<QDate>{QDate(2025, 9, 1)} << u"September 2025"_s;
        QTest::newRow("vehicle loan, two salaries saved out of order")
            << Jenis::Kendaraan << QList<QDate>{QDate(2026, 1, 1), QDate(2025, 12, 1)}
            << u"Desember 2025, Januari 2026"_s;
    }
    void deleteOfADeductedLoanIsRefused()
    {
        QFETCH(Jenis, jenis);
        QFETCH(QList<QDate>, salaries);
        QFETCH(QString, periods);
        const QString kode = prefix(jenis) + u"0001"_s;
        // 5015156 over 4, with 1253789 deducted for each salary month; the sums are only compared,
        // never derived.
        addLoan(jenis, loan(kode, Ani, QDate(2025, 8, 5), 5015156, 4));
        for (const QDate& month : salaries)
            deduct(jenis, kode, 1253789, month);
        const db::Pinjaman before = *findLoan(jenis, kode);
        const auto s = open(jenis);
        search(*s, kode);
        // Boxes are counted before the click, so exactly one new box shows that the refusal came
        // without the question.
        const qsizetype boxes = m_dialogs->shown.size();
        s->click("cmdHapus");
        verifyLastBox(u"Data %1 %2 tidak bisa di hapus, sudah di potong dari gaji periode %3."_s.arg(
                          kindWord(jenis), kode, periods),
            Icon::Information);
        QCOMPARE(m_dialogs->shown.size(), boxes + 1); // no delete question
        QVERIFY(findLoan(jenis, kode));
        QCOMPARE(findLoan(jenis, kode)->sisa, before.sisa);
        // The instalment rows stay: 1253789 times the number of salaries, e.g. 2507578 for two.
        QCOMPARE(db::loans::deducted(jenis, kode), 1253789 * salaries.size());
        QVERIFY(s->enabled("cmdEdit"));
    }

    // While the delete question is open, a salary saved on another PC deducts from the loan: the
    // delete asks again in its own transaction and refuses, naming that salary's period.
    void salaryDeductsWhileTheDeleteIsAsked_data() { addBothKinds(); }
    void salaryDeductsWhileTheDeleteIsAsked()
    {
        QFETCH(Jenis, jenis);
        const QString kode = prefix(jenis) + u"0001"_s;
        addLoan(jenis, loan(kode, Ani, Today, 1000000, 4));
        const auto s = open(jenis);
        search(*s, kode);
        const QString question = (jenis == Jenis::Pinjaman ? u"Data Pinjaman "_s : u"Data Pinjaman Kendaraan "_s) + Ani
            + u" Akan di hapus..?"_s;
        // When the delete question shows, another connection to the same database file saves a
        // salary that deducts 250000, before the answer Yes is taken.
        m_dialogs->onShow = [&](const ShownBox& box) {
            if (box.text == question)
                QVERIFY(
                    asOtherClerk(m_data->databaseFile(), otherSalaryDeducts(jenis, kode, 250000, QDate(2026, 3, 25))));
        };
        m_dialogs->answer(question, Answer::Yes);
        s->click("cmdHapus");
        verifyLastBox(u"Data %1 %2 tidak bisa di hapus, sudah di potong dari gaji periode Maret 2026."_s.arg(
                          kindWord(jenis), kode),
            Icon::Information);
        // The other clerk's deduction stands, giving 1000000 - 250000 = 750000, and the loan is
        // not deleted.
        QCOMPARE(findLoan(jenis, kode)->sisa, 750000);
        QCOMPARE(db::loans::deducted(jenis, kode), 250000);
    }

    // Another clerk saved a loan under the code this screen proposed: the save takes the next
    // code, says so and waits for the clerk; nothing is written under the taken code.
    void codeTakenMeanwhileGivesTheNextOne_data() { addBothKinds(); }
    void codeTakenMeanwhileGivesTheNextOne()
    {
        QFETCH(Jenis, jenis);
        const QString p = prefix(jenis);
        const auto s = open(jenis);
        chooseEmployee(*s, Ani);
        QCOMPARE(s->text("txtKode"), p + u"0001"_s);
        // This loan is added after the screen proposed 0001, under that same code.
        addLoan(jenis, loan(p + u"0001"_s, Budi, Today, 900000, 3));
        enterAndSave(*s, jenis, u"1200000"_s, u"4"_s);
        verifyLastBox(u"Kode %1 sudah di pakai data lain, pinjaman ini di beri kode %2. Simpan kembali."_s.arg(
                          p + u"0001"_s, p + u"0002"_s),
            Icon::Information);
        QCOMPARE(s->text("txtKode"), p + u"0002"_s);
        QCOMPARE(findLoan(jenis, p + u"0001"_s)->nip, Budi);
        // Nothing is saved under 0002 yet; only the second click of Simpan writes it.
        QVERIFY(!findLoan(jenis, p + u"0002"_s));
        s->click("cmdSimpan");
        verifyLastBox(u"Data %1 berhasil di simpan."_s.arg(kindWord(jenis)), Icon::Information);
        QCOMPARE(findLoan(jenis, p + u"0002"_s)->nip, Ani);
        QCOMPARE(findLoan(jenis, p + u"0002"_s)->jumlah, 1200000);
    }

    // Reopened the next day, the list is empty until a loan is saved that day.
    void theListIsTheScreensDay()
    {
        addLoan(Jenis::Pinjaman, loan(u"PJM-0001"_s, Ani, Today, 1000000, 2));
        addLoan(Jenis::Pinjaman, loan(u"PJM-0002"_s, Budi, Today.addDays(-1), 1000000, 2));
        {
            const auto s = open(Jenis::Pinjaman);
            QCOMPARE(s->list()->topLevelItemCount(), 1);
            QCOMPARE(s->list()->topLevelItem(0)->text(1), u"PJM-0001"_s);
        }
        Clock::setFixed(QDateTime(Today.addDays(1), QTime(8, 0)));
        const auto s = open(Jenis::Pinjaman);
        QCOMPARE(s->list()->topLevelItemCount(), 0);
        // The date stays that of the opening, whatever the clock says later.
        Clock::setFixed(QDateTime(Today.addDays(2), QTime(8, 0)));
        // The clock moves again after the opening, yet the loan takes the day of the opening,
        // Today + 1.
        chooseEmployee(*s, Citra);
        enterAndSave(*s, Jenis::Pinjaman, u"750000"_s, u"3"_s);
        // The code is PJM-0003 because 0001 and 0002 already exist.
        QCOMPARE(findLoan(Jenis::Pinjaman, u"PJM-0003"_s)->tanggal, Today.addDays(1));
        QCOMPARE(s->list()->topLevelItemCount(), 1);
    }
};

PG_TEST(TestLoanScreens)
#include "tst_pinjaman.moc"
