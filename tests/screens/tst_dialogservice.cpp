#include "TestRegistry.h"
#include "screens/DialogService.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pg;
using namespace Qt::StringLiterals;

// The real dialog service, as the program shows its boxes.
class TestDialogService : public QObject
{
    Q_OBJECT

private slots:
    void titleWidthLeavesRoomForTheFrame()
    {
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QString title = u"Informasi System"_s;
        // The whole title in bold, and beside it the frame's icon and buttons.
        QVERIFY(DialogService::widthForTitle(title) >= metrics.horizontalAdvance(title) + 4 * metrics.height());
        QVERIFY(DialogService::widthForTitle(title + title) > DialogService::widthForTitle(title));
    }

    void boxIsAsWideAsItsTitle_data()
    {
        QTest::addColumn<bool>("input");
        QTest::addColumn<QString>("title");
        QTest::newRow("message box") << false << u"Connection Database Error.."_s;
        QTest::newRow("message box, Informasi System") << false << u"Informasi System"_s;
        QTest::newRow("input box") << true << u"Connection Database Error.."_s;
    }

    // A short text leaves the box narrow; the frame would cut the title.
    void boxIsAsWideAsItsTitle()
    {
        QFETCH(bool, input);
        QFETCH(QString, title);
        QString shownTitle;
        int width = 0;
        QTimer::singleShot(0, qApp, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            shownTitle = box->windowTitle();
            width = box->width();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        if (input)
            dialogs().input(nullptr, u"Ya?"_s, title);
        else
            dialogs().message(nullptr, u"Ya?"_s, Icon::Information, Buttons::Ok, title);

        QCOMPARE(shownTitle, title);
        QVERIFY2(width >= DialogService::widthForTitle(title),
            qPrintable(u"%1 < %2"_s.arg(width).arg(DialogService::widthForTitle(title))));
    }

    void execRunsTheWindowModally()
    {
        QDialog window;
        window.setObjectName(u"FrmContoh"_s);
        auto* ok = new QPushButton(u"OK"_s, &window);
        connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        bool modal = false;
        QTimer::singleShot(0, qApp, [&] {
            modal = QApplication::activeModalWidget() == &window;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(dialogs().exec(&window), int(QDialog::Accepted));
        QVERIFY(modal);
        QVERIFY(!window.isVisible());
    }
};

PG_TEST(TestDialogService)
#include "tst_dialogservice.moc"
