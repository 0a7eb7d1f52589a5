/*
 * Exercises the shared screen routines: giving a locked box the focus, centring a screen in an MDI
 * area or on the screen, closing every window, nesting the wait cursor, showing an uncaught
 * database failure, and checking amounts turned into words. Each test starts with a fresh, empty
 * data directory from init, which cleanup removes again. ClosingProbe widgets record what each
 * close looked like, so TutupSemua can be judged by counts instead of by visibility alone. Dialogs
 * are captured by ScriptedDialogs, so the tests compare the text, title, icon and buttons of what
 * would have been shown.
 */
#include "ScriptedDialogs.h"
#include "TempDataDir.h"
#include "TestRegistry.h"
#include "db/DbError.h"
#include "screens/ScreenRoutines.h"

#include <QRegularExpression>
#include <QTimer>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

// Records how its close went; a refusing one stays open.
class ClosingProbe : public QWidget
{
public:
    explicit ClosingProbe(bool refuse = false)
        : m_refuse(refuse)
    { }

    // Number of close events this widget has received; TutupSemua is expected to send exactly one
    // to each visible window.
    int closes = 0;
    // Value of isClosingAll() at the last close, showing whether the close came from TutupSemua.
    bool closingAllSeen = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        // Sampled inside the event, because isClosingAll() is false again once TutupSemua returns.
        closingAllSeen = isClosingAll();
        if (m_refuse)
            event->ignore();
        else
            event->accept();
    }

private:
    // When true every close is ignored, so the widget and the sub-window holding it stay visible.
    bool m_refuse;
};

// Reads the selection from whichever of the four box kinds lockedBox can create; any other widget
// gives an empty string.
QString selectedText(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->textCursor().selectedText();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->textCursor().selectedText();
    // Goes through lineEdit(), which exists only because lockedBox makes the combo editable.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit()->selectedText();
    return {};
}

// Same dispatch as selectedText; a widget of another kind counts as not read-only.
bool isReadOnly(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit()->isReadOnly();
    return false;
}

// A disabled, read-only box holding "ABC DEF" with the caret at its end.
QWidget* lockedBox(const QString& kind, QWidget* parent)
{
    const QString text = QStringLiteral("ABC DEF");
    QWidget* box = nullptr;
    if (kind == QLatin1String("line edit")) {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(true);
        box = edit;
    } else if (kind == QLatin1String("plain text")) {
        auto* plain = new QPlainTextEdit(text, parent);
        plain->moveCursor(QTextCursor::End);
        plain->setReadOnly(true);
        box = plain;
    } else if (kind == QLatin1String("text edit")) {
        auto* rich = new QTextEdit(parent);
        rich->setPlainText(text);
        rich->moveCursor(QTextCursor::End);
        rich->setReadOnly(true);
        box = rich;
    } else {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setEditText(text);
        combo->lineEdit()->setReadOnly(true);
        box = combo;
    }
    // Disabled last, so PilihFokus has to undo both the read-only flag and the disabled state.
    box->setEnabled(false);
    return box;
}

} // namespace

