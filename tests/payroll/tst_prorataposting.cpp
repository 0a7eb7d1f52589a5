#include "PayrollFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/HariLibur.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Users.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryDays.h"
#include "payroll/SalaryPosting.h"
#include "payroll/SalarySlip.h"
#include "payroll/StatutorySetup.h"
#include "payroll/calc/Salary.h"
#include "printing/LinePrinter.h"
#include "printing/SlipGaji.h"
#include "printing/TextCapture.h"

#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(pg::db::Prorata)

namespace {

const QString Nip = u"07230001"_s;
const QString Juni = u"Juni"_s;
const QString Tahun = u"2024"_s;
const QString Manager = u"RINA"_s;
// June 2024: 30 days, the 1st a Saturday; 20 weekdays, 25 days but Sundays; the 17th (Idul Adha)
// a Monday.
const QDate IdulAdha(2024, 6, 17);

void setKerja(db::Prorata prorata, int week)
{
    db::PengaturanKerja setting;
    setting.prorata = prorata;
    setting.hariKerjaSeminggu = week;
    db::pengaturan::saveKerja(setting, Manager);
}

void addEmployeeJoined(const QString& nip, const QDate& joined, const QDate& left = {})
{
    Employee e;
    e.nip = nip;
    e.tglKerja = joined;
    addEmployee(e);
    if (left.isValid())
        db::resign::insert({nip, left, u"Mengundurkan diri"_s});
}

qint64 employeeColumn(const QString& nip, const QString& column)
{
    QSqlQuery query = db::exec(u"SELECT %1 FROM Pegawai WHERE NIP = ?"_s.arg(column), {nip});
    return query.next() ? query.value(0).toLongLong() : -1;
}

// The three amounts and the days as stored: "1.600.000 266.667 106.667 16/30".
QString stored(const QString& nip)
{
    const std::optional<db::Gaji> row = db::gaji::find(nip, Juni, Tahun);
    if (!row)
        return u"none"_s;
    return u"%1 %2 %3 %4/%5"_s.arg(row->gajiPokok)
        .arg(row->tunjangan)
        .arg(row->transport)
        .arg(row->hariDibayar)
        .arg(row->hariPeriode);
}

MassRun runAll()
{
    MassRun run(Juni, Tahun, NamaKantor, QDate(2024, 6, 25));
    while (!run.atEnd())
        run.next();
    return run;
}

} // namespace

