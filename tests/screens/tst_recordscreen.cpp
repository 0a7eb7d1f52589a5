#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/PostingStep.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "db/TextRows.h"
#include "screens/EditingFrame.h"
#include "screens/RecordScreen.h"
#include "screens/ScreenRoutines.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

const QString Info = u"Informasi System"_s;
const QString SearchPrompt = u"Masukkan Kode yang akan di cari.."_s;

// A record screen made only for these tests, over the department table: a proposed ID, a name,
// and a period list that is not a field of the record. Its switches turn on the settings no real
// screen uses yet.
class TestScreen : public screens::RecordScreen
{
public:
    struct Options
    {
        bool copyWindow = false;
        bool deleteInTransaction = false;
        bool withList = true;
        bool refuseEmptyName = false;
        // No "&Baru" and the search button inside the frame, as on a screen whose work starts
        // from a list.
        bool startsElsewhere = false;
        // "&Tutup" usable while working.
        bool closesWhileWorking = false;
        QString deleteRefused;
        // The delete fails after it removed the row and wrote a line to the table Jejak, as a
        // step of several statements that breaks half-way.
        bool deleteBreaksHalfWay = false;
        // The list read as text rows into a model behind a QTreeView.
        bool modelList = false;
    };

    TestScreen()
        : TestScreen(Options())
    { }
    explicit TestScreen(Options options)
        : m_options(std::move(options))
    {
        setObjectName(u"TestScreen"_s);
        auto* layout = new QVBoxLayout(this);
        txtKode = new QLineEdit(this);
        txtKode->setObjectName(u"txtKode"_s);
        txtNama = new QLineEdit(this);
        txtNama->setObjectName(u"txtNama"_s);
        cmbPeriode = new QComboBox(this);
        cmbPeriode->setObjectName(u"cmbPeriode"_s);
        cmbPeriode->addItems({u"Januari"_s, u"Februari"_s});
        cmbPeriode->setCurrentIndex(1);
        for (QWidget* widget : std::initializer_list<QWidget*>{txtKode, txtNama, cmbPeriode})
            layout->addWidget(widget);
        auto* frame = new screens::EditingFrame(this);
        if (m_options.startsElsewhere) {
            frame->setHasNew(false);
            frame->setSearchButton(u"cmdFind"_s);
        } else {
            auto* find = new QPushButton(this);
            find->setObjectName(u"cmdFind"_s);
            layout->addWidget(find);
        }
        layout->addWidget(frame);
        if (m_options.withList) {
            QTreeView* list = m_options.modelList ? new QTreeView(this) : new QTreeWidget(this);
            list->setObjectName(u"ListView1"_s);
            layout->addWidget(list);
        }
        connect(txtNama, &QLineEdit::returnPressed, this, [this] { enableAndFocus(cmdSimpan()); });

        // The bare table: the department's own delete runs a transaction of its own, and these
        // tests are of the screen's.
        bindRows<db::Bagian>(
            db::accessOf(db::bagian::table()),
            [this] {
                return db::Bagian{txtKode->text(), txtNama->text()};
            },
            [this](const db::Bagian& row) {
                txtKode->setText(row.idBagian);
                txtNama->setText(row.bagian);
            },
            [](const db::Bagian& row) {
                return QStringList{row.idBagian, row.bagian};
            });

        if (m_options.modelList) {
            bindListRows([] { return db::readTextRows(u"SELECT IDBagian, Bagian FROM Bagian ORDER BY IDBagian"_s); });
        }

        Settings settings;
        settings.fields = {txtKode, txtNama};
        settings.openPanel2 = u"Uji"_s;
        settings.codePrefix = u"BAG"_s;
        settings.showFailed = {u"Data tidak bisa di tampilkan.."_s, Icon::Critical, Info};
        settings.copyWindowBeforeSave = m_options.copyWindow;
        settings.deleteInTransaction = m_options.deleteInTransaction;
        settings.addButton = !m_options.startsElsewhere;
        settings.closesWhileWorking = m_options.closesWhileWorking;
        settings.columns = {{u"ID"_s, 1000, Qt::AlignHCenter},
            {u"NAMA"_s, 3000, Qt::AlignLeft, [](const QString& text) -> QString { return u"<"_s + text + u">"_s; }}};
        setupRecordScreen(std::move(settings));
    }

