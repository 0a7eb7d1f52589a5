#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/RowView.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

const QString InsertOffice = u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES (?, ?, ?)"_s;
const QString NameOfOffice = u"SELECT NamaKantor FROM Kantor WHERE IDKantor = ?"_s;

QString nameOf(const QString& id)
{
    QString name;
    db::selectRows(NameOfOffice, {id}, [&name](const db::RowView& row) { name = row.value(0).toString(); });
    return name;
}

QStringList offices()
{
    QStringList ids;
    db::selectRows(u"SELECT IDKantor FROM Kantor ORDER BY IDKantor"_s, {},
        [&ids](const db::RowView& row) { ids.append(row.value(0).toString()); });
    return ids;
}

bool holding()
{
    return db::engine::holdsStatements(db::connection());
}

} // namespace

// Writes held back on a server connection until the next statement waited for, and reads asked
// for ahead: what the program decides and stores is what it would be with every statement sent
// on its own.
class TestPipeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        db::change(InsertOffice, {u"KTR001"_s, u"PUSAT"_s, QString()});
    }
    void cleanup() { m_data.reset(); }

    // A held write that its check refuses, or that the engine refuses, is thrown before the
    // commit goes out, and nothing of the transaction is stored.
    void refusedHeldWriteStoresNothing_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused by its check") << true << u"no office to change"_s;
        QTest::newRow("refused by the engine") << false << u"INSERT INTO Kantor"_s;
    }
    void refusedHeldWriteStoresNothing()
    {
        QFETCH(bool, checked);
        QFETCH(QString, said);
        QString thrown;
        try {
            db::Transaction transaction;
            db::change(InsertOffice, {u"KTR002"_s, u"CABANG"_s, QString()});
            if (checked) {
                db::changeLater(
                    u"UPDATE Kantor SET Alamat = ? WHERE IDKantor = ?"_s, {u"JL. BARU"_s, u"KTR404"_s}, [](int changed) {
                        if (changed != 1)
                            throw db::DbError(u"no office to change"_s);
                    });
            } else {
                db::changeLater(InsertOffice, {u"KTR001"_s, u"LAGI"_s, QString()});
            }
            // Written after the refused one: sent with it, and rolled back with it.
            db::changeLater(InsertOffice, {u"KTR003"_s, u"CABANG 3"_s, QString()});
            transaction.commit();
        } catch (const db::DbError& e) {
            thrown = e.text();
        }
        QVERIFY2(thrown.contains(said), qPrintable(thrown));
        QCOMPARE(offices(), QStringList{u"KTR001"_s});
        QVERIFY(!holding());
    }

    // A read asked for ahead gives what the table held when it was sent; a write held or sent
    // after it makes it stale, and the read then asks the engine again.
    void readAheadNotTakenAfterAWrite()
    {
        db::Transaction transaction;
        const db::engine::Read read{NameOfOffice, {u"KTR001"_s}};
        db::engine::readAhead(db::connection(), {read});
        QCOMPARE(nameOf(u"KTR001"_s), u"PUSAT"_s);
        QVERIFY(!holding());
        db::engine::readAhead(db::connection(), {read});
        db::changeLater(u"UPDATE Kantor SET NamaKantor = ? WHERE IDKantor = ?"_s, {u"PUSAT BARU"_s, u"KTR001"_s});
        QCOMPARE(nameOf(u"KTR001"_s), u"PUSAT BARU"_s);
        // Asked for ahead and then written by another statement sent on its own.
        db::engine::readAhead(db::connection(), {read});
        QCOMPARE(nameOf(u"KTR001"_s), u"PUSAT BARU"_s);
        db::change(u"UPDATE Kantor SET NamaKantor = ? WHERE IDKantor = ?"_s, {u"PUSAT LAGI"_s, u"KTR001"_s});
        db::engine::readAhead(db::connection(), {read});
        db::change(u"UPDATE Kantor SET NamaKantor = ? WHERE IDKantor = ?"_s, {u"PUSAT 3"_s, u"KTR001"_s});
        QCOMPARE(nameOf(u"KTR001"_s), u"PUSAT 3"_s);
        transaction.commit();
        QCOMPARE(nameOf(u"KTR001"_s), u"PUSAT 3"_s);
    }

    // A savepoint rolled back takes back the held writes made inside it and keeps those made
    // before it; a row savepoint likewise.
    void savepointRollbackDropsOnlyItsOwnWrites()
    {
        {
            db::Transaction outer;
            db::changeLater(InsertOffice, {u"KTR002"_s, u"DUA"_s, QString()});
            {
                db::Transaction inner;
                db::changeLater(InsertOffice, {u"KTR003"_s, u"TIGA"_s, QString()});
            }
            {
                db::Transaction inner;
                db::changeLater(InsertOffice, {u"KTR004"_s, u"EMPAT"_s, QString()});
                inner.commit();
            }
            db::RowSavepoint row;
            row.begin();
            db::changeLater(InsertOffice, {u"KTR005"_s, u"LIMA"_s, QString()});
            row.rollback();
            row.begin();
            db::changeLater(InsertOffice, {u"KTR006"_s, u"ENAM"_s, QString()});
            row.release();
            outer.commit();
        }
        QCOMPARE(offices(), (QStringList{u"KTR001"_s, u"KTR002"_s, u"KTR004"_s, u"KTR006"_s}));
    }

    // Rows under a row savepoint each, as an import writes them, their savepoints and releases
    // held: a row the engine refuses is undone alone, whether its write was waited for or held.
    void rowRefusedByTheEngineIsUndoneAlone_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("write waited for") << false;
        QTest::newRow("write held") << true;
    }
    void rowRefusedByTheEngineIsUndoneAlone()
    {
        QFETCH(bool, held);
        QStringList refused;
        {
            db::Transaction all;
            db::RowSavepoint row;
            // KTR001 is taken already.
            for (const QString& id : {u"KTR002"_s, u"KTR001"_s, u"KTR003"_s}) {
                row.begin();
                try {
                    if (held)
                        db::changeLater(InsertOffice, {id, u"CABANG"_s, QString()});
                    else
                        db::change(InsertOffice, {id, u"CABANG"_s, QString()});
                    row.release();
                } catch (const db::DbError&) {
                    refused.append(id);
                    row.rollback();
                }
            }
            all.commit();
        }
        QCOMPARE(refused, QStringList{u"KTR001"_s});
        QCOMPARE(offices(), (QStringList{u"KTR001"_s, u"KTR002"_s, u"KTR003"_s}));
        QCOMPARE(nameOf(u"KTR001"_s), u"PUSAT"_s);
        QVERIFY(!holding());
    }

    // Outside a transaction nothing would send a held write later: it runs at once. A
    // transaction rolled back before anything of it went out leaves nothing held behind.
    void nothingHeldBetweenTransactions()
    {
        db::changeLater(InsertOffice, {u"KTR002"_s, u"DUA"_s, QString()});
        QVERIFY(!holding());
        {
            db::Transaction unsent;
            db::changeLater(InsertOffice, {u"KTR003"_s, u"TIGA"_s, QString()});
            QCOMPARE(holding(), test::onServer());
        }
        QVERIFY(!holding());
        QVERIFY(!db::engine::isInTransaction(db::connection()));
        QCOMPARE(offices(), (QStringList{u"KTR001"_s, u"KTR002"_s}));
    }
};

PG_TEST(TestPipeline)
#include "tst_pipeline.moc"
