#include "LoanFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "loans/FrmKasbon.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTimer>

using namespace pg;
using namespace pg::test;
using namespace pg::test::debt;
using namespace Qt::StringLiterals;

namespace {

const QString SearchPrompt = u"Masukkan NIP yang akan di cari.."_s;
const QDate Today(2026, 3, 16);

QString advanceRows(const QString& nip)
{
    QStringList rows;
    for (const db::Kasbon& row : advancesOf(nip))
        rows << u"%1 %2 %3 %4"_s.arg(row.tglKasbon.toString(Qt::ISODate), row.periode, row.tahun).arg(row.jmlKasbon);
    return rows.join(u", "_s);
}

} // namespace

// The cash-advance screen: one advance per employee and period, refused while one is owed.
class TestAdvanceScreen : public ScreenTestCase
{
    Q_OBJECT

private:
    void search(const ScreenUnderTest& s, const QString& nip)
    {
        m_dialogs->answerInput(SearchPrompt, nip);
        s.click("cmdFind");
    }

    static void newAdvance(const ScreenUnderTest& s, const QString& nip, const QString& amount)
    {
        s.click("cmdTambah");
        s.typeEnter("cmbNIP", nip);
        s.typeEnter("txtKasbon", amount);
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        s.click("cmdSimpan");
    }

