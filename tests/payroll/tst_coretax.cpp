/*
 * Tests the Coretax withholding exports built from posted salaries: the month's BPMP and the
 * year's BPA1 XML are generated, read back with a small XML walker, and compared with the stored
 * statutory records and the 1721-A1 figures. Seeded random years of salaries and THR go through
 * the real posting functions, so the files are checked against what posting stored rather than
 * against figures computed here. Other cases remove one needed number and expect the whole file
 * refused with nothing written. Further cases check that a leaving month appears only on the BPA1,
 * that a previous employer's withholding is credited, and that the BPJS totals add up. A second
 * class drives the FrmCoretax screen with answered file dialogs.
 */
#include "PayrollFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Users.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"
#include "payroll/TaxYear.h"
#include "payroll/ThrPosting.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"
#include "reports/BpjsTotals.h"
#include "reports/BuktiPotongFiles.h"
#include "reports/CoretaxExport.h"
#include "reports/FrmCoretax.h"
#include "reports/ReportPreview.h"
#include "reports/StatutoryReports.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace pg;
using namespace pg::reports;
using namespace Qt::StringLiterals;
namespace fx = pg::test::payroll;

namespace {

// Month names in calendar order; Bulan[bulan - 1] turns a month number into the period name the
// payroll calls take, e.g. 6 gives "Juni".
const QStringList Bulan{u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s,
    u"Agustus"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s};
// The company NPWP saved through savePajak in init, and the TIN every file is expected to carry.
const QString Npwp = u"0013245768091000"_s;
// Built from the NPWP plus six zeros so that it begins with the company NPWP; the "NITKU of
// another NPWP" case swaps in one that does not.
const QString Nitku = Npwp + u"000000"_s;

// The exact children of an MmPayroll slip in file order; compared as a whole list, so a reordered,
// extra or missing element fails.
const QStringList BpmpElements{u"TaxPeriodMonth"_s, u"TaxPeriodYear"_s, u"CounterpartOpt"_s, u"CounterpartPassport"_s,
    u"CounterpartTin"_s, u"StatusTaxExemption"_s, u"Position"_s, u"TaxCertificate"_s, u"TaxObjectCode"_s, u"Gross"_s,
    u"Rate"_s, u"IDPlaceOfBusinessActivity"_s, u"WithholdingDate"_s};
// The exact children of an A1 slip in file order, compared the same way as BpmpElements.
const QStringList A1Elements{u"WorkForSecondEmployer"_s, u"TaxPeriodMonthStart"_s, u"TaxPeriodMonthEnd"_s,
    u"TaxPeriodYear"_s, u"CounterpartOpt"_s, u"CounterpartPassport"_s, u"CounterpartTin"_s, u"TaxExemptOpt"_s,
    u"StatusOfWithholding"_s, u"CounterpartPosition"_s, u"TaxObjectCode"_s, u"NumberOfMonths"_s,
    u"SalaryPensionJhtTht"_s, u"GrossUpOpt"_s, u"IncomeTaxBenefit"_s, u"OtherBenefit"_s, u"Honorarium"_s,
    u"InsurancePaidByEmployer"_s, u"Natura"_s, u"TantiemBonusThr"_s, u"PensionContributionJhtThtFee"_s, u"Zakat"_s,
    u"PrevWhTaxSlip"_s, u"TaxCertificate"_s, u"Article21IncomeTax"_s, u"IDPlaceOfBusinessActivity"_s,
    u"WithholdingDate"_s};

// One slip of a file as read back: its elements in the file's order, and their texts.
struct Slip
{
    // Every child name in document order, nil ones included; `text` is keyed by name, so a
    // repeated name would keep only its last text.
    QStringList names;
    // Each child's text as read by readElementText, keyed by the element's name.
    QHash<QString, QString> text;
    // Names whose xsi:nil attribute is exactly "true".
    QStringList nil;
    // An absent element or non-numeric text yields 0 through toLongLong.
    qint64 amount(const QString& name) const { return text.value(name).toLongLong(); }
};

// The outcome of parse; when `error` is set, the other fields hold only what was read before the
// fault.
struct Parsed
{
    QString root;
    QString tin;
    QString list;
    QList<Slip> slips;
    QString error;
};

// The file read back as Coretax reads it: the root, TIN, the list and its items, each element a
// text of its own.
Parsed parse(const QByteArray& xml, const QString& item)
{
    // Filled in as the walk goes: root, TIN, list name and one Slip per matching item.
    Parsed p;
    QXmlStreamReader reader(xml);
    // Counts the elements open at the current point; 1 is the root, 2 its children, 3 the items, 4
    // a slip's fields.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.name().toString();
            // Each new top-level element overwrites the root name, so a well-formed file leaves
            // the single root here.
            if (depth == 1) {
                p.root = name;
            } else if (depth == 2 && name == u"TIN"_s) {
                // readElementText consumes the end tag, so the loop never sees it and depth is
                // lowered here instead.
                p.tin = reader.readElementText();
                --depth;
            } else if (depth == 2) {
                // Any other depth-2 element names the list; if there were several, the last one
                // would win.
                p.list = name;
            } else if (depth == 3 && name == item) {
                // Only items named `item` start a slip; the depth-4 fields that follow are added
                // to the most recent slip.
                p.slips.append(Slip{});
            } else if (depth == 4) {
                Slip& slip = p.slips.last();
                slip.names.append(name);
                // The nil attribute is looked up in the XML Schema instance namespace, so a nil
                // without that namespace is not counted.
                if (reader.attributes().value(u"http://www.w3.org/2001/XMLSchema-instance"_s, u"nil"_s) == u"true"_s)
                    slip.nil.append(name);
                // Reads the field's text and moves past its end tag, hence the decrement right
                // after.
                slip.text.insert(name, reader.readElementText());
                --depth;
            }
        } else if (reader.isEndElement()) {
            // Closes an element the loop opened itself (root, list or item), keeping depth in
            // step.
            --depth;
        }
    }
    // A non-empty error means the reader reported malformed XML; the tests require it empty.
    if (reader.hasError())
        p.error = reader.errorString();
    // Returned by value; slips keep the file's order, which the tests pair by index with the
    // generated lists.
    return p;
}

