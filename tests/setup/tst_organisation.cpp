/*
 * Drives the grade, position, office and department setup screens through ScreenUnderTest,
 * clicking buttons and typing into boxes by object name. Each test seeds rows through the db
 * layer, opens a form and acts on it. It then compares widget state, the boxes recorded by
 * m_dialogs and the rows read back from the database. Each _data function feeds rows to the test
 * of the same name. The delete test also opens a SecondCopy on the same database file and uses the
 * dialog service's onShow hook to add an employee while the delete question is on screen.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "db/Organisation.h"
#include "setup/FrmBagian.h"
#include "setup/FrmKantor.h"
#include "setup/frmGolongan.h"
#include "setup/frmTunjangan.h"

#include <functional>
#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

// What the grade and position screens add to the record screen: the typed grade ID with its
// lookup, the amount boxes and the department list of positions.
class TestOrganisationScreens : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Rows: the text typed as a grade ID and whether the screen must refuse it. Only the
    // two-character "a1" passes, and the screen shows it uppercased as A1, the seeded grade.
    void gradeIdLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one character") << u"a"_s << true;
        QTest::newRow("three characters") << u"a1b"_s << true;
        QTest::newRow("two characters of an existing grade") << u"a1"_s << false;
    }
    void gradeIdLength()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        // The seeded grade lets the accepted case look up a stored row and load its base pay.
        db::golongan::insert({u"A1"_s, 3500000});
        ScreenUnderTest s(new setup::frmGolongan);
        s.click("cmdTambah");
        QVERIFY(s.get("txtKode")->hasFocus());
        s.typeEnter("txtKode", typed);

        // Refused: exactly one box, focus kept in the ID box so the user can retype, and neither
        // the amount box nor "&Edit" opened.
        if (refused) {
            QCOMPARE(m_dialogs->shown.size(), 1);
            verifyLastBox(u"ID golongan harus di isi sebanyak 2 (dua) digit.."_s, Icon::Information);
            QVERIFY(s.get("txtKode")->hasFocus());
            QVERIFY(!s.enabled("txtGajiPokok"));
            QVERIFY(!s.enabled("cmdEdit"));
        } else {
            QVERIFY(m_dialogs->shown.isEmpty());
            QCOMPARE(s.text("txtKode"), u"A1"_s);
            QCOMPARE(s.text("txtGajiPokok"), u"3.500.000"_s);
            QVERIFY(!s.enabled("txtGajiPokok"));
            QVERIFY(s.button("cmdEdit")->hasFocus());
            QVERIFY(s.enabled("cmdHapus"));
            QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
            QVERIFY(s.enabled("cmdTambah"));
        }
    }

    // The ID was accepted with Enter, then shortened without Enter: the save refuses it and keeps
    // the work, so the user can mend it.
    void gradeIdCheckedAgainAtSave()
    {
        ScreenUnderTest s(new setup::frmGolongan);
        s.click("cmdTambah");
        s.typeEnter("txtKode", u"b2"_s);
        s.typeEnter("txtGajiPokok", u"2000000"_s);
        QVERIFY(s.enabled("cmdSimpan"));
        // Backspace changes the box without Enter, so the length check done on Enter never sees
        // "B"; only the check at save can catch it.
        QTest::keyClick(s.get("txtKode"), Qt::Key_Backspace);
        QCOMPARE(s.text("txtKode"), u"B"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"ID golongan harus di isi sebanyak 2 (dua) digit.."_s, Icon::Information);
        // Nothing is stored under the short ID. Focus returns to the ID box and the amount typed
        // earlier is kept, so the user loses no work.
        QVERIFY(!db::golongan::find(u"B"_s));
        QVERIFY(s.get("txtKode")->hasFocus());
        QCOMPARE(s.text("txtGajiPokok"), u"2.000.000"_s);

        // End puts the cursor after "B", so typing "3" makes "B3", which the next save accepts
        // with the kept amount.
        QTest::keyClick(s.get("txtKode"), Qt::Key_End);
        s.type("txtKode", u"3"_s);
        s.click("cmdSimpan");
        QVERIFY(db::golongan::find(u"B3"_s));
        QCOMPARE(db::golongan::find(u"B3"_s)->gajiPokok, 2000000);
    }

    // Rows: false for the grade screen, true for the position screen, and the amount box to
    // exercise.
    void amountBoxes_data()
    {
        QTest::addColumn<bool>("position");
        QTest::addColumn<QString>("box");
        QTest::newRow("frmGolongan txtGajiPokok") << false << u"txtGajiPokok"_s;
        QTest::newRow("frmTunjangan txtTunjangan") << true << u"txtTunjangan"_s;
        QTest::newRow("frmTunjangan txtTransport") << true << u"txtTransport"_s;
    }
    // Letters are refused, Enter groups the digits, and the amount is stored as a number.
    void amountBoxes()
    {
        QFETCH(bool, position);
        QFETCH(QString, box);
        // Boxes are looked up by const char*, so the name is converted once and the QByteArray
        // keeps that pointer valid for the whole test.
        const QByteArray name = box.toLatin1();
        // A department starting with K, so typing "k" into cmbBagian completes to KEUANGAN.
        db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
        // Held by pointer because the form built depends on the row; each branch ends with focus
        // on the box under test.
        std::unique_ptr<ScreenUnderTest> screen;
        if (position) {
            screen = std::make_unique<ScreenUnderTest>(new setup::frmTunjangan);
            screen->click("cmdTambah");
            screen->typeEnter("txtJabatan", u"staf"_s);
            screen->typeEnter("cmbBagian", u"k"_s);
            // Transport follows the allowance, so the allowance is filled first to bring focus to
            // txtTransport.
            if (box == u"txtTransport"_s)
                screen->typeEnter("txtTunjangan", u"1"_s);
        } else {
            screen = std::make_unique<ScreenUnderTest>(new setup::frmGolongan);
            screen->click("cmdTambah");
            screen->typeEnter("txtKode", u"C3"_s);
        }
        const ScreenUnderTest& s = *screen;
        QVERIFY(s.get(name.constData())->hasFocus());
        // "35x0a0-000" typed key by key: the letters and the minus are dropped, leaving the digits
        // 3500000.
        s.type(name.constData(), u"35x0a0-000"_s);
        QCOMPARE(s.text(name.constData()), u"3500000"_s);
        s.enter(name.constData());
        QCOMPARE(s.text(name.constData()), u"3.500.000"_s);
        // After the allowance, transport still has to be filled before focus reaches "&Simpan".
        if (box == u"txtTunjangan"_s)
            s.typeEnter("txtTransport", u"0"_s);
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        s.click("cmdSimpan");
        QVERIFY(m_dialogs->shown.isEmpty());

        if (position) {
            // The first position on an empty table is stored under the proposed ID JAB001.
            const auto row = db::jabatan::find(u"JAB001"_s);
            QVERIFY(row);
            QCOMPARE(box == u"txtTunjangan"_s ? row->tunjangan : row->transport, qint64(3500000));
            QCOMPARE(row->bagian, u"KEUANGAN"_s); // the department's name, not its ID
        } else {
            const auto row = db::golongan::find(u"C3"_s);
            QVERIFY(row);
            QCOMPARE(row->gajiPokok, qint64(3500000));
            // Column 2 of the grade list shows the stored base pay with grouping dots.
            QCOMPARE(s.list()->topLevelItem(0)->text(2), u"3.500.000"_s);
        }
    }

    // The department list is read once; a department removed meanwhile is refused when chosen.
    void positionDepartmentList()
    {
        // Inserted out of name order: the list is expected sorted by name, with nothing chosen
        // when the screen loads.
        db::bagian::insert({u"BAG002"_s, u"PEMASARAN"_s});
        db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
        ScreenUnderTest s(new setup::frmTunjangan);
        auto* list = s.get<QComboBox>("cmbBagian");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), u"KEUANGAN"_s);
        QCOMPARE(list->itemText(1), u"PEMASARAN"_s);
        QCOMPARE(list->currentText(), QString());

        s.click("cmdTambah");
        s.typeEnter("txtJabatan", u"sales"_s);
        list->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so the
        // test emits it to run the screen's handler for a chosen department.
        emit list->activated(0);
        QVERIFY(m_dialogs->shown.isEmpty());

        // Removed after the list was filled, so the combo still offers PEMASARAN. Choosing it
        // makes the screen check the database, show a critical box under the application title and
        // keep focus on the list.
        db::bagian::remove(u"BAG002"_s);
        list->setCurrentIndex(1);
        emit list->activated(1);
        QCOMPARE(m_dialogs->shown.size(), 1);
        verifyLastBox(u"ID bagian = PEMASARAN tidak terdaftar.."_s, Icon::Critical, DialogService::applicationTitle());
        QVERIFY(list->hasFocus());
    }

    // An office, department, grade or position that an employee names is not deleted: the box says
    // how many records use it. Named from the start, the box comes before the question; named by
    // another copy of the program while the question was open, the delete itself refuses. Either
    // way the row stays and the screen shows it as before.
    void deleteOfACodeInUse_data()
    {
        // Rows: each of the four screens twice, once with the employee stored before the screen
        // opens and once stored by a second copy while the delete question is open.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("meanwhile");
        for (const bool meanwhile : {false, true}) {
            const char* when = meanwhile ? "named while asking" : "named before";
            for (const char* screen : {"FrmKantor", "FrmBagian", "frmGolongan", "frmTunjangan"})
                QTest::addRow("%s, %s", screen, when) << QString::fromLatin1(screen) << meanwhile;
        }
    }
    void deleteOfACodeInUse()
    {
        QFETCH(QString, screen);
        QFETCH(bool, meanwhile);
        // One row in each table, all named by a single employee. The position row stores its
        // department as the name GUDANG.
        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
        db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
        db::golongan::insert({u"2A"_s, 2500000});
        db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"GUDANG"_s, 0, 0});
        const QString employee = u"INSERT INTO Pegawai (NIP, NamaPegawai, IDKantor, IDBagian, IDGolongan, IDJabatan) "
                                 "VALUES ('07230001', 'ANI', 'KTR001', 'BAG001', '2A', 'JAB001')"_s;
        // Named before: the employee exists from the start, so the refusal box comes without the
        // question.
        if (!meanwhile)
            db::exec(employee);

        // Per-screen expectations: the form, the ID searched, the question and refusal texts, and
        // a check that the row is still stored.
        struct Case
        {
            QWidget* form;
            QString id;
            QString question;
            QString refusal;
            std::function<bool()> stored;
        };
        // Invoked at once to pick the case by screen name. Any name other than the first three
        // falls through to positions.
        const Case c = [&screen]() -> Case {
            if (screen == u"FrmKantor"_s)
                return {new setup::FrmKantor, u"KTR001"_s, u"Data Kantor PUSAT Akan di hapus..?"_s,
                    u"Data Kantor PUSAT tidak dapat di hapus.., masih dipakai oleh 1 data pegawai."_s,
                    [] { return db::kantor::find(u"KTR001"_s).has_value(); }};
            if (screen == u"FrmBagian"_s)
                return {new setup::FrmBagian, u"BAG001"_s, u"Data Bagian KEUANGAN Akan di hapus..?"_s,
                    u"Data Bagian KEUANGAN tidak dapat di hapus.., masih dipakai oleh 1 data pegawai."_s,
                    [] { return db::bagian::find(u"BAG001"_s).has_value(); }};
            if (screen == u"frmGolongan"_s)
                return {new setup::frmGolongan, u"2A"_s, u"Data golongan 2A Akan di hapus..?"_s,
                    u"Data golongan 2A tidak dapat di hapus.., masih dipakai oleh 1 data pegawai."_s,
                    [] { return db::golongan::find(u"2A"_s).has_value(); }};
            return {new setup::frmTunjangan, u"JAB001"_s, u"Data Jabatan KASIR Akan di hapus..?"_s,
                u"Data Jabatan KASIR tidak dapat di hapus.., masih dipakai oleh 1 data pegawai."_s,
                [] { return db::jabatan::find(u"JAB001"_s).has_value(); }};
        }();
        ScreenUnderTest s(c.form);
        // The search input is answered with the case's ID, so cmdFind loads the row and enables
        // "&Hapus".
        m_dialogs->answerInput(u"Masukkan Kode yang akan di cari.."_s, c.id);
        s.click("cmdFind");
        QVERIFY(s.enabled("cmdHapus"));

        std::unique_ptr<SecondCopy> other;
        // Named while asking: a second copy on the same database file inserts the employee from
        // onShow, when the question box appears and before Yes is returned. Only the delete
        // statement itself can then see the reference.
        if (meanwhile) {
            other = std::make_unique<SecondCopy>(m_data->databaseFile());
            m_dialogs->answer(c.question, Answer::Yes);
            // The hook captures other and c by reference; both live until the end of the test,
            // past the click that fires it.
            m_dialogs->onShow = [&](const ShownBox& box) {
                if (box.text == c.question)
                    other->run(employee);
            };
        }
        s.click("cmdHapus");
        // The search input always comes first, and the question appears only in the meanwhile
        // case.
        const QStringList shown = meanwhile ? QStringList{u"Masukkan Kode yang akan di cari.."_s, c.question, c.refusal}
                                            : QStringList{u"Masukkan Kode yang akan di cari.."_s, c.refusal};
        QCOMPARE(m_dialogs->texts(), shown);
        verifyLastBox(c.refusal, Icon::Information);
        // The row is still stored, and the screen still shows it found, with Edit and Delete
        // usable.
        QVERIFY(c.stored());
        QCOMPARE(s.text("txtKode"), c.id);
        QVERIFY(s.enabled("cmdHapus"));
        QVERIFY(s.enabled("cmdEdit"));
    }
};

// Registers the class with the test runner. The moc include supplies the Q_OBJECT code for a class
// defined in a .cpp file.
PG_TEST(TestOrganisationScreens)
#include "tst_organisation.moc"
