#include "PayrollFixture.h"
#include "RefuseWrites.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Audit.h"
#include "db/AuditFold.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "payroll/ThrPosting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;

namespace {

const QString Nip = u"07230001"_s;

// An entry as the test compares it: action, table, key, before, after.
using Line = QStringList;

QList<Line> trail()
{
    QList<Line> lines;
    QList<db::audit::Entry> all = db::audit::list({});
    std::reverse(all.begin(), all.end());
    for (const db::audit::Entry& e : all)
        lines.append({e.aksi, e.tabel, e.kunci, e.sebelum, e.sesudah});
    return lines;
}

QList<Line> ofTable(const QString& table)
{
    QList<Line> lines;
    for (const Line& line : trail()) {
        if (line[1] == table)
            lines.append(line);
    }
    return lines;
}

void checkChain()
{
    const db::audit::ChainCheck check = db::audit::verifyChain(db::connection());
    QVERIFY2(!check.fault, qPrintable(QString::number(check.fault ? check.fault->id : 0)));
}

} // namespace

// Each write of a salary leaves its entries in the trail, in its own transaction: a write that
// fails leaves none, and the chain stays whole.
class TestSalaryAudit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        addEmployee({});
        addLoan(JenisPinjaman::Pinjaman, u"PJM-0001"_s, Nip, 2000000, 5, 2000000);
        addAdvance(Nip, u"Maret"_s, u"2024"_s, 100000);
        db::audit::setActor({u"ANI"_s, u"KASIR-1"_s, {}});
    }
    void cleanup()
    {
        m_data.reset();
        db::audit::setActor({});
    }

    void saveRecordsTheSalaryAndWhatItTook()
    {
        db::Gaji asked = salary(Nip, u"Juni"_s, u"2024"_s, 400000, 0, 1);
        asked.gajiPokok = 3200000;
        saveSalary(asked);

        const QList<Line> salary = ofTable(u"Gaji"_s);
        QCOMPARE(salary.size(), 1);
        QCOMPARE(salary[0][0], u"Simpan"_s);
        QCOMPARE(salary[0][2], u"07230001 / Juni / 2024"_s);
        QVERIFY(salary[0][3].isEmpty());
        QVERIFY2(salary[0][4].contains(u"\"GajiPokok\":3200000"_s), qPrintable(salary[0][4]));
        QVERIFY2(salary[0][4].contains(u"\"Pinjaman\":400000"_s), qPrintable(salary[0][4]));
        QVERIFY2(salary[0][4].contains(u"\"Kasbon\":100000"_s), qPrintable(salary[0][4]));
        QCOMPARE(ofTable(u"Pinjaman"_s),
            (QList<Line>{{u"Simpan"_s, u"Pinjaman"_s, u"PJM-0001"_s, u"{\"Sisa_Pinjaman\":2000000}"_s,
                u"{\"Sisa_Pinjaman\":1600000}"_s}}));
        QCOMPARE(ofTable(u"Kasbon"_s),
            (QList<Line>{{u"Simpan"_s, u"Kasbon"_s, u"07230001 / Maret / 2024"_s, u"{\"Jml_Kasbon\":100000}"_s,
                u"{\"Jml_Kasbon\":0}"_s}}));
        QCOMPARE(ofTable(u"Pegawai"_s),
            (QList<Line>{
                {u"Simpan"_s, u"Pegawai"_s, Nip, u"{\"GajiPokok\":3000000}"_s, u"{\"GajiPokok\":3200000}"_s}}));
        const db::audit::Entry last = db::audit::list({}).first();
        QCOMPARE(last.pengguna, u"ANI"_s);
        QCOMPARE(last.komputer, u"KASIR-1"_s);
        QCOMPARE(last.nip, Nip);
        checkChain();
    }

    void editRecordsOnlyWhatChanged()
    {
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s));
        const qsizetype before = trail().size();
        db::Gaji asked = *db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        asked.bonus = 750000;
        editSalary(asked);

        const QList<Line> added = trail().mid(before);
        QCOMPARE(added,
            (QList<Line>{
                {u"Edit"_s, u"Gaji"_s, u"07230001 / Juni / 2024"_s, u"{\"Bonus\":0}"_s, u"{\"Bonus\":750000}"_s}}));
        checkChain();
    }

    void deleteRecordsTheRowAndWhatWentBack()
    {
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000));
        const qsizetype before = trail().size();
        deleteSalary({Nip, u"Juni"_s, u"2024"_s});

        const QList<Line> added = trail().mid(before);
        QCOMPARE(added.size(), 3);
        QCOMPARE(added[0],
            (Line{u"Hapus"_s, u"Pinjaman"_s, u"PJM-0001"_s, u"{\"Sisa_Pinjaman\":1600000}"_s,
                u"{\"Sisa_Pinjaman\":2000000}"_s}));
        QCOMPARE(added[1].mid(0, 3), (Line{u"Hapus"_s, u"Pot_Pinjaman"_s, u"07230001 / Juni / 2024"_s}));
        QVERIFY2(added[1][3].contains(u"\"Jml_Angsuran\":400000"_s), qPrintable(added[1][3]));
        QVERIFY(added[1][4].isEmpty());
        QCOMPARE(added[2][0], u"Hapus"_s);
        QCOMPARE(added[2][1], u"Gaji"_s);
        QVERIFY2(added[2][3].contains(u"\"Pinjaman\":400000"_s), qPrintable(added[2][3]));
        QVERIFY(added[2][4].isEmpty());
        checkChain();
    }

    // The instalment rows and the record of cleared advances a salary writes are in the trail
    // too, single and in the mass run, so a hand that changes or removes one is found.
    void instalmentRowsAreHeldAgainstTheTrail_data()
    {
        QTest::addColumn<bool>("massRun");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("found");
        for (const bool massRun : {false, true}) {
            const QString how = massRun ? u"mass run: "_s : u"single: "_s;
            QTest::addRow("%s untouched", qPrintable(how)) << massRun << QString() << QString() << QString();
            QTest::addRow("%s instalment lowered", qPrintable(how))
                << massRun << u"UPDATE Pot_Pinjaman SET Jml_Angsuran = 1"_s << u"Pot_Pinjaman"_s << u"Jml_Angsuran"_s;
            QTest::addRow("%s instalment removed", qPrintable(how))
                << massRun << u"DELETE FROM Pot_Pinjaman"_s << u"Pot_Pinjaman"_s << u"hilang"_s;
            QTest::addRow("%s cleared advance raised", qPrintable(how))
                << massRun << u"UPDATE Pot_Kasbon SET Jml_Kasbon = 900000"_s << u"Pot_Kasbon"_s << u"Jml_Kasbon"_s;
        }
        QTest::newRow("single: edited, then its date moved")
            << false << u"UPDATE Pot_Pinjaman SET Tgl_Bayar = '2024-06-01'"_s << u"Pot_Pinjaman"_s << u"Tgl_Bayar"_s;
        QTest::newRow("single: edited, a cleared advance removed")
            << false << u"DELETE FROM Pot_Kasbon WHERE Kasbon_Periode = 'April'"_s << u"Pot_Kasbon"_s << u"hilang"_s;
    }
    void instalmentRowsAreHeldAgainstTheTrail()
    {
        QFETCH(bool, massRun);
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, found);
        addAdvance(Nip, u"April"_s, u"2024"_s, 50000);
        if (massRun) {
            db::Gaji line = stagedLine(Nip);
            line.pinjaman = 400000;
            line.kasbon = 150000;
            stage(line);
            MassRun run(u"Juni"_s, u"2024"_s, NamaKantor, QDate(2024, 6, 25));
            while (!run.atEnd())
                run.next();
            QCOMPARE(run.counts().saved, 1);
        } else {
            saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000, 0, 150000));
            // An edit that moves the instalment, the advances and the salary's date rewrites
            // both records.
            db::Gaji asked = *db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
            asked.pinjaman = 300000;
            asked.kasbon = 100000;
            asked.tglGaji = QDate(2024, 6, 28);
            editSalary(asked);
        }
        QCOMPARE(db::potongan::find(JenisPinjaman::Pinjaman, Nip, u"Juni"_s, u"2024"_s)->jmlAngsuran,
            massRun ? 400000.0 : 300000.0);
        QCOMPARE(db::potKasbon::ofSalary(Nip, u"Juni"_s, u"2024"_s).size(), 2);
        const QList<db::audit::RowDifference> clean = db::audit::compareWithTables(db::connection());
        QVERIFY2(clean.isEmpty(), qPrintable(clean.isEmpty() ? QString() : clean[0].table + clean[0].key + clean[0].column));
        if (statement.isEmpty())
            return;
        db::exec(statement);
        const QList<db::audit::RowDifference> differences = db::audit::compareWithTables(db::connection());
        QVERIFY(!differences.isEmpty());
        QCOMPARE(differences[0].table, table);
        QVERIFY2(differences[0].key.startsWith(u"07230001 / Juni / 2024"_s), qPrintable(differences[0].key));
        if (found == u"hilang"_s)
            QCOMPARE(differences[0].kind, db::audit::RowDifference::Kind::Missing);
        else
            QCOMPARE(differences[0].column, found);
    }

    void failedWriteLeavesNoEntry_data()
    {
        QTest::addColumn<bool>("insideCallers");
        QTest::newRow("own transaction") << false;
        QTest::newRow("inside the caller's") << true;
    }
    void failedWriteLeavesNoEntry()
    {
        QFETCH(bool, insideCallers);
        // The loan's balance is the last write of the save: the salary's entry is written by then.
        test::refuseWrites(u"Pinjaman"_s, u"UPDATE"_s);
        {
            std::optional<db::Transaction> callers;
            if (insideCallers)
                callers.emplace();
            QVERIFY_THROWS_EXCEPTION(db::DbError, saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000)));
            if (callers) {
                // The caller goes on writing in the same transaction: the chain does not build on
                // the entry that went back.
                db::audit::record({db::audit::Action::Edit, u"Kasbon"_s, u"x"_s, {}, {{}, u"{\"a\":1}"_s}});
                callers->commit();
            }
        }
        QCOMPARE(ofTable(u"Gaji"_s), QList<Line>());
        QCOMPARE(trail().size(), insideCallers ? 1 : 0);
        checkChain();
    }

    // The mass run's salaries are recorded as such, line by line in its batches; a line whose save
    // fails takes its entries back with it, and the chain goes on whole.
    void massRunRecordsEachSavedLine()
    {
        addEmployee({u"07230002"_s, u"BUDI"_s});
        addEmployee({u"07230003"_s, u"CICI"_s});
        for (const QString& nip : {Nip, u"07230002"_s, u"07230003"_s}) {
            db::Gaji line = stagedLine(nip);
            if (nip == u"07230002"_s)
                line.potonganKendaraan = 300000;
            stage(line);
        }
        addLoan(JenisPinjaman::Kendaraan, u"KDR-0001"_s, u"07230002"_s, 900000, 3, 900000);
        test::refuseWrites(u"Kendaraan"_s, u"UPDATE"_s);
        {
            MassRun run(u"Juni"_s, u"2024"_s, NamaKantor, QDate(2024, 6, 25));
            while (!run.atEnd())
                run.next();
            QCOMPARE(run.counts().saved, 2);
            QCOMPARE(run.counts().failed, 1);
        }
        QStringList salaries;
        for (const Line& line : ofTable(u"Gaji"_s)) {
            QCOMPARE(line[0], u"Proses Masal"_s);
            salaries << line[2];
        }
        QCOMPARE(salaries, (QStringList{u"07230001 / Juni / 2024"_s, u"07230003 / Juni / 2024"_s}));
        QCOMPARE(ofTable(u"Kendaraan"_s), QList<Line>());
        checkChain();
    }

    // A salary of the mass run is one entry that still tells every balance, advance and base
    // amount it changed, before and after: what the rows hold after the run is what the trail
    // says, for each employee, and the chain over the run verifies.
    void massRunEntryCarriesEachBalanceChange()
    {
        const QString budi = u"07230002"_s;
        addEmployee({budi, u"BUDI"_s});
        addLoan(JenisPinjaman::Kendaraan, u"KDR-0001"_s, Nip, 900000, 3, 900000);
        addAdvance(Nip, u"April"_s, u"2024"_s, 50000);
        addLoan(JenisPinjaman::Pinjaman, u"PJM-0002"_s, budi, 1000000, 4, 250000);
        db::Gaji siti = stagedLine(Nip);
        siti.gajiPokok = 3200000;
        siti.pinjaman = 400000;
        siti.potonganKendaraan = 300000;
        stage(siti);
        // More than the balance: the run deducts what is left and the loan is paid off.
        db::Gaji line = stagedLine(budi);
        line.pinjaman = 400000;
        stage(line);
        const qsizetype before = trail().size();
        {
            MassRun run(u"Juni"_s, u"2024"_s, NamaKantor, QDate(2024, 6, 25));
            while (!run.atEnd())
                run.next();
            QCOMPARE(run.counts().saved, 2);
        }

        // Member of a side: the object of one row, as "Table[key]".
        const auto row = [](const QString& side, const QString& member) {
            return QJsonDocument::fromJson(side.toUtf8()).object().value(member).toObject();
        };
        const QList<Line> added = trail().mid(before);
        QCOMPARE(added.size(), 2);
        for (const Line& entry : added) {
            QCOMPARE(entry[0], u"Proses Masal"_s);
            QCOMPARE(entry[1], u"Gaji"_s);
        }
        QCOMPARE(added[0][2], u"07230001 / Juni / 2024"_s);
        const QString& sitiBefore = added[0][3];
        const QString& sitiAfter = added[0][4];
        QCOMPARE(QJsonDocument::fromJson(sitiAfter.toUtf8()).object().value(u"GajiPokok"_s).toInteger(), 3200000);
        const struct
        {
            QString member;
            QString column;
            qint64 before;
            qint64 now;
        } changes[]{
            {u"Pinjaman[PJM-0001]"_s, u"Sisa_Pinjaman"_s, 2000000, balanceOf(JenisPinjaman::Pinjaman, u"PJM-0001"_s)},
            {u"Kendaraan[KDR-0001]"_s, u"Sisa_Kendaraan"_s, 900000, balanceOf(JenisPinjaman::Kendaraan, u"KDR-0001"_s)},
            {u"Kasbon[07230001 / Maret / 2024]"_s, u"Jml_Kasbon"_s, 100000, advanceOf(Nip, u"Maret"_s, u"2024"_s)},
            {u"Kasbon[07230001 / April / 2024]"_s, u"Jml_Kasbon"_s, 50000, advanceOf(Nip, u"April"_s, u"2024"_s)},
            {u"Pegawai[07230001]"_s, u"GajiPokok"_s, 3000000, db::gaji::employeeBase(Nip)->gajiPokok},
        };
        for (const auto& change : changes) {
            QVERIFY2(change.now != change.before, qPrintable(change.member));
            QCOMPARE(row(sitiBefore, change.member).value(change.column).toInteger(), change.before);
            QCOMPARE(row(sitiAfter, change.member).value(change.column).toInteger(), change.now);
        }
        QCOMPARE(added[1][2], u"07230002 / Juni / 2024"_s);
        QCOMPARE(row(added[1][3], u"Pinjaman[PJM-0002]"_s).value(u"Sisa_Pinjaman"_s).toInteger(), 250000);
        QCOMPARE(row(added[1][4], u"Pinjaman[PJM-0002]"_s).value(u"Sisa_Pinjaman"_s).toInteger(), 0);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, u"PJM-0002"_s), 0);
        checkChain();
    }
};