// What Coretax withholds of a BPMP's line: Gross at Rate percent, rounded down, in whole rupiah.
qint64 withheld(const Slip& slip)
{
    // The Rate text as written in the file, possibly with a decimal point.
    const QString rate = slip.text.value(u"Rate"_s);
    const qsizetype point = rate.indexOf(u'.');
    QString digits = rate;
    int decimals = 0;
    if (point >= 0) {
        digits.remove(point, 1);
        // The decimals after the point scale the divisor, e.g. "2.25" becomes 225 with 2 decimals.
        decimals = int(rate.size() - point - 1);
    }
    // Starts at 100 because Rate is a percentage; each decimal adds a factor of ten.
    qint64 divisor = 100;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    // Integer division rounds positive amounts down: Gross 5,000,000 at "2.25" gives 5,000,000 ×
    // 225 / 10,000 = 112,500; at "5" it is 5,000,000 × 5 / 100 = 250,000.
    return slip.amount(u"Gross"_s) * digits.toLongLong() / divisor;
}

// Saves an employee's tax record with the given PTKP status and either an NPWP or a NIK (callers
// leave one empty), a fixed BPJS Kesehatan number, and bpjsKesehatan, jht and jp set to 1.
void taxData(const QString& nip, const QString& ptkp, const QString& npwp, const QString& nik)
{
    db::DataPajak pajak;
    pajak.nip = nip;
    pajak.statusPtkp = ptkp;
    pajak.npwp = npwp;
    pajak.nik = nik;
    pajak.noBpjsKesehatan = u"0001402270100"_s;
    pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
    db::pegawaiPajak::save(pajak);
}

// Writes the fixture office's NITKU straight into the Kantor table, so tests can leave it empty or
// make it begin with another NPWP.
void setNitku(const QString& nitku)
{
    db::exec(u"UPDATE Kantor SET Nitku = ? WHERE IDKantor = ?"_s, {nitku, QString::fromLatin1(fx::Kantor)});
}

} // namespace

