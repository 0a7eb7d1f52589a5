/*
 * Exercises the mass salary run from start to finish. Each test seeds employees, loans, advances
 * and staged import lines through the fixture helpers. It then drives a MassRun for one month,
 * year, office and salary date, and reads the salary, deduction and staging tables back. runAll
 * keeps calling next until atEnd, so the run works one step at a time, and the tests check the
 * counts, how the run ended, the closing message and the report. init fixes the clock and builds a
 * fresh data directory and organisation before each test function and data row, and cleanup
 * releases them, so no test sees another's rows.
 */
#include "PayrollFixture.h"
#include "RefuseWrites.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Amount.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

using namespace pg;
using namespace pg::payroll;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;

namespace {

// The NIP most tests stage and check. It has 8 characters, the length the run accepts, while
// 0723004 in outcomes is refused for having 7.
const QString Nip = u"07230001"_s;
const QString Juni = u"Juni"_s;
const QString Tahun = u"2024"_s;
// Used twice: as the date of the fixed clock set in init, and as the salary date every run is
// given, which baseAmountChoice reads back as the saved salary's tglGaji.
const QDate Tanggal(2024, 6, 25);
// Loan codes. The generated test builds codes of the same PJM-/KDR- shape with four digits, and
// tells a vehicle loan by the KDR prefix.
const QString Pjm1 = u"PJM-0001"_s;
const QString Kdr1 = u"KDR-0001"_s;

// Reads one numeric column of the employee's row, or returns -1 when no row has that NIP, so a
// missing employee cannot pass as an amount of 0. The column name goes into the SQL text and only
// the NIP is bound, so callers pass the fixed column names used here.
qint64 employeeColumn(const QString& nip, const QString& column)
{
    QSqlQuery query = db::exec(u"SELECT %1 FROM Pegawai WHERE NIP = ?"_s.arg(column), {nip});
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Drives a run to its end with the same loop a caller runs, one next() per step, and returns the
// ended run for its counts, message and report. The default office is the one a line from
// stagedLine belongs to unless a test changes its kantor.
MassRun runAll(const QString& kantor = NamaKantor)
{
    MassRun run(Juni, Tahun, kantor, Tanggal);
    while (!run.atEnd())
        run.next();
    return run;
}

// Builds an employee with only NIP and name set. Every other field keeps Employee's defaults,
// which resignedEmployeeStaysStaged later compares the record against.
Employee employee(const QString& nip, const QString& nama)
{
    Employee e;
    e.nip = nip;
    e.nama = nama;
    return e;
}

// The sum of the instalment rows of a loan, in whole rupiah.
qint64 instalmentsOf(const QString& table, const QString& kode)
{
    // COALESCE turns the SUM for a loan with no instalment rows into 0 instead of NULL, so a loan
    // never paid adds 0 to the balance check. The sum is read as a double and rounded, and -1
    // marks a query that returned no row.
    QSqlQuery query
        = db::exec(u"SELECT COALESCE(SUM(Jml_Angsuran), 0) FROM %1 WHERE Kode = ?"_s.arg(db::quoted(table)), {kode});
    return query.next() ? std::llround(query.value(0).toDouble()) : -1;
}

} // namespace

class TestMassRun : public QObject
{
    Q_OBJECT

private:
    // Owned here so that each test function and data row gets a new directory in init and loses it
    // in cleanup.
    std::unique_ptr<test::TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        // Fixed at 09:00 on the run date, so anything the run stamps with the current time is the
        // same in every test.
        Clock::setFixed(QDateTime(Tanggal, QTime(9, 0)));
        addOrganisation();
    }
    void cleanup()
    {
        // The clock returns to real time before the directory is released, so no later test
        // inherits the fixed moment.
        Clock::reset();
        m_data.reset();
    }

