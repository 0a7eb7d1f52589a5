#include "PayrollFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Overtime.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Users.h"
#include "payroll/MassRun.h"
#include "payroll/OvertimePosting.h"
#include "payroll/SalaryPosting.h"

#include <QRegularExpression>
#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(pg::db::Lembur)
Q_DECLARE_METATYPE(QList<pg::db::Lembur>)

namespace {

const QString Nip = u"07230001"_s;
const QString Juni = u"Juni"_s;
const QString Tahun = u"2024"_s;
const QDate Tanggal(2024, 6, 25);

// The employee of the fixture earns 3.000.000 + 500.000 + 200.000: 21.387 an hour (3.700.000 ÷ 173,
// the fraction dropped). June 2024 starts on a Saturday; the 3rd is a Monday, the 9th a Sunday.
db::Lembur entry(int day, int jam, const QString& jenis)
{
    return {Nip, QDate(2024, 6, day), jam, jenis};
}

// 2 working-day hours (1,5 + 2) and 8 rest-day hours: in a 6-day week 7 × 2 + 1 × 3, in a 5-day
// week 8 × 2.
const QList<db::Lembur> TwoDays{entry(3, 2, u"kerja"_s), entry(9, 8, u"istirahat"_s)};

void setWeek(int days)
{
    db::PengaturanKerja kerja = db::pengaturan::kerja();
    kerja.hariKerjaSeminggu = days;
    db::pengaturan::saveKerja(kerja, u"BOS"_s);
}

void enter(const QList<db::Lembur>& rows)
{
    for (const db::Lembur& row : rows)
        saveOvertimeEntry(row);
}

int entriesOf(const QString& table)
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM Audit WHERE Tabel = ?"_s, {table});
    return query.next() ? query.value(0).toInt() : -1;
}

QList<db::Lembur> june()
{
    return db::lembur::ofEmployee(Nip, QDate(2024, 6, 1), QDate(2024, 6, 30));
}

MassRun runAll()
{
    MassRun run(Juni, Tahun, NamaKantor, Tanggal);
    while (!run.atEnd())
        run.next();
    return run;
}

} // namespace