// The Coretax withholding files of a company year saved through the posting: each BPMP line is
// the month's stored record, no December BPMP exists, each BPA1 is the employee's 1721-A1, and
// what the BPMPs withhold with the last month's withholding is the year's tax of the BPA1.
class TestCoretax : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test of the class runs only when preparing the statutory tables returns no value.
    void initTestCase() { QCOMPARE(payroll::siapkanTabelStatutory(), std::nullopt); }
    // Each test starts on a fresh data directory; the manager BOS is inserted before savePajak,
    // which is given that name.
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        fx::addOrganisation();
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        setNitku(Nitku);
        db::pengaturan::savePajak({true, 1, Npwp}, u"BOS"_s);
    }
    // Dropping the directory ends the test's data, so no test sees another's rows.
    void cleanup() { m_data.reset(); }

    // Six fixed seeds, each a different but reproducible year of salaries, so a failing seed can
    // be rerun alone.
    void generatedYearFilesMatchTheStoredFigures_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void generatedYearFilesMatchTheStoredFigures()
    {
        QFETCH(quint32, seed);
        // A seeded generator repeats the same sequence on every run.
        QRandomGenerator random(seed);
        const QStringList ptkp{u"TK/0"_s, u"K/1"_s, u"K/3"_s, u"TK/2"_s};
        struct Person
        {
            fx::Employee e;
            int months = 12;
            bool nik = true;
        };
        QList<Person> people;
        // Four employees; index 1 leaves after 2 to 10 months (bounded(9) gives 0 to 8), index 2
        // has only a 15-digit NPWP, and the rest have only a NIK.
        for (int i = 0; i < 4; ++i) {
            Person p;
            // Zero-padded to four digits: i = 0 gives NIP 07230001.
            p.e.nip = u"0723%1"_s.arg(i + 1, 4, 10, QChar(u'0'));
            p.e.nama = u"PEGAWAI %1"_s.arg(i + 1);
            // One leaves during the year; one has only an NPWP.
            p.months = i == 1 ? 2 + int(random.bounded(9)) : 12;
            p.nik = i != 2;
            fx::addEmployee(p.e);
            taxData(p.e.nip, ptkp.at(i), p.nik ? QString() : u"012345678901000"_s,
                p.nik ? u"3273015505900%1"_s.arg(i + 1, 3, 10, QChar(u'0')) : QString());
            // The resignation falls on the 20th of the last month worked, e.g. months = 5 means
            // salaries January to May and leaving on 20 May.
            if (p.months < 12)
                db::resign::insert({p.e.nip, QDate(2024, p.months, 20), u"Mengundurkan diri"_s});
            people.append(p);
        }
        for (const Person& p : people) {
            // The THR month lies between 1 and the last month worked.
            const int thrMonth = 1 + int(random.bounded(p.months));
            // Now and then the THR is paid in a month without a salary, taxed on its own.
            const bool thrAlone = thrMonth < p.months && random.bounded(3) == 0;
            for (int bulan = 1; bulan <= p.months; ++bulan) {
                if (bulan == thrMonth) {
                    // The THR amount is a multiple of 1,000 between 2,000,000 and 8,999,000.
                    fx::saveThr({p.e.nip, p.e.nama, p.e.idGolongan, u"KASIR"_s, u"KEUANGAN"_s, fx::NamaKantor,
                        p.e.gajiPokok, 1000 * qint64(random.bounded(2000, 9000)), Bulan[bulan - 1], u"2024"_s, 12});
                    if (thrAlone)
                        continue;
                }
                // Each component is a random multiple of 1,000; the bonus comes only in June and
                // the absence deduction in about one month of four.
                db::Gaji row = fx::salary(p.e.nip, Bulan[bulan - 1]);
                row.gajiPokok = 1000 * qint64(random.bounded(3000, 25000));
                row.tunjangan = 1000 * qint64(random.bounded(0, 3000));
                row.insentif = random.bounded(2) ? 1000 * qint64(random.bounded(0, 1500)) : 0;
                row.bonus = bulan == 6 ? 1000 * qint64(random.bounded(0, 5000)) : 0;
                row.absensi = random.bounded(4) == 0 ? 1000 * qint64(random.bounded(0, 300)) : 0;
                // Posting stores the month's statutory record that the BPMP and the checks below
                // read back.
                payroll::saveSalary(row);
            }
        }

        // Sums, per NIP, what Coretax would work out from each BPMP line across January to
        // November, for the year's comparison with the A1.
        QHash<QString, qint64> bpmpWithheld;
        int lines = 0;
        // January to November only; December has no BPMP and is expected to be refused after the
        // loop.
        for (int bulan = 1; bulan <= 11; ++bulan) {
            const QList<coretax::Bpmp> slips = coretax::bpmp(Bulan[bulan - 1], u"2024"_s, std::nullopt);
            const Parsed file = parse(coretax::xmlBpmp(coretax::npwpPemberiKerja(), slips), u"MmPayroll"_s);
            QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
            QCOMPARE(file.root, u"MmPayrollBulk"_s);
            QCOMPARE(file.list, u"ListOfMmPayroll"_s);
            QCOMPARE(file.tin, Npwp);
            // The parsed slips match the generated list one for one, which the index pairing below
            // relies on.
            QCOMPARE(file.slips.size(), slips.size());
            // Every record of the month but a last month's is in the file, once.
            int expected = 0;
            for (const db::GajiStatutory& row : db::gajiStatutory::rows(u"2024"_s, Bulan[bulan - 1]))
                expected += row.bulanTerakhir == 0 ? 1 : 0;
            QCOMPARE(file.slips.size(), expected);
            for (qsizetype i = 0; i < slips.size(); ++i) {
                const Slip& slip = file.slips.at(i);
                QCOMPARE(slip.names, BpmpElements);
                // CounterpartPassport is the only nil field of a BPMP slip.
                QCOMPARE(slip.nil, QStringList{u"CounterpartPassport"_s});
                const std::optional<db::GajiStatutory> stored
                    = db::gajiStatutory::find(slips.at(i).nip, Bulan[bulan - 1], u"2024"_s);
                QVERIFY(stored);
                QCOMPARE(stored->bulanTerakhir, 0);
                QCOMPARE(slip.text.value(u"TaxPeriodMonth"_s), QString::number(bulan));
                QCOMPARE(slip.amount(u"Gross"_s), stored->bruto);
                QVERIFY(slip.amount(u"Gross"_s) > 0);
                // The file's Rate is the stored TER rate as formatted by persen.
                QCOMPARE(coretax::persen(stored->tarifTer), slip.text.value(u"Rate"_s));
                // What Coretax works out of Gross and Rate is what the salary withheld.
                QCOMPARE(withheld(slip), stored->pph21);
                QCOMPARE(slip.text.value(u"StatusTaxExemption"_s), stored->statusPtkp);
                QCOMPARE(slip.text.value(u"IDPlaceOfBusinessActivity"_s), Nitku);
                // Sixteen characters for every employee, including the one with only a 15-digit
                // NPWP.
                QCOMPARE(slip.text.value(u"CounterpartTin"_s).size(), 16);
                // The withholding date must fall in the slip's own month.
                QCOMPARE(QDate::fromString(slip.text.value(u"WithholdingDate"_s), Qt::ISODate).month(), bulan);
                bpmpWithheld[slips.at(i).nip] += withheld(slip);
                ++lines;
            }
        }
        QVERIFY(lines > 0);
        // Asking for a December BPMP throws db::Refused instead of returning an empty list.
        QVERIFY_THROWS_EXCEPTION(db::Refused, coretax::bpmp(u"Desember"_s, u"2024"_s, std::nullopt));

        QStringList belum;
        // `belum` collects employees whose A1 cannot be made yet; none are allowed here.
        const QList<coretax::A1> slips = coretax::bpa1(u"2024"_s, std::nullopt, &belum);
        QVERIFY(belum.isEmpty());
        QCOMPARE(slips.size(), people.size());
        const Parsed file = parse(coretax::xmlBpa1(coretax::npwpPemberiKerja(), slips), u"A1"_s);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(file.root, u"A1Bulk"_s);
        QCOMPARE(file.list, u"ListOfA1"_s);
        QCOMPARE(file.slips.size(), people.size());
        // The year records are paired with the file's slips by index; the NIP check below keeps
        // the pairing honest.
        const QList<statutory::TahunPajak> years = statutory::tahun(u"2024"_s);
        for (qsizetype i = 0; i < file.slips.size(); ++i) {
            const Slip& slip = file.slips.at(i);
            QCOMPARE(slip.names, A1Elements);
            QCOMPARE(slip.nil, (QStringList{u"CounterpartPassport"_s, u"PrevWhTaxSlip"_s}));
            const statutory::TahunPajak& year = years.at(i);
            QCOMPARE(slips.at(i).nip, year.nip);
            // Builds the printed A1 with sequence number i + 1 and a 31 December date as the
            // reference for the file's figures.
            const BuktiPotong a1 = buktiPotong::dari(year, 2024, int(i) + 1, {}, QDate(2024, 12, 31));
            QCOMPARE(slip.amount(u"TaxPeriodMonthStart"_s), a1.masaAwal);
            QCOMPARE(slip.amount(u"TaxPeriodMonthEnd"_s), a1.masaAkhir);
            QCOMPARE(slip.amount(u"SalaryPensionJhtTht"_s), a1.gaji);
            QCOMPARE(slip.amount(u"IncomeTaxBenefit"_s), a1.tunjanganPph);
            QCOMPARE(slip.amount(u"OtherBenefit"_s), a1.tunjanganLain);
            QCOMPARE(slip.amount(u"Honorarium"_s), a1.honorarium);
            QCOMPARE(slip.amount(u"InsurancePaidByEmployer"_s), a1.premiAsuransi);
            QCOMPARE(slip.amount(u"Natura"_s), a1.natura);
            QCOMPARE(slip.amount(u"TantiemBonusThr"_s), a1.bonusThr);
            QCOMPARE(slip.amount(u"PensionContributionJhtThtFee"_s), a1.iuranPensiun);
            QCOMPARE(slip.amount(u"Article21IncomeTax"_s), a1.terutang());
            QCOMPARE(slip.text.value(u"TaxExemptOpt"_s), a1.statusPtkp);
            // FullYear only for a span of January to December; the employee who leaves gets
            // PartialYear.
            QCOMPARE(slip.text.value(u"StatusOfWithholding"_s),
                a1.masaAwal == 1 && a1.masaAkhir == 12 ? u"FullYear"_s : u"PartialYear"_s);
            // The months before the last withheld through the BPMPs, the last month the rest.
            QVERIFY(year.akhir);
            // The last month's refund is subtracted: BPMPs 1,200,000 plus last month 150,000 with
            // 0 refunded must equal an Article21IncomeTax of 1,350,000.
            QCOMPARE(bpmpWithheld.value(year.nip) + year.akhir->pph21 - year.akhir->pph21Kembali,
                slip.amount(u"Article21IncomeTax"_s));
        }
    }

    // A file is refused whole, naming what is missing, and nothing is written.
    void missingDataIsRefused_data()
    {
        // An empty period means the case writes the year's BPA1 instead of a month's BPMP.
        QTest::addColumn<QString>("periode");
        // An empty value removes nothing, as in the December case, where the refusal comes from
        // the month alone.
        QTest::addColumn<QString>("breaks"); // what the case takes away
        // Part of the refusal text that must appear, naming what is missing.
        QTest::addColumn<QString>("named");
        QTest::newRow("employee without NIK or NPWP") << u"Maret"_s << u"nomor"_s << u"SITI AMINAH (NIP 07230001)"_s;
        QTest::newRow("office without NITKU")
            << u"Maret"_s << u"nitku"_s << u"Kantor KANTOR PUSAT belum mempunyai NITKU"_s;
        QTest::newRow("NITKU of another NPWP") << u"Maret"_s << u"nitku lain"_s << u"tidak diawali NPWP perusahaan"_s;
        QTest::newRow("company without NPWP") << u"Maret"_s << u"npwp"_s << u"NPWP perusahaan belum diisi"_s;
        QTest::newRow("December") << u"Desember"_s << QString() << u"masa Desember"_s;
        QTest::newRow("BPA1 without NITKU")
            << QString() << u"nitku"_s << u"Kantor KANTOR PUSAT belum mempunyai NITKU"_s;
        QTest::newRow("BPA1 without NIK or NPWP") << QString() << u"nomor"_s << u"SITI AMINAH (NIP 07230001)"_s;
    }
    void missingDataIsRefused()
    {
        QFETCH(QString, periode);
        QFETCH(QString, breaks);
        QFETCH(QString, named);
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s, QString(), u"3273015505900001"_s);
        // Leaving on 1 April with salaries for January to March makes March the employee's last
        // month.
        db::resign::insert({employee.nip, QDate(2024, 4, 1), u"Mengundurkan diri"_s});
        for (int bulan = 1; bulan <= 3; ++bulan)
            payroll::saveSalary(fx::salary(employee.nip, Bulan[bulan - 1]));
        // Before: the files of the month and the year are made.
        QCOMPARE(coretax::bpmp(u"Februari"_s, u"2024"_s, std::nullopt).size(), 1);
        // Both files are made before anything is removed, so a refusal below can only come from
        // the removed datum.
        QCOMPARE(coretax::bpa1(u"2024"_s, std::nullopt).size(), 1);

        if (breaks == u"nomor"_s) {
            // Clears the tax record's NIK and NPWP and also the employee's NikKTP, so no source of
            // a number is left.
            db::exec(u"UPDATE Pegawai_Pajak SET NIK = '', NPWP = ''"_s);
            db::exec(u"UPDATE Pegawai SET NikKTP = ''"_s);
        } else if (breaks == u"nitku"_s)
            setNitku(QString());
        else if (breaks == u"nitku lain"_s)
            setNitku(u"0999999999999999000000"_s);
        else if (breaks == u"npwp"_s)
            db::exec(u"UPDATE Pengaturan SET Nilai = '' WHERE Kunci = 'NpwpPemberiKerja'"_s);

        // The directory is removed when the test ends, along with anything written into it.
        const QTemporaryDir dir;
        const QString path = dir.filePath(u"out.xml"_s);
        // Only db::Refused is caught; any other exception escapes and fails the test.
        try {
            if (periode.isEmpty()) {
                coretax::tulis(path, coretax::xmlBpa1(Npwp, coretax::bpa1(u"2024"_s, std::nullopt)));
            } else {
                // March is the employee's last month, which is no BPMP's: February stands for it.
                const QString month = periode == u"Maret"_s ? u"Februari"_s : periode;
                // The company number is passed as the constant rather than through
                // npwpPemberiKerja, so the "npwp" case passes only if building or writing the file
                // refuses the cleared setting itself.
                coretax::tulis(path, coretax::xmlBpmp(Npwp, coretax::bpmp(month, u"2024"_s, std::nullopt)));
            }
            // Reached only when no refusal was thrown.
            QFAIL("the file was made");
        } catch (const db::Refused& refused) {
            QVERIFY2(refused.text().contains(named), qPrintable(refused.text()));
        }
        // The path must not exist at all, so not even a partial file was written.
        QVERIFY(!QFile::exists(path));
    }

    // The leaving month goes to the BPA1, not to the BPMP of its month.
    void leavingMonthIsNoBpmp()
    {
        // Only salaries of January to May exist, the last of them the leaving month.
        fx::Employee employee;
        fx::addEmployee(employee);
        // An NPWP of the older 15 digits and no NIK.
        taxData(employee.nip, u"K/0"_s, u"012345678901000"_s, QString());
        db::resign::insert({employee.nip, QDate(2024, 5, 15), u"Mengundurkan diri"_s});
        for (int bulan = 1; bulan <= 5; ++bulan)
            payroll::saveSalary(fx::salary(employee.nip, Bulan[bulan - 1]));
        QCOMPARE(coretax::bpmp(u"April"_s, u"2024"_s, std::nullopt).size(), 1);
        // May, the leaving month, has no BPMP line, while April still has one.
        QCOMPARE(coretax::bpmp(u"Mei"_s, u"2024"_s, std::nullopt).size(), 0);
        const QList<coretax::A1> a1 = coretax::bpa1(u"2024"_s, std::nullopt);
        QCOMPARE(a1.size(), 1);
        QCOMPARE(a1.first().masaAkhir, 5);
        QCOMPARE(a1.first().statusPemotongan, u"PartialYear"_s);
        // Five months of work: January to May.
        QCOMPARE(a1.first().jumlahBulan, 5);
        // An NPWP of the older 15 digits goes in its 16-digit form.
        QCOMPARE(a1.first().tin, u"0012345678901000"_s);
    }

    // A new hire with a previous employer in the year: the last month's reconciliation credits
    // what that employer withheld, so the year this company withheld is line 19 (17 - 18), or
    // nothing when the previous employer withheld more than the year's tax; the BPA1 files that,
    // and the printed statement names the previous withholder beside its figures.
    void previousEmployerOnTheA1_data()
    {
        // The previous employer's withholding, one value below the year's tax and one above it.
        QTest::addColumn<qint64>("pph21Sebelumnya");
        QTest::newRow("withheld less than the year's tax") << qint64(300'000);
        QTest::newRow("withheld more than the year's tax") << qint64(40'000'000);
    }
    void previousEmployerOnTheA1()
    {
        QFETCH(qint64, pph21Sebelumnya);
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s, u"012345678901000"_s, QString());
        // The previous employer's slip for January to June, stored before any salary so the last
        // month's reconciliation can credit it.
        db::PajakAwal awal;
        awal.nip = employee.nip;
        awal.tahun = u"2024"_s;
        awal.npwpSebelumnya = u"019876543210000"_s;
        awal.namaSebelumnya = u"PT. MAJU JAYA"_s;
        awal.masaAwalSebelumnya = 1;
        awal.masaAkhirSebelumnya = 6;
        awal.brutoSebelumnya = 66'000'000;
        awal.netoSebelumnya = 63'000'000;
        awal.pph21Sebelumnya = pph21Sebelumnya;
        awal.noBuktiSebelumnya = u"2400012345"_s;
        payroll::simpanPajakAwal(employee.nip, u"2024"_s, awal);
        // Salaries of July to December only, each with a basic pay of 11,000,000.
        for (int bulan = 7; bulan <= 12; ++bulan) {
            db::Gaji row = fx::salary(employee.nip, Bulan[bulan - 1]);
            row.gajiPokok = 11'000'000;
            payroll::saveSalary(row);
        }

        const QList<coretax::A1> slips = coretax::bpa1(u"2024"_s, std::nullopt);
        QCOMPARE(slips.size(), 1);
        // value(0) gives an empty record if the employee has no year, which the next check then
        // fails instead of dereferencing.
        const statutory::TahunPajak year = statutory::tahun(u"2024"_s, employee.nip).value(0);
        QVERIFY(year.akhir);
        const BuktiPotong a1 = buktiPotong::dari(year, 2024, 1, {}, QDate(2024, 12, 31));
        QCOMPARE(a1.netoSebelumnya, 63'000'000);
        QCOMPARE(a1.dipotongBuktiSebelumnya, pph21Sebelumnya);
        QCOMPARE(a1.dipotongDilunasi(), year.pph21Bersih());
        // The max with 0 covers the row where the previous employer withheld more than the year's
        // tax.
        QCOMPARE(year.pph21Bersih(), std::max<qint64>(a1.terutang(), 0));
        QCOMPARE(slips.first().pph21, year.pph21Bersih());
        QCOMPARE(slips.first().masaAwal, 7);
        QCOMPARE(slips.first().statusPemotongan, u"PartialYear"_s);
        // The previous employer's slip number is what the file refers to, not left empty.
        const Parsed file = parse(coretax::xmlBpa1(coretax::npwpPemberiKerja(), slips), u"A1"_s);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        // Unlike the generated year, PrevWhTaxSlip is filled here, so only CounterpartPassport is
        // nil.
        QCOMPARE(file.slips.first().nil, QStringList{u"CounterpartPassport"_s});
        QCOMPARE(file.slips.first().text.value(u"PrevWhTaxSlip"_s), u"2400012345"_s);

        // The statement is printed into a capture; rows(0) is its first page, joined into one text
        // for searching.
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printBuktiPotong(printer, a1));
        const QString page = capture.rows(0).join(u'\n');
        // The previous employer's 15-digit NPWP in its dotted print form.
        QVERIFY2(page.contains(u"01.987.654.3-210.000"_s), qPrintable(page));
        QVERIFY2(page.contains(u"PT. MAJU JAYA"_s), qPrintable(page));
        QVERIFY2(page.contains(u"MASA 01 - 06"_s), qPrintable(page));
        QVERIFY2(page.contains(u"NOMOR BUKTI PEMOTONGAN SEBELUMNYA : 2400012345"_s), qPrintable(page));
    }

    // The month's BPJS per programme: each share summed over the employees, and what the company
    // pays is both shares of every programme.
    void bpjsTotalsAddUpPerProgramme()
    {
        // Three employees with basic pay of 4,000,000, 7,000,000 and 10,000,000 and NIPs 07230001
        // to 07230003.
        QList<fx::Employee> staff(3);
        for (int i = 0; i < staff.size(); ++i) {
            staff[i].nip = u"0723000%1"_s.arg(i + 1);
            staff[i].gajiPokok = 4'000'000 + 3'000'000 * i;
            fx::addEmployee(staff[i]);
            taxData(staff[i].nip, u"TK/0"_s, QString(), u"327301550590000%1"_s.arg(i + 1));
            db::Gaji row = fx::salary(staff[i].nip, u"Juni"_s);
            row.gajiPokok = staff[i].gajiPokok;
            payroll::saveSalary(row);
        }
        // The June totals over every office.
        const bpjs::Rekap rekap = bpjs::rekap(std::nullopt, u"Juni"_s, u"2024"_s);
        QCOMPARE(rekap.pegawai.size(), 3);
        // Expected sums built from the stored statutory rows; JKK and JKM have only a company
        // share.
        std::array<bpjs::Iuran, bpjs::ProgramCount> expected{};
        qint64 paid = 0;
        for (const db::GajiStatutory& row : db::gajiStatutory::rows(u"2024"_s, u"Juni"_s)) {
            expected[bpjs::Jht].pemberi += row.jhtPemberi;
            expected[bpjs::Jht].pekerja += row.jhtPekerja;
            expected[bpjs::Jp].pemberi += row.jpPemberi;
            expected[bpjs::Jp].pekerja += row.jpPekerja;
            expected[bpjs::Jkk].pemberi += row.jkkPemberi;
            expected[bpjs::Jkm].pemberi += row.jkmPemberi;
            expected[bpjs::Kesehatan].pemberi += row.kesehatanPemberi;
            expected[bpjs::Kesehatan].pekerja += row.kesehatanPekerja;
            // Every share of every programme, company and employee alike, which the total must
            // equal.
            paid += row.jhtPemberi + row.jhtPekerja + row.jpPemberi + row.jpPekerja + row.jkkPemberi + row.jkmPemberi
                + row.kesehatanPemberi + row.kesehatanPekerja;
        }
        for (int p = 0; p < bpjs::ProgramCount; ++p) {
            QCOMPARE(rekap.program[p].pemberi, expected[p].pemberi);
            QCOMPARE(rekap.program[p].pekerja, expected[p].pekerja);
            // Each programme must have a company share, so an empty programme fails even if both
            // sides are zero.
            QVERIFY(rekap.program[p].pemberi > 0);
        }
        QCOMPARE(rekap.total().jumlah(), paid);
        // The first employee's NIK and the fixed BPJS Kesehatan number come from taxData.
        QCOMPARE(rekap.pegawai.first().nik, u"3273015505900001"_s);
        QCOMPARE(rekap.pegawai.first().noKesehatan, u"0001402270100"_s);
        // Every employee's shares are those of his salary: JPK is his Kesehatan, BPJS TK his JHT and JP.
        for (const bpjs::PerPegawai& p : rekap.pegawai) {
            const std::optional<db::Gaji> gaji = db::gaji::find(p.nip, u"Juni"_s, u"2024"_s);
            QVERIFY(gaji);
            QCOMPARE(p.iuran[bpjs::Kesehatan].pekerja, gaji->jpk);
            QCOMPARE(p.iuran[bpjs::Jht].pekerja + p.iuran[bpjs::Jp].pekerja, gaji->bpjsKetenagakerjaan);
        }
    }