    // Each base amount is the imported one when it is not 0, else the employee's when that is
    // not 0, else the grade's. An imported 0 never puts a 0 over the employee's own amount,
    // neither in the salary nor in the employee's record.
    void baseAmountChoice_data()
    {
        // imported is the line's amount, own the employee's record, and grade the grade's amount.
        // saved is what the salary must hold and kept is what the employee's record must hold
        // after the run.
        QTest::addColumn<qint64>("imported");
        QTest::addColumn<qint64>("own");
        QTest::addColumn<qint64>("grade");
        QTest::addColumn<qint64>("saved");
        QTest::addColumn<qint64>("kept");
        // Worked case: an imported 0 skips the import, and own 2000000 beats the grade's 1800000,
        // so the salary and the record both end at 2000000.
        QTest::newRow("imported 0: the employee's over the grade's")
            << qint64(0) << qint64(2000000) << qint64(1800000) << qint64(2000000) << qint64(2000000);
        QTest::newRow("imported 0, grade 0: still the employee's")
            << qint64(0) << qint64(2000000) << qint64(0) << qint64(2000000) << qint64(2000000);
        QTest::newRow("imported 0, employee 0: the grade's")
            << qint64(0) << qint64(0) << qint64(1800000) << qint64(1800000) << qint64(1800000);
        QTest::newRow("an imported amount wins")
            << qint64(2500000) << qint64(2000000) << qint64(1800000) << qint64(2500000) << qint64(2500000);
        // With all three at 0 the salary is still saved, with a base of 0, rather than refused.
        QTest::newRow("nothing anywhere") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }
    void baseAmountChoice()
    {
        QFETCH(qint64, imported);
        QFETCH(qint64, own);
        QFETCH(qint64, grade);
        QFETCH(qint64, saved);
        QFETCH(qint64, kept);
        // The grade row goes in first so that the employee's idGolongan names an existing grade.
        db::golongan::insert({u"1B"_s, grade});
        Employee e;
        e.gajiPokok = own;
        e.idGolongan = u"1B"_s;
        addEmployee(e);
        db::Gaji line = stagedLine(Nip);
        line.gajiPokok = imported;
        line.tunjangan = 0; // the employee's 500.000
        stage(line);

        // One employee and one line, so exactly one salary is saved.
        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 1);
        const std::optional<db::Gaji> salary = db::gaji::find(Nip, Juni, Tahun);
        QVERIFY(salary);
        QCOMPARE(salary->gajiPokok, saved);
        // These amounts are the same in every row: the choice of base leaves the other amounts
        // alone.
        QCOMPARE(salary->tunjangan, 500000);
        QCOMPARE(salary->insentif, 100000);
        QCOMPARE(salary->iuranKoperasi, 50000);
        QCOMPARE(salary->kantor, NamaKantor);
        QCOMPARE(salary->tglGaji, Tanggal);
        // In every row the record ends holding the base the salary took. With an own amount and an
        // imported 0 that is the own amount, never 0.
        QCOMPARE(employeeColumn(Nip, u"GajiPokok"_s), kept);
        QCOMPARE(employeeColumn(Nip, u"Tunjangan"_s), 500000);
    }

    // The line's loan amount when above 0, else the loan's instalment; never more than the balance.
    void loanDeduction_data()
    {
        // tenor is the loan's number of instalments, and the instalment is amount divided by
        // tenor: 2000000 over 5 gives the 400000 taken when the line says 0.
        QTest::addColumn<qint64>("imported");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("tenor");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("deducted");
        QTest::newRow("less than the instalment")
            << qint64(150000) << qint64(2000000) << 5 << qint64(2000000) << qint64(150000);
        QTest::newRow("0 takes the instalment")
            << qint64(0) << qint64(2000000) << 5 << qint64(2000000) << qint64(400000);
        // 450000 asked against a balance of 300000 is cut to the 300000 left, which brings the
        // loan to 0.
        QTest::newRow("more than the balance")
            << qint64(450000) << qint64(1000000) << 2 << qint64(300000) << qint64(300000);
        // An instalment of 1000000 over 2 is 500000, above the 300000 balance, and is cut the same
        // way.
        QTest::newRow("an instalment above the balance")
            << qint64(0) << qint64(1000000) << 2 << qint64(300000) << qint64(300000);
        // A settled loan gives no deduction, whatever the line asks, and no instalment row is
        // written.
        QTest::newRow("a settled loan") << qint64(400000) << qint64(1000000) << 2 << qint64(0) << qint64(0);
    }
    void loanDeduction()
    {
        QFETCH(qint64, imported);
        QFETCH(qint64, amount);
        QFETCH(int, tenor);
        QFETCH(qint64, balance);
        QFETCH(qint64, deducted);
        addEmployee({});
        // The balance is passed apart from the amount, so a loan can start partly paid.
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, amount, tenor, balance);
        db::Gaji line = stagedLine(Nip);
        line.pinjaman = imported;
        stage(line);

        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 1);
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->pinjaman, deducted);
        // The balance drops by exactly the deduction, e.g. 2000000 - 150000 = 1850000.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), balance - deducted);
        // No instalment row of 0.
        const std::optional<db::Potongan> row = db::potongan::find(db::JenisPinjaman::Pinjaman, Nip, Juni, Tahun);
        QCOMPARE(row.has_value(), deducted > 0);
        if (row) {
            // The row's amount and remaining balance are read as doubles, so they are rounded
            // before the comparison with whole rupiah.
            QCOMPARE(std::llround(row->jmlAngsuran), deducted);
            QCOMPARE(std::llround(row->sisa), balance - deducted);
        }
        // Loan deductions, capped or not, add nothing to the report.
        QVERIFY(run.report().isEmpty());
    }

    // An imported 1 means no vehicle deduction this month, which the report tells; without a
    // vehicle loan nothing is deducted, whatever the line says.
    void vehicleDeduction_data()
    {
        // owes says whether a vehicle loan exists, and told says whether the report carries the
        // line about the skipped instalment.
        QTest::addColumn<bool>("owes");
        QTest::addColumn<qint64>("imported");
        QTest::addColumn<qint64>("deducted");
        QTest::addColumn<bool>("told");
        // Here 1 is a marker, not an amount: nothing is deducted and the report says so.
        QTest::newRow("imported 1") << true << qint64(1) << qint64(0) << true;
        // A 0 takes the instalment: 900000 over 3 is 300000.
        QTest::newRow("imported 0: the instalment") << true << qint64(0) << qint64(300000) << false;
        QTest::newRow("an imported amount") << true << qint64(250000) << qint64(250000) << false;
        // 5000000 is cut to the 900000 balance, which leaves the loan at 0.
        QTest::newRow("more than the balance") << true << qint64(5000000) << qint64(900000) << false;
        // Without a loan, even an imported 250000 deducts nothing and the report stays empty.
        QTest::newRow("no vehicle loan") << false << qint64(250000) << qint64(0) << false;
    }
    void vehicleDeduction()
    {
        QFETCH(bool, owes);
        QFETCH(qint64, imported);
        QFETCH(qint64, deducted);
        QFETCH(bool, told);
        addEmployee({});
        if (owes)
            addLoan(JenisPinjaman::Kendaraan, Kdr1, Nip, 900000, 3, 900000);
        db::Gaji line = stagedLine(Nip);
        line.potonganKendaraan = imported;
        stage(line);

        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 1);
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->potonganKendaraan, deducted);
        // There is a balance to check only when a loan was added.
        if (owes)
            QCOMPARE(balanceOf(JenisPinjaman::Kendaraan, Kdr1), 900000 - deducted);
        // A row is written only for a deduction above 0, so the marker 1 leaves none.
        QCOMPARE(countOf(u"Pot_Kendaraan"_s), deducted > 0 ? 1 : 0);
        // The report line starts with the NIP left-justified to 10 characters, eight digits and
        // two spaces, and then names the employee.
        const QStringList expected = told
            ? QStringList{u"07230001  Pegawai SITI AMINAH tidak dipotong angsuran kendaraan untuk periode ini ?"_s}
            : QStringList();
        QCOMPARE(run.report(), expected);
    }

    // The line's advance amount is never used: the deduction is every outstanding advance of the
    // salary's year and before, and those rows are cleared.
    void advancesReplaceTheImportedAmount()
    {
        addEmployee({});
        addEmployee(employee(u"07230002"_s, u"BUDI SANTOSO"_s));
        // Two advances of the salary's year, 100000 + 150000 = 250000, are due. The 80000 of the
        // following year is not due yet.
        addAdvance(Nip, u"Januari"_s, Tahun, 100000);
        addAdvance(Nip, u"Maret"_s, Tahun, 150000);
        addAdvance(Nip, u"Januari"_s, u"2025"_s, 80000);
        for (const QString& nip : {Nip, u"07230002"_s}) {
            db::Gaji line = stagedLine(nip);
            // An amount that no sum of outstanding advances matches, so any trace of it in the
            // salary would show the line's amount was used.
            line.kasbon = 999999;
            stage(line);
        }

        runAll();
        QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->kasbon, 250000);
        QCOMPARE(advanceOf(Nip, u"Januari"_s, Tahun), 0);
        QCOMPARE(advanceOf(Nip, u"Maret"_s, Tahun), 0);
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2025"_s), 80000);
        // One clearing row for each advance cleared, both tied to this salary.
        QCOMPARE(db::potKasbon::ofSalary(Nip, Juni, Tahun).size(), 2);
        // The second employee has no advances, so the line's 999999 becomes 0.
        QCOMPARE(db::gaji::find(u"07230002"_s, Juni, Tahun)->kasbon, 0);
    }

    // Saved and already processed lines leave the staging; lines of an unknown employee, of a bad
    // NIP and of a failed save stay for correction, and the failed employee keeps every row as it
    // was. The message and the report say so.
    void outcomes()
    {
        addEmployee({});
        addEmployee(employee(u"07230002"_s, u"BUDI SANTOSO"_s));
        addEmployee(employee(u"07230005"_s, u"RINA LESTARI"_s));
        addEmployee(employee(u"07230006"_s, u"AGUS SETIAWAN"_s));
        // The employee whose save will be refused has a loan and an advance, so the checks after
        // the run can see that neither was touched.
        addLoan(JenisPinjaman::Pinjaman, Pjm1, u"07230005"_s, 2000000, 5, 2000000);
        addAdvance(u"07230005"_s, u"Mei"_s, Tahun, 100000);
        // A salary saved before the run turns this employee's staged line into an already
        // processed one.
        saveSalary(salary(u"07230002"_s, Juni));
        // Staged here: a known employee, the one already paid, an unknown NIP, a 7-character NIP,
        // the one who will be refused, and one employee twice, whose second line the first line
        // has already processed.
        for (const QString& nip :
            {Nip, u"07230002"_s, u"07230003"_s, u"0723004"_s, u"07230005"_s, u"07230006"_s, u"07230006"_s})
            stage(stagedLine(nip));
        // Lines of another office and of another month are not this run's.
        db::Gaji elsewhere = stagedLine(u"07230006"_s);
        elsewhere.kantor = u"CABANG BANDUNG"_s;
        stage(elsewhere);
        stage(stagedLine(u"07230006"_s, u"Juli"_s));
        // From here the database refuses to insert a Gaji row for 07230005, so that one save fails
        // while the others go through.
        test::refuseWrites(u"Gaji"_s, u"INSERT"_s, u"NEW.NIP = '07230005'"_s);
        // Taken after the setup, so only the run's writes can change it.
        const QList<QVariantList> before = debtRows();
        // ignoreMessage also makes the test fail if this warning is never logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"salary of 07230005 not saved: .*refused"_s));

        const MassRun run = runAll();
        const RunCounts c = run.counts();
        QCOMPARE(c.saved, 2);
        QCOMPARE(c.alreadyProcessed, 2); // the salary saved before, and the second line of 07230006
        QCOMPARE(c.unknownEmployee, 1);
        QCOMPARE(c.badNip, 1);
        QCOMPARE(c.failed, 1);
        QCOMPARE(c.notReached, 0);
        QCOMPARE(run.end(), MassRun::End::Finished);
        // Sorted as strings, so 07230006 comes before 0723004. 07230006 is still listed because
        // its line of the other office stays, while both of its lines of this office are gone.
        QCOMPARE(stagedNips(), (QStringList{u"07230003"_s, u"07230005"_s, u"07230006"_s, u"0723004"_s}));
        QCOMPARE(stagedNips(u"Juli"_s), QStringList{u"07230006"_s});
        QCOMPARE(db::gajiTemp::listOfOffice(Juni, Tahun, u"CABANG BANDUNG"_s).size(), 1);
        QVERIFY(db::gaji::find(Nip, Juni, Tahun));
        QVERIFY(db::gaji::find(u"07230006"_s, Juni, Tahun));
        // Nothing of the failed employee was written.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 2000000);
        QCOMPARE(advanceOf(u"07230005"_s, u"Mei"_s, Tahun), 100000);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s) + countOf(u"Pot_Kasbon"_s), 0);
        QVERIFY(before != debtRows()); // the two salaries

        // The closing message counts 2 saved, 2 already processed and 3 kept staged, with one
        // count per kind of refusal, and then lists the failed save.
        QCOMPARE(run.message(),
            u"Data Gaji Cabang KANTOR PUSAT sebanyak 2 lembar, berhasil disimpan.\n"
            "2 lembar sudah diproses sebelumnya dan dihapus dari data import.\n"
            "3 lembar tidak disimpan dan tetap di data import: 1 NIP tidak ada dalam data pegawai, "
            "1 NIP tidak 8 karakter, 1 gagal disimpan.\n"
            "Gaji yang gagal disimpan:\n"
            "07230005  Data Gaji = RINA LESTARI tidak dapat di simpan, Ada Kesalahan..!"_s);
        // One entry for each line that was not newly saved, in NIP order, each NIP left-justified
        // to 10 characters: an eight-digit NIP gets two spaces and the seven-digit one gets three.
        QCOMPARE(run.report(),
            (QStringList{
                u"07230002  Pegawai 07230002 / BUDI SANTOSO sudah diproses Penggajiannya pada periode bulan Juni 2024"_s,
                u"07230003  NIP = 07230003 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s,
                u"07230005  Data Gaji = RINA LESTARI tidak dapat di simpan, Ada Kesalahan..!"_s,
                u"07230006  Pegawai 07230006 / AGUS SETIAWAN sudah diproses Penggajiannya pada periode bulan Juni 2024"_s,
                u"0723004   NIP = 0723004 tidak 8 karakter. Coba periksa kembali data import gaji!"_s}));
    }

    // A line refused for a reason of the data (no PTKP status while the statutory amounts are
    // computed) says that reason in the report and in the closing message, not only in the log.
    void refusedLinesSayWhy()
    {
        // The shipped BPJS rates are copied first, and the guard puts them back however the test
        // ends, including when a QVERIFY returns early.
        const QList<db::TarifBpjs> shipped = db::tarifBpjs::bawaan();
        const auto restore = qScopeGuard([&shipped] { db::tarifBpjs::setBawaan(shipped); });
        // The statutory tables must be set up without any error before the rates and tax settings
        // go in.
        QCOMPARE(siapkanTabelStatutory(), std::nullopt);
        db::tarifBpjs::tambahBawaan(db::connection());
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        addEmployee({});
        addEmployee(employee(u"07230002"_s, u"BUDI SANTOSO"_s));
        db::DataPajak pajak;
        pajak.nip = Nip;
        // Only the first employee gets a PTKP status. The second has none, and that is the reason
        // in the data for which the run refuses that line.
        pajak.statusPtkp = u"TK/0"_s;
        db::pegawaiPajak::save(pajak);
        for (const QString& nip : {Nip, u"07230002"_s})
            stage(stagedLine(nip));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"salary of 07230002 not saved: .*PTKP"_s));

        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 1);
        QCOMPARE(run.counts().failed, 1);
        // The report line holds the padded NIP, the employee and the reason, and the closing
        // message ends with the same text.
        const QString why = u"07230002  Data Gaji = BUDI SANTOSO tidak dapat di simpan: Status PTKP pegawai 07230002 / "
                            u"BUDI SANTOSO belum diisi, sehingga BPJS dan PPh 21-nya tidak dapat dihitung. Lengkapi "
                            u"dulu data Pajak & BPJS pegawai ini di menu Master > Data Pegawai, bagian Pajak & BPJS."_s;
        QCOMPARE(run.report(), QStringList{why});
        QVERIFY2(run.message().endsWith(u"Gaji yang gagal disimpan:\n"_s + why), qPrintable(run.message()));
    }

    // An employee staged twice whose salary the database refuses keeps both lines staged: the
    // second line, which only took him off the staged lines as paid, is refused with the first.
    // The two lines fall in one window, whose joint write fails and is redone line by line.
    void refusedEmployeeStagedTwiceStaysStaged()
    {
        addEmployee({});
        addEmployee(employee(u"07230005"_s, u"RINA LESTARI"_s));
        addLoan(JenisPinjaman::Pinjaman, Pjm1, u"07230005"_s, 2000000, 5, 2000000);
        for (const QString& nip : {Nip, u"07230005"_s, u"07230005"_s})
            stage(stagedLine(nip));
        // Only 07230005's salary insert is refused, so the first employee's salary in the same
        // window is still saved when the window is redone.
        test::refuseWrites(u"Gaji"_s, u"INSERT"_s, u"NEW.NIP = '07230005'"_s);
        // Said from the last line refused to the first.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(u"salary of 07230005 not saved: .*before it was refused"_s));
        // The lookahead stops this pattern from matching a message that begins with "the salary",
        // so each pattern takes a different one of the two warnings, and both warnings must
        // appear.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(u"salary of 07230005 not saved: (?!the salary).*refused"_s));

        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, 1);
        // The second line is counted as failed, not as already processed, even though it was the
        // first line that took it off as paid.
        QCOMPARE(run.counts().alreadyProcessed, 0);
        QCOMPARE(run.counts().failed, 2);
        QCOMPARE(stagedNips(), (QStringList{u"07230005"_s, u"07230005"_s}));
        QVERIFY(!db::gaji::find(u"07230005"_s, Juni, Tahun));
        // The loan keeps its full 2000000 balance.
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 2000000);
    }

    // An employee whose status says he has left is not paid by the run, whatever the letter case:
    // his line stays staged, nothing of his is written (no salary, no instalment, no advance
    // cleared, the base amounts of his record as they were), and the message and the report say
    // why. Another status is paid as usual.
    void resignedEmployeeStaysStaged_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("paid");
        // The status is compared without regard to letter case.
        QTest::newRow("Keluar") << u"Keluar"_s << false;
        QTest::newRow("KELUAR") << u"KELUAR"_s << false;
        QTest::newRow("Kontrak") << u"Kontrak"_s << true;
    }
    void resignedEmployeeStaysStaged()
    {
        QFETCH(QString, status);
        QFETCH(bool, paid);
        addEmployee(employee(u"07230002"_s, u"BUDI SANTOSO"_s));
        Employee leaver = employee(Nip, u"SITI AMINAH"_s);
        leaver.status = status;
        addEmployee(leaver);
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 1000000, 3, 1000000);
        addAdvance(Nip, u"Mei"_s, Tahun, 100000);
        for (const QString& nip : {Nip, u"07230002"_s}) {
            db::Gaji line = stagedLine(nip);
            // Line amounts that differ from the record's, so a record overwritten by the run would
            // show.
            line.gajiPokok = 4000000;
            line.tunjangan = 600000;
            stage(line);
        }
        // Loans, advances and both clearing tables as they were before the run.
        const QList<QVariantList> before = rowsOf({u"Pinjaman"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kasbon"_s});

        const MassRun run = runAll();
        QCOMPARE(run.counts().saved, paid ? 2 : 1);
        QCOMPARE(run.counts().resigned, paid ? 0 : 1);
        // Here left() equals resigned, since the resigned line is the only one that stays.
        QCOMPARE(run.counts().left(), paid ? 0 : 1);
        QVERIFY(db::gaji::find(u"07230002"_s, Juni, Tahun));
        if (paid) {
            QCOMPARE(db::gaji::find(Nip, Juni, Tahun)->gajiPokok, 4000000);
            QCOMPARE(stagedNips(), QStringList());
            // A paid employee stops here. The rest of the checks are for the employee who has
            // left.
            return;
        }
        QVERIFY(!db::gaji::find(Nip, Juni, Tahun));
        QCOMPARE(stagedNips(), QStringList{Nip});
        QCOMPARE(rowsOf({u"Pinjaman"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kasbon"_s}), before);
        // The record still holds the amounts it was added with, not the 4000000 and 600000 of the
        // line.
        QCOMPARE(employeeColumn(Nip, u"GajiPokok"_s), leaver.gajiPokok);
        QCOMPARE(employeeColumn(Nip, u"Tunjangan"_s), leaver.tunjangan);
        QCOMPARE(employeeColumn(Nip, u"Transport"_s), leaver.transport);
        QCOMPARE(run.message(),
            u"Data Gaji Cabang KANTOR PUSAT sebanyak 1 lembar, berhasil disimpan.\n"
            "1 lembar tidak disimpan dan tetap di data import: 1 pegawai sudah keluar."_s);
        QCOMPARE(run.report(),
            QStringList{u"07230001  Pegawai 07230001 / SITI AMINAH sudah keluar, gajinya tidak diproses masal. Gaji "
                        "pegawai yang sudah keluar diproses di layar Proses - Gaji Pegawai."_s});
        // A second run finds the line again and leaves it again.
        const MassRun again = runAll();
        QCOMPARE(again.counts().resigned, 1);
        // Nothing else is staged, so the second run saves nothing.
        QCOMPARE(again.counts().saved, 0);
        QCOMPARE(stagedNips(), QStringList{Nip});
    }

    // A run that saves everything says it in the one sentence of the screen.
    void allSaved()
    {
        addEmployee({});
        stage(stagedLine(Nip));
        const MassRun run = runAll();
        // With nothing refused, already processed or left, the message is the single sentence and
        // the report is empty.
        QCOMPARE(run.message(), u"Data Gaji Cabang KANTOR PUSAT sebanyak 1 lembar, berhasil disimpan."_s);
        QVERIFY(run.report().isEmpty());
        QVERIFY(stagedNips().isEmpty());
    }

    // Cancelled between two employees: what is saved stays saved, the rest stays staged, and a
    // later run saves the rest without a word about the others.
    void cancelAndRunAgain()
    {
        for (int i = 1; i <= 5; ++i) {
            // NIPs 07230001 to 07230005. For any i up to 9 they keep 8 characters.
            const QString nip = u"0723000%1"_s.arg(i);
            addEmployee(employee(nip, u"PEGAWAI %1"_s.arg(i)));
            stage(stagedLine(nip));
        }
        // Built directly rather than through runAll so the test can step it.
        MassRun run(Juni, Tahun, NamaKantor, Tanggal);
        // The run takes its lines when it is built: all five staged lines.
        QCOMPARE(run.lines().size(), 5);
        // Each next() handles one employee and returns true while there was one to handle.
        QVERIFY(run.next());
        QVERIFY(run.next());
        // Cancelled after two steps, so the three lines not reached stay staged.
        run.cancel();
        QVERIFY(run.atEnd());
        // After cancel, next() does nothing and returns false.
        QVERIFY(!run.next());
        QCOMPARE(run.end(), MassRun::End::Cancelled);
        QCOMPARE(run.counts().saved, 2);
        QCOMPARE(run.counts().notReached, 3);
        QCOMPARE(run.message(),
            u"Data Gaji Cabang KANTOR PUSAT sebanyak 2 lembar, berhasil disimpan.\n"
            "Proses dibatalkan: 3 lembar belum diproses dan tetap di data import."_s);
        QCOMPARE(stagedNips(), (QStringList{u"07230003"_s, u"07230004"_s, u"07230005"_s}));
        QCOMPARE(countOf(u"Gaji"_s), 2);

        // The second run sees only the three lines left, so it reports nothing about the two
        // already paid.
        const MassRun again = runAll();
        QCOMPARE(again.lines().size(), 3);
        QCOMPARE(again.counts().saved, 3);
        QVERIFY(again.report().isEmpty());
        QCOMPARE(countOf(u"Gaji"_s), 5);
        QVERIFY(stagedNips().isEmpty());
    }

    // A failure outside one employee's save ends the run: the lines from there on stay staged,
    // and the message says the run stopped.
    void failureOutsideASaveStopsTheRun()
    {
        for (int i = 1; i <= 3; ++i) {
            const QString nip = u"0723000%1"_s.arg(i);
            addEmployee(employee(nip, u"PEGAWAI %1"_s.arg(i)));
            stage(stagedLine(nip));
        }
        // Stepped by hand so the views can be dropped between the first and the second employee.
        MassRun run(Juni, Tahun, NamaKantor, Tanggal);
        QVERIFY(run.next());
        // The salary views are made from QPegawai: they go first.
        for (const QString& view : {u"QGaji_temp"_s, u"QGaji"_s, u"QPegawai"_s})
            db::exec(u"DROP VIEW "_s + view);
        // The warning names the NIP the run stopped at and the missing view, matched without
        // regard to case.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                u"mass run stopped at 07230002 : .*QPegawai"_s, QRegularExpression::CaseInsensitiveOption));
        // The failure lies outside any one employee's save, so next() ends the whole run instead
        // of counting one failed line.
        QVERIFY(!run.next());
        QVERIFY(run.atEnd());
        QCOMPARE(run.end(), MassRun::End::Stopped);
        // failure() carries the text of the error.
        QVERIFY(!run.failure().isEmpty());
        QCOMPARE(run.message(),
            u"Data Gaji Cabang KANTOR PUSAT sebanyak 1 lembar, berhasil disimpan.\n"
            "Proses berhenti karena ada kesalahan: 2 lembar belum diproses dan tetap di data import."_s);
        // The second employee's line stays too, since the run saved nothing of it when it stopped
        // there.
        QCOMPARE(stagedNips(), (QStringList{u"07230002"_s, u"07230003"_s}));
    }

    // Inside the run the batches commit without waiting for the disk; once the run has ended,
    // however it ended, everything it stored is on the disk before it says what it saved.
    void runEndsOnTheDisk_data()
    {
        // Each row ends the run a different way: by running to the end, by cancel, or by dropping
        // QPegawai so that the next step fails.
        QTest::addColumn<QString>("ending");
        QTest::newRow("finished") << u"finished"_s;
        QTest::newRow("cancelled") << u"cancelled"_s;
        QTest::newRow("stopped") << u"stopped"_s;
    }
    void runEndsOnTheDisk()
    {
        SKIP_ON_SERVER("watches the database file's log");
        QFETCH(QString, ending);
        for (int i = 1; i <= 3; ++i) {
            const QString nip = u"0723000%1"_s.arg(i);
            addEmployee(employee(nip, u"PEGAWAI %1"_s.arg(i)));
            stage(stagedLine(nip));
        }
        QStringList events;
        // Records each log event the engine reports on this connection as synced, relaxed or
        // durable.
        db::engine::watchLog(db::connection(), [&events](db::engine::LogEvent event) {
            events << (event == db::engine::LogEvent::Synced       ? u"synced"_s
                    : event == db::engine::LogEvent::RelaxedCommit ? u"relaxed"_s
                                                                   : u"durable"_s);
        });
        MassRun run(Juni, Tahun, NamaKantor, Tanggal);
        QVERIFY(run.next());
        // After one step the last event is not a sync, because that batch committed relaxed.
        QVERIFY(events.isEmpty() || events.last() != u"synced"_s);
        if (ending == u"finished"_s) {
            while (!run.atEnd())
                run.next();
        } else if (ending == u"cancelled"_s) {
            run.cancel();
        } else {
            db::exec(u"DROP VIEW QPegawai"_s);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"mass run stopped at 07230002"_s));
            QVERIFY(!run.next());
        }
        QVERIFY(run.atEnd());
        QVERIFY(run.counts().saved >= 1);
        // Some batch committed relaxed, and whichever way the run ended, its last event is a sync.
        QVERIFY(events.contains(u"relaxed"_s));
        QCOMPARE(events.last(), u"synced"_s);
        // Nothing left for the end of the run to store.
        const QStringList atEnd = events;
        // store() on an ended run finds nothing unsynced and logs no event.
        run.store();
        QCOMPARE(events, atEnd);
        // Unhooked because the callback holds the local events list by reference, and that list
        // dies when the test returns.
        db::engine::watchLog(db::connection(), {});
    }

    // The office list comes from the staged lines themselves, so an office whose lines are all of
    // unknown employees is offered too.
    void officesOfTheMonth()
    {
        addEmployee({});
        stage(stagedLine(Nip));
        // An unknown NIP staged for another office. That office must still be offered.
        db::Gaji unknown = stagedLine(u"07239999"_s);
        unknown.kantor = u"CABANG MEDAN"_s;
        stage(unknown);
        // A July line of a third office, which appears only in July's list.
        db::Gaji bandung = stagedLine(Nip, u"Juli"_s);
        bandung.kantor = u"CABANG BANDUNG"_s;
        stage(bandung);
        // Sorted by name, so CABANG MEDAN comes before KANTOR PUSAT.
        QCOMPARE(MassRun::offices(Juni, Tahun), (QStringList{u"CABANG MEDAN"_s, NamaKantor}));
        QCOMPARE(MassRun::offices(u"Juli"_s, Tahun), QStringList{u"CABANG BANDUNG"_s});
        // No lines are staged for May, so there are no offices.
        QVERIFY(MassRun::offices(u"Mei"_s, Tahun).isEmpty());
    }

    // Generated offices: employees with and without loans, vehicle loans and advances of several
    // years, lines with every kind of amount, some of unknown employees. After each run every
    // rupiah is accounted for and each deduction follows the rules, computed here on their own.
    void generatedOffices()
    {
        // Each seed makes a new office. The generator is seeded so that a failing seed can be
        // reproduced, and fail puts the seed at the front of every message.
        for (quint32 seed = 1; seed <= 40; ++seed) {
            QRandomGenerator random(seed);
            // bounded excludes its upper end, hence high + 1, so between(1, 5) can give 5.
            const auto between = [&random](qint64 low, qint64 high) { return random.bounded(low, high + 1); };
            // True with the given chance in percent, since bounded(100) gives 0 to 99.
            const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
            const auto fail
                = [seed](const QString& what) { return u"seed %1: %2"_s.arg(seed).arg(what).toLocal8Bit(); };

            // Rolled back at the end, so each office starts from nothing; every employee's save is
            // a savepoint of it, as a mass run inside a caller's transaction makes it.
            db::Transaction office;
            // What the checks need to know about one employee from the setup: the line, the own
            // and grade base amounts, the outstanding balances and the advances due.
            struct Expected
            {
                QString nip;
                db::Gaji line;
                qint64 own = 0;
                qint64 grade = 0;
                std::optional<qint64> loanBalance; // of the outstanding loan
                // Set only when the vehicle balance is above 0. A settled vehicle loan counts as
                // no loan.
                std::optional<qint64> vehicleBalance;
                qint64 advancesDue = 0;
                bool known = true;
            };
            QList<Expected> people;
            // Each loan's balance when it was added. After the run, the balance plus the
            // instalment rows must give it back.
            QHash<QString, qint64> loansBefore; // by code
            // Each advance's amount when added, keyed by NIP, month and year joined without a
            // separator.
            QHash<QString, qint64> advancesBefore; // by NIP + period
            for (int i = 1; i <= 12; ++i) {
                Expected x;
                // An 8-character NIP, 0724 followed by i padded to four digits, e.g. i = 3 gives
                // 07240003.
                x.nip = u"0724%1"_s.arg(i, 4, 10, QLatin1Char('0'));
                // About one employee in ten is never added, so that line belongs to an unknown
                // employee.
                x.known = !chance(10);
                // The grade amount is 0 at 20%, else 500000 to 2500000 in steps of 500000. The own
                // amount is 0 at 40%, else up to 4000000.
                x.grade = chance(20) ? 0 : between(1, 5) * 500000;
                x.own = chance(40) ? 0 : between(1, 8) * 500000;
                if (x.known) {
                    // i = 1 gives XB, and 'A' + i stays a letter for every i up to 12.
                    const QString grade = u"X"_s + QChar(u'A' + i); // grade IDs have 2 characters
                    db::golongan::insert({grade, x.grade});
                    Employee e = employee(x.nip, u"PEGAWAI %1"_s.arg(i));
                    e.gajiPokok = x.own;
                    e.idGolongan = grade;
                    addEmployee(e);
                    if (chance(60)) {
                        // A settled loan with balance 0 sits beside the outstanding one. The
                        // balance check then allows no instalment row against it.
                        if (chance(30)) {
                            // Codes i*10+1 and i*10+2, e.g. i = 3 gives PJM-0031 and PJM-0032, so
                            // no two employees share a code.
                            const QString settled = u"PJM-%1"_s.arg(i * 10 + 1, 4, 10, QLatin1Char('0'));
                            addLoan(JenisPinjaman::Pinjaman, settled, x.nip, 1000000, 4, 0);
                            loansBefore.insert(settled, 0);
                        }
                        // Tiny loans of 1 to 50 make amount over tenor fall below 1 rupiah for
                        // long tenors, e.g. 10 over 24, while the check still asks for a deduction
                        // above 0.
                        const qint64 amount = chance(15) ? between(1, 50) : between(100000, 20000000);
                        // The balance lies between 1 and the amount, so this loan is always
                        // outstanding.
                        const qint64 balance = between(1, amount);
                        const QString kode = u"PJM-%1"_s.arg(i * 10 + 2, 4, 10, QLatin1Char('0'));
                        addLoan(JenisPinjaman::Pinjaman, kode, x.nip, amount, int(between(1, 24)), balance);
                        loansBefore.insert(kode, balance);
                        x.loanBalance = balance;
                    }
                    if (chance(40)) {
                        const qint64 amount = between(1000000, 30000000);
                        // One vehicle loan in five is already settled.
                        const qint64 balance = chance(20) ? 0 : between(1, amount);
                        const QString kode = u"KDR-%1"_s.arg(i, 4, 10, QLatin1Char('0'));
                        addLoan(JenisPinjaman::Kendaraan, kode, x.nip, amount, int(between(6, 36)), balance);
                        loansBefore.insert(kode, balance);
                        if (balance > 0)
                            x.vehicleBalance = balance;
                    }
                    // Each of the three months may get an advance of a random year. A NIP, month
                    // and year already used is skipped, since its key would clash.
                    for (const QString& month : {u"Januari"_s, u"April"_s, u"Juni"_s}) {
                        if (!chance(40))
                            continue;
                        const QString year = QString::number(between(2023, 2025));
                        if (advancesBefore.contains(x.nip + month + year))
                            continue;
                        // An advance of 0 at 20%: it is due but adds nothing.
                        const qint64 amount = chance(20) ? 0 : between(1, 3000000);
                        addAdvance(x.nip, month, year, amount);
                        advancesBefore.insert(x.nip + month + year, amount);
                        // Only advances of the salary's year or earlier are due. Those of the
                        // following year stay.
                        if (year.toInt() <= 2024)
                            x.advancesDue += amount;
                    }
                }
                x.line = stagedLine(x.nip);
                // Line amounts of every kind. The base is 0 or a multiple of 250000, the vehicle
                // amount is 0, the marker 1 or at least 2, and the advance amount is random, which
                // the run ignores.
                x.line.gajiPokok = chance(50) ? 0 : between(1, 10) * 250000;
                // For the loan, 1 is a plain amount rather than the vehicle's marker, and
                // amount::Max must be cut to the balance.
                x.line.pinjaman = chance(30) ? 0 : chance(10) ? 1 : chance(10) ? amount::Max : between(1, 5000000);
                x.line.potonganKendaraan = chance(30) ? 0 : chance(30) ? 1 : between(2, 5000000);
                x.line.kasbon = between(0, 1000000);
                stage(x.line);
                people.append(x);
            }

            // Unknown employees do not stop the run, so it must finish.
            const MassRun run = runAll();
            QVERIFY2(run.end() == MassRun::End::Finished, fail(u"the run did not finish"_s).constData());

            for (const Expected& x : std::as_const(people)) {
                const std::optional<db::Gaji> saved = db::gaji::find(x.nip, Juni, Tahun);
                QVERIFY2(saved.has_value() == x.known, fail(x.nip + u" saved or not"_s).constData());
                // The lines of unknown employees stay staged, and every known employee's line
                // leaves.
                QVERIFY2(stagedNips().contains(x.nip) == !x.known, fail(x.nip + u" staging"_s).constData());
                if (!saved)
                    continue;
                // The same choice as in baseAmountChoice, worked out here on its own.
                const qint64 base = x.line.gajiPokok != 0 ? x.line.gajiPokok : x.own != 0 ? x.own : x.grade;
                QVERIFY2(saved->gajiPokok == base, fail(x.nip + u" base"_s).constData());
                // An own amount must never be replaced by 0 in the record.
                if (x.own != 0)
                    QVERIFY2(employeeColumn(x.nip, u"GajiPokok"_s) != 0, fail(x.nip + u" lost its base"_s).constData());
                QVERIFY2(saved->kasbon == x.advancesDue, fail(x.nip + u" advances"_s).constData());
                // No outstanding loan means no deduction. An imported amount above 0, including 1
                // and amount::Max, is cut to the balance, e.g. amount::Max against 700000 gives
                // 700000. A 0 takes the instalment, which is only bounded here, above 0 and within
                // the balance.
                if (!x.loanBalance)
                    QVERIFY2(saved->pinjaman == 0, fail(x.nip + u" loan without a loan"_s).constData());
                else if (x.line.pinjaman > 0)
                    QVERIFY2(saved->pinjaman == std::min(x.line.pinjaman, *x.loanBalance),
                        fail(x.nip + u" imported loan amount"_s).constData());
                else
                    QVERIFY2(saved->pinjaman > 0 && saved->pinjaman <= *x.loanBalance,
                        fail(x.nip + u" loan instalment"_s).constData());
                // With no vehicle loan outstanding, or with the marker 1, nothing is deducted.
                if (!x.vehicleBalance || x.line.potonganKendaraan == 1)
                    QVERIFY2(saved->potonganKendaraan == 0, fail(x.nip + u" no vehicle deduction"_s).constData());
                else if (x.line.potonganKendaraan > 1)
                    QVERIFY2(saved->potonganKendaraan == std::min(x.line.potonganKendaraan, *x.vehicleBalance),
                        fail(x.nip + u" imported vehicle amount"_s).constData());
                else
                    QVERIFY2(saved->potonganKendaraan > 0 && saved->potonganKendaraan <= *x.vehicleBalance,
                        fail(x.nip + u" vehicle instalment"_s).constData());
                // The salary holds exactly what its rows record.
                const std::optional<db::Potongan> loanRow
                    = db::potongan::find(db::JenisPinjaman::Pinjaman, x.nip, Juni, Tahun);
                const std::optional<db::Potongan> vehicleRow
                    = db::potongan::find(db::JenisPinjaman::Kendaraan, x.nip, Juni, Tahun);
                qint64 cleared = 0;
                for (const db::PotKasbon& row : db::potKasbon::ofSalary(x.nip, Juni, Tahun))
                    cleared += row.jumlah;
                // Rounded because the amounts in the rows are read as doubles.
                QVERIFY2(saved->pinjaman == (loanRow ? std::llround(loanRow->jmlAngsuran) : 0),
                    fail(x.nip + u" loan row"_s).constData());
                QVERIFY2(saved->potonganKendaraan == (vehicleRow ? std::llround(vehicleRow->jmlAngsuran) : 0),
                    fail(x.nip + u" vehicle row"_s).constData());
                QVERIFY2(saved->kasbon == cleared, fail(x.nip + u" advance record"_s).constData());
            }
            // Every balance plus its instalment rows is what it was; every advance plus what the
            // salaries cleared from it is what was put in; nothing below 0, no row of 0.
            for (auto it = loansBefore.cbegin(); it != loansBefore.cend(); ++it) {
                // Vehicle loans are told apart by the KDR prefix of their codes.
                const bool vehicle = it.key().startsWith(u"KDR"_s);
                const qint64 now = balanceOf(vehicle ? JenisPinjaman::Kendaraan : JenisPinjaman::Pinjaman, it.key());
                const qint64 paid = instalmentsOf(vehicle ? u"Pot_Kendaraan"_s : u"Pot_Pinjaman"_s, it.key());
                // For example, a loan added at 1000000 with one row of 250000 must now stand at
                // 750000.
                QVERIFY2(now >= 0 && now + paid == it.value(), fail(it.key() + u" balance"_s).constData());
            }
            // Every advance row, cleared or not, is checked against the amount it was added with.
            for (const db::Kasbon& row : db::kasbon::table().list()) {
                qint64 taken = 0;
                for (const db::PotKasbon& cleared : db::potKasbon::table().list()) {
                    if (cleared.nip == row.nip && cleared.kasbonPeriode == row.periode
                        && cleared.kasbonTahun == row.tahun)
                        taken += cleared.jumlah;
                }
                // An advance added at 0 must stay at 0 with nothing taken from it.
                QVERIFY2(row.jmlKasbon >= 0
                        && row.jmlKasbon + taken == advancesBefore.value(row.nip + row.periode + row.tahun),
                    fail(row.nip + row.periode + row.tahun + u" advance"_s).constData());
            }
            // Counts the rows of 0 or less in the three deduction tables. A single such row fails
            // the seed.
            QSqlQuery zero = db::exec(u"SELECT (SELECT COUNT(*) FROM Pot_Pinjaman WHERE Jml_Angsuran <= 0) + "
                                      "(SELECT COUNT(*) FROM Pot_Kendaraan WHERE Jml_Angsuran <= 0) + "
                                      "(SELECT COUNT(*) FROM Pot_Kasbon WHERE Jml_Kasbon <= 0)"_s);
            QVERIFY2(zero.next() && zero.value(0).toInt() == 0, fail(u"rows of 0"_s).constData());
        }
    }
};

PG_TEST(TestMassRun)
#include "tst_massrun.moc"