class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    // A new empty data directory per test function, so no test sees another's writes.
    void init() { m_data = std::make_unique<test::TempDataDir>(test::TempDataDir::Empty); }
    void cleanup() { m_data.reset(); }

    void pilihFokus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << "line edit";
        QTest::newRow("plain text") << "plain text";
        QTest::newRow("text edit") << "text edit";
        QTest::newRow("editable list") << "list";
    }

    void pilihFokus()
    {
        QFETCH(QString, kind);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // A second, focusable widget, so the focus starts somewhere other than the box under test.
        layout->addWidget(new QLineEdit(&window));
        QWidget* box = lockedBox(kind, &window);
        layout->addWidget(box);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        PilihFokus(box);
        QVERIFY(box->isEnabled());
        QVERIFY(!isReadOnly(box));
        QCOMPARE(selectedText(box), QStringLiteral("ABC DEF"));
        // Waits through the event loop, because focus reaches the box only after the window system
        // processes the request.
        QTRY_VERIFY(box->hasFocus());

        // In a window not shown the focus cannot be given; the rest is still done.
        QWidget hidden;
        QWidget* other = lockedBox(kind, &hidden);
        PilihFokus(other);
        QVERIFY(other->isEnabled());
        QVERIFY(!isReadOnly(other));
        QCOMPARE(selectedText(other), QStringLiteral("ABC DEF"));
    }

    void tengahFormInAnMdiArea_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smaller") << QSize(300, 200);
        // A frame wider and taller than the area gives a negative centring offset on both axes.
        QTest::newRow("larger than the area") << QSize(1000, 900);
    }

    void tengahFormInAnMdiArea()
    {
        QFETCH(QSize, size);
        QMdiArea area;
        area.resize(800, 600);
        auto* screen = new QWidget;
        QMdiSubWindow* frame = area.addSubWindow(screen);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        frame->resize(size);

        TengahForm(screen);
        const QSize client = area.viewport()->size();
        // Upward shift applied after centring, scaled by the screen's logical DPI; at 96 dpi it is
        // qRound(500 * 96 / 1440) = qRound(33.3) = 33 pixels.
        const int lift = qRound(500 * QGuiApplication::primaryScreen()->logicalDotsPerInch() / 1440.0);
        // Integer centring minus the shift; e.g. a viewport 798 wide and a 300-wide frame give x =
        // 249.
        const QPoint expected((client.width() - size.width()) / 2, (client.height() - size.height()) / 2 - lift);
        QCOMPARE(frame->pos(), expected);
        // For the oversized frame, checks that centring does not clamp the frame inside the
        // viewport.
        if (size.width() > client.width())
            QVERIFY(frame->x() < 0 && frame->y() < 0);
    }

    // Screens centre themselves while they load, before they are put in their frame.
    void tengahFormWhileLoadingCentresTheFrameWhenShown()
    {
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* screen = new QWidget;
        screen->resize(300, 200);
        // Called before the screen has a frame, so the centring must be deferred until the frame
        // is shown.
        TengahForm(screen);
        QMdiSubWindow* frame = area.addSubWindow(screen);
        frame->resize(400, 250);
        frame->show();

        const QSize client = area.viewport()->size();
        const int lift = qRound(500 * QGuiApplication::primaryScreen()->logicalDotsPerInch() / 1440.0);
        // Expected from the frame's 400x250 size set after the call, not from the screen's own
        // 300x200.
        QCOMPARE(frame->pos(), QPoint((client.width() - 400) / 2, (client.height() - 250) / 2 - lift));
    }

    void tengahFormWithoutMainWindowCentresOnTheScreen()
    {
        QWidget window;
        window.resize(300, 200);
        TengahForm(&window);
        // With no MDI area the window is centred in the primary screen's available geometry,
        // offset by its origin, and without the upward shift.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(
            window.pos(), QPoint(screen.x() + (screen.width() - 300) / 2, screen.y() + (screen.height() - 200) / 2));
    }

    void tutupSemuaClosesEveryWindow()
    {
        auto first = std::make_unique<ClosingProbe>();
        auto second = std::make_unique<ClosingProbe>();
        // Never shown, so TutupSemua must leave it untouched (checked below as zero closes).
        auto hidden = std::make_unique<ClosingProbe>();
        auto frame = std::make_unique<QWidget>();
        // Owned by the MDI area inside frame, so it is closed through its sub-window, not as a
        // top-level window.
        auto* screen = new ClosingProbe;
        (new QMdiArea(frame.get()))->addSubWindow(screen);
        // A screen that refuses keeps the frame it lives in open.
        auto stubbornFrame = std::make_unique<QWidget>();
        auto* stubborn = new ClosingProbe(true);
        QMdiSubWindow* stubbornSub = (new QMdiArea(stubbornFrame.get()))->addSubWindow(stubborn);
        for (QWidget* window :
            {static_cast<QWidget*>(first.get()), static_cast<QWidget*>(second.get()), frame.get(), stubbornFrame.get()})
            window->show();

        QVERIFY(!isClosingAll());
        TutupSemua();
        // The closing-all state is set only for the duration of TutupSemua.
        QVERIFY(!isClosingAll());

        for (ClosingProbe* probe : {first.get(), second.get(), screen}) {
            QCOMPARE(probe->closes, 1);
            QVERIFY(probe->closingAllSeen);
            QVERIFY(!probe->isVisible());
        }
        QVERIFY(!frame->isVisible());
        QCOMPARE(hidden->closes, 0);
        // The refusing screen was still asked once, even though it stayed open.
        QCOMPARE(stubborn->closes, 1);
        QVERIFY(stubbornSub->isVisible());
        QVERIFY(stubbornFrame->isVisible());
    }

    void hourglassNestsAndSurvivesAThrow()
    {
        QVERIFY(!QApplication::overrideCursor());
        {
            Hourglass outer;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            try {
                // Thrown out of its scope, so the inner cursor is undone by stack unwinding.
                Hourglass inner;
                throw std::runtime_error("gagal");
            } catch (const std::runtime_error&) { }
            // After the inner one unwinds, the outer wait cursor is still in force, so each
            // Hourglass undoes only its own override.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // A database failure thrown out of a slot reaches the application object, which says so
    // instead of letting it end the program.
    void uncaughtDatabaseFailureIsShown()
    {
        test::ScriptedDialogs dialogs;
        // The failure is also logged as critical; ignoring the expected message stops the test
        // from failing on it.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"no screen handled: gone"_s));
        // Thrown from a timer slot, so it escapes to the event loop instead of to this test.
        QTimer::singleShot(0, [] { throw db::DbError(u"gone"_s); });
        // Retried while the event loop runs the timer and the dialog is recorded.
        QTRY_COMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.last().text, u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database.."_s);
        QCOMPARE(dialogs.last().title, u"Connection Database Error.."_s);
    }

    void terbilangOnAScreenSaysWhyItRefuses()
    {
        test::ScriptedDialogs dialogs;
        QWidget screen;
        // A valid amount gives its words followed by the unit, with no dialog.
        QCOMPARE(terbilang(&screen, u"2500000"_s, u"rupiah"_s), u"dua juta lima ratus ribu rupiah"_s);
        QVERIFY(dialogs.shown.isEmpty());

        // A sign and a separator make the input not all digits: an empty string is returned, and
        // because a screen is given, one critical dialog explains why.
        QCOMPARE(terbilang(&screen, u"-1.500"_s, u"rupiah"_s), QString());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.last().text, u"Harus karakter angka!"_s);
        QCOMPARE(dialogs.last().icon, Icon::Critical);
        QCOMPARE(dialogs.last().buttons, Buttons::Ok);
        QCOMPARE(dialogs.last().title, u"Karakter Tidak Valid"_s);
    }

private:
    std::unique_ptr<test::TempDataDir> m_data;
};

PG_TEST(TestRoutines)
#include "tst_routines.moc"
