#include "PayrollFixture.h"
#include "SecondCopy.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Format.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/PeriodClose.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "loans/posting/LoanPosting.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "payroll/ThrPosting.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace pg;
using namespace pg::payroll;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;

namespace {

const QString Nip = u"07230001"_s;
const QString Juni = u"Juni"_s;
const QString Tahun = u"2024"_s;
const QString Pjm1 = u"PJM-0001"_s;
const QString Renamed = u"KANTOR PUSAT JKT"_s;
const QString Bandung = u"CABANG BANDUNG"_s;

// The office name the writes under test give: the office's own, or a new one it was renamed to.
QString g_kantor = NamaKantor;

// Every table a write into a month or a THR year can touch.
const QStringList MoneyTables{u"Gaji"_s, u"Gaji_temp"_s, u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s,
    u"Kasbon"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"THR"_s, u"Pegawai"_s};

db::Thr allowance(qint64 amount)
{
    db::Thr row;
    row.nip = Nip;
    row.namaPegawai = u"SITI AMINAH"_s;
    row.kantor = g_kantor;
    row.gajiPokok = 3000000;
    row.thr = amount;
    row.periode = u"Maret"_s;
    row.tahun = Tahun;
    row.lamaKerja = 14;
    return row;
}

db::Kasbon advance(const QDate& date, qint64 amount)
{
    return {Nip, date, Format::periodeOf(date), Format::tahunOf(date), amount};
}

// What was stored before the month closed, for the write under test to change.
void prepare(const QString& path)
{
    if (path == u"edit salary"_s || path == u"delete salary"_s)
        saveSalary(salary(Nip, Juni));
    if (path == u"edit loan"_s) {
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 1200000, 12, 1200000);
        saveSalary(salary(Nip, Juni, Tahun, 100000));
    }
    if (path == u"mass run"_s) {
        db::Gaji line = stagedLine(Nip);
        line.kantor = g_kantor;
        stage(line);
    }
    if (path == u"edit advance"_s || path == u"delete advance"_s)
        addAdvance(Nip, Juni, Tahun, 250000);
    if (path == u"move advance into month"_s)
        addAdvance(Nip, u"Mei"_s, Tahun, 250000);
    if (path == u"edit THR"_s || path == u"delete THR"_s)
        saveThr(allowance(3000000));
}

// The write under test, as the screen, the import or the mass run asks for it.
void write(const QString& path)
{
    const db::Kasbon june = advance(QDate(2024, 6, 10), 250000);
    if (path == u"save salary"_s) {
        db::Gaji row = salary(Nip, Juni);
        row.kantor = g_kantor;
        saveSalary(row);
    } else if (path == u"edit salary"_s) {
        db::Gaji changed = salary(Nip, Juni);
        changed.kantor = g_kantor;
        changed.bonus = 75000;
        editSalary(changed);
    } else if (path == u"delete salary"_s) {
        deleteSalary({Nip, Juni, Tahun});
    } else if (path == u"stage line"_s) {
        db::Transaction t;
        db::gajiTemp::Import lines;
        db::Gaji line = stagedLine(Nip);
        line.kantor = g_kantor;
        lines.insert(line);
        t.commit();
    } else if (path == u"mass run"_s) {
        MassRun run(Juni, Tahun, g_kantor, QDate(2024, 6, 28));
        while (run.next()) { }
        // The run reports rather than throws; its refusal is handed on as the other paths give it.
        if (run.end() == MassRun::End::Stopped)
            throw db::Refused(run.message(), db::Refused::Reason::PeriodClosed);
    } else if (path == u"new advance"_s) {
        loans::newAdvance(Nip, june.tglKasbon, june.jmlKasbon, loans::Step::Write);
    } else if (path == u"edit advance"_s) {
        loans::editAdvance(june, june.tglKasbon, 300000, loans::Step::Write);
    } else if (path == u"move advance into month"_s) {
        loans::editAdvance(advance(QDate(2024, 5, 10), 250000), june.tglKasbon, 250000, loans::Step::Write);
    } else if (path == u"delete advance"_s) {
        loans::deleteAdvance(june, loans::Step::Write);
    } else if (path == u"import advance"_s) {
        db::Transaction t;
        db::kasbon::Import advances;
        advances.insert(june);
        t.commit();
    } else if (path == u"edit loan"_s) {
        loans::editLoan(
            JenisPinjaman::Pinjaman, {Pjm1, Nip, QDate(2024, 7, 1), 2400000, 12, u"Renovasi"_s}, loans::Step::Write);
    } else if (path == u"save THR"_s) {
        saveThr(allowance(3000000));
    } else if (path == u"edit THR"_s) {
        editThr(allowance(3500000));
    } else if (path == u"delete THR"_s) {
        deleteThr(Nip, Tahun);
    } else if (path == u"import THR"_s) {
        db::Transaction t;
        ThrImport allowances;
        allowances.insert(allowance(3000000));
        t.commit();
    } else {
        QFAIL("unknown path");
    }
}