    static void editFound(const ScreenUnderTest& s, const QString& amount)
    {
        s.click("cmdEdit");
        QVERIFY(s.get("txtKasbon")->hasFocus());
        s.get<QLineEdit>("txtKasbon")->clear();
        s.typeEnter("txtKasbon", amount);
        s.click("cmdSimpan");
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        addEmployees();
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    void newAdvanceIsListed()
    {
        ScreenUnderTest s(new loans::FrmKasbon);
        QCOMPARE(s.widget()->windowTitle(), u"Form Kasbon"_s);
        QCOMPARE(s.get<QDateEdit>("DTKasbon")->date(), Today);
        QVERIFY(!s.enabled("DTKasbon"));
        s.click("cmdTambah");
        QVERIFY(s.get("cmbNIP")->hasFocus());
        s.typeEnter("cmbNIP", Ani);
        QCOMPARE(s.text("txtNama"), u"ANI"_s);
        QCOMPARE(s.text("txtJabatan"), u"STAF"_s);
        QCOMPARE(s.text("txtCabang"), u"KANTOR PUSAT"_s);
        QCOMPARE(s.text("txtPeriode"), u"Maret"_s);
        QCOMPARE(s.text("txtTahun"), u"2026"_s);
        s.type("txtKasbon", u"5oo000"_s);
        QCOMPARE(s.text("txtKasbon"), u"5000"_s);
        s.typeEnter("txtKasbon", u"00"_s);
        QCOMPARE(s.text("txtKasbon"), u"500.000"_s);

        QString copyWindow;
        QTimer::singleShot(0, [&] {
            if (QWidget* window = QApplication::activeModalWidget())
                copyWindow = window->objectName();
        });
        s.click("cmdSimpan");
        QCOMPARE(copyWindow, u"frmCopy"_s);
        verifyLastBox(u"Data kasbon berhasil di simpan."_s, Icon::Information);
        QCOMPARE(advanceRows(Ani), u"2026-03-16 Maret 2026 500000"_s);
        QStringList cells;
        for (int i = 0; i < s.list()->columnCount(); ++i)
            cells << s.list()->headerItem()->text(i) + u'=' + s.list()->topLevelItem(0)->text(i);
        QCOMPARE(cells,
            QStringList({u"No=1"_s, u"NIP="_s + Ani, u"TGL KASBON=16-03-2026"_s, u"PERIODE=Maret"_s, u"TAHUN=2026"_s,
                u"JUMLAH=500.000"_s}));
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QVERIFY(s.enabled("cmdTutup"));
    }

    // The employee's advance of this month was deducted: the new advance goes into that row,
    // which keeps its date, so the day's list does not show it while a search does.
    void settledAdvanceOfThisMonthIsReused()
    {
        addAdvance(Ani, QDate(2026, 3, 2), 300000);
        clearAdvance(Ani, QDate(2026, 3, 2), QDate(2026, 3, 1));
        ScreenUnderTest s(new loans::FrmKasbon);
        newAdvance(s, Ani, u"400000"_s);
        verifyLastBox(u"Data kasbon berhasil di simpan."_s, Icon::Information);
        QCOMPARE(advanceRows(Ani), u"2026-03-02 Maret 2026 400000"_s);
        QCOMPARE(s.list()->topLevelItemCount(), 0);
        search(s, Ani);
        QCOMPARE(s.text("txtKasbon"), u"400.000"_s);
    }

    void anotherMonthAddsARow()
    {
        addAdvance(Ani, QDate(2026, 2, 10), 300000);
        clearAdvance(Ani, QDate(2026, 2, 10), QDate(2026, 2, 1));
        ScreenUnderTest s(new loans::FrmKasbon);
        newAdvance(s, Ani, u"400000"_s);
        QCOMPARE(advanceRows(Ani), u"2026-02-10 Februari 2026 0, 2026-03-16 Maret 2026 400000"_s);
        QCOMPARE(s.list()->topLevelItemCount(), 1);
    }

    // An advance dated in a closed month is refused by the write with the closure's words.
    void closedMonthRefusesTheAdvance()
    {
        db::exec(
            u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Maret', '2026', '', 'BOS', '2026-03-15T17:00:00')"_s);
        ScreenUnderTest s(new loans::FrmKasbon);
        newAdvance(s, Ani, u"400000"_s);
        verifyLastBox(u"Periode Maret 2026 semua kantor sudah ditutup oleh BOS pada 15-03-2026 17:00; data periode "
                      u"ini tidak dapat diubah.."_s,
            Icon::Information);
        QCOMPARE(advanceRows(Ani), QString());
    }

    // An advance still owed refuses a new one, whatever its period.
    void outstandingAdvanceRefusesANewOne_data()
    {
        QTest::addColumn<QDate>("owed");
        QTest::newRow("an earlier month") << QDate(2026, 1, 20);
        QTest::newRow("an earlier year") << QDate(2025, 11, 3);
        QTest::newRow("the same day") << Today;
    }
    void outstandingAdvanceRefusesANewOne()
    {
        QFETCH(QDate, owed);
        addAdvance(Ani, owed, 250000);
        const QString before = advanceRows(Ani);
        ScreenUnderTest s(new loans::FrmKasbon);
        s.click("cmdTambah");
        s.typeEnter("cmbNIP", Ani);
        verifyLastBox(u"NIP = %1 sudah melakukan kasbon."_s.arg(Ani), Icon::Critical);
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QVERIFY(!s.enabled("txtKasbon"));
        QVERIFY(s.enabled("cmdTutup"));
        QCOMPARE(advanceRows(Ani), before);
    }

    // An NIP no employee has, set or typed, stays as it is: the type-ahead never turns a typed
    // one into the NIP of another employee.
    void unknownEmployee_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("typed");
        QTest::newRow("set") << u"09990001"_s << false;
        QTest::newRow("typed after a listed prefix") << u"01249999"_s << true;
        QTest::newRow("typed, no listed NIP begins so") << u"09990001"_s << true;
    }
    void unknownEmployee()
    {
        QFETCH(QString, nip);
        QFETCH(bool, typed);
        ScreenUnderTest s(new loans::FrmKasbon);
        s.click("cmdTambah");
        if (typed)
            s.type("cmbNIP", nip);
        else
            s.get<QComboBox>("cmbNIP")->setEditText(nip);
        s.enter("cmbNIP");
        QCOMPARE(m_dialogs->texts(),
            QStringList{u"NIP = "_s + nip + u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s});
        QCOMPARE(s.text("cmbNIP"), nip);
        QCOMPARE(s.text("txtNama"), QString());
        QVERIFY(s.get("cmbNIP")->hasFocus());
    }

    // The search shows the latest advance still owed, otherwise the latest row; the edit
    // changes that row alone. A settled row that a salary recorded clearing is not moved under
    // that record: the edit is refused and nothing changes.
    void editTouchesOnlyTheFoundAdvance_data()
    {
        QTest::addColumn<bool>("owed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("after");
        QTest::newRow("the advance still owed")
            << true << u"300.000"_s << u"Data kasbon berhasil di edit."_s
            << u"2026-01-05 Januari 2026 0, 2026-02-05 Februari 2026 0, 2026-03-16 Maret 2026 450000"_s;
        QTest::newRow("all settled: the latest row, cleared by February's salary")
            << false << u"0"_s
            << u"Data kasbon NIP = %1 periode Februari 2026 tidak bisa di edit, sudah di potong dari gaji periode "
               u"Februari 2026."_s.arg(Ani)
            << u"2026-01-05 Januari 2026 0, 2026-02-05 Februari 2026 0"_s;
    }
    void editTouchesOnlyTheFoundAdvance()
    {
        QFETCH(bool, owed);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        QFETCH(QString, after);
        // Added out of order, so that the first row the table gives is a settled one.
        addAdvance(Ani, QDate(2026, 2, 5), 200000);
        addAdvance(Ani, QDate(2026, 1, 5), 100000);
        clearAdvance(Ani, QDate(2026, 1, 5), QDate(2026, 1, 1));
        clearAdvance(Ani, QDate(2026, 2, 5), QDate(2026, 2, 1));
        if (owed)
            addAdvance(Ani, QDate(2026, 3, 5), 300000);
        addAdvance(Budi, QDate(2026, 3, 5), 100000);
        ScreenUnderTest s(new loans::FrmKasbon);
        search(s, Ani);
        QCOMPARE(s.text("txtKasbon"), shown);
        QCOMPARE(s.text("txtNama"), u"ANI"_s);
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QVERIFY(!s.enabled("cmdTutup"));

        editFound(s, u"450000"_s);
        verifyLastBox(box, Icon::Information);
        QCOMPARE(advanceRows(Ani), after);
        QCOMPARE(advanceRows(Budi), u"2026-03-05 Maret 2026 100000"_s);
        // February's salary still names February's row and what it cleared from it.
        const std::optional<db::PotKasbon> record
            = db::potKasbon::table().find({Ani, u"Februari"_s, u"2026"_s, u"Februari"_s, u"2026"_s});
        QVERIFY(record);
        QCOMPARE(record->jumlah, qint64(200000));
        QCOMPARE(db::potKasbon::table().list().size(), 2);
    }

    // Moving the advance to the screen's period would give the employee two rows for it.
    void editIntoAnotherAdvancesPeriodIsRefused()
    {
        addAdvance(Ani, QDate(2026, 3, 1), 100000);
        clearAdvance(Ani, QDate(2026, 3, 1), QDate(2026, 3, 1));
        addAdvance(Ani, QDate(2026, 2, 20), 200000);
        const QString before = advanceRows(Ani);
        ScreenUnderTest s(new loans::FrmKasbon);
        search(s, Ani);
        QCOMPARE(s.text("txtKasbon"), u"200.000"_s);
        editFound(s, u"250000"_s);
        verifyLastBox(u"NIP = %1 sudah punya kasbon periode Maret 2026, kasbon ini tidak bisa di edit."_s.arg(Ani),
            Icon::Critical);
        QCOMPARE(advanceRows(Ani), before);
        QVERIFY(s.get("txtKasbon")->hasFocus());
    }

    void searchAsksAgain()
    {
        addAdvance(Budi, Today, 100000);
        ScreenUnderTest s(new loans::FrmKasbon);
        m_dialogs->answerInput(SearchPrompt, Citra);
        m_dialogs->answer(
            u"NIP = %1 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s.arg(Citra), Answer::Yes);
        m_dialogs->answerInput(SearchPrompt, Ani);
        m_dialogs->answer(u"NIP = %1 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s.arg(Ani), Answer::No);
        s.click("cmdFind");
        QCOMPARE(m_dialogs->shown.first().title, u"NIP Harus 8 digit.."_s);
        QCOMPARE(m_dialogs->shown.first().maxLength, 8);
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QVERIFY(s.enabled("cmdTambah"));
        QVERIFY(!s.enabled("cmdEdit"));
    }

    void deleteRemovesOnlyTheShownAdvance()
    {
        addAdvance(Ani, QDate(2026, 1, 5), 100000);
        clearAdvance(Ani, QDate(2026, 1, 5), QDate(2026, 1, 1));
        addAdvance(Ani, Today, 300000);
        addAdvance(Budi, Today, 100000);
        ScreenUnderTest s(new loans::FrmKasbon);
        QCOMPARE(s.list()->topLevelItemCount(), 2);
        search(s, Ani);
        m_dialogs->answer(u"Data Kasbon %1 Akan di hapus..?"_s.arg(Ani), Answer::Yes);
        s.click("cmdHapus");
        QCOMPARE(m_dialogs->last().icon, Icon::Critical);
        QCOMPARE(advanceRows(Ani), u"2026-01-05 Januari 2026 0"_s);
        QCOMPARE(advanceRows(Budi), u"2026-03-16 Maret 2026 100000"_s);
        QCOMPARE(s.list()->topLevelItemCount(), 1);
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
    }

    // March's salary recorded clearing 500.000 from March's advance. Deleting that advance
    // would leave the salary's record without its row, and an edit of the salary would then clear
    // a later advance of March into it: refused, naming the salary's period, whether the row is
    // settled or holds a later advance of the same month.
    void deleteOfAClearedAdvanceIsRefused_data()
    {
        QTest::addColumn<bool>("laterAdvance");
        QTest::addColumn<QString>("shown");
        QTest::newRow("settled") << false << u"0"_s;
        QTest::newRow("a later advance of the month in the same row") << true << u"3.000.000"_s;
    }
    void deleteOfAClearedAdvanceIsRefused()
    {
        QFETCH(bool, laterAdvance);
        QFETCH(QString, shown);
        addAdvance(Ani, QDate(2026, 3, 2), 500000);
        clearAdvance(Ani, QDate(2026, 3, 2), QDate(2026, 3, 1));
        ScreenUnderTest s(new loans::FrmKasbon);
        if (laterAdvance) {
            s.click("cmdTambah");
            s.typeEnter("cmbNIP", Ani);
            s.typeEnter("txtKasbon", u"3000000"_s);
            s.click("cmdSimpan");
            verifyLastBox(u"Data kasbon berhasil di simpan."_s, Icon::Information);
        }
        const QString before = advanceRows(Ani);
        search(s, Ani);
        QCOMPARE(s.text("txtKasbon"), shown);
        const qsizetype boxes = m_dialogs->shown.size();
        s.click("cmdHapus");
        verifyLastBox(u"Data kasbon NIP = %1 periode Maret 2026 tidak bisa di hapus, sudah di potong dari gaji "
                      u"periode Maret 2026."_s.arg(Ani),
            Icon::Information);
        QCOMPARE(m_dialogs->shown.size(), boxes + 1); // no delete question
        QCOMPARE(advanceRows(Ani), before);
        const QList<db::PotKasbon> records = db::potKasbon::table().list();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().jumlah, qint64(500000));
        QVERIFY(s.enabled("cmdEdit"));
    }

    // While the delete question is open, a salary saved on another PC clears the advance: the
    // delete asks again in its own transaction and refuses, naming that salary's period.
    void salaryClearsWhileTheDeleteIsAsked()
    {
        addAdvance(Ani, Today, 500000);
        ScreenUnderTest s(new loans::FrmKasbon);
        search(s, Ani);
        const QString question = u"Data Kasbon %1 Akan di hapus..?"_s.arg(Ani);
        m_dialogs->onShow = [&](const ShownBox& box) {
            if (box.text == question)
                QVERIFY(asOtherClerk(m_data->databaseFile(), otherSalaryClears(Ani, Today, QDate(2026, 3, 25))));
        };
        m_dialogs->answer(question, Answer::Yes);
        s.click("cmdHapus");
        verifyLastBox(u"Data kasbon NIP = %1 periode Maret 2026 tidak bisa di hapus, sudah di potong dari gaji "
                      u"periode Maret 2026."_s.arg(Ani),
            Icon::Information);
        QCOMPARE(advanceRows(Ani), u"2026-03-16 Maret 2026 0"_s);
        QCOMPARE(db::potKasbon::table().list().size(), 1);
    }

    void advanceWithoutItsEmployee()
    {
        addAdvance(u"09990001"_s, Today, 100000);
        ScreenUnderTest s(new loans::FrmKasbon);
        search(s, u"09990001"_s);
        verifyLastBox(u"Data kasbon tidak bisa di tampilkan."_s, Icon::Critical);
        QCOMPARE(s.text("txtKasbon"), u"100.000"_s);
        QVERIFY(s.enabled("cmdEdit"));
        QVERIFY(s.enabled("cmdHapus"));
    }
};

PG_TEST(TestAdvanceScreen)
#include "tst_kasbon.moc"
