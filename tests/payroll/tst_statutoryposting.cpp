#include "PayrollFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "payroll/SalarySlip.h"
#include "payroll/StatutorySetup.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace pg;
using namespace pg::payroll;
using namespace Qt::StringLiterals;
namespace fx = pg::test::payroll;

namespace {

const QStringList Bulan{u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s,
    u"Agustus"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s};

// The regulation's rules written out once more, apart from the program: BPJS shares on the
// contribution wage (2024: Kesehatan ceiling 12.000.000, JP ceiling 9.559.600 until February and
// 10.042.300 from March; JKK of risk class 1 0,24 %, JKM 0,3 %), halves up; the year's gross with
// THR and the employer's JKK, JKM and Kesehatan, less Absensi; the occupational cost 5 % capped
// at 500.000 per month worked; PTKP; taxable income down to thousands; the brackets of the income
// tax law; 120 % without NPWP or NIK.
qint64 percentHalfUp(qint64 base, qint64 thousandthsOfPercent)
{
    return (base * thousandthsOfPercent + 50'000) / 100'000;
}

struct Month
{
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
    qint64 insentif = 0;
    qint64 bonus = 0;
    qint64 absensi = 0;
    qint64 thr = 0;
};

struct ModelShares
{
    qint64 kesehatan = 0;
    qint64 jht = 0;
    qint64 jp = 0;
    qint64 bruto = 0;
};

ModelShares modelMonth(const Month& m, int bulan)
{
    const qint64 upah = m.gajiPokok + m.tunjangan + m.transport;
    const qint64 jpCeiling = bulan >= 3 ? 10'042'300 : 9'559'600;
    ModelShares s;
    s.kesehatan = percentHalfUp(std::min<qint64>(upah, 12'000'000), 1000);
    s.jht = percentHalfUp(upah, 2000);
    s.jp = percentHalfUp(std::min(upah, jpCeiling), 1000);
    const qint64 employer
        = percentHalfUp(std::min<qint64>(upah, 12'000'000), 4000) + percentHalfUp(upah, 240) + percentHalfUp(upah, 300);
    s.bruto = upah + m.insentif + m.bonus + m.thr + employer - m.absensi;
    return s;
}

// The tax of a year of salaries of consecutive months from `firstMonth` (the month of hiring).
qint64 modelAnnualTax(const QList<Month>& months, qint64 ptkp, bool punyaNomor, int firstMonth = 1)
{
    qint64 bruto = 0;
    qint64 iuran = 0;
    for (int i = 0; i < months.size(); ++i) {
        const ModelShares s = modelMonth(months[i], firstMonth + i);
        bruto += s.bruto;
        iuran += s.jht + s.jp;
    }
    const qint64 biayaJabatan = std::min<qint64>(bruto * 5 / 100, 500'000 * months.size());
    const qint64 neto = bruto - biayaJabatan - iuran;
    const qint64 pkp = std::max<qint64>(0, (neto - ptkp) / 1000 * 1000);
    const qint64 layers[][2] = {{60'000'000, 5}, {250'000'000, 15}, {500'000'000, 25}, {5'000'000'000, 30}};
    qint64 tax = 0;
    qint64 below = 0;
    for (const auto& [upTo, rate] : layers) {
        if (pkp > below)
            tax += (std::min(pkp, upTo) - below) * rate / 100;
        below = upTo;
    }
    if (pkp > below)
        tax += (pkp - below) * 35 / 100;
    return punyaNomor ? tax : tax * 120 / 100;
}

} // namespace

// Salaries saved through the posting with the company's statutory setting on: each month's
// BPJS shares and PPh 21 are decided from the year's earlier salaries, and the year's withholding
// comes out at the tax of the whole year.
class TestStatutoryPosting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(siapkanTabelStatutory(), std::nullopt); }
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        fx::addOrganisation();
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
    }
    void cleanup() { m_data.reset(); }

    // Generated years: twelve salaries (or up to the month the employee leaves) of random
    // amounts, a THR in one month, with and without a tax number. Withheld less paid back is
    // the model's tax of the year, and the last month's reconciliation holds it.
    void yearWithholdsTheAnnualTax_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("ptkp");
        QTest::addColumn<qint64>("ptkpAmount");
        QTest::addColumn<bool>("punyaNomor");
        QTest::addColumn<int>("keluar"); // 0: stays the year
        QTest::newRow("K/1 full year") << 1u << u"K/1"_s << qint64(63'000'000) << true << 0;
        QTest::newRow("TK/0 full year") << 2u << u"TK/0"_s << qint64(54'000'000) << true << 0;
        QTest::newRow("K/3 high pay") << 3u << u"K/3"_s << qint64(72'000'000) << true << 0;
        QTest::newRow("no NPWP or NIK") << 4u << u"TK/1"_s << qint64(58'500'000) << false << 0;
        QTest::newRow("leaves in July") << 5u << u"K/0"_s << qint64(58'500'000) << true << 7;
        QTest::newRow("leaves in March") << 6u << u"TK/2"_s << qint64(63'000'000) << true << 3;
    }
    void yearWithholdsTheAnnualTax()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, ptkp);
        QFETCH(qint64, ptkpAmount);
        QFETCH(bool, punyaNomor);
        QFETCH(int, keluar);
        QRandomGenerator random(seed);
        fx::Employee employee;
        fx::addEmployee(employee);
        db::DataPajak pajak;
        pajak.nip = employee.nip;
        pajak.statusPtkp = ptkp;
        pajak.npwp = punyaNomor ? u"012345678901000"_s : QString();
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        db::pegawaiPajak::save(pajak);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        if (keluar > 0)
            db::resign::insert({employee.nip, QDate(2024, keluar, 20), u"Mengundurkan diri"_s});

        const int months = keluar > 0 ? keluar : 12;
        const int thrMonth = 1 + int(random.bounded(months));
        const qint64 scale = seed == 3 ? 10 : 1;
        QList<Month> year;
        for (int bulan = 1; bulan <= months; ++bulan) {
            Month m;
            m.gajiPokok = scale * 1000 * qint64(random.bounded(3000, 9000));
            m.tunjangan = scale * 1000 * qint64(random.bounded(0, 2000));
            m.transport = 1000 * qint64(random.bounded(0, 800));
            m.insentif = random.bounded(2) ? 1000 * qint64(random.bounded(0, 1500)) : 0;
            m.bonus = bulan == 6 ? 1000 * qint64(random.bounded(0, 5000)) : 0;
            m.absensi = random.bounded(4) == 0 ? 1000 * qint64(random.bounded(0, 300)) : 0;
            if (bulan == thrMonth) {
                m.thr = m.gajiPokok;
                db::thr::insert({employee.nip, employee.nama, employee.idGolongan, u"KASIR"_s, u"KEUANGAN"_s,
                    fx::NamaKantor, m.gajiPokok, m.thr, Bulan[bulan - 1], u"2024"_s, 12});
            }
            year.append(m);

            db::Gaji row = fx::salary(employee.nip, Bulan[bulan - 1]);
            row.gajiPokok = m.gajiPokok;
            row.tunjangan = m.tunjangan;
            row.transport = m.transport;
            row.insentif = m.insentif;
            row.bonus = m.bonus;
            row.absensi = m.absensi;
            row.jpk = 77'777; // typed, and replaced by the computed share
            const PostingResult saved = saveSalary(row);

            const ModelShares model = modelMonth(m, bulan);
            QCOMPARE(saved.salary.jpk, model.kesehatan);
            QCOMPARE(saved.salary.bpjsKetenagakerjaan, model.jht + model.jp);
            const std::optional<db::Gaji> stored = db::gaji::find(employee.nip, Bulan[bulan - 1], u"2024"_s);
            QVERIFY(stored);
            QCOMPARE(stored->amounts(), saved.salary.amounts());
            const std::optional<db::GajiStatutory> kept
                = db::gajiStatutory::find(employee.nip, Bulan[bulan - 1], u"2024"_s);
            QVERIFY(kept);
            QCOMPARE(kept->bruto, model.bruto);
            QCOMPARE(kept->thr, m.thr);
            QCOMPARE(kept->statusPtkp, ptkp);
            QCOMPARE(kept->pph21, stored->pph21);
            QCOMPARE(kept->pph21Kembali, stored->pph21Kembali);
            QCOMPARE(kept->bulanTerakhir, bulan == months ? 1 : 0);
            if (bulan < months)
                QCOMPARE(stored->pph21Kembali, 0);
        }

        const qint64 annual = modelAnnualTax(year, ptkpAmount, punyaNomor);
        qint64 withheld = 0;
        const QList<db::GajiStatutory> rows = db::gajiStatutory::rows(u"2024"_s);
        QCOMPARE(rows.size(), months);
        for (const db::GajiStatutory& row : rows)
            withheld += row.pph21 - row.pph21Kembali;
        QCOMPARE(withheld, annual);
        const db::GajiStatutory& last = rows.constLast();
        QCOMPARE(last.periode, Bulan[months - 1]);
        QCOMPARE(last.pajakSetahun, annual);
        QCOMPARE(last.ptkp, ptkpAmount);
        QCOMPARE(last.pkp % 1000, 0);
        QCOMPARE(last.dipotongSebelumnya + last.pph21 - last.pph21Kembali, annual);
    }

    // Without a PTKP status the salary is refused with the clerk's words and nothing is stored.
    // The words send the clerk to the screen where the status is entered, and a screen that shows
    // the text of the error it caught shows them as they are, without a developer's prefix.
    void incompleteTaxDataIsRefused()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        try {
            saveSalary(fx::salary(employee.nip, u"Januari"_s));
            QFAIL("saved without a PTKP status");
        } catch (const db::Refused& refused) {
            QVERIFY2(refused.text().startsWith(u"Status PTKP"_s), qPrintable(refused.text()));
            QVERIFY(refused.text().contains(employee.nip));
            QVERIFY2(
                refused.text().contains(u"Master > Data Pegawai, bagian Pajak & BPJS"_s), qPrintable(refused.text()));
            QVERIFY2(!refused.text().contains(u"Setup Pegawai"_s), qPrintable(refused.text()));
            const db::DbError& caught = refused;
            QCOMPARE(caught.text(), refused.text());
        }
        QVERIFY(!db::gaji::find(employee.nip, u"Januari"_s, u"2024"_s));
        QCOMPARE(fx::countOf(u"Gaji_Statutory"_s), 0);
    }

    // With the setting off the typed JPK stands and nothing is kept beside the salary; an edit
    // with the setting on computes that month again, and a delete removes its row.
    void settingDecidesAndRowsFollowTheSalary()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        db::DataPajak pajak;
        pajak.nip = employee.nip;
        pajak.statusPtkp = u"TK/0"_s;
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        db::pegawaiPajak::save(pajak);

        db::Gaji row = fx::salary(employee.nip, u"Januari"_s);
        row.jpk = 12'345;
        QCOMPARE(saveSalary(row).salary.jpk, 12'345);
        QCOMPARE(fx::countOf(u"Gaji_Statutory"_s), 0);

        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        row.gajiPokok = 4'000'000;
        const PostingResult edited = editSalary(row);
        QCOMPARE(edited.salary.jpk, percentHalfUp(4'000'000 + row.tunjangan + row.transport, 1000));
        const std::optional<db::GajiStatutory> kept = db::gajiStatutory::find(employee.nip, u"Januari"_s, u"2024"_s);
        QVERIFY(kept);
        QCOMPARE(kept->upahIuran, 4'000'000 + row.tunjangan + row.transport);

        deleteSalary({employee.nip, u"Januari"_s, u"2024"_s});
        QCOMPARE(fx::countOf(u"Gaji_Statutory"_s), 0);
    }

    // The demo company with the setting on pays a year of salaries to everyone still employed
    // (from the month of hiring for who joined during the year, a bonus in December), and each
    // December reconciliation, withheld less paid back over the year, is the tax the rules give.
    void demoCompanyYearReconciles()
    {
        // The fixture's database goes first: its directory stops being the data directory.
        m_data.reset();
        m_data = std::make_unique<test::TempDataDir>();
        Clock::setFixed(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
        const auto resetClock = qScopeGuard([] { Clock::reset(); });
        {
            db::Transaction demo;
            db::writeDemoData(db::connection());
            demo.commit();
        }
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);

        struct Paid
        {
            db::PegawaiLengkap employee;
            qint64 ptkp = 0;
            bool punyaNomor = true;
            int firstMonth = 1;
            QList<Month> months;
        };
        QList<Paid> paid;
        QSqlQuery nips = db::exec(u"SELECT NIP FROM Pegawai ORDER BY NIP"_s);
        while (nips.next()) {
            const std::optional<db::PegawaiLengkap> employee = db::qpegawai::forSalary(nips.value(0).toString());
            QVERIFY(employee);
            if (db::pegawai::hasLeft(employee->statusPegawai))
                continue;
            Paid p;
            p.employee = *employee;
            // Married employees with 0 to 3 dependants, the others single; one without NPWP or NIK.
            const int index = int(paid.size());
            const bool kawin = employee->status == u"Kawin"_s;
            const int tanggungan = kawin ? index % 4 : 0;
            p.ptkp = 54'000'000 + (kawin ? 4'500'000 : 0) + 4'500'000 * tanggungan;
            p.punyaNomor = index != 5;
            if (employee->tglKerja.year() == 2024)
                p.firstMonth = employee->tglKerja.month();
            db::DataPajak pajak;
            pajak.nip = employee->nip;
            pajak.statusPtkp = (kawin ? u"K/%1"_s : u"TK/%1"_s).arg(tanggungan);
            pajak.npwp = p.punyaNomor ? u"0123456789%1"_s.arg(index, 5, 10, QChar(u'0')) : QString();
            pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
            db::pegawaiPajak::save(pajak);
            paid.append(p);
        }
        QVERIFY(paid.size() > 20);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);

        for (int bulan = 1; bulan <= 12; ++bulan) {
            for (Paid& p : paid) {
                if (bulan < p.firstMonth)
                    continue;
                const std::optional<db::Jabatan> position = db::jabatan::find(p.employee.idJabatan);
                QVERIFY(position);
                Month m;
                m.gajiPokok = p.employee.gajiPokok;
                m.tunjangan = position->tunjangan;
                m.transport = position->transport;
                m.insentif = 150'000 * (bulan % 3);
                m.bonus = bulan == 12 ? p.employee.gajiPokok : 0;
                p.months.append(m);
                db::Gaji row;
                row.nip = p.employee.nip;
                row.tglGaji = QDate(2024, bulan, 25);
                row.periode = Bulan[bulan - 1];
                row.tahun = u"2024"_s;
                row.kantor = p.employee.namaKantor;
                row.gajiPokok = m.gajiPokok;
                row.tunjangan = m.tunjangan;
                row.transport = m.transport;
                row.insentif = m.insentif;
                row.bonus = m.bonus;
                saveSalary(row);
            }
        }

        for (const Paid& p : std::as_const(paid)) {
            const QString who = p.employee.nip + u' ' + p.employee.namaPegawai;
            const qint64 annual = modelAnnualTax(p.months, p.ptkp, p.punyaNomor, p.firstMonth);
            const QList<db::GajiStatutory> rows = db::gajiStatutory::ofEmployee(p.employee.nip, u"2024"_s);
            QCOMPARE(rows.size(), p.months.size());
            qint64 withheld = 0;
            for (const db::GajiStatutory& row : rows)
                withheld += row.pph21 - row.pph21Kembali;
            const std::optional<db::GajiStatutory> december
                = db::gajiStatutory::find(p.employee.nip, u"Desember"_s, u"2024"_s);
            QVERIFY(december);
            QVERIFY2(december->bulanTerakhir == 1, qPrintable(who));
            QVERIFY2(december->ptkp == p.ptkp, qPrintable(who));
            QVERIFY2(december->pajakSetahun == annual,
                qPrintable(u"%1: %2, by the rules %3"_s.arg(who).arg(december->pajakSetahun).arg(annual)));
            QVERIFY2(withheld == annual, qPrintable(u"%1: withheld %2 of %3"_s.arg(who).arg(withheld).arg(annual)));
        }
    }

    // A BPJS line an office adds counts from its month for the next salary saved, one at a time or
    // by the mass run, which reads the setting once for each batch instead of for every line.
    void bpjsLineAddedCountsForTheNextSalary_data()
    {
        QTest::addColumn<bool>("massRun");
        QTest::newRow("single salary") << false;
        QTest::newRow("mass run") << true;
    }
    void bpjsLineAddedCountsForTheNextSalary()
    {
        QFETCH(bool, massRun);
        const QList<fx::Employee> employees = [] {
            fx::Employee a;
            fx::Employee b;
            b.nip = u"07230002"_s;
            b.nama = u"BUDI SANTOSO"_s;
            return QList<fx::Employee>{a, b};
        }();
        for (const fx::Employee& employee : employees) {
            fx::addEmployee(employee);
            db::DataPajak pajak;
            pajak.nip = employee.nip;
            pajak.statusPtkp = u"K/1"_s;
            pajak.npwp = u"012345678901000"_s;
            pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
            db::pegawaiPajak::save(pajak);
        }
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);

        // Saved as the month's salaries of both employees, the way the case asks.
        const auto saveMonth = [&](const QString& periode) {
            if (!massRun) {
                for (const fx::Employee& employee : employees)
                    saveSalary(fx::salary(employee.nip, periode));
                return;
            }
            for (const fx::Employee& employee : employees)
                fx::stage(fx::stagedLine(employee.nip, periode));
            MassRun run(periode, u"2024"_s, fx::NamaKantor, QDate(2024, Bulan.indexOf(periode) + 1, 25));
            while (!run.atEnd())
                run.next();
            QCOMPARE(run.counts().saved, employees.size());
        };
        // Each employee's JPK and BPJS Ketenagakerjaan of the month, at Kesehatan's share of
        // `kesehatan` thousandths of a percent, with the row kept beside the salary.
        const auto expectShares = [&](const QString& periode, qint64 kesehatan) {
            for (const fx::Employee& employee : employees) {
                const std::optional<db::Gaji> saved = db::gaji::find(employee.nip, periode, u"2024"_s);
                QVERIFY(saved);
                const qint64 upah = saved->gajiPokok + saved->tunjangan + saved->transport;
                QCOMPARE(saved->jpk, percentHalfUp(upah, kesehatan));
                QCOMPARE(saved->bpjsKetenagakerjaan, percentHalfUp(upah, 2000) + percentHalfUp(upah, 1000));
                const std::optional<db::GajiStatutory> row = db::gajiStatutory::find(employee.nip, periode, u"2024"_s);
                QVERIFY(row);
                QCOMPARE(row->kesehatanPekerja, saved->jpk);
            }
        };

        saveMonth(u"Januari"_s);
        expectShares(u"Januari"_s, 1000);
        db::tarifBpjs::add({u"KES_PEKERJA"_s, u"2024-02"_s, u"2"_s});
        saveMonth(u"Februari"_s);
        expectShares(u"Februari"_s, 2000);
        // The earlier month keeps what it decided.
        expectShares(u"Januari"_s, 1000);
    }

    // The slip of a salary computed with the setting shows the statutory lines, 0 or not; the
    // slip of a salary saved without it shows none of them.
    void slipShowsTheLinesOfAComputedSalary_data()
    {
        QTest::addColumn<bool>("otomatis");
        QTest::newRow("computed") << true;
        QTest::newRow("typed") << false;
    }
    void slipShowsTheLinesOfAComputedSalary()
    {
        QFETCH(bool, otomatis);
        fx::Employee employee;
        fx::addEmployee(employee);
        db::DataPajak pajak;
        pajak.nip = employee.nip;
        pajak.statusPtkp = u"TK/0"_s;
        pajak.nik = QString();
        pajak.npwp = u"012345678901000"_s;
        db::pegawaiPajak::save(pajak);
        if (otomatis)
            db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        saveSalary(fx::salary(employee.nip, u"Januari"_s));
        const std::optional<SavedSalary> saved = findSavedSalary(employee.nip, u"Januari"_s, u"2024"_s);
        QVERIFY(saved);
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printSlip(printer, saved->slip(QDate(2024, 1, 25))));
        const QString text = capture.rows(0).join(u'\n');
        QCOMPARE(text.contains(u"BPJS Ketenagakerjaan"_s), otomatis);
        QCOMPARE(text.contains(u"Kembali PPh 21"_s), otomatis);
        QCOMPARE(text.contains(u"PPh 21 "_s), otomatis);
    }

private:
    std::unique_ptr<test::TempDataDir> m_data;
};

PG_TEST(TestStatutoryPosting)
#include "tst_statutoryposting.moc"