void close(test::SecondCopy& other, const QString& buku, const QString& periode, const QString& kantor)
{
    other.run(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {buku, periode, Tahun, kantor, u"BOS"_s, u"2024-07-01T09:30:00"_s});
}

// The words of the write's refusal for a closed period; empty when it went through.
QString refusalOf(const QString& path)
{
    try {
        write(path);
    } catch (const db::Refused& e) {
        if (e.reason() == db::Refused::Reason::PeriodClosed)
            return e.text();
        return u"refused otherwise: "_s + e.text();
    }
    return {};
}

} // namespace

class TestPeriodClosedWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        g_kantor = NamaKantor;
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        addEmployee({});
    }
    void cleanup() { m_data.reset(); }

    // Every path that writes into a month or a THR year, with the month or year closed by
    // another copy of the program after the rows were stored: refused, and no row changes.
    void closedPeriodRefusesEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("buku");
        QTest::addColumn<QString>("kantor"); // the closure's office; empty: every office

        using db::tutup::BukuGaji;
        using db::tutup::BukuThr;
        const QList<std::pair<const char*, QString>> paths{
            {"save salary", BukuGaji},
            {"edit salary", BukuGaji},
            {"delete salary", BukuGaji},
            {"stage line", BukuGaji},
            {"mass run", BukuGaji},
            {"new advance", BukuGaji},
            {"edit advance", BukuGaji},
            {"move advance into month", BukuGaji},
            {"delete advance", BukuGaji},
            {"import advance", BukuGaji},
            {"edit loan", BukuGaji},
            {"save THR", BukuThr},
            {"edit THR", BukuThr},
            {"delete THR", BukuThr},
            {"import THR", BukuThr},
        };
        for (const auto& [path, buku] : paths) {
            QTest::addRow("%s, office", path) << QString::fromLatin1(path) << buku << NamaKantor;
            QTest::addRow("%s, every office", path) << QString::fromLatin1(path) << buku << QString();
        }
    }
    void closedPeriodRefusesEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, buku);
        QFETCH(QString, kantor);
        prepare(path);
        test::SecondCopy other(m_data->databaseFile());
        close(other, buku, buku == db::tutup::BukuThr ? QString() : Juni, kantor);
        const QList<QVariantList> before = rowsOf(MoneyTables);
        const QString refusal = refusalOf(path);
        QVERIFY2(refusal.contains(u"sudah ditutup oleh BOS pada 01-07-2024 09:30"_s), qPrintable(refusal));
        QCOMPARE(rowsOf(MoneyTables), before);
    }

    // A closure of another office, another month or the other book stops none of the writes.
    void otherClosuresLetWritesThrough_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("buku");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("kantor");
        using db::tutup::BukuGaji;
        using db::tutup::BukuThr;
        QTest::newRow("salary, other office") << u"save salary"_s << BukuGaji << Juni << u"CABANG BANDUNG"_s;
        QTest::newRow("salary, other month") << u"save salary"_s << BukuGaji << u"Mei"_s << QString();
        QTest::newRow("salary, THR closed") << u"save salary"_s << BukuThr << QString() << QString();
        QTest::newRow("advance, other month") << u"new advance"_s << BukuGaji << u"Juli"_s << QString();
        QTest::newRow("loan edit, other month") << u"edit loan"_s << BukuGaji << u"Mei"_s << QString();
        QTest::newRow("THR, salaries closed") << u"save THR"_s << BukuGaji << Juni << QString();
        QTest::newRow("stage, other office") << u"stage line"_s << BukuGaji << Juni << u"CABANG BANDUNG"_s;
    }
    void otherClosuresLetWritesThrough()
    {
        QFETCH(QString, path);
        QFETCH(QString, buku);
        QFETCH(QString, periode);
        QFETCH(QString, kantor);
        prepare(path);
        test::SecondCopy other(m_data->databaseFile());
        close(other, buku, periode, kantor);
        const QList<QVariantList> before = rowsOf(MoneyTables);
        QCOMPARE(refusalOf(path), QString());
        QVERIFY(rowsOf(MoneyTables) != before);
    }

    // A loan edit that leaves the amount and tenor alone changes no closed month's deduction.
    void loanReasonMayChangeAfterTheMonthCloses()
    {
        prepare(u"edit loan"_s);
        test::SecondCopy other(m_data->databaseFile());
        close(other, db::tutup::BukuGaji, Juni, QString());
        const loans::LoanDecision decision = loans::editLoan(JenisPinjaman::Pinjaman,
            {Pjm1, Nip, QDate(2024, 7, 1), 1200000, 12, u"Biaya sekolah"_s}, loans::Step::Write);
        QVERIFY(decision.ok());
        QCOMPARE(db::loans::table(JenisPinjaman::Pinjaman).find({Pjm1})->alasan, u"Biaya sekolah"_s);
    }

    // The mass run asks again with every batch: a month closed by another copy between two
    // batches stops the run there, with what was stored before kept and the rest still staged.
    void massRunStopsWhenTheMonthClosesMeanwhile()
    {
        test::payroll::Employee second;
        second.nip = u"07230002"_s;
        addEmployee(second);
        stage(stagedLine(Nip));
        stage(stagedLine(second.nip));
        test::SecondCopy other(m_data->databaseFile());
        MassRun run(Juni, Tahun, NamaKantor, QDate(2024, 6, 28));
        QVERIFY(run.next());
        QVERIFY(run.store());
        close(other, db::tutup::BukuGaji, Juni, NamaKantor);
        QVERIFY(!run.next());
        QCOMPARE(run.end(), MassRun::End::Stopped);
        QCOMPARE(run.counts().saved, 1);
        QCOMPARE(run.counts().notReached, 1);
        QCOMPARE(stagedNips(), QStringList{second.nip});
        QCOMPARE(countOf(u"Gaji"_s), 1);
        QVERIFY(run.message().contains(u"sudah ditutup oleh BOS"_s));
    }
    // A closure names its office by the code: renamed since, the office's month and THR year stay
    // closed to the writes under its new name, and to those of the rows stored under the old one.
    void renamedOfficeStaysClosed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kantor"); // the name the write gives
        for (const char* path :
            {"save salary", "stage line", "mass run", "new advance", "import advance", "save THR", "import THR"})
            QTest::addRow("%s, new name", path) << QString::fromLatin1(path) << Renamed;
        for (const char* path : {"edit salary", "delete salary", "edit advance", "delete advance", "edit THR"})
            QTest::addRow("%s, stored under the old name", path) << QString::fromLatin1(path) << NamaKantor;
    }
    void renamedOfficeStaysClosed()
    {
        QFETCH(QString, path);
        QFETCH(QString, kantor);
        g_kantor = kantor;
        prepare(path);
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        const QString code = QLatin1String(Kantor);
        db::tutup::close({db::tutup::BukuGaji, Juni, Tahun, NamaKantor, {}, {}, code}, u"BOS"_s);
        db::tutup::close({db::tutup::BukuThr, {}, Tahun, NamaKantor, {}, {}, code}, u"BOS"_s);
        db::kantor::update({code, Renamed, u"JL. MERDEKA 1"_s});
        const QList<QVariantList> before = rowsOf(MoneyTables);
        const QString refusal = refusalOf(path);
        QVERIFY2(refusal.contains(u"kantor KANTOR PUSAT sudah ditutup oleh BOS"_s), qPrintable(refusal));
        QCOMPARE(rowsOf(MoneyTables), before);
    }

    // The rename leaves the closures as they were and is in the audit trail: who, and the old and
    // new name.
    void renameIsAuditedAndLeavesClosures()
    {
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::tutup::close({db::tutup::BukuGaji, Juni, Tahun, NamaKantor, {}, {}, {}}, u"BOS"_s);
        const QList<db::Penutupan> closures = db::tutup::list();
        const auto restoreActor = qScopeGuard([was = db::audit::actor()] { db::audit::setActor(was); });
        db::audit::setActor({u"ANI"_s, u"PC-1"_s, {}});
        db::kantor::update({QLatin1String(Kantor), Renamed, u"JL. MERDEKA 1"_s});
        QCOMPARE(db::tutup::list().size(), 1);
        QCOMPARE(db::tutup::list().first().idKantor, QLatin1String(Kantor));
        QCOMPARE(db::tutup::list().first().kantor, closures.first().kantor);
        const QList<db::audit::Entry> trail = db::audit::list({});
        const auto rename = std::find_if(
            trail.cbegin(), trail.cend(), [](const db::audit::Entry& e) { return e.tabel == u"Kantor"_s; });
        QVERIFY(rename != trail.cend());
        QCOMPARE(rename->aksi, db::audit::actionText(db::audit::Action::Edit));
        QCOMPARE(rename->pengguna, u"ANI"_s);
        QVERIFY(rename->sebelum.contains(NamaKantor));
        QVERIFY(rename->sesudah.contains(Renamed));
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    // An advance belongs to the office its employee was in on its date: transferred out of the
    // closed office since, his advance of the closed month stays closed; transferred into it
    // since, his advance of the month from the other office stays open.
    void advanceFollowsTheOfficeOfItsDate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("outOfClosed"); // transferred out of the closed office, or into it
        for (const char* path : {"edit advance", "delete advance", "new advance", "import advance"}) {
            QTest::addRow("%s, transferred out", path) << QString::fromLatin1(path) << true;
            QTest::addRow("%s, transferred in", path) << QString::fromLatin1(path) << false;
        }
    }
    void advanceFollowsTheOfficeOfItsDate()
    {
        QFETCH(QString, path);
        QFETCH(bool, outOfClosed);
        db::kantor::insert({u"KTR002"_s, Bandung, u"JL. ASIA AFRIKA 2"_s});
        db::Pegawai employee = *db::pegawai::find(Nip);
        if (!outOfClosed) {
            // In Bandung before the month; moved to the office closed later.
            employee.idKantor = u"KTR002"_s;
            db::pegawai::transfer(employee, QDate(2024, 1, 2), Bandung);
        }
        if (path != u"new advance"_s && path != u"import advance"_s)
            db::kasbon::table().insert(advance(QDate(2024, 6, 10), 250000));
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::tutup::close({db::tutup::BukuGaji, Juni, Tahun, NamaKantor, {}, {}, QLatin1String(Kantor)}, u"BOS"_s);
        employee.idKantor = outOfClosed ? u"KTR002"_s : QLatin1String(Kantor);
        db::pegawai::transfer(employee, QDate(2024, 7, 15), outOfClosed ? Bandung : NamaKantor);

        const QList<QVariantList> before = rowsOf(MoneyTables);
        const QString refusal = refusalOf(path);
        if (outOfClosed) {
            QVERIFY2(refusal.contains(u"kantor KANTOR PUSAT sudah ditutup oleh BOS"_s), qPrintable(refusal));
            QCOMPARE(rowsOf(MoneyTables), before);
        } else {
            QCOMPARE(refusal, QString());
            QVERIFY(rowsOf(MoneyTables) != before);
        }
    }
};

PG_TEST(TestPeriodClosedWrites)
#include "tst_periodclose.moc"