    QLineEdit* txtKode = nullptr;
    QLineEdit* txtNama = nullptr;
    QComboBox* cmbPeriode = nullptr;

    // Work started from elsewhere than "&Baru" (a chosen key), as the payroll screens start it.
    void startFromKey(const QString& name)
    {
        txtNama->setText(name);
        enterMode(Mode::New);
    }

protected:
    void startNew() override
    {
        txtKode->setText(KodeAuto());
        PilihFokus(txtNama);
    }
    void startEdit() override { PilihFokus(txtNama); }
    QString deleteQuestion() const override { return u"Hapus "_s + txtNama->text() + u"?"_s; }
    std::optional<screens::Refusal> refusal() const override
    {
        if (m_options.refuseEmptyName && txtNama->text().isEmpty())
            return screens::Refusal{{u"Nama belum diisi.."_s, Icon::Information, Info}, txtNama};
        return std::nullopt;
    }
    std::optional<screens::Box> deleteRefusal() const override
    {
        if (m_options.deleteRefused.isEmpty())
            return std::nullopt;
        return screens::Box{m_options.deleteRefused, Icon::Information, Info};
    }
    void removeRow() override
    {
        screens::RecordScreen::removeRow();
        if (!m_options.deleteBreaksHalfWay)
            return;
        db::exec(u"INSERT INTO Jejak (x) VALUES (?)"_s, {1});
        throw db::DbError(u"gagal"_s);
    }

private:
    Options m_options;
};

// A posting's decision, as the loan and THR postings give theirs.
struct Decision
{
    std::optional<QString> refused; // the reason
    bool ok() const { return !refused; }
};

// A record screen whose writes go through a posting over the department table: a name the rules
// refuse, one refused in words the screen has none for (as a row that went), one refused only
// when the write reads the rows again (another clerk changed them), and a department in use that
// is not deleted. Every call of the posting is logged with its step.
class PostingScreen : public screens::RecordScreen
{
public:
    PostingScreen()
    {
        setObjectName(u"PostingScreen"_s);
        auto* layout = new QVBoxLayout(this);
        txtKode = new QLineEdit(this);
        txtKode->setObjectName(u"txtKode"_s);
        txtNama = new QLineEdit(this);
        txtNama->setObjectName(u"txtNama"_s);
        layout->addWidget(txtKode);
        layout->addWidget(txtNama);
        auto* find = new QPushButton(this);
        find->setObjectName(u"cmdFind"_s);
        layout->addWidget(find);
        layout->addWidget(new screens::EditingFrame(this));
        connect(txtNama, &QLineEdit::returnPressed, this, [this] { enableAndFocus(cmdSimpan()); });

        db::RowAccess<db::Bagian> access = db::accessOf(db::bagian::table());
        access.insert = {};
        access.update = {};
        access.remove = {};
        bindRows<db::Bagian>(access, {}, [this](const db::Bagian& row) {
            txtKode->setText(row.idBagian);
            txtNama->setText(row.bagian);
        });
        Posting<Decision> posting;
        posting.insert = [this](PostingStep step) {
            return post(u"insert"_s, step, [this] { db::bagian::table().insert(shown()); });
        };
        posting.update = [this](PostingStep step) {
            return post(u"update"_s, step, [this] { db::bagian::table().update(shown()); });
        };
        posting.remove = [this](PostingStep step) {
            return post(u"remove"_s, step, [this] { db::bagian::table().remove({txtKode->text()}); });
        };
        posting.refusal = [this](const Decision& decision) -> std::optional<screens::Refusal> {
            if (decision.refused == u"hilang"_s)
                return std::nullopt;
            return screens::Refusal{{u"Ditolak: "_s + *decision.refused, Icon::Warning, Info}, txtNama};
        };
        bindPosting(std::move(posting));

        Settings settings;
        settings.fields = {txtKode, txtNama};
        settings.codePrefix = u"BAG"_s;
        settings.saveFailed = {u"Gagal simpan.."_s, Icon::Critical, Info};
        settings.editFailed = {u"Gagal edit.."_s, Icon::Critical, Info};
        settings.deleteFailed = {u"Gagal hapus.."_s, Icon::Critical, Info};
        setupRecordScreen(std::move(settings));
    }