class TestOvertimePosting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        Clock::setFixed(QDateTime(Tanggal, QTime(9, 0)));
        addOrganisation();
        addEmployee({});
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
    }
    void cleanup()
    {
        Clock::reset();
        m_data.reset();
    }

    // The salary's Lembur is its month's entries under the company's working week, whether it
    // is saved on the salary screen or by the mass run, and counts in its income.
    void salaryTakesTheMonthsOvertime_data()
    {
        QTest::addColumn<bool>("massRun");
        QTest::addColumn<int>("week");
        QTest::addColumn<QList<db::Lembur>>("rows");
        QTest::addColumn<qint64>("lembur");
        for (const bool massRun : {false, true}) {
            const char* path = massRun ? "mass run" : "single";
            QTest::addRow("%s, no entries", path) << massRun << 6 << QList<db::Lembur>{} << qint64(0);
            // 21.387 × (7 + 34) ÷ 2 = 438.433,5
            QTest::addRow("%s, 6-day week", path) << massRun << 6 << TwoDays << qint64(438434);
            // 21.387 × (7 + 32) ÷ 2 = 417.046,5
            QTest::addRow("%s, 5-day week", path) << massRun << 5 << TwoDays << qint64(417047);
            // A day of May in June's first week counts against the week, never in June's pay.
            QTest::addRow("%s, a day of the month before", path)
                << massRun << 6 << QList<db::Lembur>{{Nip, QDate(2024, 5, 31), 4, u"kerja"_s}, entry(3, 2, u"kerja"_s)}
                << qint64(74855);
        }
    }
    void salaryTakesTheMonthsOvertime()
    {
        QFETCH(bool, massRun);
        QFETCH(int, week);
        QFETCH(QList<db::Lembur>, rows);
        QFETCH(qint64, lembur);
        setWeek(week);
        enter(rows);
        if (massRun) {
            stage(stagedLine(Nip));
            QCOMPARE(runAll().counts().saved, 1);
        } else {
            saveSalary(salary(Nip, Juni, Tahun));
        }
        const std::optional<db::Gaji> saved = db::gaji::find(Nip, Juni, Tahun);
        QVERIFY(saved);
        QCOMPARE(saved->lembur, lembur);
        const qint64 incomes = saved->gajiPokok + saved->tunjangan + saved->transport + saved->insentif;
        QCOMPARE(amountsOf(*saved).incomeTotal(), incomes + lembur);
    }

    // A month the law refuses is paid by no salary: the save names the entry.
    void refusedMonthRefusesTheSalary()
    {
        enter({entry(3, 4, u"kerja"_s)});
        // Written by hand, as a week switched from 5 to 6 days leaves a rest day of 12 hours.
        db::execOn(db::connection(),
            u"INSERT INTO Lembur (NIP, Tanggal, Jam, JenisHari) VALUES ('07230001', '2024-06-09', 12, 'istirahat')"_s);
        try {
            saveSalary(salary(Nip, Juni, Tahun));
            QFAIL("saved");
        } catch (const db::Refused& e) {
            QVERIFY2(e.text().contains(u"Tanggal 09-06-2024"_s), qPrintable(e.text()));
        }
        QVERIFY(!db::gaji::exists(Nip, Juni, Tahun));
        stage(stagedLine(Nip));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                u"salary of 07230001 not saved: Lembur NIP 07230001 periode Juni 2024 tidak dapat dibayar"_s));
        const MassRun run = runAll();
        QCOMPARE(run.counts().failed, 1);
        QVERIFY(!db::gaji::exists(Nip, Juni, Tahun));
    }

    // A staged line's Lembur is taken only when it is 0 or what the entries come to; another
    // amount keeps the line staged with both named.
    void stagedLembur_data()
    {
        QTest::addColumn<qint64>("staged");
        QTest::addColumn<bool>("saved");
        QTest::newRow("none") << qint64(0) << true;
        QTest::newRow("the entries' sum") << qint64(438434) << true;
        QTest::newRow("another amount") << qint64(500000) << false;
    }
    void stagedLembur()
    {
        QFETCH(qint64, staged);
        QFETCH(bool, saved);
        enter(TwoDays);
        db::Gaji line = stagedLine(Nip);
        line.lembur = staged;
        stage(line);
        if (!saved)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"salary of 07230001 not saved: Lembur .*500.000"_s));
        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, saved ? 1 : 0);
        QCOMPARE(db::gaji::exists(Nip, Juni, Tahun), saved);
        if (saved) {
            QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->lembur, qint64(438434));
        } else {
            QCOMPARE(stagedNips(), QStringList{Nip});
            QVERIFY2(run.report().join(u'\n').contains(u"500.000"_s) && run.report().join(u'\n').contains(u"438.434"_s),
                qPrintable(run.report().join(u'\n')));
        }
    }

    // Once the month is paid its entries are part of the salary: a change is refused unless the
    // salary is edited with it, which takes the month's overtime again.
    void paidMonth_data()
    {
        QTest::addColumn<int>("change"); // 0 add, 1 edit, 2 delete
        QTest::addColumn<qint64>("after");
        // + 1 working-day hour on the 4th: 21.387 × 44 ÷ 2
        QTest::newRow("add") << 0 << qint64(470514);
        // the 3rd with 3 hours: 21.387 × 45 ÷ 2 = 481.207,5
        QTest::newRow("edit") << 1 << qint64(481208);
        // the 9th gone: 21.387 × 7 ÷ 2 = 74.854,5
        QTest::newRow("delete") << 2 << qint64(74855);
    }
    void paidMonth()
    {
        QFETCH(int, change);
        QFETCH(qint64, after);
        enter(TwoDays);
        saveSalary(salary(Nip, Juni, Tahun));
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->lembur, qint64(438434));
        const QList<db::Lembur> before = june();
        const int lemburEntries = entriesOf(u"Lembur"_s);
        const int gajiEntries = entriesOf(u"Gaji"_s);
        const auto write = [change](PaidMonth paid) {
            switch (change) {
            case 0:
                saveOvertimeEntry(entry(4, 1, u"KERJA"_s), paid);
                break;
            case 1:
                editOvertimeEntry(entry(3, 3, u"kerja"_s), paid);
                break;
            default:
                deleteOvertimeEntry(Nip, QDate(2024, 6, 9), paid);
                break;
            }
        };
        try {
            write(PaidMonth::Refuse);
            QFAIL("written");
        } catch (const db::Refused& e) {
            QVERIFY2(e.text().contains(u"sudah digaji"_s), qPrintable(e.text()));
        }
        QCOMPARE(june(), before);
        QCOMPARE(entriesOf(u"Lembur"_s), lemburEntries);
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->lembur, qint64(438434));

        write(PaidMonth::EditSalary);
        QVERIFY(june() != before);
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->lembur, after);
        QCOMPARE(entriesOf(u"Lembur"_s), lemburEntries + 1);
        QCOMPARE(entriesOf(u"Gaji"_s), gajiEntries + 1);
    }

    // Entries of a closed month are refused like every write of it, paid or not.
    void closedMonthRefusesEntries()
    {
        enter({entry(3, 2, u"kerja"_s)});
        db::tutup::close({db::tutup::BukuGaji, Juni, Tahun, NamaKantor, {}, {}, QString::fromLatin1(Kantor)}, u"BOS"_s);
        for (const PaidMonth paid : {PaidMonth::Refuse, PaidMonth::EditSalary}) {
            QVERIFY_THROWS_EXCEPTION(db::Refused, saveOvertimeEntry(entry(4, 1, u"kerja"_s), paid));
            QVERIFY_THROWS_EXCEPTION(db::Refused, editOvertimeEntry(entry(3, 1, u"kerja"_s), paid));
            QVERIFY_THROWS_EXCEPTION(db::Refused, deleteOvertimeEntry(Nip, QDate(2024, 6, 3), paid));
        }
        QCOMPARE(june(), (QList<db::Lembur>{entry(3, 2, u"kerja"_s)}));
        // July stays open.
        saveOvertimeEntry({Nip, QDate(2024, 7, 1), 1, u"kerja"_s});
    }

    // An entry the law does not allow is refused with its limit, and nothing is written.
    void legalLimits_data()
    {
        QTest::addColumn<QList<db::Lembur>>("before");
        QTest::addColumn<db::Lembur>("asked");
        QTest::addColumn<QString>("reason");
        QTest::newRow("5 hours on a working day")
            << QList<db::Lembur>{} << entry(3, 5, u"kerja"_s) << u"paling lama 4 jam sehari"_s;
        QTest::newRow("12 hours on a rest day of a 6-day week")
            << QList<db::Lembur>{} << entry(9, 12, u"istirahat"_s) << u"paling lama 11 jam sehari"_s;
        QTest::newRow("the 19th hour of a week") << QList<db::Lembur>{entry(3, 4, u"kerja"_s), entry(4, 4, u"kerja"_s),
            entry(5, 4, u"kerja"_s), entry(6, 4, u"kerja"_s)}
                                                 << entry(7, 3, u"kerja"_s) << u"paling lama 18 jam seminggu"_s;
        // The week of 29 July goes on into August: its hours there count too.
        QTest::newRow("a week the month shares with the next")
            << QList<db::Lembur>{{Nip, QDate(2024, 8, 1), 4, u"kerja"_s}, {Nip, QDate(2024, 8, 2), 4, u"kerja"_s},
                   {Nip, QDate(2024, 7, 29), 4, u"kerja"_s}, {Nip, QDate(2024, 7, 30), 4, u"kerja"_s}}
            << db::Lembur{Nip, QDate(2024, 7, 31), 3, u"kerja"_s} << u"paling lama 18 jam seminggu"_s;
        QTest::newRow("a day entered twice")
            << QList<db::Lembur>{entry(3, 2, u"kerja"_s)} << entry(3, 1, u"libur"_s) << u"sudah ada"_s;
        QTest::newRow("no kind of day") << QList<db::Lembur>{} << entry(3, 1, u"cuti"_s) << u"bukan kerja"_s;
    }
    void legalLimits()
    {
        QFETCH(QList<db::Lembur>, before);
        QFETCH(db::Lembur, asked);
        QFETCH(QString, reason);
        enter(before);
        try {
            saveOvertimeEntry(asked);
            QFAIL("saved");
        } catch (const db::Refused& e) {
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
        QCOMPARE(db::lembur::ofEmployee(Nip, QDate(2024, 1, 1), QDate(2024, 12, 31)).size(), before.size());
    }

    // The kind of day is read in any letter case and kept in lower case.
    void dayKindInAnyCase()
    {
        saveOvertimeEntry(entry(9, 8, u" Libur-Pendek "_s));
        QCOMPARE(june().value(0).jenisHari, u"libur-pendek"_s);
    }
};

PG_TEST(TestOvertimePosting)
#include "tst_overtimeposting.moc"
