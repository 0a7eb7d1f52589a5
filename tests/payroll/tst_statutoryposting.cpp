#include "PayrollFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "payroll/SalarySlip.h"
#include "payroll/StatutorySetup.h"
#include "payroll/TaxYear.h"
#include "payroll/ThrPosting.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <numeric>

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
    int bulan = 0; // 0: the month after the one before
    bool tanpaGaji = false; // only the THR is paid: no month worked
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

// What the year started from beside its salaries: this company's months before the program and a
// previous employer's net income.
struct ModelOpening
{
    int bulan = 0;
    qint64 bruto = 0;
    qint64 iuran = 0;
    qint64 netoSebelumnya = 0;
};

// The tax of a year of salaries of consecutive months from `firstMonth` (the month of hiring), or
// of the months each names. This company's months before the program count as months worked with
// their gross and contributions; the previous employer's net is added to the year's net.
qint64 modelAnnualTax(
    const QList<Month>& months, qint64 ptkp, bool punyaNomor, int firstMonth = 1, const ModelOpening& opening = {})
{
    qint64 bruto = opening.bruto;
    qint64 iuran = opening.iuran;
    qint64 worked = opening.bulan;
    for (int i = 0; i < months.size(); ++i) {
        const ModelShares s = modelMonth(months[i], months[i].bulan > 0 ? months[i].bulan : firstMonth + i);
        bruto += s.bruto;
        iuran += s.jht + s.jp;
        worked += months[i].tanpaGaji ? 0 : 1;
    }
    const qint64 biayaJabatan = std::min<qint64>(bruto * 5 / 100, 500'000 * worked);
    const qint64 neto = bruto - biayaJabatan - iuran + opening.netoSebelumnya;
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

void taxData(const QString& nip, const QString& ptkp)
{
    db::DataPajak pajak;
    pajak.nip = nip;
    pajak.statusPtkp = ptkp;
    pajak.npwp = u"012345678901000"_s;
    pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
    db::pegawaiPajak::save(pajak);
}

db::Thr allowance(const fx::Employee& employee, const QString& periode, qint64 amount)
{
    return {employee.nip, employee.nama, employee.idGolongan, u"KASIR"_s, u"KEUANGAN"_s, fx::NamaKantor,
        employee.gajiPokok, amount, periode, u"2024"_s, 12};
}

// A month of the salary or the pay period closed by the manager, for every office.
void closeMonth(const QString& periode)
{
    db::tutup::table().insert({db::tutup::BukuGaji, periode, u"2024"_s, QString(), u"BOS"_s, u"2024-12-01T09:30:00"_s});
}

// The statutory row without its NIP, to compare two employees' months.
db::GajiStatutory withoutNip(db::GajiStatutory row)
{
    row.nip.clear();
    return row;
}

// The audit entries of the employee's salary of the month, oldest first, as action and after.
QStringList salaryEntries(const QString& nip, const QString& periode)
{
    QStringList lines;
    QList<db::audit::Entry> all = db::audit::list({});
    std::reverse(all.begin(), all.end());
    for (const db::audit::Entry& e : all) {
        if (e.tabel == u"Gaji"_s && e.kunci == db::audit::keyText(nip, periode, u"2024"_s))
            lines.append(e.aksi + u": "_s + e.sesudah);
    }
    return lines;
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
    // amounts, a THR in one month, with and without a tax number. The THR is saved before its
    // month's salary, after it, or in a month without a salary, where it is taxed on its own.
    // Withheld less paid back is the model's tax of the year, and the last month's
    // reconciliation holds it.
    void yearWithholdsTheAnnualTax_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("ptkp");
        QTest::addColumn<qint64>("ptkpAmount");
        QTest::addColumn<bool>("punyaNomor");
        QTest::addColumn<int>("keluar"); // 0: stays the year
        QTest::addColumn<int>("thrWhen"); // ThrBefore, ThrAfter, ThrAlone
        QTest::addColumn<int>("opening"); // OpeningNone, OpeningCompany, OpeningPrevious, or both
        QTest::newRow("K/1 full year") << 1u << u"K/1"_s << qint64(63'000'000) << true << 0 << ThrBefore << OpeningNone;
        QTest::newRow("TK/0 full year") << 2u << u"TK/0"_s << qint64(54'000'000) << true << 0 << ThrBefore
                                        << OpeningNone;
        QTest::newRow("K/3 high pay") << 3u << u"K/3"_s << qint64(72'000'000) << true << 0 << ThrBefore << OpeningNone;
        QTest::newRow("no NPWP or NIK") << 4u << u"TK/1"_s << qint64(58'500'000) << false << 0 << ThrBefore
                                        << OpeningNone;
        QTest::newRow("leaves in July") << 5u << u"K/0"_s << qint64(58'500'000) << true << 7 << ThrBefore
                                        << OpeningNone;
        QTest::newRow("leaves in March") << 6u << u"TK/2"_s << qint64(63'000'000) << true << 3 << ThrBefore
                                         << OpeningNone;
        QTest::newRow("THR after its salary")
            << 7u << u"K/1"_s << qint64(63'000'000) << true << 0 << ThrAfter << OpeningNone;
        QTest::newRow("THR after its salary, high pay")
            << 3u << u"K/3"_s << qint64(72'000'000) << true << 0 << ThrAfter << OpeningNone;
        QTest::newRow("THR after its salary, leaves in July")
            << 8u << u"TK/0"_s << qint64(54'000'000) << true << 7 << ThrAfter << OpeningNone;
        QTest::newRow("THR alone") << 9u << u"K/2"_s << qint64(67'500'000) << true << 0 << ThrAlone << OpeningNone;
        QTest::newRow("THR alone, no NPWP or NIK")
            << 10u << u"TK/1"_s << qint64(58'500'000) << false << 0 << ThrAlone << OpeningNone;
        QTest::newRow("THR alone, leaves in May")
            << 11u << u"K/0"_s << qint64(58'500'000) << true << 5 << ThrAlone << OpeningNone;
        QTest::newRow("company starts in April")
            << 12u << u"K/1"_s << qint64(63'000'000) << true << 0 << ThrBefore << OpeningCompany;
        QTest::newRow("company starts in April, no NPWP or NIK, THR alone")
            << 13u << u"TK/0"_s << qint64(54'000'000) << false << 0 << ThrAlone << OpeningCompany;
        QTest::newRow("new hire with a previous employer")
            << 14u << u"K/0"_s << qint64(58'500'000) << true << 0 << ThrAfter << OpeningPrevious;
        QTest::newRow("new hire with a previous employer, high pay")
            << 3u << u"K/3"_s << qint64(72'000'000) << true << 0 << ThrBefore << OpeningPrevious;
        QTest::newRow("new hire with a previous employer, leaves in October")
            << 15u << u"TK/1"_s << qint64(58'500'000) << true << 10 << ThrBefore << OpeningPrevious;
        QTest::newRow("previous employer and months before the program")
            << 16u << u"K/2"_s << qint64(67'500'000) << true << 0 << ThrBefore << (OpeningCompany | OpeningPrevious);
    }
    void yearWithholdsTheAnnualTax()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, ptkp);
        QFETCH(qint64, ptkpAmount);
        QFETCH(bool, punyaNomor);
        QFETCH(int, keluar);
        QFETCH(int, thrWhen);
        QFETCH(int, opening);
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
        // The year's figures before the first salary of the program: a previous employer's of
        // January and February, then (or from January) this company's months before April.
        ModelOpening model;
        db::PajakAwal awal;
        awal.nip = employee.nip;
        awal.tahun = u"2024"_s;
        int start = 1;
        if (opening & OpeningPrevious) {
            start = 3;
            awal.npwpSebelumnya = u"019876543210000"_s;
            awal.namaSebelumnya = u"PT SEBELUMNYA"_s;
            awal.masaAwalSebelumnya = 1;
            awal.masaAkhirSebelumnya = 2;
            awal.brutoSebelumnya = 1000 * qint64(random.bounded(8000, 30000));
            const qint64 iuranSebelumnya = awal.brutoSebelumnya * 3 / 100;
            awal.netoSebelumnya = awal.brutoSebelumnya - std::min<qint64>(awal.brutoSebelumnya * 5 / 100, 2 * 500'000)
                - iuranSebelumnya;
            awal.pph21Sebelumnya = 1000 * qint64(random.bounded(0, 900));
            model.netoSebelumnya = awal.netoSebelumnya;
        }
        if (opening & OpeningCompany) {
            awal.bulanAwal = 4 - start;
            awal.bruto = 1000 * qint64(random.bounded(4000, 12000)) * awal.bulanAwal;
            awal.iuranPensiun = awal.bruto * 3 / 100;
            awal.pph21 = 1000 * qint64(random.bounded(0, 400)) * awal.bulanAwal;
            start = 4;
            model.bulan = awal.bulanAwal;
            model.bruto = awal.bruto;
            model.iuran = awal.iuranPensiun;
        }
        if (opening != OpeningNone)
            simpanPajakAwal(employee.nip, u"2024"_s, awal);
        // A THR alone is never in the last month, which is a salary's.
        const int thrMonth = start + int(random.bounded(thrWhen == ThrAlone ? months - start : months - start + 1));
        const qint64 scale = seed == 3 ? 10 : 1;
        QList<Month> year;
        for (int bulan = start; bulan <= months; ++bulan) {
            Month m;
            m.bulan = bulan;
            m.gajiPokok = scale * 1000 * qint64(random.bounded(3000, 9000));
            m.tunjangan = scale * 1000 * qint64(random.bounded(0, 2000));
            m.transport = 1000 * qint64(random.bounded(0, 800));
            m.insentif = random.bounded(2) ? 1000 * qint64(random.bounded(0, 1500)) : 0;
            m.bonus = bulan == 6 ? 1000 * qint64(random.bounded(0, 5000)) : 0;
            m.absensi = random.bounded(4) == 0 ? 1000 * qint64(random.bounded(0, 300)) : 0;
            const db::Thr thr{employee.nip, employee.nama, employee.idGolongan, u"KASIR"_s, u"KEUANGAN"_s,
                fx::NamaKantor, m.gajiPokok, m.gajiPokok, Bulan[bulan - 1], u"2024"_s, 12};
            if (bulan == thrMonth)
                m.thr = thr.thr;
            if (bulan == thrMonth && thrWhen == ThrAlone) {
                Month alone;
                alone.bulan = bulan;
                alone.thr = thr.thr;
                alone.tanpaGaji = true;
                year.append(alone);
                fx::saveThr(thr);
                const std::optional<db::GajiStatutory> kept
                    = db::gajiStatutory::find(employee.nip, Bulan[bulan - 1], u"2024"_s);
                QVERIFY(kept);
                QCOMPARE(kept->bruto, thr.thr);
                QCOMPARE(kept->thr, thr.thr);
                QCOMPARE(kept->upahIuran, 0);
                QCOMPARE(kept->kesehatanPemberi + kept->jkkPemberi + kept->jkmPemberi + kept->jhtPekerja, 0);
                QCOMPARE(kept->bulanTerakhir, 0);
                continue;
            }
            if (bulan == thrMonth && thrWhen == ThrBefore)
                fx::saveThr(thr);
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
            const bool thrAfter = bulan == thrMonth && thrWhen == ThrAfter;
            if (thrAfter)
                fx::saveThr(thr);

            const ModelShares model = modelMonth(m, bulan);
            QCOMPARE(saved.salary.jpk, model.kesehatan);
            QCOMPARE(saved.salary.bpjsKetenagakerjaan, model.jht + model.jp);
            const std::optional<db::Gaji> stored = db::gaji::find(employee.nip, Bulan[bulan - 1], u"2024"_s);
            QVERIFY(stored);
            // A THR saved after the salary changes its tax, nothing else of it.
            if (!thrAfter)
                QCOMPARE(stored->amounts(), saved.salary.amounts());
            QCOMPARE(stored->jpk, saved.salary.jpk);
            QCOMPARE(stored->bpjsKetenagakerjaan, saved.salary.bpjsKetenagakerjaan);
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

        const qint64 annual = modelAnnualTax(year, ptkpAmount, punyaNomor, start, model);
        // This company owes the year's tax less what the previous employer withheld; what that one
        // withheld too much is not paid back here.
        const qint64 company = std::max<qint64>(annual - awal.pph21Sebelumnya, 0);
        qint64 withheld = 0;
        const QList<db::GajiStatutory> rows = db::gajiStatutory::rows(u"2024"_s);
        QCOMPARE(rows.size(), months - start + 1);
        for (const db::GajiStatutory& row : rows)
            withheld += row.pph21 - row.pph21Kembali;
        QCOMPARE(awal.pph21 + withheld, company);
        const db::GajiStatutory& last = rows.constLast();
        QCOMPARE(last.periode, Bulan[months - 1]);
        QCOMPARE(last.pajakSetahun, annual);
        QCOMPARE(last.ptkp, ptkpAmount);
        QCOMPARE(last.pkp % 1000, 0);
        QCOMPARE(last.brutoSetahun,
            model.bruto + std::accumulate(year.cbegin(), year.cend(), qint64(0), [&](qint64 sum, const Month& m) {
                return sum + modelMonth(m, m.bulan).bruto;
            }));
        QCOMPARE(last.dipotongSebelumnya + last.pph21 - last.pph21Kembali, company);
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

    // What the salary screen shows: the amounts the save computes; for a salary the save refuses,
    // its words and the computed amounts 0 (a typed JPK included), the others as typed; nothing
    // while the setting is off.
    void previewShowsTheSaveOrItsRefusal()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        db::Gaji row = fx::salary(employee.nip, u"Januari"_s);
        row.gajiPokok = 5'000'000;
        row.bonus = 250'000;
        row.jpk = 77'777;
        row.pph21 = 12'345;
        QVERIFY(!previewStatutory(row));

        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        const std::optional<StatutoryPreview> refused = previewStatutory(row);
        QVERIFY(refused);
        QVERIFY2(refused->refusal.startsWith(u"Status PTKP"_s), qPrintable(refused->refusal));
        SalaryAmounts zeroed = row.amounts();
        zeroed.jpk = zeroed.pph21 = 0;
        QCOMPARE(refused->amounts, zeroed);

        taxData(employee.nip, u"TK/0"_s);
        const std::optional<StatutoryPreview> computed = previewStatutory(row);
        QVERIFY(computed);
        QVERIFY(computed->refusal.isEmpty());
        const PostingResult saved = saveSalary(row);
        QCOMPARE(computed->amounts, saved.salary.amounts());
        QVERIFY(computed->amounts.jpk != 77'777);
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

    // The clerk's case: LIM (TK/1) has April's salary, PPh 21 28.649, when the THR of 3.600.000 is
    // saved. April is taxed again with the THR in its gross, and the salary's change goes into
    // the audit trail beside its save.
    void thrSavedAfterItsSalaryTaxesIt()
    {
        fx::Employee lim;
        lim.nama = u"LIM"_s;
        fx::addEmployee(lim);
        taxData(lim.nip, u"TK/1"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        db::Gaji april = fx::salary(lim.nip, u"April"_s);
        april.gajiPokok = 5'000'000;
        april.tunjangan = 481'050;
        april.transport = 0;
        // 5.481.050 with the employer's Kesehatan 219.242, JKK 13.155 and JKM 16.443: 5.729.890
        // at 0,5 %.
        QCOMPARE(saveSalary(april).salary.pph21, 28'649);

        fx::saveThr(allowance(lim, u"April"_s, 3'600'000));
        const std::optional<db::Gaji> stored = db::gaji::find(lim.nip, u"April"_s, u"2024"_s);
        QVERIFY(stored);
        // 9.329.890 at 1,75 %.
        QCOMPARE(stored->pph21, 163'273);
        const std::optional<db::GajiStatutory> kept = db::gajiStatutory::find(lim.nip, u"April"_s, u"2024"_s);
        QVERIFY(kept);
        QCOMPARE(kept->thr, 3'600'000);
        QCOMPARE(kept->bruto, 9'329'890);
        QCOMPARE(kept->pph21, 163'273);
        const QStringList entries = salaryEntries(lim.nip, u"April"_s);
        QCOMPARE(entries.size(), 2);
        QVERIFY2(entries.last().startsWith(db::audit::actionText(db::audit::Action::Edit))
                && entries.last().contains(u"163273"_s),
            qPrintable(entries.last()));
    }

    // A THR saved, edited, moved or deleted after the salaries of its months: each month comes to
    // what it would have, had the THR been as it ends up before the salaries were saved (the
    // second employee's).
    void thrChangesRetaxTheirMonths_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("periode"); // the THR's month in the end; empty: none
        QTest::newRow("saved") << u"save"_s << u"April"_s;
        QTest::newRow("amount edited") << u"edit"_s << u"April"_s;
        QTest::newRow("moved to May") << u"move"_s << u"Mei"_s;
        QTest::newRow("deleted") << u"delete"_s << QString();
    }
    void thrChangesRetaxTheirMonths()
    {
        QFETCH(QString, change);
        QFETCH(QString, periode);
        fx::Employee a;
        fx::Employee b;
        b.nip = u"07230002"_s;
        b.nama = u"BUDI SANTOSO"_s;
        for (const fx::Employee& employee : {a, b}) {
            fx::addEmployee(employee);
            taxData(employee.nip, u"TK/1"_s);
        }
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        if (!periode.isEmpty())
            fx::saveThr(allowance(b, periode, 3'600'000));
        if (change != u"save"_s)
            fx::saveThr(allowance(a, u"April"_s, change == u"move"_s ? 3'600'000 : 1'000'000));
        const QStringList months{u"April"_s, u"Mei"_s};
        for (const QString& month : months) {
            for (const fx::Employee& employee : {a, b}) {
                db::Gaji row = fx::salary(employee.nip, month);
                row.gajiPokok = 5'000'000;
                row.tunjangan = 481'050;
                saveSalary(row);
            }
        }

        if (change == u"save"_s)
            fx::saveThr(allowance(a, u"April"_s, 3'600'000));
        else if (change == u"edit"_s)
            fx::editThr(allowance(a, u"April"_s, 3'600'000));
        else if (change == u"move"_s)
            fx::editThr(allowance(a, u"Mei"_s, 3'600'000));
        else
            fx::deleteThr(a.nip, u"2024"_s);

        QCOMPARE(db::thr::find(a.nip, u"2024"_s).has_value(), !periode.isEmpty());
        for (const QString& month : months) {
            const std::optional<db::Gaji> salaryA = db::gaji::find(a.nip, month, u"2024"_s);
            const std::optional<db::Gaji> salaryB = db::gaji::find(b.nip, month, u"2024"_s);
            QVERIFY(salaryA && salaryB);
            QCOMPARE(salaryA->amounts(), salaryB->amounts());
            const std::optional<db::GajiStatutory> rowA = db::gajiStatutory::find(a.nip, month, u"2024"_s);
            const std::optional<db::GajiStatutory> rowB = db::gajiStatutory::find(b.nip, month, u"2024"_s);
            QVERIFY(rowA && rowB);
            QCOMPARE(rowA->thr, month == periode ? 3'600'000 : 0);
            QCOMPARE(withoutNip(*rowA), withoutNip(*rowB));
        }
    }

    // A THR paid in a month without a salary, saved on the THR screen or imported, is taxed in
    // that month on its own. The month's salary saved later takes it in; the salary deleted again
    // leaves it on its own, and the THR deleted takes its row away.
    void thrWithoutSalaryIsTaxedOnItsOwn_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("THR screen") << false;
        QTest::newRow("THR import") << true;
    }
    void thrWithoutSalaryIsTaxedOnItsOwn()
    {
        QFETCH(bool, imported);
        fx::Employee lim;
        fx::addEmployee(lim);
        taxData(lim.nip, u"TK/1"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        saveSalary(fx::salary(lim.nip, u"Februari"_s));
        const db::Thr thr = allowance(lim, u"Maret"_s, 9'000'000);
        if (imported) {
            db::Transaction sheet;
            ThrImport lines;
            lines.insert(thr);
            sheet.commit();
        } else {
            fx::saveThr(thr);
        }
        const auto expectAlone = [&] {
            const std::optional<db::GajiStatutory> alone = db::gajiStatutory::find(lim.nip, u"Maret"_s, u"2024"_s);
            QVERIFY(alone);
            QCOMPARE(alone->kantor, fx::NamaKantor);
            QCOMPARE(alone->upahIuran, 0);
            QCOMPARE(alone->thr, 9'000'000);
            QCOMPARE(alone->bruto, 9'000'000);
            QCOMPARE(alone->kesehatanPekerja + alone->jhtPekerja + alone->jpPekerja + alone->kesehatanPemberi, 0);
            // TER A of 9.000.000 is 1,75 %.
            QCOMPARE(alone->pph21, 157'500);
            QCOMPARE(alone->bulanTerakhir, 0);
            QVERIFY(!db::gaji::find(lim.nip, u"Maret"_s, u"2024"_s));
        };
        expectAlone();

        saveSalary(fx::salary(lim.nip, u"Maret"_s));
        std::optional<db::GajiStatutory> withSalary = db::gajiStatutory::find(lim.nip, u"Maret"_s, u"2024"_s);
        QVERIFY(withSalary);
        QCOMPARE(withSalary->thr, 9'000'000);
        QCOMPARE(withSalary->upahIuran, 3'700'000);
        QCOMPARE(withSalary->bruto, modelMonth({3'000'000, 500'000, 200'000, 0, 0, 0, 9'000'000}, 3).bruto);

        deleteSalary({lim.nip, u"Maret"_s, u"2024"_s});
        expectAlone();

        fx::deleteThr(lim.nip, u"2024"_s);
        QVERIFY(!db::gajiStatutory::find(lim.nip, u"Maret"_s, u"2024"_s));
        QCOMPARE(fx::countOf(u"Gaji_Statutory"_s), 1);
    }

    // A THR of a closed month cannot change that month's tax, with its salary or on its own: the
    // save, the edit and the delete are refused with the month to reopen, and nothing changes.
    void thrIntoAClosedMonthIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("withSalary");
        QTest::newRow("save") << u"save"_s << true;
        QTest::newRow("edit") << u"edit"_s << true;
        QTest::newRow("delete") << u"delete"_s << true;
        QTest::newRow("save, no salary") << u"save"_s << false;
        QTest::newRow("delete, no salary") << u"delete"_s << false;
    }
    void thrIntoAClosedMonthIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(bool, withSalary);
        fx::Employee lim;
        fx::addEmployee(lim);
        taxData(lim.nip, u"TK/1"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        if (change != u"save"_s)
            fx::saveThr(allowance(lim, u"April"_s, 1'000'000));
        if (withSalary)
            saveSalary(fx::salary(lim.nip, u"April"_s));
        QCOMPARE(fx::countOf(u"Gaji_Statutory"_s), change != u"save"_s || withSalary ? 1 : 0);
        closeMonth(u"April"_s);
        const QStringList tables{u"Gaji"_s, u"Gaji_Statutory"_s, u"THR"_s};
        const QList<QVariantList> before = fx::rowsOf(tables);
        try {
            if (change == u"save"_s)
                fx::saveThr(allowance(lim, u"April"_s, 3'600'000));
            else if (change == u"edit"_s)
                fx::editThr(allowance(lim, u"April"_s, 3'600'000));
            else
                fx::deleteThr(lim.nip, u"2024"_s);
            QFAIL("the THR changed a closed month");
        } catch (const db::Refused& refused) {
            QCOMPARE(refused.reason(), db::Refused::Reason::PeriodClosed);
            QVERIFY2(refused.text().startsWith(u"THR pegawai 07230001 termasuk penghasilan bulan April 2024"_s)
                    && refused.text().contains(u"sudah ditutup oleh BOS"_s)
                    && refused.text().endsWith(u"Buka kembali periode April 2024 dulu."_s),
                qPrintable(refused.text()));
        }
        QCOMPARE(fx::rowsOf(tables), before);
    }

    // A salary saved while the setting was off keeps its typed amounts when the setting is on by
    // the time its month's THR is saved or the employee's leaving is recorded: only an edit of
    // its own computes it.
    void salaryTypedWithTheSettingOffIsLeftAlone()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s);
        db::Gaji august = fx::salary(employee.nip, u"Agustus"_s);
        august.jpk = 12'345;
        august.pph21 = 6'789;
        saveSalary(august);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        const QList<QVariantList> before = fx::rowsOf({u"Gaji"_s, u"Gaji_Statutory"_s});
        fx::saveThr(allowance(employee, u"Agustus"_s, 3'000'000));
        recordResignation(employee.nip, u"Keluar"_s, QDate(2024, 9, 1), u"Pindah kerja"_s);
        QCOMPARE(fx::rowsOf({u"Gaji"_s, u"Gaji_Statutory"_s}), before);
    }

    // A THR edit that comes to the same tax (only its months of service change) passes a closed
    // month, with its salary or on its own: the month stays as it was.
    void thrEditOfTheSameTaxPassesAClosedMonth_data()
    {
        QTest::addColumn<bool>("withSalary");
        QTest::newRow("with its salary") << true;
        QTest::newRow("on its own") << false;
    }
    void thrEditOfTheSameTaxPassesAClosedMonth()
    {
        QFETCH(bool, withSalary);
        fx::Employee lim;
        fx::addEmployee(lim);
        taxData(lim.nip, u"TK/1"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        db::Thr thr = allowance(lim, u"April"_s, 3'600'000);
        fx::saveThr(thr);
        if (withSalary)
            saveSalary(fx::salary(lim.nip, u"April"_s));
        closeMonth(u"April"_s);
        const QList<QVariantList> before = fx::rowsOf({u"Gaji"_s, u"Gaji_Statutory"_s});
        thr.lamaKerja = 13;
        fx::editThr(thr);
        QCOMPARE(db::thr::find(lim.nip, u"2024"_s)->lamaKerja, 13);
        QCOMPARE(fx::rowsOf({u"Gaji"_s, u"Gaji_Statutory"_s}), before);
    }

    // A leaver's last month paid is reconciled: when the leaving date is the first of the next
    // month (the regulation words a last period of August "berhenti bekerja 1 September"), and
    // when the leaving is recorded after that month's salary. The year withholds its tax.
    void leaverLastMonthIsReconciled_data()
    {
        QTest::addColumn<QDate>("keluar");
        QTest::addColumn<bool>("recordedAfter");
        QTest::newRow("1 September, recorded before August's salary") << QDate(2024, 9, 1) << false;
        QTest::newRow("1 September, recorded after August's salary") << QDate(2024, 9, 1) << true;
        QTest::newRow("20 August, recorded after August's salary") << QDate(2024, 8, 20) << true;
        QTest::newRow("31 August, recorded before August's salary") << QDate(2024, 8, 31) << false;
    }
    void leaverLastMonthIsReconciled()
    {
        QFETCH(QDate, keluar);
        QFETCH(bool, recordedAfter);
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        const auto resign = [&] { recordResignation(employee.nip, u"Keluar"_s, keluar, u"Mengundurkan diri"_s); };

        QList<Month> year;
        for (int bulan = 1; bulan <= 8; ++bulan) {
            if (bulan == 8 && !recordedAfter)
                resign();
            Month m{12'000'000, 1'000'000, 500'000, 250'000, bulan == 6 ? 5'000'000 : 0, 0, 0, bulan};
            year.append(m);
            db::Gaji row = fx::salary(employee.nip, Bulan[bulan - 1]);
            row.gajiPokok = m.gajiPokok;
            row.tunjangan = m.tunjangan;
            row.transport = m.transport;
            row.insentif = m.insentif;
            row.bonus = m.bonus;
            saveSalary(row);
        }
        if (recordedAfter)
            resign();

        const std::optional<db::Pegawai> left = db::pegawai::find(employee.nip);
        QVERIFY(left);
        QCOMPARE(left->statusPegawai, u"Keluar"_s);
        QCOMPARE(db::resign::of(employee.nip).size(), 1);
        const qint64 annual = modelAnnualTax(year, 54'000'000, true);
        const std::optional<db::GajiStatutory> august = db::gajiStatutory::find(employee.nip, u"Agustus"_s, u"2024"_s);
        QVERIFY(august);
        QCOMPARE(august->bulanTerakhir, 1);
        QCOMPARE(august->pajakSetahun, annual);
        QCOMPARE(august->biayaJabatan, 4'000'000);
        qint64 withheld = 0;
        for (const db::GajiStatutory& row : db::gajiStatutory::ofEmployee(employee.nip, u"2024"_s)) {
            withheld += row.pph21 - row.pph21Kembali;
            QCOMPARE(row.bulanTerakhir, row.periode == u"Agustus"_s ? 1 : 0);
        }
        QCOMPARE(withheld, annual);
        const std::optional<db::Gaji> salary = db::gaji::find(employee.nip, u"Agustus"_s, u"2024"_s);
        QVERIFY(salary);
        QCOMPARE(salary->pph21, august->pph21);
        QCOMPARE(salary->pph21Kembali, august->pph21Kembali);
        QCOMPARE(salaryEntries(employee.nip, u"Agustus"_s).size(), recordedAfter ? 2 : 1);
    }

    // A leaving recorded after the last salary of a month that is closed would change that
    // month's tax: it is refused, with the month to reopen, and nothing is recorded.
    void resignationIntoAClosedMonthIsRefused()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        for (int bulan = 1; bulan <= 8; ++bulan)
            saveSalary(fx::salary(employee.nip, Bulan[bulan - 1]));
        closeMonth(u"Agustus"_s);
        const QStringList tables{u"Gaji"_s, u"Gaji_Statutory"_s, u"Resign"_s, u"Pegawai"_s};
        const QList<QVariantList> before = fx::rowsOf(tables);
        try {
            recordResignation(employee.nip, u"Keluar"_s, QDate(2024, 9, 1), u"Pindah kerja"_s);
            QFAIL("the leaving changed a closed month");
        } catch (const db::Refused& refused) {
            QCOMPARE(refused.reason(), db::Refused::Reason::PeriodClosed);
            QVERIFY2(refused.text().contains(u"gaji Agustus 2024 menjadi bulan terakhirnya"_s)
                    && refused.text().contains(u"Buka kembali periode Agustus 2024 dulu"_s),
                qPrintable(refused.text()));
        }
        QCOMPARE(fx::rowsOf(tables), before);
    }

    // A leaving on 1 January after December's salary changes nothing of the year, which December
    // reconciled already: it is recorded though December is closed.
    void leavingAfterDecemberNeedsNoReopening()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        for (const QString& periode : Bulan)
            saveSalary(fx::salary(employee.nip, periode));
        closeMonth(u"Desember"_s);
        const QList<QVariantList> before = fx::rowsOf({u"Gaji"_s, u"Gaji_Statutory"_s});
        recordResignation(employee.nip, u"Keluar"_s, QDate(2025, 1, 1), u"Pensiun"_s);
        QCOMPARE(db::resign::of(employee.nip).size(), 1);
        QCOMPARE(fx::rowsOf({u"Gaji"_s, u"Gaji_Statutory"_s}), before);
    }

    // "Hitung ulang" of a year after what it is decided from changed beside the salaries (the
    // opening figures, the employee's tax data) comes to what saving the months in order with the
    // change in place comes to: one employee's year computed again, the other's saved afresh.
    void recomputedYearEqualsSavingInOrder_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("opening figures entered") << 0;
        QTest::newRow("PTKP status changed") << 1;
        QTest::newRow("opening figures, THR in May") << 2;
    }
    void recomputedYearEqualsSavingInOrder()
    {
        QFETCH(int, change);
        fx::Employee first;
        fx::Employee second;
        second.nip = u"07230002"_s;
        second.nama = u"BUDI SANTOSO"_s;
        for (const fx::Employee& employee : {first, second}) {
            fx::addEmployee(employee);
            taxData(employee.nip, u"TK/0"_s);
        }
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        db::PajakAwal awal;
        awal.bulanAwal = 3;
        awal.bruto = 15'000'000;
        awal.iuranPensiun = 450'000;
        awal.pph21 = 120'000;
        awal.npwpSebelumnya = u"019876543210000"_s;
        awal.masaAwalSebelumnya = 1;
        awal.masaAkhirSebelumnya = 2;
        awal.brutoSebelumnya = 9'000'000;
        awal.netoSebelumnya = 8'300'000;
        awal.pph21Sebelumnya = 90'000;
        const auto applyChange = [&](const QString& nip) {
            if (change == 1) {
                taxData(nip, u"K/3"_s);
                return;
            }
            // Stored without computing the year again, as an older program left it.
            db::Transaction transaction;
            db::PajakAwal row = awal;
            row.nip = nip;
            row.tahun = u"2024"_s;
            db::pajakAwal::write(row);
            transaction.commit();
        };
        const auto saveYear = [&](const fx::Employee& employee) {
            for (int bulan = change == 1 ? 1 : 4; bulan <= 12; ++bulan) {
                if (change == 2 && bulan == 5)
                    fx::saveThr(allowance(employee, u"Mei"_s, 2'500'000));
                db::Gaji row = fx::salary(employee.nip, Bulan[bulan - 1]);
                row.bonus = bulan == 6 ? 1'000'000 : 0;
                saveSalary(row);
            }
        };
        saveYear(first);
        applyChange(second.nip);
        saveYear(second);
        applyChange(first.nip);
        const int entriesBefore = int(db::audit::list({}).size());

        const QList<HasilHitungUlang> results = hitungUlangTahun(u"2024"_s, first.nip, std::nullopt);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].ditolak, QString());
        QVERIFY(!results[0].bulanBerubah.isEmpty());
        // Only December reconciles the opening figures; another PTKP category changes every month.
        if (change == 1)
            QCOMPARE(results[0].bulanBerubah.size(), 12);
        else
            QCOMPARE(results[0].bulanBerubah, QList<int>{12});
        for (const QString& periode : Bulan) {
            const std::optional<db::GajiStatutory> a = db::gajiStatutory::find(first.nip, periode, u"2024"_s);
            const std::optional<db::GajiStatutory> b = db::gajiStatutory::find(second.nip, periode, u"2024"_s);
            QCOMPARE(a.has_value(), b.has_value());
            if (a)
                QCOMPARE(withoutNip(*a), withoutNip(*b));
            const std::optional<db::Gaji> ga = db::gaji::find(first.nip, periode, u"2024"_s);
            const std::optional<db::Gaji> gb = db::gaji::find(second.nip, periode, u"2024"_s);
            QCOMPARE(ga.has_value(), gb.has_value());
            if (ga)
                QCOMPARE(ga->amounts(), gb->amounts());
        }
        // December's tax changes with the opening figures, and its salary has the entry of the
        // change (another category may change only the rows at this pay); a second run finds
        // nothing to change.
        if (change != 1) {
            QVERIFY(salaryEntries(first.nip, u"Desember"_s).constLast().startsWith(u"Edit: "_s));
            QVERIFY(int(db::audit::list({}).size()) > entriesBefore);
        }
        const QList<HasilHitungUlang> again = hitungUlangTahun(u"2024"_s, std::nullopt, fx::NamaKantor);
        QCOMPARE(again.size(), 2);
        QCOMPARE(again[0].bulanBerubah, QList<int>());
        QCOMPARE(again[1].bulanBerubah, QList<int>());
    }

    // A month the recompute would change that is closed refuses the employee's whole year, naming
    // the month and who closed it; a closed month it leaves as it was does not. The opening
    // figures are refused the same way, and stored with the year when the month is open.
    void recomputeRefusesInAClosedMonth()
    {
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        for (int bulan = 4; bulan <= 12; ++bulan)
            saveSalary(fx::salary(employee.nip, Bulan[bulan - 1]));
        closeMonth(u"Desember"_s);
        closeMonth(u"April"_s);
        const QStringList tables{u"Gaji"_s, u"Gaji_Statutory"_s, u"Pajak_Awal"_s, u"Audit"_s};
        const QList<QVariantList> before = fx::rowsOf(tables);

        db::PajakAwal awal;
        awal.bulanAwal = 3;
        awal.bruto = 24'000'000;
        awal.iuranPensiun = 720'000;
        awal.pph21 = 300'000;
        try {
            simpanPajakAwal(employee.nip, u"2024"_s, awal);
            QFAIL("opening figures changed a closed December");
        } catch (const db::Refused& refused) {
            QCOMPARE(refused.reason(), db::Refused::Reason::PeriodClosed);
            QVERIFY2(refused.text().contains(u"Desember 2024"_s) && refused.text().contains(u"BOS"_s),
                qPrintable(refused.text()));
        }
        QCOMPARE(fx::rowsOf(tables), before);

        taxData(employee.nip, u"K/3"_s);
        const QList<QVariantList> withTaxData = fx::rowsOf(tables);
        const QList<HasilHitungUlang> results = hitungUlangTahun(u"2024"_s, employee.nip, std::nullopt);
        QCOMPARE(results.size(), 1);
        QVERIFY2(results[0].ditolak.contains(u"April 2024"_s) && results[0].ditolak.contains(u"BOS"_s),
            qPrintable(results[0].ditolak));
        QCOMPARE(fx::rowsOf(tables), withTaxData);

        // Reopened, the figures go in and December takes them; April, still closed, is the same.
        db::change(u"DELETE FROM Tutup_Periode WHERE Periode = ?"_s, {u"Desember"_s});
        taxData(employee.nip, u"TK/0"_s);
        const std::optional<db::GajiStatutory> december
            = db::gajiStatutory::find(employee.nip, u"Desember"_s, u"2024"_s);
        simpanPajakAwal(employee.nip, u"2024"_s, awal);
        QCOMPARE(db::pajakAwal::find(employee.nip, u"2024"_s)->bruto, awal.bruto);
        const std::optional<db::GajiStatutory> after = db::gajiStatutory::find(employee.nip, u"Desember"_s, u"2024"_s);
        QCOMPARE(after->brutoSetahun, december->brutoSetahun + awal.bruto);
        QCOMPARE(after->dipotongSebelumnya, december->dipotongSebelumnya + awal.pph21);
    }

private:
    // When the generated year's THR is saved.
    static constexpr int ThrBefore = 0; // before its month's salary
    static constexpr int ThrAfter = 1; // after it
    static constexpr int ThrAlone = 2; // in a month without a salary

    // What the generated year starts from beside its salaries (bits).
    static constexpr int OpeningNone = 0;
    static constexpr int OpeningCompany = 1; // this company's months before the program
    static constexpr int OpeningPrevious = 2; // a previous employer's months

    std::unique_ptr<test::TempDataDir> m_data;
};

PG_TEST(TestStatutoryPosting)
#include "tst_statutoryposting.moc"
