#include "LoanFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "loans/posting/LoanPosting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace pg;
using namespace pg::loans;
using namespace pg::test::debt;
using namespace Qt::StringLiterals;

namespace {

using Jenis = db::JenisPinjaman;

const QDate Today(2026, 3, 16);

QList<db::audit::Entry> trail()
{
    QList<db::audit::Entry> all = db::audit::list({});
    std::reverse(all.begin(), all.end());
    return all;
}

qint64 valueIn(const QString& json, const QString& column)
{
    return QJsonDocument::fromJson(json.toUtf8()).object().value(column).toInteger(-1);
}

} // namespace

// A loan or advance written by the posting leaves its entry in the same transaction; a refused
// or only checked write leaves none.
class TestLoanAudit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
        addEmployees();
    }
    void cleanup()
    {
        m_data.reset();
        Clock::reset();
    }

    void loanSavedEditedDeleted_data()
    {
        QTest::addColumn<int>("jenis");
        QTest::newRow("loan") << int(Jenis::Pinjaman);
        QTest::newRow("vehicle loan") << int(Jenis::Kendaraan);
    }
    void loanSavedEditedDeleted()
    {
        QFETCH(int, jenis);
        const Jenis kind = Jenis(jenis);
        const db::LoanColumns& c = db::loans::columns(kind);
        const QString kode = c.prefix + u"0001"_s;
        LoanRequest request{kode, Ani, Today, 1000000, 4, u"SEKOLAH"_s};
        QVERIFY(newLoan(kind, request, Step::Check).ok());
        QCOMPARE(trail().size(), 0);
        QVERIFY(newLoan(kind, request, Step::Write).ok());
        // The employee owes a loan of the kind already: refused, nothing recorded.
        QVERIFY(!newLoan(kind, {c.prefix + u"0002"_s, Ani, Today, 500000, 2, {}}, Step::Write).ok());
        request.jumlah = 1200000;
        QVERIFY(editLoan(kind, request, Step::Write).ok());
        QVERIFY(deleteLoan(kind, kode, Step::Write).ok());

        const QList<db::audit::Entry> all = trail();
        QCOMPARE(all.size(), 3);
        for (const db::audit::Entry& entry : all) {
            QCOMPARE(entry.tabel, c.table);
            QCOMPARE(entry.kunci, kode);
            QCOMPARE(entry.nip, Ani);
        }
        QCOMPARE(all[0].aksi, u"Simpan"_s);
        QCOMPARE(valueIn(all[0].sesudah, c.jumlah), 1000000);
        QCOMPARE(valueIn(all[0].sesudah, c.sisa), 1000000);
        QCOMPARE(all[1].aksi, u"Edit"_s);
        QCOMPARE(valueIn(all[1].sebelum, c.jumlah), 1000000);
        QCOMPARE(valueIn(all[1].sesudah, c.jumlah), 1200000);
        QCOMPARE(valueIn(all[1].sesudah, c.sisa), 1200000);
        // Only what changed: the employee and the date stay out of it.
        QCOMPARE(valueIn(all[1].sesudah, u"NIP"_s), -1);
        QCOMPARE(all[2].aksi, u"Hapus"_s);
        QCOMPARE(valueIn(all[2].sebelum, c.jumlah), 1200000);
        QVERIFY(all[2].sesudah.isEmpty());
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    void advanceSavedEditedDeleted()
    {
        QVERIFY(newAdvance(Budi, Today, 300000, Step::Write).ok());
        // A second advance while one is owed is refused.
        QVERIFY(!newAdvance(Budi, Today, 100000, Step::Write).ok());
        const db::Kasbon shown = advancesOf(Budi).first();
        // Moved to April with another amount: recorded under the key it had.
        QVERIFY(editAdvance(shown, QDate(2026, 4, 2), 350000, Step::Write).ok());
        QVERIFY(deleteAdvance(advancesOf(Budi).first(), Step::Write).ok());

        const QList<db::audit::Entry> all = trail();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].aksi, u"Simpan"_s);
        QCOMPARE(all[0].kunci, u"01240002 / Maret / 2026"_s);
        QCOMPARE(valueIn(all[0].sesudah, u"Jml_Kasbon"_s), 300000);
        QCOMPARE(all[1].aksi, u"Edit"_s);
        QCOMPARE(all[1].kunci, u"01240002 / Maret / 2026"_s);
        QCOMPARE(QJsonDocument::fromJson(all[1].sesudah.toUtf8()).object().value(u"Periode"_s).toString(), u"April"_s);
        QCOMPARE(valueIn(all[1].sebelum, u"Jml_Kasbon"_s), 300000);
        QCOMPARE(valueIn(all[1].sesudah, u"Jml_Kasbon"_s), 350000);
        QCOMPARE(all[2].aksi, u"Hapus"_s);
        QCOMPARE(all[2].kunci, u"01240002 / April / 2026"_s);
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }
};

PG_TEST(TestLoanAudit)
#include "tst_auditloans.moc"
