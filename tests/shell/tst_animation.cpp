/*
 * Tests the copy and delete animation windows opened by showCopyWindow and showDeleteWindow, and
 * FrmAnimasi itself. Each window runs modally, counts a progress bar up on a timer named Timer1
 * and closes itself at 100. Because the modal call blocks, each check is queued first as a
 * zero-delay single-shot that runs inside the window's event loop. There it finds the window as
 * the active modal widget, ticks Timer1 by hand through fireTimer, and records what it saw into
 * locals that the test compares after the modal call returns. init and cleanup raise and restore
 * the global timing scale around each test.
 */
#include "ShellFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"
#include "core/AppPaths.h"
#include "core/Timing.h"
#include "screens/AnimationWindows.h"
#include "screens/FrmAnimasi.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"
#include "shell/FrmUtama.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace pg;

namespace {

// What a test saw of an animation window while it was open and when it finished.
struct Seen
{
    QString objectName;
    QString clipFile;
    Qt::WindowFlags flags;
    // Both must end up true: close() and Escape each leave the window open.
    bool openAfterClose = false;
    bool openAfterEscape = false;
    // True when three ticks raised the bar by exactly three and the label shows the bar's new
    // value.
    bool labelFollowsBar = false;
    QString labelAtEnd;
    // Stays -1 unless the finished handler ran.
    int barAtEnd = -1;
    bool finished = false;
};

// Ticks the window's counting timer until the window has closed itself; the count is 100
// ticks, so more than that means it never closes.
void countToTheEnd(QWidget* window)
{
    // Visibility is checked before each tick, so no tick reaches a window that has already closed
    // itself.
    for (int tick = 0; tick < 150 && window->isVisible(); ++tick)
        test::fireTimer(window, "Timer1");
}

// Acts inside the modal window once it shows: tries to end it early, ticks its timer and
// records its end.
void watchModalWindow(Seen& seen)
{
    // Queued before the caller opens the modal window, so it runs once that window's loop starts;
    // seen is captured by reference and must outlive the modal call.
    QTimer::singleShot(0, qApp, [&seen] {
        auto* window = qobject_cast<FrmAnimasi*>(QApplication::activeModalWidget());
        // Without a modal FrmAnimasi nothing is recorded, and the test's comparisons then fail on
        // the empty Seen.
        if (!window)
            return;
        seen.objectName = window->objectName();
        seen.clipFile = window->clipFile();
        seen.flags = window->windowFlags();
        window->close();
        seen.openAfterClose = window->isVisible();
        QTest::keyClick(window, Qt::Key_Escape);
        seen.openAfterEscape = window->isVisible();
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("Bar1"));
        auto* label = window->findChild<QLabel*>(QStringLiteral("Label1"));
        // Example: from a bar at b, three ticks must give b + 3 and label text equal to that
        // number.
        const int before = bar->value();
        for (int tick = 0; tick < 3; ++tick)
            test::fireTimer(window, "Timer1");
        seen.labelFollowsBar = bar->value() == before + 3 && label->text() == QString::number(bar->value());
        // Connected before the count goes on, so the handler reads the label and bar at the moment
        // the dialog finishes.
        QObject::connect(window, &QDialog::finished, window, [&seen, bar, label] {
            seen.finished = true;
            seen.labelAtEnd = label->text();
            seen.barAtEnd = bar->value();
        });
        countToTheEnd(window);
    });
}

} // namespace

