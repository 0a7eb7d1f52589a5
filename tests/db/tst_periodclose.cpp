#include "SecondCopy.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PeriodClose.h"
#include "db/Users.h"

#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

using db::tutup::BukuGaji;
using db::tutup::BukuThr;

db::Penutupan closure(const QString& buku, const QString& periode, const QString& tahun, const QString& kantor)
{
    return {buku, periode, tahun, kantor, u"BOS"_s, u"2024-09-02T08:15:00"_s};
}

// What a refusal says, or empty when there is none.
template <typename Refusal> QString textOf(const Refusal& refusal)
{
    return refusal ? *refusal : QString();
}

} // namespace

class TestPeriodClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    // Which closures cover a write: the office's own or every office's, of the same book, month
    // and year; month and office names in any letter case.
    void covering_data()
    {
        QTest::addColumn<QList<db::Penutupan>>("closures");
        QTest::addColumn<QString>("buku");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QStringList>("codes"); // of the offices that bear the name now
        QTest::addColumn<QString>("covered"); // the covering closure's office; "-" for none

        const db::Penutupan pusat = closure(BukuGaji, u"Agustus"_s, u"2024"_s, u"PUSAT"_s);
        const db::Penutupan semua = closure(BukuGaji, u"Agustus"_s, u"2024"_s, {});
        const db::Penutupan thr = closure(BukuThr, {}, u"2024"_s, {});
        QTest::newRow("own office") << QList{pusat} << BukuGaji << u"Agustus"_s << u"PUSAT"_s << QStringList()
                                    << u"PUSAT"_s;
        QTest::newRow("letter case") << QList{pusat} << BukuGaji << u"AGUSTUS"_s << u"pusat"_s << QStringList()
                                     << u"PUSAT"_s;
        QTest::newRow("other office") << QList{pusat} << BukuGaji << u"Agustus"_s << u"BANDUNG"_s << QStringList()
                                      << u"-"_s;
        QTest::newRow("other month") << QList{pusat} << BukuGaji << u"September"_s << u"PUSAT"_s << QStringList()
                                     << u"-"_s;
        QTest::newRow("every office") << QList{semua} << BukuGaji << u"Agustus"_s << u"BANDUNG"_s << QStringList()
                                      << QString();
        QTest::newRow("every office said first")
            << QList{pusat, semua} << BukuGaji << u"Agustus"_s << u"PUSAT"_s << QStringList() << QString();
        QTest::newRow("THR closes no salary")
            << QList{thr} << BukuGaji << u"Agustus"_s << u"PUSAT"_s << QStringList() << u"-"_s;
        QTest::newRow("THR of the year") << QList{thr} << BukuThr << QString() << u"PUSAT"_s << QStringList()
                                         << QString();
        QTest::newRow("salaries close no THR")
            << QList{semua} << BukuThr << QString() << u"PUSAT"_s << QStringList() << u"-"_s;
        // By the office's code where the closure and the write both know it: the office renamed
        // since its close stays closed under the new name; the name its rows were stored under,
        // which no office bears now, meets the closure by name; another office that took the old
        // name is another office.
        db::Penutupan pusatKode = pusat;
        pusatKode.idKantor = u"KTR001"_s;
        QTest::newRow("renamed, by code")
            << QList{pusatKode} << BukuGaji << u"Agustus"_s << u"PUSAT JKT"_s << QStringList{u"KTR001"_s} << u"PUSAT"_s;
        QTest::newRow("stored under the old name")
            << QList{pusatKode} << BukuGaji << u"Agustus"_s << u"PUSAT"_s << QStringList() << u"PUSAT"_s;
        QTest::newRow("old name taken by another office")
            << QList{pusatKode} << BukuGaji << u"Agustus"_s << u"PUSAT"_s << QStringList{u"KTR002"_s} << u"-"_s;
        QTest::newRow("closure without a code, by name")
            << QList{pusat} << BukuGaji << u"Agustus"_s << u"PUSAT"_s << QStringList{u"KTR001"_s} << u"PUSAT"_s;
    }

    void covering()
    {
        QFETCH(QList<db::Penutupan>, closures);
        QFETCH(QString, buku);
        QFETCH(QString, periode);
        QFETCH(QString, kantor);
        QFETCH(QStringList, codes);
        QFETCH(QString, covered);
        const std::optional<db::Penutupan> found
            = db::tutup::covering(closures, buku, periode, u"2024"_s, kantor, codes);
        QCOMPARE(found ? found->kantor : u"-"_s, covered);
    }

    void closedTextNamesPeriodUserAndTime_data()
    {
        QTest::addColumn<db::Penutupan>("closure");
        QTest::addColumn<QString>("text");
        QTest::newRow("office") << closure(BukuGaji, u"Agustus"_s, u"2024"_s, u"PUSAT"_s)
                                << u"Periode Agustus 2024 kantor PUSAT sudah ditutup oleh BOS pada 02-09-2024 08:15; "
                                   "data periode ini tidak dapat diubah.."_s;
        QTest::newRow("every office") << closure(BukuGaji, u"Agustus"_s, u"2024"_s, {})
                                      << u"Periode Agustus 2024 semua kantor sudah ditutup oleh BOS pada 02-09-2024 "
                                         "08:15; data periode ini tidak dapat diubah.."_s;
        QTest::newRow("THR") << closure(BukuThr, {}, u"2024"_s, u"PUSAT"_s)
                             << u"THR tahun 2024 kantor PUSAT sudah ditutup oleh BOS pada 02-09-2024 08:15; "
                                "data periode ini tidak dapat diubah.."_s;
    }
    void closedTextNamesPeriodUserAndTime()
    {
        QFETCH(db::Penutupan, closure);
        QFETCH(QString, text);
        test::TempDataDir dir; // the regional settings' date format
        QCOMPARE(db::tutup::closedText(closure), text);
    }

    void closeRefusal_data()
    {
        QTest::addColumn<QList<db::Penutupan>>("closures");
        QTest::addColumn<db::Penutupan>("asked");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("starts"); // the refusal's first words; empty: allowed

        const db::Penutupan pusat = closure(BukuGaji, u"Agustus"_s, u"2024"_s, u"PUSAT"_s);
        const db::Penutupan semua = closure(BukuGaji, u"Agustus"_s, u"2024"_s, {});
        QTest::newRow("open") << QList<db::Penutupan>{} << pusat << true << QString();
        QTest::newRow("not a manager") << QList<db::Penutupan>{} << pusat << false << u"Hanya user"_s;
        QTest::newRow("closed already") << QList{pusat} << pusat << true << u"Periode Agustus 2024 kantor PUSAT"_s;
        QTest::newRow("closed for every office") << QList{semua} << pusat << true << u"Periode Agustus 2024 semua"_s;
        QTest::newRow("every office beside one") << QList{pusat} << semua << true << QString();
        QTest::newRow("no month") << QList<db::Penutupan>{} << closure(BukuGaji, {}, u"2024"_s, {}) << true
                                  << u"Pilih periode"_s;
        QTest::newRow("THR without month")
            << QList<db::Penutupan>{} << closure(BukuThr, {}, u"2024"_s, {}) << true << QString();
    }
    void closeRefusal()
    {
        QFETCH(QList<db::Penutupan>, closures);
        QFETCH(db::Penutupan, asked);
        QFETCH(bool, manager);
        QFETCH(QString, starts);
        test::TempDataDir dir;
        const QString refusal = textOf(db::tutup::closeRefusal(closures, asked, manager));
        QCOMPARE(refusal.left(starts.size()), starts);
        QCOMPARE(refusal.isEmpty(), starts.isEmpty());
    }

    void reopenRefusal_data()
    {
        QTest::addColumn<QList<db::Penutupan>>("closures");
        QTest::addColumn<db::Penutupan>("asked");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("alasan");
        QTest::addColumn<QString>("starts");

        const db::Penutupan pusat = closure(BukuGaji, u"Agustus"_s, u"2024"_s, u"PUSAT"_s);
        const db::Penutupan semua = closure(BukuGaji, u"Agustus"_s, u"2024"_s, {});
        QTest::newRow("closed") << QList{pusat} << pusat << true << u"Salah input insentif"_s << QString();
        QTest::newRow("not a manager") << QList{pusat} << pusat << false << u"x"_s << u"Hanya user"_s;
        QTest::newRow("no reason") << QList{pusat} << pusat << true << u"   "_s << u"Alasan"_s;
        QTest::newRow("not closed") << QList<db::Penutupan>{} << pusat << true << u"x"_s
                                    << u"Periode Agustus 2024 kantor PUSAT tidak"_s;
        // An office under a closure of every office is reopened only with all of them.
        QTest::newRow("closed for every office only")
            << QList{semua} << pusat << true << u"x"_s << u"Periode Agustus 2024 kantor PUSAT tidak"_s;
    }
    void reopenRefusal()
    {
        QFETCH(QList<db::Penutupan>, closures);
        QFETCH(db::Penutupan, asked);
        QFETCH(bool, manager);
        QFETCH(QString, alasan);
        QFETCH(QString, starts);
        const QString refusal = textOf(db::tutup::reopenRefusal(closures, asked, manager, alasan));
        QCOMPARE(refusal.left(starts.size()), starts);
        QCOMPARE(refusal.isEmpty(), starts.isEmpty());
    }

    // A close and a reopen are each stored with who, when and why, in order.
    void closeAndReopenAreRecorded()
    {
        test::TempDataDir dir;
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        Clock::setFixed(QDateTime(QDate(2024, 9, 2), QTime(8, 15)));
        const db::Penutupan asked = closure(BukuGaji, u"Agustus"_s, u"2024"_s, u"PUSAT"_s);
        const db::Penutupan stored = db::tutup::close(asked, u"bos"_s);
        QCOMPARE(stored.oleh, u"BOS"_s);
        QCOMPARE(stored.pada, u"2024-09-02T08:15:00"_s);
        QCOMPARE(db::tutup::list().size(), 1);
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::tutup::ensureSalaryOpen(u"Agustus"_s, u"2024"_s, u"PUSAT"_s));
        db::tutup::ensureSalaryOpen(u"Agustus"_s, u"2024"_s, u"BANDUNG"_s);
        db::tutup::ensureSalaryOpen(u"September"_s, u"2024"_s, u"PUSAT"_s);
        db::tutup::ensureThrOpen(u"2024"_s, u"PUSAT"_s);

        Clock::setFixed(QDateTime(QDate(2024, 9, 3), QTime(10, 0)));
        db::tutup::reopen(asked, u"BOS"_s, u"  Insentif salah input  "_s);
        QVERIFY(db::tutup::list().isEmpty());
        db::tutup::ensureSalaryOpen(u"Agustus"_s, u"2024"_s, u"PUSAT"_s);

        const QList<db::RiwayatTutup> entries = db::tutup::entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].urutan, 1);
        QCOMPARE(entries[0].aksi, db::tutup::AksiTutup);
        QCOMPARE(entries[0].oleh, u"BOS"_s);
        QCOMPARE(entries[0].pada, u"2024-09-02T08:15:00"_s);
        QCOMPARE(entries[0].alasan, QString());
        QCOMPARE(entries[1].urutan, 2);
        QCOMPARE(entries[1].aksi, db::tutup::AksiBuka);
        QCOMPARE(entries[1].kantor, u"PUSAT"_s);
        QCOMPARE(entries[1].periode, u"Agustus"_s);
        QCOMPARE(entries[1].pada, u"2024-09-03T10:00:00"_s);
        QCOMPARE(entries[1].alasan, u"Insentif salah input"_s);

        // Both are in the audit trail as well, the reopen with its reason.
        const QList<db::audit::Entry> trail = db::audit::list({});
        QStringList actions;
        for (const db::audit::Entry& entry : trail)
            actions.append(entry.aksi);
        QVERIFY(actions.contains(db::audit::actionText(db::audit::Action::Close)));
        QVERIFY(actions.contains(db::audit::actionText(db::audit::Action::Reopen)));
        const auto reopen = std::find_if(trail.cbegin(), trail.cend(),
            [](const db::audit::Entry& e) { return e.aksi == db::audit::actionText(db::audit::Action::Reopen); });
        QVERIFY(reopen->sesudah.contains(u"Insentif salah input"_s));
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    // The level is read in the close's own transaction: a manager demoted by another copy of the
    // program since he logged in closes nothing, and a period another copy closed is not closed twice.
    void closeChecksAgainInItsTransaction()
    {
        test::TempDataDir dir;
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"ANI"_s, u"rahasia"_s, db::LevelManager);
        test::SecondCopy other(dir.databaseFile());
        const db::Penutupan asked = closure(BukuGaji, u"Agustus"_s, u"2024"_s, {});

        other.run(u"UPDATE Login SET level = ? WHERE \"user name\" = ?"_s, {db::LevelUser, u"ANI"_s});
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::tutup::close(asked, u"ANI"_s));
        QVERIFY(db::tutup::list().isEmpty());
        QVERIFY(db::tutup::entries().isEmpty());

        other.run(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {BukuGaji, u"Agustus"_s, u"2024"_s, QString(), u"ANI"_s, u"2024-09-01T07:00:00"_s});
        try {
            db::tutup::close(asked, u"BOS"_s);
            QFAIL("closed twice");
        } catch (const db::Refused& e) {
            QCOMPARE(e.reason(), db::Refused::Reason::InUse);
            QVERIFY(e.text().contains(u"sudah ditutup oleh ANI"_s));
        }
        QCOMPARE(db::tutup::list().size(), 1);
        QVERIFY(db::tutup::entries().isEmpty());
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::tutup::reopen(asked, u"BOS"_s, QString()));
        QCOMPARE(db::tutup::list().size(), 1);
    }

    // The refusal of a write carries the reason the screens tell apart and the words they show.
    void refusalOfAClosedPeriod()
    {
        test::TempDataDir dir;
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::tutup::close(closure(BukuThr, {}, u"2024"_s, u"PUSAT"_s), u"BOS"_s);
        try {
            db::tutup::ensureThrOpen(u"2024"_s, u"Pusat"_s);
            QFAIL("THR of a closed year not refused");
        } catch (const db::Refused& e) {
            QCOMPARE(e.reason(), db::Refused::Reason::PeriodClosed);
            QVERIFY(e.text().startsWith(u"THR tahun 2024 kantor PUSAT sudah ditutup oleh BOS"_s));
        }
        db::tutup::ensureThrOpen(u"2025"_s, u"PUSAT"_s);
    }
};

PG_TEST(TestPeriodClose)
#include "tst_periodclose.moc"