// A joiner's or leaver's salary stored with the part of the month its days pay, from the single
// salary screen's posting and from the mass run, on either engine.
class TestProrataPosting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;

    // The rule, the employee and the holiday of a row of the tables below.
    void setUp()
    {
        QFETCH(db::Prorata, prorata);
        QFETCH(int, week);
        QFETCH(QDate, joined);
        QFETCH(QDate, left);
        QFETCH(bool, holiday);
        setKerja(prorata, week);
        if (holiday)
            db::hariLibur::save({IdulAdha, u"Idul Adha"_s}, Manager);
        addEmployeeJoined(Nip, joined, left);
    }

    static void rules()
    {
        QTest::addColumn<db::Prorata>("prorata");
        QTest::addColumn<int>("week");
        QTest::addColumn<QDate>("joined");
        QTest::addColumn<QDate>("left");
        QTest::addColumn<bool>("holiday");
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(payroll::siapkanTabelStatutory(), std::nullopt); }
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        Clock::setFixed(QDateTime(QDate(2024, 6, 25), QTime(9, 0)));
        addOrganisation();
        db::login::insert(Manager, u"rahasia"_s, db::LevelManager);
    }
    void cleanup()
    {
        Clock::reset();
        m_data.reset();
    }

    // What the salary screen fills in (the employee's 3.000.000, 500.000 and 200.000 prorated by
    // the days the database gives) is what the posting stores, with the days; a part month's
    // amounts never become the employee's own.
    void singleSalary_data()
    {
        rules();
        QTest::addColumn<QString>("saved");
        const auto kal = db::Prorata::HariKalender;
        const auto kerja = db::Prorata::HariKerja;
        const QDate before(2020, 2, 3);
        QTest::newRow("calendar, joined on the 15th")
            << kal << 6 << QDate(2024, 6, 15) << QDate() << false << u"1600000 266667 106667 16/30"_s;
        QTest::newRow("calendar, left on the 15th")
            << kal << 6 << before << QDate(2024, 6, 15) << false << u"1400000 233333 93333 14/30"_s;
        QTest::newRow("calendar, joined on the 1st")
            << kal << 6 << QDate(2024, 6, 1) << QDate() << false << u"3000000 500000 200000 0/0"_s;
        QTest::newRow("5-day week, joined on the 15th")
            << kerja << 5 << QDate(2024, 6, 15) << QDate() << false << u"1500000 250000 100000 10/20"_s;
        QTest::newRow("5-day week and a holiday, joined on the 15th")
            << kerja << 5 << QDate(2024, 6, 15) << QDate() << true << u"1421053 236842 94737 9/19"_s;
        QTest::newRow("6-day week, joined on the 15th")
            << kerja << 6 << QDate(2024, 6, 15) << QDate() << false << u"1560000 260000 104000 13/25"_s;
        QTest::newRow("no proration, joined on the 15th")
            << db::Prorata::Tidak << 6 << QDate(2024, 6, 15) << QDate() << false << u"3000000 500000 200000 0/0"_s;
    }
    void singleSalary()
    {
        setUp();
        QFETCH(QString, saved);
        const std::optional<prorata::HariDibayar> hari = prorata::readHari(Nip, Juni, Tahun);
        db::Gaji row = salary(Nip, Juni, Tahun);
        if (hari)
            row.setAmounts(prorata::prorate(row.amounts(), *hari));
        prorata::setHari(row, hari);
        saveSalary(row);
        QCOMPARE(stored(Nip), saved);
        QCOMPARE(employeeColumn(Nip, u"GajiPokok"_s), 3000000);
        QCOMPARE(employeeColumn(Nip, u"Tunjangan"_s), 500000);
        QCOMPARE(employeeColumn(Nip, u"Transport"_s), 200000);
    }

    // Days worked out before the setting, a leaving date or a holiday changed are refused inside
    // the save's transaction, and nothing is stored; so is a salary paid whole that should now be
    // prorated.
    void daysThatNoLongerHoldAreRefused_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("the setting") << 0;
        QTest::newRow("a leaving date") << 1;
        QTest::newRow("a holiday") << 2;
        QTest::newRow("a joiner paid whole") << 3;
    }
    void daysThatNoLongerHoldAreRefused()
    {
        QFETCH(int, change);
        setKerja(db::Prorata::HariKerja, 5);
        addEmployeeJoined(Nip, QDate(2024, 6, 15));
        db::Gaji row = salary(Nip, Juni, Tahun);
        std::optional<prorata::HariDibayar> hari = prorata::readHari(Nip, Juni, Tahun);
        QCOMPARE(hari, std::optional(prorata::HariDibayar{10, 20}));
        if (change == 0)
            setKerja(db::Prorata::HariKalender, 5);
        else if (change == 1)
            db::resign::insert({Nip, QDate(2024, 6, 25), u"Mengundurkan diri"_s});
        else if (change == 2)
            db::hariLibur::save({IdulAdha, u"Idul Adha"_s}, Manager);
        else
            hari.reset();
        if (hari)
            row.setAmounts(prorata::prorate(row.amounts(), *hari));
        prorata::setHari(row, hari);
        try {
            saveSalary(row);
            QFAIL("saved with days that no longer hold");
        } catch (const db::Refused& refused) {
            QVERIFY2(refused.text().startsWith(u"Hari dibayar gaji 07230001 periode Juni 2024 sudah berubah"_s),
                qPrintable(refused.text()));
        }
        QVERIFY(!db::gaji::exists(Nip, Juni, Tahun));
    }

    // An edit stores the days that hold then; the stored days of a whole month stay 0.
    void editKeepsTheDays()
    {
        setKerja(db::Prorata::HariKalender, 6);
        addEmployeeJoined(Nip, QDate(2024, 6, 15));
        db::Gaji row = salary(Nip, Juni, Tahun);
        const std::optional<prorata::HariDibayar> hari = prorata::readHari(Nip, Juni, Tahun);
        QVERIFY(hari);
        row.setAmounts(prorata::prorate(row.amounts(), *hari));
        prorata::setHari(row, hari);
        saveSalary(row);
        row.insentif = 75000;
        editSalary(row);
        QCOMPARE(stored(Nip), u"1600000 266667 106667 16/30"_s);
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->insentif, 75000);
        // Without the days the edit is refused: they still hold.
        prorata::setHari(row, std::nullopt);
        QVERIFY_THROWS_EXCEPTION(db::Refused, editSalary(row));
    }

    // The slip of a part month's salary says how many days it pays, under the employee's name; a
    // whole month's slip has no such line.
    void slipSaysTheDays()
    {
        setKerja(db::Prorata::HariKalender, 6);
        addEmployeeJoined(Nip, QDate(2024, 6, 15));
        addEmployeeJoined(u"07230002"_s, QDate(2019, 1, 2));
        for (const QString& nip : {Nip, u"07230002"_s}) {
            db::Gaji row = salary(nip, Juni, Tahun);
            const std::optional<prorata::HariDibayar> hari = prorata::readHari(nip, Juni, Tahun);
            if (hari)
                row.setAmounts(prorata::prorate(row.amounts(), *hari));
            prorata::setHari(row, hari);
            saveSalary(row);
        }
        const auto printed = [](const QString& nip) {
            TextCapture capture;
            LinePrinter printer(capture);
            printSlip(printer, findSavedSalary(nip, Juni, Tahun)->slip(QDate(2024, 6, 25)));
            return capture.rows(0);
        };
        const QStringList part = printed(Nip);
        const auto named = std::find_if(
            part.cbegin(), part.cend(), [](const QString& row) { return row.trimmed().startsWith(u"Nama Pegawai"_s); });
        QVERIFY(named != part.cend() && named + 1 != part.cend());
        QCOMPARE((named + 1)->trimmed(), u"Prorata        : Dibayar 16 dari 30 hari"_s);
        const QStringList whole = printed(u"07230002"_s);
        QCOMPARE(whole.size(), part.size() - 1);
        QVERIFY(!whole.join(u'\n').contains(u"Prorata"_s));
    }

    // The mass run prorates a joiner's line of the whole month's amounts, keeps a line the sheet
    // says is prorated already (filling what it left at 0 with the employee's prorated amount),
    // and pays the rest whole; the incentive is never prorated.
    void massRun_data()
    {
        rules();
        QTest::addColumn<QString>("sheet"); // the Prorata column
        QTest::addColumn<qint64>("gajiPokok"); // the line's
        QTest::addColumn<QString>("saved");
        const auto kal = db::Prorata::HariKalender;
        const auto kerja = db::Prorata::HariKerja;
        const QDate joined(2024, 6, 15);
        QTest::newRow("T: prorated") << kal << 6 << joined << QDate() << false << u"T"_s << qint64(3000000)
                                     << u"1600000 266667 106667 16/30"_s;
        QTest::newRow("empty: prorated") << kal << 6 << joined << QDate() << false << QString() << qint64(3000000)
                                         << u"1600000 266667 106667 16/30"_s;
        QTest::newRow("Y: as the sheet says")
            << kal << 6 << joined << QDate() << false << u"Y"_s << qint64(1600000) << u"1600000 500000 200000 16/30"_s;
        QTest::newRow("Y with 0: the employee's prorated")
            << kal << 6 << joined << QDate() << false << u"Y"_s << qint64(0) << u"1600000 500000 200000 16/30"_s;
        QTest::newRow("working days and a holiday")
            << kerja << 5 << joined << QDate() << true << u"T"_s << qint64(3000000) << u"1421053 236842 94737 9/19"_s;
        QTest::newRow("leaving later in the month") << kal << 6 << QDate(2019, 1, 2) << QDate(2024, 6, 21) << false
                                                    << u"T"_s << qint64(3000000) << u"2000000 333333 133333 20/30"_s;
        QTest::newRow("not a joiner") << kal << 6 << QDate(2019, 1, 2) << QDate() << false << u"T"_s << qint64(3000000)
                                      << u"3000000 500000 200000 0/0"_s;
        QTest::newRow("no proration") << db::Prorata::Tidak << 6 << joined << QDate() << false << u"T"_s
                                      << qint64(3000000) << u"3000000 500000 200000 0/0"_s;
    }
    void massRun()
    {
        setUp();
        QFETCH(QString, sheet);
        QFETCH(qint64, gajiPokok);
        QFETCH(QString, saved);
        // The employee is still on the books: the mass run pays no one whose status is Keluar.
        db::Gaji line = stagedLine(Nip);
        line.gajiPokok = gajiPokok;
        line.prorataImpor = sheet;
        if (sheet == u"Y"_s) {
            line.tunjangan = 500000;
            line.transport = 200000;
        }
        stage(line);
        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 1);
        QCOMPARE(stored(Nip), saved);
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->insentif, 100000);
        QCOMPARE(employeeColumn(Nip, u"GajiPokok"_s), 3000000);
    }

    // The run's totals are those of the salaries it stored, read back from the table: not the
    // staged lines' (the run prorates, deducts and computes BPJS and PPh 21), and nothing of a
    // line it did not save.
    void totalsAreWhatWasSaved()
    {
        setKerja(db::Prorata::HariKalender, 6);
        // Already paid for the month, and no employee: neither adds to the totals.
        addEmployeeJoined(u"07230004"_s, QDate(2019, 1, 2));
        saveSalary(salary(u"07230004"_s, Juni, Tahun));
        db::pengaturan::savePajak({true, 1}, Manager);
        const QStringList saved{u"07230001"_s, u"07230002"_s, u"07230003"_s};
        for (const QString& nip : saved) {
            addEmployeeJoined(nip, nip == saved.at(1) ? QDate(2024, 6, 10) : QDate(2019, 1, 2));
            db::DataPajak pajak;
            pajak.nip = nip;
            pajak.statusPtkp = u"TK/0"_s;
            pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
            db::pegawaiPajak::save(pajak);
        }
        addLoan(db::JenisPinjaman::Pinjaman, u"PJM-0001"_s, saved.at(2), 1200000, 4, 1200000);
        for (const QString& nip : saved + QStringList{u"07230004"_s, u"07239999"_s}) {
            db::Gaji line = stagedLine(nip);
            line.bonus = nip == saved.at(0) ? 5000000 : 0;
            stage(line);
        }
        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 3);
        QCOMPARE(run.counts().alreadyProcessed, 1);
        QCOMPARE(run.counts().unknownEmployee, 1);

        amount::Sum income, deductions, net, pph21, kesehatan, ketenagakerjaan;
        for (const QString& nip : saved) {
            Salary row;
            row.setAmounts(*db::gaji::find(nip, Juni, Tahun));
            income += row.incomeTotal();
            deductions += row.deductionTotal();
            net += row.net();
            pph21 += row.pph21;
            kesehatan += row.jpk;
            ketenagakerjaan += row.bpjsKetenagakerjaan;
        }
        const SavedTotals& totals = run.savedTotals();
        QCOMPARE(totals.salaries, 3);
        QCOMPARE(totals.income.value(), income.value());
        QCOMPARE(totals.deductions.value(), deductions.value());
        QCOMPARE(totals.net.value(), net.value());
        QCOMPARE(totals.pph21.value(), pph21.value());
        QCOMPARE(totals.bpjsKesehatan.value(), kesehatan.value());
        QCOMPARE(totals.bpjsKetenagakerjaan.value(), ketenagakerjaan.value());
        // The figures are the computed ones, not the sheet's: a salary's PPh 21 and BPJS shares.
        QVERIFY(*totals.pph21.value() > 0);
        QVERIFY(*totals.bpjsKesehatan.value() > 0);
        QVERIFY(*totals.bpjsKetenagakerjaan.value() > 0);
        QVERIFY(*totals.deductions.value() >= 300000); // the loan's instalment
        QVERIFY(totals.text().startsWith(u"Jumlah gaji yang disimpan: 3 lembar\nPendapatan: "_s));
    }
};

PG_TEST(TestProrataPosting)
#include "tst_prorataposting.moc"