private:
    // Replaced in init and reset in cleanup.
    std::unique_ptr<test::TempDataDir> m_data;
};

// Registers the test class with the test registry.
PG_TEST(TestCoretax)

// The screen under "Laporan": the month's BPMP and the year's BPA1 go where the clerk chooses, or
// a box names what is missing and nothing is written.
class TestCoretaxScreen : public test::ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // As in TestCoretax, the class runs only when preparing the statutory tables returns no value.
    void initTestCase() { QCOMPARE(payroll::siapkanTabelStatutory(), std::nullopt); }
    // One employee who leaves on 20 March with salaries for January to March, so February has a
    // BPMP line and the year has one A1.
    void init()
    {
        startTest();
        fx::addOrganisation();
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        setNitku(Nitku);
        db::pengaturan::savePajak({true, 1, Npwp}, u"BOS"_s);
        fx::Employee employee;
        fx::addEmployee(employee);
        taxData(employee.nip, u"TK/0"_s, QString(), u"3273015505900001"_s);
        db::resign::insert({employee.nip, QDate(2024, 3, 20), u"Mengundurkan diri"_s});
        for (int bulan = 1; bulan <= 3; ++bulan)
            payroll::saveSalary(fx::salary(employee.nip, Bulan[bulan - 1]));
    }
    // Counterpart of startTest in init.
    void cleanup() { endTest(); }

    // The button to click, the title of the file dialog answered with the path, and the root
    // element the saved file must have.
    void savesTheFiles_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("root");
        QTest::newRow("BPMP") << u"cmdBpmp"_s << u"Simpan BPMP (XML Coretax)"_s << u"MmPayrollBulk"_s;
        QTest::newRow("BPA1") << u"cmdBpa1"_s << u"Simpan BPA1 (XML Coretax)"_s << u"A1Bulk"_s;
    }
    void savesTheFiles()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, root);
        test::ScreenUnderTest s(new FrmCoretax);
        // February, because March is the employee's last month and has no BPMP line; cmbTahunPajak
        // is the year the BPA1 uses.
        s.get<QComboBox>("cmbPeriode")->setEditText(u"Februari"_s);
        s.get<QComboBox>("cmbTahun")->setEditText(u"2024"_s);
        s.get<QComboBox>("cmbTahunPajak")->setEditText(u"2024"_s);
        const QTemporaryDir dir;
        const QString path = dir.filePath(u"coretax.xml"_s);
        // The file dialog with this title is answered with `path`.
        m_dialogs->answerFile(dialog, path);
        s.click(button.toLatin1().constData());
        // The message shown after saving must report success before the file is read.
        QVERIFY2(m_dialogs->last().text.contains(u"berhasil disimpan"_s), qPrintable(m_dialogs->last().text));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The item name follows the root: A1 items for A1Bulk, MmPayroll items otherwise.
        const Parsed parsed = parse(file.readAll(), root == u"A1Bulk"_s ? u"A1"_s : u"MmPayroll"_s);
        QCOMPARE(parsed.root, root);
        QCOMPARE(parsed.slips.size(), 1);
    }

    // The month's BPJS totals open in the preview, which prints them or saves them as PDF.
    void bpjsTotalsOpenInThePreview()
    {
        test::ScreenUnderTest s(new FrmCoretax);
        s.get<QComboBox>("cmbPeriode")->setEditText(u"Februari"_s);
        s.get<QComboBox>("cmbTahun")->setEditText(u"2024"_s);
        s.click("cmdBpjs");
        // The last ReportPreview among the top-level windows is kept; QPointer turns null if that
        // window is deleted first.
        QPointer<ReportPreview> preview;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<ReportPreview*>(window))
                preview = shown;
        QVERIFY(preview);
        QCOMPARE(preview->objectName(), u"PreviewFrmCoretax"_s);
        // Deleted here so the second click below is judged on its own message.
        delete preview.data();
        // A month without salaries has nothing to show.
        s.get<QComboBox>("cmbPeriode")->setEditText(u"Juli"_s);
        s.click("cmdBpjs");
        // July has no salaries, so a message is shown instead of a preview.
        QCOMPARE(m_dialogs->last().text, u"Data tidak ditemukan."_s);
    }

    void missingNitkuIsNamed()
    {
        setNitku(QString());
        test::ScreenUnderTest s(new FrmCoretax);
        s.get<QComboBox>("cmbPeriode")->setEditText(u"Februari"_s);
        s.get<QComboBox>("cmbTahun")->setEditText(u"2024"_s);
        s.click("cmdBpmp");
        // Exactly one dialog is shown: the warning, with no success message after it.
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY2(m_dialogs->last().text.contains(u"Kantor KANTOR PUSAT belum mempunyai NITKU"_s),
            qPrintable(m_dialogs->last().text));
        // The message is shown with a warning icon.
        QCOMPARE(m_dialogs->last().icon, Icon::Warning);
    }
};

PG_TEST(TestCoretaxScreen)
#include "tst_coretax.moc"
