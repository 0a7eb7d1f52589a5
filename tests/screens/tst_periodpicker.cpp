#include "TempDataDir.h"
#include "TestRegistry.h"
#include "core/Clock.h"
#include "screens/PeriodPicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace pg;
using namespace Qt::StringLiterals;
using screens::PeriodPicker;

class TestPeriodPicker : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>(test::TempDataDir::Empty);
        Clock::setFixed(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_bulan = new QComboBox(m_window.get());
        m_tahun = new QComboBox(m_window.get());
        m_date = new QLabel(m_window.get());
        for (QWidget* w : std::initializer_list<QWidget*>{m_bulan, m_tahun, m_date})
            layout->addWidget(w);
        m_picker = new PeriodPicker(m_bulan, m_tahun, m_date);
        m_window->show();
    }

    void cleanup()
    {
        m_window.reset();
        Clock::reset();
        m_data.reset();
    }

    // Opened on today's period; a screen left open over the new year moves on with it, the
    // year it lacked added to its list.
    void followsTodayIntoANewYear()
    {
        QCOMPARE(m_bulan->count(), 12);
        QCOMPARE(m_picker->bulan(), u"Desember"_s);
        QCOMPARE(m_picker->tahun(), u"2024"_s);
        QCOMPARE(m_date->text(), u"31-12-2024"_s);
        QSignalSpy moved(m_picker, &PeriodPicker::movedOn);

        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(0, 1)));
        QTRY_COMPARE(m_picker->tahun(), u"2025"_s);
        QCOMPARE(m_picker->bulan(), u"Januari"_s);
        QCOMPARE(m_tahun->count(), 4);
        QCOMPARE(m_date->text(), u"01-01-2025"_s);
        QTest::qWait(250);
        QCOMPARE(moved.count(), 1);
    }

    // A period the clerk picks stays until the screen follows today again.
    void pickedPeriodStays()
    {
        QSignalSpy picked(m_picker, &PeriodPicker::picked);
        QSignalSpy moved(m_picker, &PeriodPicker::movedOn);
        m_bulan->setCurrentIndex(m_bulan->findText(u"Maret"_s));
        emit m_bulan->activated(m_bulan->currentIndex());
        QCOMPARE(picked.count(), 1);
        QVERIFY(!m_picker->isFollowing());

        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(0, 1)));
        QTest::qWait(250);
        QCOMPARE(m_picker->bulan(), u"Maret"_s);
        QCOMPARE(m_picker->tahun(), u"2024"_s);
        QCOMPARE(moved.count(), 0);

        m_picker->follow();
        QVERIFY(m_picker->isFollowing());
        QCOMPARE(m_picker->bulan(), u"Januari"_s);
        QCOMPARE(m_picker->tahun(), u"2025"_s);
        QCOMPARE(moved.count(), 1);
    }

    // Pressing on a list to open it already holds the period: today moving on while the list is
    // open does not change what the clerk is choosing from.
    void openingAListHolds()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), m_tahun->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_tahun, &press);
        m_tahun->hidePopup();
        QVERIFY(!m_picker->isFollowing());
        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(0, 1)));
        QTest::qWait(250);
        QCOMPARE(m_picker->tahun(), u"2024"_s);
    }

    // Typing into an editable list is choosing too: a year the list lacks stays as typed.
    void typingHolds()
    {
        m_tahun->setEditable(true);
        m_tahun->setFocus();
        m_tahun->lineEdit()->selectAll();
        QTest::keyClicks(m_tahun, u"2019"_s);
        QCOMPARE(m_picker->tahun(), u"2019"_s);
        QVERIFY(!m_picker->isFollowing());
        QTest::qWait(250);
        QCOMPARE(m_picker->tahun(), u"2019"_s);
    }

    // Lists that offer every period open on "SEMUA", first in both lists, and today does not
    // move them; opening the year list in a new year finds that year added.
    void allPeriodsFirst()
    {
        auto* bulan = new QComboBox(m_window.get());
        auto* tahun = new QComboBox(m_window.get());
        tahun->setEditable(true);
        m_window->layout()->addWidget(bulan);
        m_window->layout()->addWidget(tahun);
        auto* picker = new PeriodPicker(bulan, tahun, u"SEMUA"_s);
        QSignalSpy moved(picker, &PeriodPicker::movedOn);
        QCOMPARE(picker->bulan(), u"SEMUA"_s);
        QCOMPARE(picker->tahun(), u"SEMUA"_s);
        QCOMPARE(bulan->count(), 13);
        QCOMPARE(bulan->itemText(1), u"Januari"_s);
        QCOMPARE(tahun->itemText(0), u"SEMUA"_s);
        QCOMPARE(tahun->itemText(tahun->count() - 1), u"2024"_s);
        QVERIFY(!picker->isFollowing());

        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(0, 1)));
        QTest::qWait(250);
        QCOMPARE(picker->tahun(), u"SEMUA"_s);
        QCOMPARE(moved.count(), 0);
        QTest::mouseClick(tahun->lineEdit(), Qt::LeftButton);
        QCOMPARE(tahun->itemText(tahun->count() - 1), u"2025"_s);
        QCOMPARE(picker->tahun(), u"SEMUA"_s);
    }

    // Boxes that only show the period follow the date they are given until the screen holds
    // them.
    void shownPeriodFollowsItsDate()
    {
        auto* bulan = new QLineEdit(m_window.get());
        auto* tahun = new QLineEdit(m_window.get());
        auto* date = new QLabel(m_window.get());
        QDate processing(2024, 3, 15);
        auto* picker = new PeriodPicker(bulan, tahun, date, [&processing] { return processing; });
        QCOMPARE(bulan->text(), u"Maret"_s);
        QCOMPARE(tahun->text(), u"2024"_s);
        QCOMPARE(date->text(), u"15-03-2024"_s);
        QVERIFY(picker->isFollowing());

        processing = QDate(2023, 11, 1);
        QTRY_COMPARE(tahun->text(), u"2023"_s);
        QCOMPARE(bulan->text(), u"November"_s);

        picker->hold();
        bulan->setText(u"Juni"_s);
        processing = QDate(2024, 1, 1);
        QTest::qWait(250);
        QCOMPARE(bulan->text(), u"Juni"_s);
        QCOMPARE(tahun->text(), u"2023"_s);
        picker->follow();
        QCOMPARE(bulan->text(), u"Januari"_s);
        QCOMPARE(tahun->text(), u"2024"_s);
        delete picker;
    }

private:
    std::unique_ptr<test::TempDataDir> m_data;
    std::unique_ptr<QWidget> m_window;
    QComboBox* m_bulan = nullptr;
    QComboBox* m_tahun = nullptr;
    QLabel* m_date = nullptr;
    PeriodPicker* m_picker = nullptr;
};

PG_TEST(TestPeriodPicker)
#include "tst_periodpicker.moc"