    QLineEdit* txtKode = nullptr;
    QLineEdit* txtNama = nullptr;
    QStringList log;

protected:
    void startNew() override
    {
        txtKode->setText(KodeAuto());
        PilihFokus(txtNama);
    }
    void startEdit() override { PilihFokus(txtNama); }
    QString deleteQuestion() const override { return u"Hapus "_s + txtNama->text() + u"?"_s; }

private:
    db::Bagian shown() const { return {txtKode->text(), txtNama->text()}; }

    Decision post(const QString& what, PostingStep step, const std::function<void()>& write)
    {
        const bool writes = step == PostingStep::Write;
        log << what + (writes ? u" write"_s : u" check"_s);
        const QString nama = txtNama->text();
        Decision decision;
        if (nama == u"TERLARANG"_s || (what == u"remove"_s && nama == u"DIPAKAI"_s))
            decision.refused = u"aturan"_s;
        else if (nama == u"HILANG"_s)
            decision.refused = u"hilang"_s;
        else if (nama == u"BERUBAH"_s && writes)
            decision.refused = u"berubah"_s;
        if (writes && decision.ok())
            write();
        return decision;
    }
};

void verifyIdle(const ScreenUnderTest& s)
{
    QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
    QVERIFY(s.enabled("cmdTambah"));
    QVERIFY(!s.enabled("cmdSimpan"));
    QVERIFY(!s.enabled("cmdEdit"));
    QVERIFY(!s.enabled("cmdHapus"));
    QVERIFY(s.enabled("cmdTutup"));
    QVERIFY(!s.enabled("txtKode"));
    QVERIFY(!s.enabled("txtNama"));
    QCOMPARE(s.text("txtKode"), QString());
    QCOMPARE(s.text("txtNama"), QString());
}

QStringList listed(const ScreenUnderTest& s)
{
    QStringList rows;
    for (int i = 0; i < s.list()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = s.list()->topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    return rows;
}

} // namespace

