#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/Transaction.h"
#include "reports/FrmLogPerubahan.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "reports/engine/ReportDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QTest>

using namespace pg;
using namespace pg::reports;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

void entry(const QDateTime& when, const QString& user, const QString& nip, db::audit::Action action)
{
    Clock::setFixed(when);
    db::audit::setActor({user, u"KASIR-1"_s, {}});
    db::Transaction transaction;
    db::audit::record({action, u"Gaji"_s, nip + u" / Maret / 2024"_s, nip,
        db::audit::changeOf({u"Bonus"_s}, {qlonglong(0)}, {qlonglong(750000)})});
    transaction.commit();
}

ReportPreview* preview()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<ReportPreview*>(window); p && p->objectName() == u"PreviewFrmLogPerubahan"_s)
            return p;
    }
    return nullptr;
}

} // namespace

// The screen gathers the filters and shows the trail's entries in the report preview, from where
// they are printed or saved as PDF like every report.
class TestLogPerubahan : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        entry(QDateTime(QDate(2024, 3, 4), QTime(9, 0)), u"ANI"_s, u"07230001"_s, db::audit::Action::Save);
        entry(QDateTime(QDate(2024, 3, 5), QTime(10, 0)), u"BUDI"_s, u"07230002"_s, db::audit::Action::Edit);
        entry(QDateTime(QDate(2024, 3, 6), QTime(11, 0)), u"ANI"_s, u"07230002"_s, db::audit::Action::Delete);
        db::audit::setActor({});
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(8, 0)));
    }
    void cleanup()
    {
        // Deleting a preview deletes its own top-level pop-ups: collect first.
        QList<QPointer<ReportPreview>> previews;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<ReportPreview*>(window))
                previews.append(p);
        }
        for (const QPointer<ReportPreview>& p : previews)
            delete p.data();
        Clock::reset();
        endTest();
    }

    void opensOnTheMonthSoFar()
    {
        ScreenUnderTest s(new FrmLogPerubahan);
        QCOMPARE(s.widget()->objectName(), u"FrmLogPerubahan"_s);
        QCOMPARE(s.widget()->windowTitle(), u"Log Perubahan"_s);
        QCOMPARE(s.get<QDateEdit>("dtpDari")->date(), QDate(2024, 3, 1));
        QCOMPARE(s.get<QDateEdit>("dtpSampai")->date(), QDate(2024, 3, 20));
        QComboBox* users = s.get<QComboBox>("cmbUser");
        QStringList items;
        for (int i = 0; i < users->count(); ++i)
            items << users->itemText(i);
        QCOMPARE(items, (QStringList{u"SEMUA"_s, u"ANI"_s, u"BUDI"_s}));
        QCOMPARE(s.get<QComboBox>("cmbAksi")->itemText(0), u"SEMUA"_s);
        QCOMPARE(s.get<QComboBox>("cmbAksi")->count(), int(db::audit::actionTexts().size()) + 1);
    }

    void filtersChooseTheEntries_data()
    {
        QTest::addColumn<QDate>("dari");
        QTest::addColumn<QDate>("sampai");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("aksi");
        QTest::addColumn<int>("rows");
        const QDate first(2024, 3, 1);
        const QDate last(2024, 3, 20);
        QTest::newRow("all") << first << last << u"SEMUA"_s << QString() << u"SEMUA"_s << 3;
        QTest::newRow("one day") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << u"SEMUA"_s << QString() << u"SEMUA"_s
                                 << 1;
        QTest::newRow("user") << first << last << u"ANI"_s << QString() << u"SEMUA"_s << 2;
        QTest::newRow("nip") << first << last << u"SEMUA"_s << u"07230002"_s << u"SEMUA"_s << 2;
        QTest::newRow("action") << first << last << u"SEMUA"_s << QString() << u"Hapus"_s << 1;
        QTest::newRow("user and nip") << first << last << u"ANI"_s << u"07230002"_s << u"SEMUA"_s << 1;
    }
    void filtersChooseTheEntries()
    {
        QFETCH(QDate, dari);
        QFETCH(QDate, sampai);
        QFETCH(QString, user);
        QFETCH(QString, nip);
        QFETCH(QString, aksi);
        QFETCH(int, rows);
        ScreenUnderTest s(new FrmLogPerubahan);
        s.get<QDateEdit>("dtpDari")->setDate(dari);
        s.get<QDateEdit>("dtpSampai")->setDate(sampai);
        s.get<QComboBox>("cmbUser")->setEditText(user);
        s.type("txtNIP", nip);
        s.get<QComboBox>("cmbAksi")->setCurrentText(aksi);
        s.click("cmdTampilkan");
        ReportPreview* shown = preview();
        QVERIFY(shown);
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(shown->document()->rowCount(), rows);
    }

    void refusals()
    {
        ScreenUnderTest s(new FrmLogPerubahan);
        s.get<QDateEdit>("dtpDari")->setDate(QDate(2024, 3, 7));
        s.get<QDateEdit>("dtpSampai")->setDate(QDate(2024, 3, 20));
        s.click("cmdTampilkan");
        verifyLastBox(u"Data tidak ditemukan."_s, Icon::Critical);
        QCOMPARE(preview(), nullptr);

        s.get<QDateEdit>("dtpDari")->setDate(QDate(2024, 3, 21));
        s.click("cmdTampilkan");
        verifyLastBox(u"Tanggal awal tidak boleh sesudah tanggal akhir !"_s, Icon::Warning);
        QCOMPARE(preview(), nullptr);
    }
};

PG_TEST(TestLogPerubahan)
#include "tst_logperubahan.moc"