class TestAnimation : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>(test::TempDataDir::Empty);
        // The tests tick the windows' timers themselves; the windows' own pace stays out of the way.
        m_scale = Timing::scale();
        Timing::setScale(100.0);
    }

    void cleanup()
    {
        Timing::setScale(m_scale);
        m_data.reset();
    }

    void closesItselfAtHundredOnly_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clip");
        QTest::newRow("frmCopy") << true << "frmCopy"
                                 << "filecopy.gif";
        QTest::newRow("frmHapus") << false << "frmHapus"
                                  << "filedel.gif";
    }

    void closesItselfAtHundredOnly()
    {
        QFETCH(bool, copy);
        QFETCH(QString, name);
        QFETCH(QString, clip);
        QWidget owner;
        owner.show();
        Seen seen;
        watchModalWindow(seen);

        if (copy)
            showCopyWindow(&owner);
        else
            showDeleteWindow(&owner);

        QCOMPARE(seen.objectName, name);
        // The clip is looked up beside the program, in AppPaths::programDir, not in the data
        // directory.
        QCOMPARE(seen.clipFile, QDir(AppPaths::programDir()).filePath(clip));
        QVERIFY(!(seen.flags & (Qt::WindowCloseButtonHint | Qt::WindowTitleHint)));
        QVERIFY(seen.openAfterClose);
        QVERIFY(seen.openAfterEscape);
        QVERIFY(seen.labelFollowsBar);
        QVERIFY(seen.finished);
        QCOMPARE(seen.labelAtEnd, QStringLiteral("100"));
        QCOMPARE(seen.barAtEnd, 100);
    }

    // frmCopy also centres itself in the main window; frmHapus stays centred on its owner.
    void onlyTheCopyWindowTellsTheStatusBar_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("after");
        // frmCopy sets panel 1 to 'Proses..' while it is open and to 'Ready..' afterwards;
        // frmHapus leaves the 'Tersimpan' that was set before it.
        QTest::newRow("frmCopy") << true << "Proses.."
                                 << "Ready..";
        QTest::newRow("frmHapus") << false << "Tersimpan"
                                  << "Tersimpan";
    }

    void onlyTheCopyWindowTellsTheStatusBar()
    {
        QFETCH(bool, copy);
        QFETCH(QString, during);
        QFETCH(QString, after);
        QPointer<FrmUtama> main = new FrmUtama;
        main->show();
        frame::setPanel(1, QStringLiteral("Tersimpan"));
        QString shown;
        QPoint position;
        QPoint expected;
        // copy is captured by value and the rest by reference; all of them live until the modal
        // call returns.
        QTimer::singleShot(0, qApp, [&, copy] {
            shown = frame::panel(1);
            QWidget* window = QApplication::activeModalWidget();
            QVERIFY(window);
            position = window->pos();
            if (copy) {
                // TengahForm: in the main window's client area, 500 twips above the middle.
                const QWidget* client = frame::mdiArea()->viewport();
                // Example: a client area 800 by 600 and a window 300 by 100 give an offset of 250
                // across and 250 minus the twips value down from the client's top left.
                expected = client->mapToGlobal(QPoint(0, 0))
                    + QPoint((client->width() - window->width()) / 2,
                        (client->height() - window->height()) / 2 - twips(500));
            } else {
                expected = main->mapToGlobal(main->rect().center()) - QPoint(window->width() / 2, window->height() / 2);
            }
            countToTheEnd(window);
        });

        if (copy)
            showCopyWindow(main);
        else
            showDeleteWindow(main);

        QCOMPARE(shown, during);
        QCOMPARE(frame::panel(1), after);
        QCOMPARE(position, expected);
        // main is a QPointer, so this delete does nothing if the window has already been
        // destroyed.
        delete main;
    }

    void clipPlaysUntilTheEnd()
    {
        const QString clip = QFINDTESTDATA("../../resources/clips/filecopy.gif");
        QVERIFY(!clip.isEmpty());
        // At scale 1 the 15 ms interval is seen unscaled; cleanup puts the test scale back.
        Timing::setScale(1.0);
        FrmAnimasi window(nullptr, clip);
        QCOMPARE(window.findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 15);
        auto* animation = window.findChild<QLabel*>(QStringLiteral("Animation1"));
        QVERIFY(animation->movie());
        QMovie::MovieState playing = QMovie::NotRunning;
        QTimer::singleShot(0, &window, [&] {
            // Read after the window's loop has started; once the count has closed the window, the
            // movie has stopped and isDone reports the finished count.
            playing = animation->movie()->state();
            countToTheEnd(&window);
        });

        window.exec();
        QCOMPARE(playing, QMovie::Running);
        QCOMPARE(animation->movie()->state(), QMovie::NotRunning);
        QVERIFY(window.isDone());
    }

    void missingClipStillCloses()
    {
        // The data directory is empty, so no such clip exists: no movie is set, yet the count
        // still reaches 100 and closes the window.
        FrmAnimasi window(nullptr, QDir(m_data->path()).filePath(QStringLiteral("filedel.gif")));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Animation1"))->movie(), nullptr);
        QTimer::singleShot(0, &window, [&window] { countToTheEnd(&window); });
        window.exec();
        QVERIFY(window.isDone());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("100"));
    }

private:
    std::unique_ptr<test::TempDataDir> m_data;
    // The scale found before each test, put back in cleanup.
    double m_scale = 1.0;
};

PG_TEST(TestAnimation)
#include "tst_animation.moc"
