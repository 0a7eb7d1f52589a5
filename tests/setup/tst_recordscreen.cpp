/*
 * Runs the same flows over five record screens: offices, departments, grades, positions and users.
 * Their differences are gathered in a Kind built by kindOf. Each Kind holds widget names, expected
 * texts, and lambdas that build the form, insert or read back a row through the db layer, and type
 * a new or edited record. The flows cover proposed IDs, search, list layout, save/edit/delete, an
 * insert whose ID is already taken, refused amounts and statements failing on a renamed table.
 * verifyIdle and verifyFound check the two button states the flows end in, and noTransactionOpen
 * checks that a failed save left no transaction behind. SecondCopy opens the same database file to
 * act as another running copy.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Users.h"
#include "screens/ScreenRoutines.h"
#include "setup/FrmBagian.h"
#include "setup/FrmKantor.h"
#include "setup/FrmUser.h"
#include "setup/frmGolongan.h"
#include "setup/frmTunjangan.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Title of the information and yes/no boxes, and the text the delete-failure answer is keyed on.
const QString Info = u"Informasi System"_s;
// Prompt of the search input, the same on every screen.
const QString SearchPrompt = u"Masukkan Kode yang akan di cari.."_s;

// How one record screen is driven: everything the shared flows need to know of it.
struct Kind
{
    // Builds the form. For positions and users it first seeds rows the screen needs, so it is
    // called before the screen is wrapped.
    std::function<QWidget*()> create;
    // Object name of the box holding the row's ID; only the user screen uses another box.
    const char* keyBox = "txtKode";
    QString prefix; // of the proposed IDs; empty where the user types the ID
    // Title of the search input box; the grade and user screens override it.
    QString searchTitle = u"Kode Harus 6 digit.."_s;
    // The not-found question reads lead + typed key + tail + the ask-again sentence; the office
    // screen ends its tail with ". " instead.
    QString notFoundLead = u"Kode = "_s;
    QString notFoundTail = u" tidak ditemukan.."_s;
    // A row with this ID through the db layer.
    std::function<void(const QString& id)> insert;
    // The stored row as text ("" when there is none), to compare before and after.
    std::function<QString(const QString& id)> stored;
    // After "&Baru": types the fields of a new row until "&Simpan" is enabled. Where the user
    // types the ID, typeNew is typedKey with Enter, then typeRest.
    std::function<void(const ScreenUnderTest&)> typeNew;
    // Non-empty only on the grade and user screens; kindOf then builds typeNew from it and
    // typeRest.
    QString typedKey;
    std::function<void(const ScreenUnderTest&)> typeRest;
    // After "&Edit": changes the fields until "&Simpan" is enabled.
    std::function<void(const ScreenUnderTest&)> typeEdit;
    QString newId; // the ID the new row is stored under
    // Text of the new row in the stored() format after the first save; afterEdit is the same after
    // the edit.
    QString afterNew;
    QString afterEdit;
    QStringList listCells; // the new row in the list, after the running number
    QString deleteQuestion; // for the edited row
    QStringList successTexts; // saved, edited, deleted; empty where nothing is confirmed
    // Where another copy of the program stores a row of its own, and what the screen says when
    // the clerk's new row comes second.
    QString table;
    // Key column name used to build SQL; the user table's "user name" contains a space, so it
    // always goes through db::quoted.
    QString keyColumn;
    // First word of the ID-taken message: "Kode " by default, "User " on the user screen.
    QString keyTakenLead = u"Kode "_s;
};

// The position's fields joined with '|', amounts as plain numbers, and empty when there is no row,
// as stored() requires.
QString jabatanText(const std::optional<db::Jabatan>& row)
{
    return row
        ? QStringList{row->jabatan, row->bagian, QString::number(row->tunjangan), QString::number(row->transport)}.join(
            u'|')
        : QString();
}

// Fills a Kind for one screen name; an unknown name stops the whole run through qFatal.
Kind kindOf(const QString& name)
{
    Kind kind;
    if (name == u"FrmKantor"_s) {
        kind.create = [] { return new setup::FrmKantor; };
        kind.table = u"Kantor"_s;
        kind.keyColumn = u"IDKantor"_s;
        kind.prefix = u"KTR"_s;
        kind.notFoundTail = u" tidak ditemukan. "_s;
        // Seeded offices get a name and address but no city or NITKU.
        kind.insert = [](const QString& id) { db::kantor::insert({id, u"CABANG "_s + id, u"ALAMAT"_s}); };
        kind.stored = [](const QString& id) -> QString {
            const auto row = db::kantor::find(id);
            // All four fields joined with '|', so a change in any one shows in the comparison.
            return row ? row->namaKantor + u'|' + row->alamat + u'|' + row->kota + u'|' + row->nitku : QString();
        };
        kind.typeNew = [](const ScreenUnderTest& s) {
            s.typeEnter("txtKantor", u"cabang utama"_s);
            s.typeEnter("txtAlamat", u"jl. merdeka 1"_s);
            s.typeEnter("txtKota", u"jakarta"_s);
            // Typed with a dash, yet afterNew holds 0013245768091000000000: the screen is expected
            // to keep only the 22 digits.
            s.typeEnter("txtNitku", u"0013245768091000-000000"_s);
        };
        kind.typeEdit = [](const ScreenUnderTest& s) {
            s.typeEnter("txtKantor", u"cabang baru"_s);
            s.typeEnter("txtAlamat", u"jl. baru 2"_s);
            // The office moved: its slips are signed in the new city.
            s.typeEnter("txtKota", u"bandung"_s);
            // And it has its NITKU now: the head office's NPWP with its own place code.
            s.typeEnter("txtNitku", u"0013245768091000000001"_s);
        };
        kind.newId = u"KTR001"_s;
        // The lowercase text typed in typeNew is expected back uppercased.
        kind.afterNew = u"CABANG UTAMA|JL. MERDEKA 1|JAKARTA|0013245768091000000000"_s;
        kind.afterEdit = u"CABANG BARU|JL. BARU 2|BANDUNG|0013245768091000000001"_s;
        kind.listCells
            = {u"KTR001"_s, u"CABANG UTAMA"_s, u"JL. MERDEKA 1"_s, u"JAKARTA"_s, u"0013245768091000000000"_s};
        kind.deleteQuestion = u"Data Kantor CABANG BARU Akan di hapus..?"_s;
    } else if (name == u"FrmBagian"_s) {
        kind.create = [] { return new setup::FrmBagian; };
        kind.table = u"Bagian"_s;
        kind.keyColumn = u"IDBagian"_s;
        kind.prefix = u"BAG"_s;
        kind.insert = [](const QString& id) { db::bagian::insert({id, u"BAGIAN "_s + id}); };
        kind.stored = [](const QString& id) -> QString {
            const auto row = db::bagian::find(id);
            return row ? row->bagian : QString();
        };
        kind.typeNew = [](const ScreenUnderTest& s) { s.typeEnter("txtBagian", u"keuangan"_s); };
        kind.typeEdit = [](const ScreenUnderTest& s) { s.typeEnter("txtBagian", u"gudang"_s); };
        kind.newId = u"BAG001"_s;
        kind.afterNew = u"KEUANGAN"_s;
        kind.afterEdit = u"GUDANG"_s;
        kind.listCells = {u"BAG001"_s, u"KEUANGAN"_s};
        kind.deleteQuestion = u"Data Bagian GUDANG Akan di hapus..?"_s;
    } else if (name == u"frmGolongan"_s) {
        kind.create = [] { return new setup::frmGolongan; };
        kind.table = u"Golongan"_s;
        kind.keyColumn = u"IDGolongan"_s;
        kind.searchTitle = u"Kode Harus 2 digit.."_s;
        // Seeded grades get base pay 1000000.
        kind.insert = [](const QString& id) { db::golongan::insert({id, 1000000}); };
        kind.stored = [](const QString& id) -> QString {
            const auto row = db::golongan::find(id);
            return row ? QString::number(row->gajiPokok) : QString();
        };
        // Grades have no proposed ID: "a1" is typed and stored uppercased as A1.
        kind.typedKey = u"a1"_s;
        kind.typeRest = [](const ScreenUnderTest& s) { s.typeEnter("txtGajiPokok", u"3500000"_s); };
        kind.typeEdit = [](const ScreenUnderTest& s) { s.typeEnter("txtGajiPokok", u"4250000"_s); };
        kind.newId = u"A1"_s;
        // Stored as the plain number, while the list shows it grouped as 3.500.000.
        kind.afterNew = u"3500000"_s;
        kind.afterEdit = u"4250000"_s;
        kind.listCells = {u"A1"_s, u"3.500.000"_s};
        kind.deleteQuestion = u"Data golongan A1 Akan di hapus..?"_s;
    } else if (name == u"frmTunjangan"_s) {
        // Inserted inside create, so every test that builds this screen has both departments
        // before the list is read on load.
        kind.create = [] {
            // Positions pick their department from the list filled when the screen loads.
            db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
            db::bagian::insert({u"BAG002"_s, u"PEMASARAN"_s});
            return new setup::frmTunjangan;
        };
        kind.prefix = u"JAB"_s;
        kind.table = u"Jabatan"_s;
        kind.keyColumn = u"IDJabatan"_s;
        // Seeded positions name KEUANGAN, with allowance 1 and transport 2.
        kind.insert = [](const QString& id) { db::jabatan::insert({id, u"JABATAN "_s + id, u"KEUANGAN"_s, 1, 2}); };
        kind.stored = [](const QString& id) -> QString { return jabatanText(db::jabatan::find(id)); };
        kind.typeNew = [](const ScreenUnderTest& s) {
            s.typeEnter("txtJabatan", u"kasir"_s);
            s.typeEnter("cmbBagian", u"k"_s); // completed from the list
            s.typeEnter("txtTunjangan", u"500000"_s);
            s.typeEnter("txtTransport", u"250000"_s);
        };
        kind.typeEdit = [](const ScreenUnderTest& s) {
            s.typeEnter("txtJabatan", u"kepala kasir"_s);
            // Ctrl+A selects the current department, so the typed "p" replaces it and completes to
            // PEMASARAN.
            QTest::keyClick(s.get("cmbBagian"), Qt::Key_A, Qt::ControlModifier);
            s.typeEnter("cmbBagian", u"p"_s);
            s.typeEnter("txtTunjangan", u"750000"_s);
            s.typeEnter("txtTransport", u"300000"_s);
        };
        kind.newId = u"JAB001"_s;
        kind.afterNew = u"KASIR|KEUANGAN|500000|250000"_s;
        kind.afterEdit = u"KEPALA KASIR|PEMASARAN|750000|300000"_s;
        kind.listCells = {u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, u"500.000"_s, u"250.000"_s};
        kind.deleteQuestion = u"Data Jabatan KEPALA KASIR Akan di hapus..?"_s;
    } else if (name == u"FrmUser"_s) {
        kind.create = [] {
            // Another manager, so that the users of the tests may be demoted and deleted.
            db::login::insert(u"KEPALA"_s, u"x"_s, db::LevelManager);
            return new setup::FrmUser;
        };
        kind.keyBox = "txtUser";
        kind.table = u"Login"_s;
        // No prefix and no listCells for users, so IDs are typed and saveEditDelete skips the list
        // check.
        kind.keyColumn = u"user name"_s;
        kind.keyTakenLead = u"User "_s;
        kind.searchTitle = u"Sensitive Case.."_s;
        kind.notFoundLead = u"User Name = "_s;
        kind.insert = [](const QString& id) { db::login::insert(id, u"lama"_s, db::LevelUser); };
        // The level and which of the test passwords the user logs in with.
        kind.stored = [](const QString& id) -> QString {
            const auto user = db::login::find(id);
            if (!user)
                return QString();
            QString password = u"?"_s;
            // Each candidate is tried, and the last one that checks wins; "?" stays when none
            // matches.
            for (const QString& candidate : {u"lama"_s, u"pw1"_s, u"pw2"_s}) {
                if (db::login::check(id, candidate))
                    password = candidate;
            }
            return user->level + u'|' + password;
        };
        kind.typedKey = u"budi"_s;
        kind.typeRest = [](const ScreenUnderTest& s) {
            s.typeEnter("txtPassword", u"pw1"_s);
            s.typeEnter("cmbLevel", u"User"_s);
        };
        kind.typeEdit = [](const ScreenUnderTest& s) {
            s.typeEnter("txtPassword", u"pw2"_s);
            // Ctrl+A selects the shown level, so "Menejer" replaces "User".
            QTest::keyClick(s.get("cmbLevel"), Qt::Key_A, Qt::ControlModifier);
            s.typeEnter("cmbLevel", u"Menejer"_s);
        };
        kind.newId = u"BUDI"_s;
        kind.afterNew = u"User|pw1"_s;
        kind.afterEdit = u"Menejer|pw2"_s;
        kind.deleteQuestion = u"Data User BUDI Akan di hapus..?"_s;
        // Only the user screen confirms save, edit and delete with a box; the other kinds leave
        // this empty.
        kind.successTexts = {u"Data user telah berhasil di simpan.."_s, u"Data user telah berhasil di edit.."_s,
            u"Data user telah berhasil di hapus.."_s};
    } else {
        qFatal("unknown screen");
    }
    // For typed-key screens, typeNew types the key with Enter and then runs typeRest. The lambda
    // copies keyBox, key and rest by value, so it stays valid when the Kind is returned.
    if (!kind.typedKey.isEmpty()) {
        kind.typeNew = [keyBox = kind.keyBox, key = kind.typedKey, rest = kind.typeRest](const ScreenUnderTest& s) {
            s.typeEnter(keyBox, key);
            rest(s);
        };
    }
    return kind;
}

// One data row per screen name, in a single "screen" column.
void addScreens(const QStringList& names)
{
    QTest::addColumn<QString>("screen");
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// An ID of the screen's table that the search can find.
QString sampleId(const QString& screen, const Kind& kind)
{
    // With a prefix this gives an ID such as KTR005; otherwise ANI for users and B2 for grades.
    if (!kind.prefix.isEmpty())
        return kind.prefix + u"005"_s;
    return screen == u"FrmUser"_s ? u"ANI"_s : u"B2"_s;
}

const QStringList AllScreens{u"FrmKantor"_s, u"FrmBagian"_s, u"frmGolongan"_s, u"frmTunjangan"_s, u"FrmUser"_s};

// Idle: "&Baru" usable, nothing to save, edit or delete, every box empty and disabled.
void verifyIdle(const ScreenUnderTest& s, const Kind& kind)
{
    QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
    QVERIFY(s.enabled("cmdTambah"));
    QVERIFY(!s.enabled("cmdSimpan"));
    QVERIFY(!s.enabled("cmdEdit"));
    QVERIFY(!s.enabled("cmdHapus"));
    QVERIFY(s.enabled("cmdTutup"));
    // The key box is empty and disabled, so no ID can be typed until "&Baru".
    QCOMPARE(s.text(kind.keyBox), QString());
    QVERIFY(!s.enabled(kind.keyBox));
}

// Found by the search: the row shown disabled, only "&Edit" and "&Hapus" usable.
void verifyFound(const ScreenUnderTest& s, const Kind& kind, const QString& id)
{
    QCOMPARE(s.text(kind.keyBox), id);
    QVERIFY(!s.enabled(kind.keyBox));
    QVERIFY(s.enabled("cmdEdit"));
    // Focus on "&Edit", so Enter goes straight to editing the found row.
    QVERIFY(s.button("cmdEdit")->hasFocus());
    QVERIFY(s.enabled("cmdHapus"));
    QVERIFY(!s.enabled("cmdSimpan"));
    QVERIFY(!s.enabled("cmdTambah"));
    // Close is disabled while a row is shown, so the user has to finish with it first.
    QVERIFY(!s.enabled("cmdTutup"));
}

// A transaction left open by a failed save would make this one fail.
bool noTransactionOpen()
{
    // transaction() returns false when a transaction cannot begin, as when one is already open.
    // One that did begin is rolled back at once, so the check leaves the connection as it found
    // it.
    QSqlDatabase connection = db::connection();
    if (!connection.transaction())
        return false;
    connection.rollback();
    return true;
}

} // namespace

// Record-screen flows run per screen through Kind; most data rows just name the screen.
class TestRecordScreens : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A NITKU that is not 22 digits is refused with the reason before anything is written; the
    // clerk stays in the box to correct it.
    void kantorRefusesANitkuThatIsNone_data()
    {
        // Rows: a NITKU typed on the office screen and a fragment the refusal text must contain.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        // One digit short of 22.
        QTest::newRow("21 digits") << u"001324576809100000000"_s << u"NITKU harus 22 angka"_s;
        QTest::newRow("letters") << u"0013245768091000ABCDEF"_s << u"hanya boleh berisi angka"_s;
        QTest::newRow("no NPWP") << u"0000000000000000000001"_s << u"tidak diawali NPWP"_s;
    }
    void kantorRefusesANitkuThatIsNone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        ScreenUnderTest s(new setup::FrmKantor);
        s.click("cmdTambah");
        s.typeEnter("txtKantor", u"cabang utama"_s);
        s.typeEnter("txtAlamat", u"jl. merdeka 1"_s);
        s.typeEnter("txtKota", u"jakarta"_s);
        s.typeEnter("txtNitku", typed);
        s.click("cmdSimpan");
        QCOMPARE(m_dialogs->shown.size(), 1);
        // Only a fragment is compared; QVERIFY2 prints the whole text when it is missing.
        QVERIFY2(m_dialogs->last().text.contains(reason), qPrintable(m_dialogs->last().text));
        // Nothing is stored under the proposed first ID, and the typed NITKU stays in its box.
        QVERIFY(!db::kantor::find(u"KTR001"_s));
        QCOMPARE(s.text("txtNitku"), typed);
    }

    // Rows: a prefixed screen, an ID to seed first (none for an empty table), and the ID "&Baru"
    // must propose. For example, KTR009 stored gives KTR010.
    void proposedIdThenBatal_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("FrmKantor empty") << u"FrmKantor"_s << QString() << u"KTR001"_s;
        QTest::newRow("FrmKantor after 009") << u"FrmKantor"_s << u"KTR009"_s << u"KTR010"_s;
        QTest::newRow("FrmBagian empty") << u"FrmBagian"_s << QString() << u"BAG001"_s;
        QTest::newRow("FrmBagian after 009") << u"FrmBagian"_s << u"BAG009"_s << u"BAG010"_s;
        QTest::newRow("frmTunjangan empty") << u"frmTunjangan"_s << QString() << u"JAB001"_s;
        QTest::newRow("frmTunjangan after 009") << u"frmTunjangan"_s << u"JAB009"_s << u"JAB010"_s;
    }
    void proposedIdThenBatal()
    {
        QFETCH(QString, screen);
        QFETCH(QString, existing);
        QFETCH(QString, proposed);
        const Kind kind = kindOf(screen);
        // With no seeded row, the proposal starts at prefix + 001.
        if (!existing.isEmpty())
            kind.insert(existing);
        ScreenUnderTest s(kind.create());
        verifyIdle(s, kind);

        s.click("cmdTambah");
        QCOMPARE(s.text("txtKode"), proposed);
        QVERIFY(!s.enabled("txtKode")); // a proposed ID cannot be changed
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        QVERIFY(!s.enabled("cmdTutup"));
        QVERIFY(!s.enabled("cmdSimpan"));

        kind.typeNew(s);
        QVERIFY(s.enabled("cmdSimpan"));
        // The second click hits "&Batal", which drops the typed row without asking.
        s.click("cmdTambah");
        verifyIdle(s, kind);
        // Nothing was stored under the proposed ID, and no box was shown at all.
        QCOMPARE(kind.stored(proposed), QString());
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // Each screen gets five scenarios: a direct hit, a miss then Yes and a hit, a miss then No,
    // the same miss started while adding, and a cancelled input.
    void search_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("scenario");
        for (const QString& screen : AllScreens) {
            for (const QString& scenario :
                {u"hit"_s, u"miss then hit"_s, u"miss then stop"_s, u"adding, miss then stop"_s, u"cancel"_s})
                QTest::newRow(qPrintable(screen + u' ' + scenario)) << screen << scenario;
        }
    }
    void search()
    {
        QFETCH(QString, screen);
        QFETCH(QString, scenario);
        const Kind kind = kindOf(screen);
        const QString id = sampleId(screen, kind);
        // The sample row is stored before the screen loads and searched for later.
        kind.insert(id);
        ScreenUnderTest s(kind.create());
        // A key the search box takes whole: grades have two characters.
        const QString missing = screen == u"frmGolongan"_s ? u"X9"_s : u"XX9"_s;

        if (scenario == u"hit"_s) {
            // In "miss then hit" the prompt is answered twice, first with the missing key and then
            // with the stored ID; Yes to the not-found question asks again.
            m_dialogs->answerInput(SearchPrompt, id);
        } else if (scenario == u"miss then hit"_s) {
            m_dialogs->answerInput(SearchPrompt, missing);
            m_dialogs->answer(Info, Answer::Yes);
            m_dialogs->answerInput(SearchPrompt, id);
        } else if (scenario.endsWith(u"miss then stop"_s)) {
            m_dialogs->answerInput(SearchPrompt, missing);
            m_dialogs->answer(Info, Answer::No);
        } else {
            // The cancel scenario answers the input with no value at all.
            m_dialogs->answerInput(SearchPrompt, std::nullopt);
        }
        // Searching while adding starts with Close disabled; the stop case checks that it is
        // usable again.
        if (scenario.startsWith(u"adding"_s)) {
            s.click("cmdTambah");
            QVERIFY(!s.enabled("cmdTutup"));
        }
        s.click("cmdFind");

        // The first box is always the search input, titled with the screen's own searchTitle.
        const ShownBox& input = m_dialogs->shown.first();
        QCOMPARE(input.kind, ShownBox::Input);
        QCOMPARE(input.text, u"Masukkan Kode yang akan di cari.."_s);
        QCOMPARE(input.title, kind.searchTitle);
        if (scenario.contains(u"miss"_s)) {
            const ShownBox& question = m_dialogs->shown.at(1);
            // Worked for offices: "Kode = " + "XX9" + " tidak ditemukan. " followed by the
            // ask-again sentence, in a Yes/No box.
            QCOMPARE(question.text,
                kind.notFoundLead + missing + kind.notFoundTail + u"Apakah masih ada Kode yang akan dicari.."_s);
            QCOMPARE(question.icon, Icon::Information);
            QCOMPARE(question.buttons, Buttons::YesNo);
            QCOMPARE(question.title, Info);
        }

        if (scenario.endsWith(u"hit"_s)) {
            // One box for a direct hit; three for the input, the question and the second input.
            QCOMPARE(m_dialogs->shown.size(), scenario == u"hit"_s ? 1 : 3);
            verifyFound(s, kind, id);
        } else if (scenario.endsWith(u"miss then stop"_s)) {
            QCOMPARE(m_dialogs->shown.size(), 2);
            verifyIdle(s, kind); // with "&Tutup" usable, also when the search began while adding
        } else {
            QCOMPARE(m_dialogs->shown.size(), 1);
            verifyIdle(s, kind);
            // "&Baru" works again and "&Tutup" still closes.
            s.click("cmdTambah");
            QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
            s.click("cmdTambah");
            s.click("cmdTutup");
            QVERIFY(!s.isOpen());
        }
    }

    // Headings, widths in twips (at least) and alignments of each list; cells are numbered
    // from 1 and tagged with the row's ID.
    void listColumns_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QString>("alignments"); // Left, Centre or Right for each column
        // Widths are in twips, converted with twips(), and a column only has to be at least that
        // wide. Each letter of the last column aligns one list column: L left, C centre, R right.
        // For grades, "LCR" puts the base pay on the right.
        QTest::newRow("FrmKantor") << u"FrmKantor"_s
                                   << QStringList{u"No"_s, u"ID CABANG"_s, u"NAMA CABANG"_s, u"ALAMAT"_s, u"KOTA"_s,
                                          u"NITKU"_s}
                                   << QList<int>{500, 1000, 2000, 2600, 1200, 2600} << u"LCLLLL"_s;
        QTest::newRow("FrmBagian") << u"FrmBagian"_s << QStringList{u"No"_s, u"ID BAGIAN"_s, u"NAMA BAGIAN"_s}
                                   << QList<int>{500, 1000, 3600} << u"LCL"_s;
        QTest::newRow("frmGolongan") << u"frmGolongan"_s << QStringList{u"No"_s, u"ID GOLONGAN"_s, u"GAJI POKOK"_s}
                                     << QList<int>{500, 2000, 2300} << u"LCR"_s;
        QTest::newRow("frmTunjangan") << u"frmTunjangan"_s
                                      << QStringList{u"No"_s, u"ID JABATAN"_s, u"JABATAN"_s, u"BAGIAN"_s,
                                             u"TUNJ.JABATAN"_s, u"TUNJ.TRANSPORT"_s}
                                      << QList<int>{500, 1000, 2500, 2500, 1500, 1500} << u"LCLLRR"_s;
    }
    void listColumns()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, widths);
        QFETCH(QString, alignments);
        const Kind kind = kindOf(screen);
        const QString id = sampleId(screen, kind);
        kind.insert(id);
        ScreenUnderTest s(kind.create());
        QTreeWidget* list = s.list();
        QCOMPARE(list->columnCount(), headings.size());
        // Only the sample row exists, so the list holds one line numbered 1.
        QCOMPARE(list->topLevelItemCount(), 1);
        QTreeWidgetItem* row = list->topLevelItem(0);
        QCOMPARE(row->text(0), u"1"_s);
        // Column 0 holds the running number as text and, under Qt::UserRole, the row's ID.
        QCOMPARE(row->data(0, Qt::UserRole).toString(), id);
        for (int column = 0; column < headings.size(); ++column) {
            QCOMPARE(list->headerItem()->text(column), headings.at(column));
            QVERIFY(list->columnWidth(column) >= twips(widths.at(column)));
            const QChar expected = alignments.at(column);
            // Only the horizontal bits count; anything neither centre nor right is read as left.
            const auto align = Qt::Alignment(row->textAlignment(column)) & Qt::AlignHorizontal_Mask;
            const QChar actual = align == Qt::AlignHCenter ? u'C' : align == Qt::AlignRight ? u'R' : u'L';
            QCOMPARE(actual, expected);
        }
    }

    // Every screen, users included.
    void saveEditDelete_data() { addScreens(AllScreens); }
    void saveEditDelete()
    {
        QFETCH(QString, screen);
        const Kind kind = kindOf(screen);
        ScreenUnderTest s(kind.create());
        // Index 0 is save, 1 edit and 2 delete. Screens with no successTexts expect no box after
        // each step.
        const auto confirmed = [&](int step) {
            return kind.successTexts.isEmpty() ? QStringList() : QStringList{kind.successTexts.at(step)};
        };

        // New row.
        s.click("cmdTambah");
        kind.typeNew(s);
        s.click("cmdSimpan");
        QCOMPARE(kind.stored(kind.newId), kind.afterNew);
        QCOMPARE(m_dialogs->texts(), confirmed(0));
        verifyIdle(s, kind);
        // Users have no listCells, so the list is checked on the other four screens only.
        if (!kind.listCells.isEmpty()) {
            QCOMPARE(s.list()->topLevelItemCount(), 1);
            QTreeWidgetItem* item = s.list()->topLevelItem(0);
            QStringList cells;
            for (int column = 0; column < s.list()->columnCount(); ++column)
                cells << item->text(column);
            QCOMPARE(cells, QStringList{u"1"_s} + kind.listCells);
            QCOMPARE(item->data(0, Qt::UserRole).toString(), kind.newId);
        }

        // Found, edited, saved.
        m_dialogs->clear();
        m_dialogs->answerInput(SearchPrompt, kind.newId);
        s.click("cmdFind");
        verifyFound(s, kind, kind.newId);
        s.click("cmdEdit");
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        QVERIFY(s.enabled("cmdTambah"));
        QVERIFY(s.enabled("cmdSimpan"));
        QVERIFY(!s.enabled("cmdTutup"));
        QVERIFY(!s.enabled(kind.keyBox));
        kind.typeEdit(s);
        s.click("cmdSimpan");
        QCOMPARE(kind.stored(kind.newId), kind.afterEdit);
        // The first box is the search input; mid(1) leaves the confirmation, if any.
        QCOMPARE(m_dialogs->texts().mid(1), confirmed(1));
        verifyIdle(s, kind);

        // Deleted: No keeps the row, Yes removes it.
        m_dialogs->clear();
        m_dialogs->answerInput(SearchPrompt, kind.newId);
        m_dialogs->answer(kind.deleteQuestion, Answer::No);
        s.click("cmdFind");
        s.click("cmdHapus");
        // The search input and the delete question. No keeps the row, and the screen still offers
        // "&Hapus".
        QCOMPARE(m_dialogs->shown.size(), 2);
        verifyLastBox(kind.deleteQuestion, Icon::Critical, Info, Buttons::YesNo);
        QCOMPARE(kind.stored(kind.newId), kind.afterEdit);
        QVERIFY(s.enabled("cmdHapus"));

        m_dialogs->clear();
        m_dialogs->answer(kind.deleteQuestion, Answer::Yes);
        s.click("cmdHapus");
        QCOMPARE(kind.stored(kind.newId), QString());
        // After mid(1) only the delete confirmation is left, if the screen shows one. The screen
        // returns to Idle and the list empties.
        QCOMPARE(m_dialogs->texts().mid(1), confirmed(2));
        verifyIdle(s, kind);
        if (!kind.listCells.isEmpty())
            QCOMPARE(s.list()->topLevelItemCount(), 0);
    }

    // A row that takes the new row's ID first makes the insert fail: the message, nothing
    // changed, no transaction left open, the screen back in Idle with the typed values gone.
    // The ID of a new row is taken when it is saved: the save is refused with the reason, and the
    // row that has the ID stays as it was, also when another copy of the program on the same
    // database stored it after this one proposed or checked the ID.
    void failedInsert_data()
    {
        // Rows: the screen and how the ID gets taken. "before Baru" wraps the office counter;
        // "meanwhile" inserts through this program's db layer; "by another copy" inserts through
        // SecondCopy.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("taken");
        // The counter wraps after 999 to 000, which exists already.
        QTest::newRow("FrmKantor after 999") << u"FrmKantor"_s << u"before Baru"_s;
        QTest::newRow("frmGolongan inserted meanwhile") << u"frmGolongan"_s << u"meanwhile"_s;
        QTest::newRow("FrmUser inserted meanwhile") << u"FrmUser"_s << u"meanwhile"_s;
        for (const QString& screen : AllScreens)
            QTest::newRow(qPrintable(screen + u" by another copy"_s)) << screen << u"by another copy"_s;
    }
    void failedInsert()
    {
        QFETCH(QString, screen);
        QFETCH(QString, taken);
        const Kind kind = kindOf(screen);
        const bool takenBeforeBaru = taken == u"before Baru"_s;
        // With KTR999 stored the counter wraps to KTR000, which is seeded as well, so the proposed
        // ID is taken from the start.
        const QString id = takenBeforeBaru ? u"KTR000"_s : kind.newId;
        if (takenBeforeBaru) {
            kind.insert(u"KTR999"_s);
            kind.insert(id);
        }
        // Takes the ID after the screen proposed or checked it. "meanwhile" uses this process's db
        // layer; otherwise a second copy inserts a row with only the key column.
        const auto takeMeanwhile = [&] {
            if (taken == u"meanwhile"_s) {
                kind.insert(id); // taken by another window meanwhile
                return;
            }
            SecondCopy other(m_data->databaseFile());
            // The SQL is built from table and quoted key column and bound to id; run returns the
            // rows changed, here 1.
            QCOMPARE(
                other.run(u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(kind.table, db::quoted(kind.keyColumn)), {id}), 1);
        };
        ScreenUnderTest s(kind.create());
        s.click("cmdTambah");
        // Proposed-ID screens: the ID is taken after the row is typed, just before save. Typed-key
        // screens: it is taken right after the key was accepted as free, before the rest is typed.
        if (!kind.prefix.isEmpty()) {
            QCOMPARE(s.text("txtKode"), id);
            kind.typeNew(s);
            if (!takenBeforeBaru)
                takeMeanwhile();
        } else {
            s.typeEnter(kind.keyBox, kind.typedKey);
            QVERIFY(!s.enabled("cmdEdit")); // free when typed
            takeMeanwhile();
            kind.typeRest(s);
        }
        // Snapshot of the row already holding the ID, to show that the failed save changed
        // nothing.
        const QString before = kind.stored(id);
        const auto rowsOfId = [&] {
            QSqlQuery count
                = db::exec(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(kind.table, db::quoted(kind.keyColumn)), {id});
            // Gives -1 when the count query returns no row.
            return count.next() ? count.value(0).toInt() : -1;
        };
        // Exactly one row holds the ID before the save, and still one after it.
        QCOMPARE(rowsOfId(), 1);
        QVERIFY(s.enabled("cmdSimpan"));
        s.click("cmdSimpan");

        QCOMPARE(m_dialogs->shown.size(), 1);
        verifyLastBox(
            kind.keyTakenLead + id + u" sudah dipakai oleh data lain; data tidak di simpan.."_s, Icon::Information);
        QCOMPARE(kind.stored(id), before);
        QCOMPARE(rowsOfId(), 1);
        // A failed insert must not leave a transaction open for the next statement.
        QVERIFY(noTransactionOpen());
        verifyIdle(s, kind);
    }

    // Rows: screen, the stored ID to edit, the amount box and the caption used in the refusal.
    void editWithoutAnAmountIsRefused_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("amountBox");
        QTest::addColumn<QString>("caption");
        QTest::newRow("frmGolongan") << u"frmGolongan"_s << u"B2"_s << u"txtGajiPokok"_s << u"Gaji Pokok"_s;
        QTest::newRow("frmTunjangan") << u"frmTunjangan"_s << u"JAB001"_s << u"txtTransport"_s << u"Transport"_s;
    }
    // Text that is no amount is refused at Enter and again at "&Simpan" with the box's message;
    // nothing is written and the edit stays open to be mended.
    void editWithoutAnAmountIsRefused()
    {
        QFETCH(QString, screen);
        QFETCH(QString, id);
        QFETCH(QString, amountBox);
        QFETCH(QString, caption);
        const Kind kind = kindOf(screen);
        ScreenUnderTest s(kind.create());
        // Inserted after the screen opened; the search reads it from the database.
        kind.insert(id);
        const QString before = kind.stored(id);
        m_dialogs->answerInput(SearchPrompt, id);
        s.click("cmdFind");
        s.click("cmdEdit");
        // On positions, Enter moves through name, department and allowance to reach the transport
        // box.
        if (screen == u"frmTunjangan"_s) {
            s.enter("txtJabatan");
            s.enter("cmbBagian");
            s.enter("txtTunjangan");
        }
        const QByteArray box = amountBox.toLatin1();
        // Worked for grades: Gaji Pokok "1 2" bukan angka.
        const QString refused = u"%1 \"1 2\" bukan angka."_s.arg(caption);
        s.typeEnter(box.constData(), u"1 2"_s);
        // The space stays in the box, so the value reaches the checks on Enter and on save.
        QCOMPARE(s.text(box.constData()), u"1 2"_s);
        verifyLastBox(refused, Icon::Information);
        QVERIFY(s.get(box.constData())->hasFocus());
        s.click("cmdSimpan");

        // Three boxes: the search input, the refusal at Enter and the refusal at save.
        QCOMPARE(m_dialogs->shown.size(), 3);
        verifyLastBox(refused, Icon::Information);
        QCOMPARE(kind.stored(id), before);
        QVERIFY(noTransactionOpen());
        QCOMPARE(s.text(box.constData()), u"1 2"_s);
        QVERIFY(s.enabled("cmdSimpan"));
    }

    // The boxes of the failure tables for a table gone from under the open screen, so that
    // every statement on it fails; the user screen also returns to Idle after a failed delete.
    void failureBoxes_data()
    {
        // Rows: screen, the table to rename, the step at which it goes (show, edit or delete), and
        // the expected last box with its icon and title.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<QString>("title");
        const QString app = DialogService::applicationTitle();
        const QString editFailed = u"Data tidak bisa di edit.., ada data yang salah.."_s;
        const QString deleteFailed = u"Data tidak dapat di hapus.., coba periksa kembali.."_s;
        // Edit failures show no icon, and the title depends on the screen.
        QTest::newRow("FrmKantor edit") << u"FrmKantor"_s << u"Kantor"_s << u"edit"_s << editFailed << Icon::None
                                        << app;
        QTest::newRow("FrmBagian edit") << u"FrmBagian"_s << u"Bagian"_s << u"edit"_s << editFailed << Icon::None
                                        << app;
        QTest::newRow("FrmUser edit") << u"FrmUser"_s << u"Login"_s << u"edit"_s << editFailed << Icon::None << Info;
        QTest::newRow("FrmKantor delete")
            << u"FrmKantor"_s << u"Kantor"_s << u"delete"_s << deleteFailed << Icon::Information << Info;
        QTest::newRow("frmGolongan delete")
            << u"frmGolongan"_s << u"Golongan"_s << u"delete"_s << deleteFailed << Icon::Information << Info;
        QTest::newRow("FrmUser delete") << u"FrmUser"_s << u"Login"_s << u"delete"_s << deleteFailed
                                        << Icon::Information << Info;
        QTest::newRow("FrmKantor show") << u"FrmKantor"_s << u"Kantor"_s << u"show"_s
                                        << u"Data Kantor tidak bisa di tampilkan.."_s << Icon::Critical << Info;
        QTest::newRow("FrmBagian show") << u"FrmBagian"_s << u"Bagian"_s << u"show"_s
                                        << u"Data bagian pegawai tidak bisa di tampilkan.."_s << Icon::Critical << Info;
        QTest::newRow("frmGolongan show")
            << u"frmGolongan"_s << u"Golongan"_s << u"show"_s << u"Data golongan pegawai tidak bisa di tampilkan.."_s
            << Icon::Critical << Info;
        QTest::newRow("frmTunjangan show")
            << u"frmTunjangan"_s << u"Jabatan"_s << u"show"_s << u"Data Jabatan pegawai tidak bisa di tampilkan.."_s
            << Icon::Critical << Info;
        QTest::newRow("FrmUser show") << u"FrmUser"_s << u"Login"_s << u"show"_s
                                      << u"Data user tidak bisa di tampilkan.."_s << Icon::Critical << app;
    }
    void failureBoxes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, table);
        QFETCH(QString, step);
        QFETCH(QString, text);
        QFETCH(Icon, icon);
        QFETCH(QString, title);
        const Kind kind = kindOf(screen);
        const QString id = sampleId(screen, kind);
        kind.insert(id);
        ScreenUnderTest s(kind.create());
        // The table goes out of the screen's reach: renamed, as views on the server hold on to it.
        const auto takeTableAway = [&table] { db::exec(u"ALTER TABLE %1 RENAME TO %1_weg"_s.arg(table)); };

        m_dialogs->answerInput(SearchPrompt, id);
        // For "show" the table goes before the search, so loading the found row fails.
        if (step == u"show"_s)
            takeTableAway();
        s.click("cmdFind");
        if (step == u"edit"_s) {
            s.click("cmdEdit");
            takeTableAway();
            s.click("cmdSimpan");
        } else if (step == u"delete"_s) {
            takeTableAway();
            // The delete question is answered Yes by its title, Info.
            m_dialogs->answer(Info, Answer::Yes);
            s.click("cmdHapus");
        }

        verifyLastBox(text, icon, title);
        // A delete adds its question: input, question, failure; the other steps show only the
        // input and the failure.
        QCOMPARE(m_dialogs->shown.size(), step == u"delete"_s ? 3 : 2);
        // After a failed delete the other screens keep the row shown to retry. The user screen
        // returns to Idle, as every screen does after a failed show or edit.
        if (step == u"delete"_s && screen != u"FrmUser"_s) {
            // As it was: the row shown, to be edited or deleted.
            QCOMPARE(s.text(kind.keyBox), id);
            QVERIFY(s.enabled("cmdEdit"));
            QVERIFY(s.enabled("cmdHapus"));
            QVERIFY(!s.enabled("cmdTutup"));
        } else {
            verifyIdle(s, kind);
        }
    }
};

// Registers the class with the test runner, with its moc output included after it.
PG_TEST(TestRecordScreens)
#include "tst_recordscreen.moc"