// The record-screen pattern once, on a screen of its own: the state table, the search loop, the
// delete, and the settings and hooks that the real screens may or may not use.
class TestRecordScreenBase : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void stateTableThroughAWholeRecordLife()
    {
        auto* screen = new TestScreen;
        ScreenUnderTest s(screen);
        verifyIdle(s);
        QVERIFY(listed(s).isEmpty());

        // New: the ID proposed and locked, the name typed, then "&Simpan".
        s.click("cmdTambah");
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        QVERIFY(!s.enabled("cmdTutup"));
        QCOMPARE(s.text("txtKode"), u"BAG001"_s);
        QVERIFY(!s.enabled("txtKode"));
        s.typeEnter("txtNama", u"GUDANG"_s);
        QVERIFY(s.enabled("cmdSimpan"));
        s.click("cmdSimpan");
        verifyIdle(s);
        QCOMPARE(listed(s), QStringList{u"1|BAG001|GUDANG"_s});

        // Found: read only, "&Edit" and "&Hapus".
        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        s.click("cmdFind");
        QCOMPARE(m_dialogs->last().maxLength, 6);
        QCOMPARE(s.text("txtNama"), u"GUDANG"_s);
        QVERIFY(!s.enabled("txtNama"));
        QVERIFY(s.enabled("cmdEdit"));
        QVERIFY(s.enabled("cmdHapus"));
        QVERIFY(!s.enabled("cmdTambah"));
        QVERIFY(!s.enabled("cmdTutup"));

        // Editing: "&Batal" leaves the row as it was.
        s.click("cmdEdit");
        QCOMPARE(screen->mode(), screens::RecordScreen::Mode::Editing);
        QVERIFY(!screen->isModified());
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        s.type("txtNama", u"X"_s);
        QVERIFY(screen->isModified());
        s.click("cmdTambah");
        verifyIdle(s);
        QCOMPARE(screen->mode(), screens::RecordScreen::Mode::Idle);
        QVERIFY(!screen->isModified());
        QCOMPARE(db::bagian::find(u"BAG001"_s)->bagian, u"GUDANG"_s);

        // Editing saved.
        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        s.click("cmdFind");
        s.click("cmdEdit");
        QTest::keyClick(s.get("txtNama"), Qt::Key_A, Qt::ControlModifier);
        s.typeEnter("txtNama", u"ARSIP"_s);
        s.click("cmdSimpan");
        verifyIdle(s);
        QCOMPARE(listed(s), QStringList{u"1|BAG001|ARSIP"_s});

        // Deleted after Yes.
        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        m_dialogs->answer(u"Hapus ARSIP?"_s, Answer::Yes);
        s.click("cmdFind");
        s.click("cmdHapus");
        verifyIdle(s);
        QVERIFY(!db::bagian::find(u"BAG001"_s));
        QVERIFY(listed(s).isEmpty());
    }

    void bersihAndNotAktifTouchOnlyTheRecordsFields()
    {
        auto* screen = new TestScreen;
        ScreenUnderTest s(screen);
        s.click("cmdTambah");
        s.type("txtNama", u"GUDANG"_s);
        s.click("cmdTambah");
        QCOMPARE(s.text("txtNama"), QString());
        QVERIFY(screen->cmbPeriode->isEnabled());
        QCOMPARE(screen->cmbPeriode->currentText(), u"Februari"_s);
    }

    void disabledFieldsStayReadable()
    {
        auto* screen = new TestScreen;
        ScreenUnderTest s(screen);
        QVERIFY(!screen->txtKode->isEnabled());
        const QPalette palette = screen->txtKode->palette();
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), palette.color(QPalette::Active, QPalette::Text));
    }

    void refusalKeepsTheWorkInProgress()
    {
        TestScreen::Options options;
        options.refuseEmptyName = true;
        auto* screen = new TestScreen(options);
        ScreenUnderTest s(screen);
        s.click("cmdTambah");
        s.typeEnter("txtNama", u"GUDANG"_s);
        screen->txtNama->clear();
        s.click("cmdSimpan");
        QCOMPARE(m_dialogs->last().text, u"Nama belum diisi.."_s);
        QCOMPARE(s.text("txtKode"), u"BAG001"_s);
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        QVERIFY(screen->txtNama->hasFocus());
        QVERIFY(!db::bagian::find(u"BAG001"_s));
    }

    // The posting binding: the save asks the posting's check first, then writes in the screen's
    // transaction; a refusal in the screen's words keeps the work and names the field, one the
    // screen leaves unworded shows the save's failure box, and one the write alone finds shows
    // its words in place of the failure box. Nothing refused is written.
    void postingChecksThenWrites_data()
    {
        QTest::addColumn<QString>("nama");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("box"); // empty: saved without a box
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("workKept");
        QTest::newRow("allowed") << u"GUDANG"_s << QStringList{u"insert check"_s, u"insert write"_s} << QString()
                                 << true << false;
        QTest::newRow("refused by the check")
            << u"TERLARANG"_s << QStringList{u"insert check"_s} << u"Ditolak: aturan"_s << false << true;
        QTest::newRow("refused unworded") << u"HILANG"_s << QStringList{u"insert check"_s, u"insert write"_s}
                                          << u"Gagal simpan.."_s << false << false;
        QTest::newRow("refused by the write") << u"BERUBAH"_s << QStringList{u"insert check"_s, u"insert write"_s}
                                              << u"Ditolak: berubah"_s << false << false;
    }
    void postingChecksThenWrites()
    {
        QFETCH(QString, nama);
        QFETCH(QStringList, calls);
        QFETCH(QString, box);
        QFETCH(bool, written);
        QFETCH(bool, workKept);
        auto* screen = new PostingScreen;
        ScreenUnderTest s(screen);
        s.click("cmdTambah");
        s.typeEnter("txtNama", nama);
        screen->log.clear();
        s.click("cmdSimpan");
        QCOMPARE(screen->log, calls);
        if (box.isEmpty())
            QVERIFY(m_dialogs->shown.isEmpty());
        else
            QCOMPARE(m_dialogs->last().text, box);
        QCOMPARE(db::bagian::find(u"BAG001"_s).has_value(), written);
        QCOMPARE(s.text("cmdTambah"), workKept ? u"&Batal"_s : u"&Baru"_s);
        if (workKept) {
            QVERIFY(screen->txtNama->hasFocus());
            s.click("cmdTambah");
        }
    }

    // The delete through the posting: refused by its check before the question is asked, or
    // asked, then written.
    void postingDeleteChecksBeforeTheQuestion()
    {
        db::bagian::insert({u"BAG001"_s, u"DIPAKAI"_s});
        db::bagian::insert({u"BAG002"_s, u"GUDANG"_s});
        auto* screen = new PostingScreen;
        ScreenUnderTest s(screen);
        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        s.click("cmdFind");
        screen->log.clear();
        s.click("cmdHapus");
        QCOMPARE(screen->log, QStringList{u"remove check"_s});
        QCOMPARE(m_dialogs->last().text, u"Ditolak: aturan"_s);
        QVERIFY(db::bagian::find(u"BAG001"_s));

        s.click("cmdEdit");
        s.click("cmdTambah"); // "&Batal"
        m_dialogs->answerInput(SearchPrompt, u"BAG002"_s);
        s.click("cmdFind");
        screen->log.clear();
        m_dialogs->answer(u"Hapus GUDANG?"_s, Answer::Yes);
        s.click("cmdHapus");
        QCOMPARE(screen->log, (QStringList{u"remove check"_s, u"remove write"_s}));
        QVERIFY(!db::bagian::find(u"BAG002"_s));
    }

    void deleteRefusalAsksNothingAndDeletesNothing()
    {
        TestScreen::Options options;
        options.deleteRefused = u"Tidak boleh.."_s;
        db::bagian::insert({u"BAG001"_s, u"GUDANG"_s});
        ScreenUnderTest s(new TestScreen(options));
        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        s.click("cmdFind");
        s.click("cmdHapus");
        QCOMPARE(m_dialogs->last().text, u"Tidak boleh.."_s);
        QVERIFY(db::bagian::find(u"BAG001"_s));
        QVERIFY(s.enabled("cmdHapus"));
    }

    void saveWaitsForTheCopyWindow()
    {
        TestScreen::Options options;
        options.copyWindow = true;
        ScreenUnderTest s(new TestScreen(options));
        s.click("cmdTambah");
        s.typeEnter("txtNama", u"GUDANG"_s);
        bool storedWhileShown = true;
        bool copyShown = false;
        QTimer::singleShot(0, [&] {
            if (auto* copy = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                copyShown = copy->objectName() == u"frmCopy"_s;
                storedWhileShown = db::bagian::find(u"BAG001"_s).has_value();
            }
        });
        s.click("cmdSimpan");
        QVERIFY(copyShown);
        QVERIFY(!storedWhileShown);
        QVERIFY(db::bagian::find(u"BAG001"_s));
    }

    void deleteInATransactionIsUndoneWhole_data()
    {
        QTest::addColumn<bool>("transaction");
        QTest::newRow("in a transaction") << true;
        QTest::newRow("without") << false;
    }
    void deleteInATransactionIsUndoneWhole()
    {
        QFETCH(bool, transaction);
        TestScreen::Options options;
        options.deleteInTransaction = transaction;
        options.deleteBreaksHalfWay = true;
        db::bagian::insert({u"BAG001"_s, u"GUDANG"_s});
        db::exec(u"CREATE TABLE Jejak (x INTEGER)"_s);
        ScreenUnderTest s(new TestScreen(options));
        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        m_dialogs->answer(u"Hapus GUDANG?"_s, Answer::Yes);
        s.click("cmdFind");
        s.click("cmdHapus");
        QCOMPARE(m_dialogs->last().text, u"Data tidak dapat di hapus.., coba periksa kembali.."_s);
        // Without the transaction the statements that ran before the failure stay done.
        QCOMPARE(db::bagian::find(u"BAG001"_s).has_value(), transaction);
        QSqlQuery trail = db::exec(u"SELECT COUNT(*) FROM Jejak"_s);
        QVERIFY(trail.next());
        QCOMPARE(trail.value(0).toInt(), transaction ? 0 : 1);
    }

    // Typed work not saved asks before the window closes: Ya saves and closes once stored, Tidak
    // drops it, Batal keeps the window and the work. A row whose fields hold what they held when
    // the work began closes without a question.
    void closingAsksAboutUnsavedWork_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("typed"); // the name the box holds when the window closes
        QTest::addColumn<bool>("asked");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("stored"); // BAG001's name afterwards, empty when none
        QTest::newRow("new, nothing typed") << false << QString() << false << Answer::No << true << QString();
        QTest::newRow("new, Ya") << false << u"GUDANG"_s << true << Answer::Yes << true << u"GUDANG"_s;
        QTest::newRow("new, Tidak") << false << u"GUDANG"_s << true << Answer::No << true << QString();
        QTest::newRow("new, Batal") << false << u"GUDANG"_s << true << Answer::Cancel << false << QString();
        QTest::newRow("edit, unchanged") << true << u"ARSIP"_s << false << Answer::No << true << u"ARSIP"_s;
        QTest::newRow("edit, Ya") << true << u"GUDANG"_s << true << Answer::Yes << true << u"GUDANG"_s;
        QTest::newRow("edit, Tidak") << true << u"GUDANG"_s << true << Answer::No << true << u"ARSIP"_s;
        QTest::newRow("edit, Batal") << true << u"GUDANG"_s << true << Answer::Cancel << false << u"ARSIP"_s;
        // The screen refuses an empty name: the refusal is shown and the work stays to be mended.
        QTest::newRow("edit, Ya refused") << true << QString() << true << Answer::Yes << false << u"ARSIP"_s;
    }
    void closingAsksAboutUnsavedWork()
    {
        QFETCH(bool, editing);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(Answer, answer);
        QFETCH(bool, closes);
        QFETCH(QString, stored);
        TestScreen::Options options;
        options.refuseEmptyName = true;
        auto* screen = new TestScreen(options);
        ScreenUnderTest s(screen);
        if (editing) {
            db::bagian::insert({u"BAG001"_s, u"ARSIP"_s});
            m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
            s.click("cmdFind");
            s.click("cmdEdit");
            QCOMPARE(screen->mode(), screens::RecordScreen::Mode::Editing);
        } else {
            s.click("cmdTambah");
            QCOMPARE(screen->mode(), screens::RecordScreen::Mode::New);
        }
        // Typed halfway: no Enter, "&Simpan" not reached.
        screen->txtNama->selectAll();
        QTest::keyClick(screen->txtNama, Qt::Key_Delete);
        s.type("txtNama", typed);
        QCOMPARE(screen->isModified(), asked);
        if (asked)
            m_dialogs->answer(screens::RecordScreen::UnsavedQuestion, answer);
        const int before = int(m_dialogs->shown.size());

        QCOMPARE(screen->close(), closes);
        QCOMPARE(s.isOpen(), !closes);
        if (asked) {
            const ShownBox question = m_dialogs->shown.at(before);
            QCOMPARE(question.icon, Icon::Information);
            QCOMPARE(question.buttons, Buttons::YesNoCancel);
            QCOMPARE(question.title, u"Confirm.."_s);
        } else {
            QCOMPARE(int(m_dialogs->shown.size()), before);
        }
        const std::optional<db::Bagian> row = db::bagian::find(u"BAG001"_s);
        QCOMPARE(row ? row->bagian : QString(), stored);
        if (!closes) {
            // The work is still there, and asked about again.
            QCOMPARE(screen->txtNama->text(), typed);
            QVERIFY(screen->isModified());
            if (answer == Answer::Yes)
                QCOMPARE(m_dialogs->last().text, u"Nama belum diisi.."_s);
        }
    }

    // The state table, once for each kind of frame: which buttons are on and what "&Baru" and
    // "&Tutup" read in each mode. "-" for a caption: the frame has no such button.
    void stateTable_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<screens::RecordScreen::Mode>("mode");
        QTest::addColumn<QString>("tambah");
        QTest::addColumn<QString>("on"); // the buttons enabled, in frame order
        QTest::addColumn<QString>("tutup");
        using Mode = screens::RecordScreen::Mode;
        struct Row
        {
            const char* frame;
            Mode mode;
            const char* tambah;
            const char* on;
            const char* tutup;
        };
        const Row rows[] = {
            {"with Baru", Mode::Idle, "&Baru", "cmdTambah cmdTutup cmdFind", "&Tutup"},
            {"with Baru", Mode::New, "&Batal", "cmdTambah cmdFind", "&Tutup"},
            {"with Baru", Mode::Found, "&Baru", "cmdEdit cmdHapus cmdFind", "&Tutup"},
            {"with Baru", Mode::Editing, "&Batal", "cmdTambah cmdSimpan cmdFind", "&Tutup"},
            // The close button closes while working, asking about the work.
            {"Tutup while working", Mode::New, "&Batal", "cmdTambah cmdTutup cmdFind", "&Tutup"},
            {"Tutup while working", Mode::Editing, "&Batal", "cmdTambah cmdSimpan cmdTutup cmdFind", "&Tutup"},
            // Work starts from a key; "&Tutup" cancels it, the search waits, and the edit's
            // "&Simpan" waits for the last field.
            {"starts elsewhere", Mode::Idle, "-", "cmdTutup cmdFind", "&Tutup"},
            {"starts elsewhere", Mode::New, "-", "cmdTutup", "&Batal"},
            {"starts elsewhere", Mode::Found, "-", "cmdEdit cmdHapus cmdTutup", "&Batal"},
            {"starts elsewhere", Mode::Editing, "-", "cmdTutup", "&Batal"},
        };
        for (const Row& row : rows) {
            QTest::addRow("%s, %s", row.frame, QMetaEnum::fromType<Mode>().valueToKey(int(row.mode)))
                << QString::fromLatin1(row.frame) << row.mode << QString::fromUtf8(row.tambah)
                << QString::fromLatin1(row.on) << QString::fromUtf8(row.tutup);
        }
    }
    void stateTable()
    {
        using Mode = screens::RecordScreen::Mode;
        QFETCH(QString, frame);
        QFETCH(Mode, mode);
        QFETCH(QString, tambah);
        QFETCH(QString, on);
        QFETCH(QString, tutup);
        db::bagian::insert({u"BAG001"_s, u"GUDANG"_s});
        TestScreen::Options options;
        options.startsElsewhere = frame == u"starts elsewhere"_s;
        options.closesWhileWorking = frame == u"Tutup while working"_s;
        auto* screen = new TestScreen(options);
        ScreenUnderTest s(screen);
        const bool found = mode == Mode::Found || mode == Mode::Editing;
        if (found) {
            m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
            s.click("cmdFind");
        }
        if (mode == Mode::Editing)
            s.click("cmdEdit");
        if (mode == Mode::New) {
            if (options.startsElsewhere)
                screen->startFromKey(u"ARSIP"_s);
            else
                s.click("cmdTambah");
        }
        QCOMPARE(screen->mode(), mode);

        QStringList enabled;
        for (const char* name : {"cmdTambah", "cmdSimpan", "cmdEdit", "cmdHapus", "cmdTutup", "cmdFind"}) {
            const auto* button = s.widget()->findChild<QPushButton*>(QLatin1String(name));
            if (button && button->isEnabled())
                enabled << QLatin1String(name);
        }
        QCOMPARE(enabled.join(u' '), on);
        const auto* add = s.widget()->findChild<QPushButton*>(u"cmdTambah"_s);
        QCOMPARE(add ? add->text() : u"-"_s, tambah);
        QCOMPARE(s.text("cmdTutup"), tutup);
        // Nothing to type in while idle or showing a stored row.
        if (mode == Mode::Idle || mode == Mode::Found)
            QVERIFY(!s.enabled("txtNama"));

        // "&Batal", in whichever button it shows, ends the work without writing.
        if (mode != Mode::Idle && (add && add->text() == u"&Batal"_s))
            s.click("cmdTambah");
        else if (mode != Mode::Idle && tutup == u"&Batal"_s)
            s.click("cmdTutup");
        else
            return;
        QCOMPARE(screen->mode(), Mode::Idle);
        QCOMPARE(s.text("txtNama"), QString());
        QCOMPARE(db::bagian::find(u"BAG001"_s)->bagian, u"GUDANG"_s);
    }

    // A frame without "&Baru" and with the search button first: the screen finds, shows and
    // deletes rows as any other.
    void frameWithoutNewButtonAndWithSearch()
    {
        db::bagian::insert({u"BAG001"_s, u"GUDANG"_s});
        TestScreen::Options options;
        options.startsElsewhere = true;
        ScreenUnderTest s(new TestScreen(options));
        QVERIFY(!s.widget()->findChild<QPushButton*>(u"cmdTambah"_s));
        auto* frame = s.widget()->findChild<screens::EditingFrame*>();
        QCOMPARE(frame->searchButton(), u"cmdFind"_s);
        QCOMPARE(frame->layout()->itemAt(0)->widget(), s.button("cmdFind"));
        QVERIFY(!s.button("cmdFind")->icon().isNull());

        m_dialogs->answerInput(SearchPrompt, u"BAG001"_s);
        s.click("cmdFind");
        QCOMPARE(s.text("txtNama"), u"GUDANG"_s);
        QVERIFY(s.button("cmdEdit")->hasFocus());
        m_dialogs->answer(u"Hapus GUDANG?"_s, Answer::Yes);
        s.click("cmdHapus");
        QVERIFY(!db::bagian::find(u"BAG001"_s));
        QCOMPARE(s.text("txtNama"), QString());
    }

    void missingDatabaseSaysSoWhenAddingARow()
    {
        ScreenUnderTest s(new TestScreen);
        db::closeConnection();
        // The database goes: the file is moved away, or the server is asked for one it lacks.
        const db::ConnectionSettings chosen = db::chosenDatabase();
        if (chosen.isServer()) {
            db::ConnectionSettings gone = chosen;
            gone.database += u"_weg"_s;
            db::chooseDatabase(gone);
        } else {
            QVERIFY(QFile::rename(AppPaths::databaseFile(), AppPaths::databaseFile() + u".weg"_s));
        }
        s.click("cmdTambah");
        QCOMPARE(m_dialogs->last().text, u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database.."_s);
        QCOMPARE(m_dialogs->last().title, u"Connection Database Error.."_s);
        verifyIdle(s);
        if (chosen.isServer())
            db::chooseDatabase(chosen);
        else
            QVERIFY(QFile::rename(AppPaths::databaseFile() + u".weg"_s, AppPaths::databaseFile()));
    }

    // A list read as text rows: the same running number, cells through their column's format, the
    // key as the row's tag, and the rows again after every save and delete.
    void modelListShowsAndRefillsTheRows()
    {
        db::bagian::insert({u"BAG002"_s, u"GUDANG\nBELAKANG"_s});
        TestScreen::Options options;
        options.modelList = true;
        ScreenUnderTest s(new TestScreen(options));
        auto* view = s.get<QTreeView>("ListView1");
        QVERIFY(!qobject_cast<QTreeWidget*>(view));
        const QAbstractItemModel* model = view->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"No"_s);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"NAMA"_s);
        QCOMPARE(s.listRows(), 1);
        QCOMPARE(s.listCell(0, 0), u"1"_s);
        QCOMPARE(s.listCell(0, 2), u"<GUDANG BELAKANG>"_s);
        QCOMPARE(model->index(0, 2).data(Qt::UserRole).toString(), u"BAG002"_s);
        QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        QVERIFY(view->columnWidth(2) >= twips(3000));

        s.click("cmdTambah");
        QCOMPARE(s.text("txtKode"), u"BAG003"_s);
        s.typeEnter("txtNama", u"KASIR"_s);
        s.click("cmdSimpan");
        QCOMPARE(s.listRows(), 2);
        QCOMPARE(s.listCell(1, 0), u"2"_s);
        QCOMPARE(s.listCell(1, 1), u"BAG003"_s);

        m_dialogs->answerInput(SearchPrompt, u"BAG002"_s);
        s.click("cmdFind");
        m_dialogs->answer(u"Hapus GUDANG\nBELAKANG?"_s, Answer::Yes);
        s.click("cmdHapus");
        QCOMPARE(s.listRows(), 1);
        QCOMPARE(s.listCell(0, 1), u"BAG003"_s);
    }

    void missingControlIsReportedNotDereferenced()
    {
        screens::RecordScreen::setStrictChecks(false);
        TestScreen::Options options;
        options.withList = false;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"has no control ListView1"_s));
        ScreenUnderTest s(new TestScreen(options));
        screens::RecordScreen::setStrictChecks(true);
        s.click("cmdTambah");
        s.typeEnter("txtNama", u"GUDANG"_s);
        s.click("cmdSimpan");
        QVERIFY(db::bagian::find(u"BAG001"_s));
    }
};

PG_TEST(TestRecordScreenBase)
#include "tst_recordscreen.moc"
