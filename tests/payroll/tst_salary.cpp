#include "TestRegistry.h"

#include "core/RegionalSettings.h"
#include "payroll/calc/Periode.h"
#include "payroll/calc/Salary.h"
#include "payroll/calc/SalaryFill.h"

#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(pg::payroll::BaseAmounts)
Q_DECLARE_METATYPE(pg::payroll::Salary)

namespace {
Salary sample()
{
    Salary s;
    s.gajiPokok = 2500000;
    s.tunjangan = 500000;
    s.transport = 300000;
    s.insentif = 150000;
    s.bonus = 100000;
    s.masukLain = 50000;
    s.iuranKoperasi = 50000;
    s.potonganKoperasi = 75000;
    s.jpk = 25000;
    s.pinjaman = 400000;
    s.kasbon = 300000;
    s.potonganKendaraan = 200000;
    s.absensi = 30000;
    s.keluarLain = 20000;
    return s;
}
} // namespace

class TestSalary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }

    // Every one of the eight deductions counts, cooperative dues and the vehicle instalment
    // included, so a slip and the entry screen show the same net.
    void totals_data()
    {
        QTest::addColumn<Salary>("salary");
        QTest::addColumn<qint64>("income");
        QTest::addColumn<qint64>("deductions");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<QString>("words");
        QTest::newRow("every amount") << sample() << qint64(3600000) << qint64(1100000) << qint64(2500000)
                                      << u"Dua Juta Lima Ratus Ribu Rupiah"_s;
        Salary dues;
        dues.gajiPokok = 1000000;
        dues.iuranKoperasi = 50000;
        QTest::newRow("cooperative dues count")
            << dues << qint64(1000000) << qint64(50000) << qint64(950000) << u"Sembilan Ratus Lima Puluh Ribu Rupiah"_s;
        Salary zero;
        QTest::newRow("nothing") << zero << qint64(0) << qint64(0) << qint64(0) << u"Rupiah"_s;
        Salary even;
        even.gajiPokok = 400000;
        even.kasbon = 400000;
        QTest::newRow("net of 0") << even << qint64(400000) << qint64(400000) << qint64(0) << u"Rupiah"_s;
        // Deductions beyond the income: the net is negative and has no words.
        Salary negative;
        negative.gajiPokok = 1000000;
        negative.pinjaman = 900000;
        negative.absensi = 350000;
        QTest::newRow("negative net") << negative << qint64(1000000) << qint64(1250000) << qint64(-250000) << QString();
    }
    void totals()
    {
        QFETCH(Salary, salary);
        QFETCH(qint64, income);
        QFETCH(qint64, deductions);
        QFETCH(qint64, net);
        QFETCH(QString, words);
        QCOMPARE(salary.incomeTotal(), income);
        QCOMPARE(salary.deductionTotal(), deductions);
        QCOMPARE(salary.net(), net);
        QCOMPARE(salary.netInWords(), words);
    }

    void periode()
    {
        const Periode march = Periode::of(QDate(2024, 3, 31));
        QCOMPARE(march.bulan(), u"Maret"_s);
        QCOMPARE(march.tahun(), u"2024"_s);
        QCOMPARE(Periode::fromText(u"maret"_s, u"2024"_s), march);
        QVERIFY(!Periode::fromText(u"Maret"_s, u"dua"_s).isValid());
        QVERIFY(!Periode::fromText(u"Marchi"_s, u"2024"_s).isValid());
        // Chronological: December of one year before January of the next.
        QVERIFY(Periode::fromText(u"Desember"_s, u"2023"_s) < Periode::fromText(u"Januari"_s, u"2024"_s));
        QVERIFY(Periode::fromText(u"Februari"_s, u"2024"_s) < march);
        QCOMPARE(Periode::daftarBulan().size(), 12);
        QCOMPARE(Periode::daftarBulan().constFirst(), u"Januari"_s);
        QCOMPARE(Periode::daftarBulan().constLast(), u"Desember"_s);
        QCOMPARE(Periode::daftarTahun(QDate(2024, 1, 1)), QStringList({u"2022"_s, u"2023"_s, u"2024"_s}));
    }

    // The employee's own amount wins; 0 falls back to the grade (base salary) or the position
    // (allowances); a missing grade or position gives 0.
    void employeeBase_data()
    {
        QTest::addColumn<BaseAmounts>("employee");
        QTest::addColumn<BaseAmounts>("reference");
        QTest::addColumn<BaseAmounts>("expected");
        QTest::newRow("grade fallback") << BaseAmounts{0, 0, 0} << BaseAmounts{1800000, 500000, 250000}
                                        << BaseAmounts{1800000, 500000, 250000};
        QTest::newRow("own amounts kept")
            << BaseAmounts{2000000, 600000, 300000} << BaseAmounts{1800000, 500000, 250000}
            << BaseAmounts{2000000, 600000, 300000};
        QTest::newRow("each amount on its own")
            << BaseAmounts{2000000, 0, 300000} << BaseAmounts{1800000, 500000, 250000}
            << BaseAmounts{2000000, 500000, 300000};
        QTest::newRow("missing grade and position") << BaseAmounts{0, 0, 0} << BaseAmounts{} << BaseAmounts{0, 0, 0};
    }
    void employeeBase()
    {
        QFETCH(BaseAmounts, employee);
        QFETCH(BaseAmounts, reference);
        QFETCH(BaseAmounts, expected);
        QCOMPARE(payroll::employeeBase(employee, reference), expected);
    }

    // The imported amount if not 0, else the employee's if not 0, else the reference. Only the
    // base salary varies here; the allowances follow the same function.
    void importedBase_data()
    {
        QTest::addColumn<qint64>("imported");
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<qint64>("reference");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("imported wins") << qint64(2200000) << qint64(2000000) << qint64(1800000) << qint64(2200000);
        QTest::newRow("employee over grade") << qint64(0) << qint64(2000000) << qint64(1800000) << qint64(2000000);
        // A reference of 0 must not wipe out the employee's amount.
        QTest::newRow("employee with no reference") << qint64(0) << qint64(2000000) << qint64(0) << qint64(2000000);
        QTest::newRow("reference last") << qint64(0) << qint64(0) << qint64(1800000) << qint64(1800000);
        QTest::newRow("nothing anywhere") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }
    void importedBase()
    {
        QFETCH(qint64, imported);
        QFETCH(qint64, employee);
        QFETCH(qint64, reference);
        QFETCH(qint64, expected);
        const BaseAmounts chosen = payroll::importedBase(
            {imported, imported, imported}, {employee, employee, employee}, {reference, reference, reference});
        QCOMPARE(chosen, (BaseAmounts{expected, expected, expected}));
    }

    // A new salary: base amounts with fallbacks, the automatic instalments and the advances due,
    // every other amount 0.
    // The references of the single screen and the mass run: by ID whatever its letter case, 0 for
    // a grade or position that does not exist.
    void referenceBase_data()
    {
        QTest::addColumn<QString>("idGolongan");
        QTest::addColumn<QString>("idJabatan");
        QTest::addColumn<BaseAmounts>("expected");
        QTest::newRow("both") << u"2A"_s << u"JAB001"_s << BaseAmounts{2500000, 450000, 150000};
        QTest::newRow("other case") << u"2a"_s << u"jab001"_s << BaseAmounts{2500000, 450000, 150000};
        QTest::newRow("no grade") << u"9Z"_s << u"JAB001"_s << BaseAmounts{0, 450000, 150000};
        QTest::newRow("no position") << u"2A"_s << QString() << BaseAmounts{2500000, 0, 0};
        QTest::newRow("neither") << QString() << u"JAB999"_s << BaseAmounts{};
    }
    void referenceBase()
    {
        QFETCH(QString, idGolongan);
        QFETCH(QString, idJabatan);
        QFETCH(BaseAmounts, expected);
        SalaryReferences references;
        references.addGrade(u"2A"_s, 2500000);
        references.addGrade(u"3B"_s, 4000000);
        references.addPosition(u"JAB001"_s, 450000, 150000);
        references.addPosition(u"JAB002"_s, 900000, 300000);
        const BaseAmounts reference = references.referenceBase(idGolongan, idJabatan);
        QCOMPARE(reference.gajiPokok, expected.gajiPokok);
        QCOMPARE(reference.tunjangan, expected.tunjangan);
        QCOMPARE(reference.transport, expected.transport);
    }

    void newSalary()
    {
        DeductionBasis basis;
        basis.loan = Loan{u"PJM-0001"_s, 1200000, 400000.0, 5};
        basis.vehicle = Loan{u"KDR-0001"_s, 150000, 250000.0, 10};
        basis.advances = {{1, 2024, 100000}, {2, 2025, 70000}};
        const FilledSalary filled = payroll::newSalary({0, 500000, 0}, {1800000, 450000, 200000}, basis, 2024);
        Salary expected;
        expected.gajiPokok = 1800000;
        expected.tunjangan = 500000;
        expected.transport = 200000;
        expected.pinjaman = 400000;
        expected.potonganKendaraan = 150000;
        expected.kasbon = 100000;
        QCOMPARE(filled.salary, expected);
        QCOMPARE(filled.loan.balanceAfter(), qint64(800000));
        QCOMPARE(filled.vehicle.balanceAfter(), qint64(0));
        QCOMPARE(filled.advances.cleared, QList<ClearedAdvance>({{1, 100000}}));
    }

    // An imported line: its own amounts, except that its advance is never used and its loan
    // and vehicle amounts are only asked for.
    void importedSalary()
    {
        Salary line = sample();
        line.gajiPokok = 0;
        line.pinjaman = 5000000; // beyond the balance
        line.kasbon = 999999; // ignored
        line.potonganKendaraan = 1; // no vehicle deduction this month
        DeductionBasis basis;
        basis.loan = Loan{u"PJM-0002"_s, 1000000, 400000.0, 5};
        basis.vehicle = Loan{u"KDR-0002"_s, 900000, 300000.0, 3};
        basis.advances = {{7, 2024, 250000}, {8, 2024, 150000}};
        const FilledSalary filled = payroll::importedSalary(line, {2000000, 0, 0}, {1800000, 0, 0}, basis, 2024);

        Salary expected = sample();
        expected.gajiPokok = 2000000;
        expected.pinjaman = 1000000;
        expected.potonganKendaraan = 0;
        expected.kasbon = 400000;
        QCOMPARE(filled.salary, expected);
        QVERIFY(filled.vehicle.isSkipped());
        QCOMPARE(filled.advances.cleared.size(), 2);
    }
};

PG_TEST(TestSalary)
#include "tst_salary.moc"