// The THR posting writes exactly the row it decided, with its entry, and nothing when it refuses:
// the one THR of an employee and year, the amount, and an allowance that went are decided inside
// the write's transaction.
class TestThrPosting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;

    static db::Thr allowance(const QString& tahun, qint64 gajiPokok, qint64 thr)
    {
        return {Nip, u"SITI AMINAH"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, NamaKantor, gajiPokok, thr, u"Maret"_s,
            tahun, 14};
    }

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        addEmployee({});
    }
    void cleanup() { m_data.reset(); }

    void writesAreRecorded()
    {
        db::Thr row = allowance(u"2025"_s, 3200000, 3200000);
        QVERIFY(newThr(row, row.thr, Step::Write).ok());
        // A second save of the year is refused inside its write: no row, no entry for it.
        const ThrDecision again = newThr(row, 1000000, Step::Write);
        QCOMPARE(again.refused, ThrRefusal::AlreadySaved);
        QCOMPARE(db::thr::find(Nip, u"2025"_s)->thr, 3200000);
        QVERIFY(editThr(row, 2800000, Step::Write).ok());
        QVERIFY(deleteThr(Nip, u"2025"_s, Step::Write).ok());

        const QList<Line> thr = ofTable(u"THR"_s);
        QCOMPARE(thr.size(), 3);
        QCOMPARE(thr[0][0], u"Simpan"_s);
        QCOMPARE(thr[0][2], u"07230001 / 2025"_s);
        QCOMPARE(QJsonDocument::fromJson(thr[0][4].toUtf8()).object().value(u"THR"_s).toInteger(), 3200000);
        QCOMPARE(thr[1][3], u"{\"THR\":3200000}"_s);
        QCOMPARE(thr[1][4], u"{\"THR\":2800000}"_s);
        QCOMPARE(thr[2][0], u"Hapus"_s);
        QCOMPARE(QJsonDocument::fromJson(thr[2][3].toUtf8()).object().value(u"THR"_s).toInteger(), 2800000);
        QVERIFY(thr[2][4].isEmpty());
        checkChain();
    }

    // What is written is the decision: the THR given, and the base salary, which for an employee
    // without one is the THR itself; a refusal writes nothing.
    void writesTheDecidedRow_data()
    {
        QTest::addColumn<qint64>("gajiPokok");
        QTest::addColumn<std::optional<qint64>>("thr");
        QTest::addColumn<int>("refusal"); // -1: written
        QTest::addColumn<qint64>("writtenBase");
        QTest::newRow("base salary") << qint64(3000000) << std::optional<qint64>(2500000) << -1 << qint64(3000000);
        QTest::newRow("no base salary") << qint64(0) << std::optional<qint64>(1750000) << -1 << qint64(1750000);
        QTest::newRow("0: not entitled") << qint64(3000000) << std::optional<qint64>(0) << int(ThrRefusal::NotEntitled)
                                         << qint64(0);
        QTest::newRow("no amount") << qint64(0) << std::optional<qint64>() << int(ThrRefusal::NotAnAmount) << qint64(0);
        QTest::newRow("below 0") << qint64(3000000) << std::optional<qint64>(-5) << int(ThrRefusal::NotAnAmount)
                                 << qint64(0);
    }
    void writesTheDecidedRow()
    {
        QFETCH(qint64, gajiPokok);
        QFETCH(std::optional<qint64>, thr);
        QFETCH(int, refusal);
        QFETCH(qint64, writtenBase);
        // The row's own amount is not what is written: the amount given is.
        const db::Thr row = allowance(u"2024"_s, gajiPokok, 999);
        const ThrDecision checked = newThr(row, thr, Step::Check);
        QCOMPARE(countOf(u"THR"_s), 0);
        const ThrDecision decision = newThr(row, thr, Step::Write);
        QCOMPARE(checked.refused, decision.refused);
        QCOMPARE(decision.refused ? int(*decision.refused) : -1, refusal);
        const std::optional<db::Thr> stored = db::thr::find(Nip, u"2024"_s);
        QCOMPARE(stored.has_value(), refusal == -1);
        QCOMPARE(ofTable(u"THR"_s).size(), refusal == -1 ? 1 : 0);
        if (stored) {
            QCOMPARE(stored->thr, *thr);
            QCOMPARE(stored->gajiPokok, writtenBase);
            QCOMPARE(stored->namaPegawai, row.namaPegawai);
            QCOMPARE(stored->lamaKerja, row.lamaKerja);
        }
    }

    // An edit changes the allowance of its year only; a delete removes that year only; an
    // allowance that went is refused as gone, writing nothing.
    void editAndDeleteKeepOtherYears()
    {
        const db::Thr older = allowance(u"2023"_s, 2800000, 2800000);
        QVERIFY(newThr(older, older.thr, Step::Write).ok());
        db::Thr row = allowance(u"2024"_s, 0, 3000000);
        QVERIFY(newThr(row, row.thr, Step::Write).ok());
        QCOMPARE(db::thr::find(Nip, u"2024"_s)->gajiPokok, 3000000);

        // The base saved with the allowance stays what it was.
        row.gajiPokok = 3000000;
        row.lamaKerja = 18;
        QVERIFY(editThr(row, 4800000, Step::Write).ok());
        const db::Thr edited = *db::thr::find(Nip, u"2024"_s);
        QCOMPARE(edited.thr, 4800000);
        QCOMPARE(edited.gajiPokok, 3000000);
        QCOMPARE(edited.lamaKerja, 18);
        QCOMPARE(db::thr::find(Nip, u"2023"_s)->thr, 2800000);

        QVERIFY(deleteThr(Nip, u"2024"_s, Step::Write).ok());
        QVERIFY(!db::thr::find(Nip, u"2024"_s));
        QVERIFY(db::thr::find(Nip, u"2023"_s));
        const qsizetype entries = trail().size();
        QCOMPARE(deleteThr(Nip, u"2024"_s, Step::Check).refused, ThrRefusal::Gone);
        QCOMPARE(deleteThr(Nip, u"2024"_s, Step::Write).refused, ThrRefusal::Gone);
        QCOMPARE(editThr(row, 1000000, Step::Write).refused, ThrRefusal::Gone);
        QVERIFY(!db::thr::find(Nip, u"2024"_s));
        QCOMPARE(trail().size(), entries);
        QCOMPARE(countOf(u"THR"_s), 1);
    }
};

PG_TEST(TestSalaryAudit)
PG_TEST(TestThrPosting)
#include "tst_auditposting.moc"
