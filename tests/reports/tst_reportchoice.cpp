/*
 * Checks the choices the report screens make from their inputs. Each choice function takes an
 * office and, depending on the screen, a status, month, year or criterion, and returns an optional
 * ReportChoice. A choice holds a report file, optional query text, a selection formula and an
 * existence test. init gives each case a fixed clock, a fresh temporary data directory and the
 * seeded company. verifyChoice compares the choice's fields, runs its existence test and runs the
 * report through ReportRequest to count rows. The data tables pin the cases where the existence
 * test and the row count disagree. The last two tests cover the criterion lists and the office
 * lists from ReportLists.
 */
#include "ReportFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "reports/ReportChoice.h"
#include "reports/ReportLists.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportRequest.h"

#include <QTest>

using namespace pg;
using namespace pg::reports;
using namespace pg::test::reports;
using namespace Qt::StringLiterals;

namespace {

// Names stay in capitals as seeded, and the data tables embed them verbatim between single quotes
// in the expected formulas.
const QString Jakarta = u"KANTOR PUSAT JAKARTA"_s;
const QString Bandung = u"CABANG BANDUNG"_s;
// An office whose name holds a quote: it stays part of the name in formulas and tests.
const QString Jumat = u"KANTOR JUM'AT"_s;
// Query text a loan choice carries for one office: it joins Kantor to Pegawai so the formula can
// filter on {Kantor.NamaKantor}. pinjaman() expects it exactly when kantor is not SemuaKantor.
const QString OfficeText
    = u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s;
// Query text mutasiPegawai carries for one office; the all-offices row expects none.
const QString TransferText
    = u"Select QPegawai.NamaKantor From QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP=Mutasi_Peg.NIP"_s;

// A small company with something for every report, and the edges of the choice tables: a
// transfer record with its first slot empty, a month with allowances in one office only, a
// settled loan and advance, a vehicle loan with a negative balance.
void company()
{
    office(u"KTR001"_s, Jakarta);
    office(u"KTR002"_s, Bandung);
    office(u"KTR003"_s, Jumat);
    // Four employees: Bandung holds SITI (Tetap) and DEWI (Keluar), Jakarta holds BUDI (Kontrak),
    // and the quoted office holds ANDI (Tetap). These give the row counts in pegawai_data, such as
    // 2 for Bandung with every status.
    employee(u"07230001"_s, u"SITI RAHAYU"_s, u"KTR002"_s, u"Tetap"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR001"_s, u"Kontrak"_s);
    employee(u"08230003"_s, u"DEWI LESTARI"_s, u"KTR002"_s, u"Keluar"_s);
    employee(u"09230004"_s, u"ANDI MAULANA"_s, u"KTR003"_s, u"Tetap"_s);
    // SITI's transfer fills the first slot with a date and Jakarta; BUDI's record on the next line
    // leaves both date and office empty.
    transfer(u"07230001"_s, u"02-01-2019"_s, Jakarta);
    transfer(u"07230002"_s, QString(), QString());
    // One Januari 2024 salary per office, so all offices expect 3 rows and each single office
    // expects 1; Februari has none.
    salary(u"07230001"_s, u"Januari"_s, u"2024"_s, Bandung, {3200000});
    salary(u"07230002"_s, u"Januari"_s, u"2024"_s, Jakarta, {5500000});
    salary(u"09230004"_s, u"Januari"_s, u"2024"_s, Jumat, {2500000});
    // The only allowance, Maret 2024 in Bandung, so Jakarta in the same month finds rows elsewhere
    // but none of its own.
    allowance(u"07230001"_s, u"SITI RAHAYU"_s, Bandung, 3200000, 3200000, u"Maret"_s, u"2024"_s, 49);
    // PJM-0001 is left with 750000 and PJM-0002 with 0 (the settled loan), so only the first
    // passes Sisa_Pinjaman>0 and "loans, all" counts 1 row.
    loan(u"PJM-0001"_s, u"07230001"_s, u"Januari"_s, u"2024"_s, 1000000, 4, 750000);
    loan(u"PJM-0002"_s, u"07230002"_s, u"Februari"_s, u"2024"_s, 600000, 3, 0);
    // The only vehicle loan, with a balance below zero, so Sisa_Kendaraan>0 matches no row.
    vehicleLoan(u"KDR-0001"_s, u"09230004"_s, u"Januari"_s, u"2024"_s, 1200000, 12, -100000);
    // Only BUDI's Januari advance of 500000 passes Jml_Kasbon>0; SITI's Februari advance at 0 is
    // the settled one.
    advance(u"07230002"_s, u"Januari"_s, u"2024"_s, 500000);
    advance(u"07230001"_s, u"Februari"_s, u"2024"_s, 0);
    // One instalment on PJM-0001 in Januari 2024, by SITI of Bandung. It gives 1 row for all
    // offices and for Bandung in that month, and 0 for Jakarta.
    instalment(u"Pot_Pinjaman"_s, u"PJM-0001"_s, u"07230001"_s, u"Januari"_s, u"2024"_s, 250000.0, 750000);
}

// The report the choice asks for, produced as the screens produce it.
qint64 reportRows(const ReportChoice& choice)
{
    ReportRequest request;
    request.reset();
    request.setReportFile(choice.reportFile);
    // Query text and formula are set only when the choice has them, so an empty one leaves the
    // request's own setting in place.
    if (!choice.queryText.isEmpty())
        request.setQueryText(choice.queryText);
    if (!choice.formula.isEmpty())
        request.setSelectionFormula(choice.formula);
    // The produced document's row count is what the tables' rows column expects.
    return request.run()->rowCount();
}

// Checks one row of a choice table: the test's answer, the request and the rows of the report.
void verifyChoice(const std::optional<ReportChoice>& choice, const QString& office, bool chosen, bool found,
    const QString& file, const QString& queryText, const QString& formula, int rows)
{
    // When no choice is expected, the remaining columns go unchecked, so those rows fill them with
    // empty text and 0.
    QCOMPARE(choice.has_value(), chosen);
    if (!chosen)
        return;
    // found is the existence test's outcome and can differ from rows. In "first slot empty", for
    // example, the test passes and the report is empty.
    QCOMPARE(exists(*choice), found);
    QCOMPARE(choice->reportFile, file);
    QCOMPARE(choice->queryText, queryText);
    QCOMPARE(choice->formula, formula);
    // An office reaches the test only as a bound value.
    if (!office.isEmpty() && office != SemuaKantor)
        QVERIFY(!choice->existence.sql.contains(office, Qt::CaseInsensitive));
    // The report runs last, only after the choice's fields have matched.
    QCOMPARE(reportRows(*choice), rows);
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init and cleanup. So every
// row sees the same freshly seeded company, and none sees another's changes, such as the extra
// transfer officeLists adds.
class TestReportChoice : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary data directory the seeded data lives in; cleanup resets it.
    std::unique_ptr<test::TempDataDir> m_dir;

private Q_SLOTS:
    void init()
    {
        // The clock is fixed before anything is seeded, so reads of the current time through Clock
        // give one instant during seeding and reporting.
        Clock::setFixed(QDateTime(QDate(2024, 2, 5), QTime(9, 30)));
        m_dir = std::make_unique<test::TempDataDir>();
        // Seeding needs the directory created on the line above.
        company();
    }
    void cleanup()
    {
        // Tears down in the reverse order of init.
        m_dir.reset();
        Clock::reset();
    }

    void pegawai_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        // Every office and every status: the plain employee report with no formula, over all 4
        // employees.
        QTest::newRow("all, all") << SemuaKantor << SemuaStatus << true << u"\\lap all Peg.rpt"_s << QString() << 4;
        // Status Keluar switches to the resign report, and DEWI is its 1 row.
        QTest::newRow("all, left") << SemuaKantor << u"Keluar"_s << true << u"\\Lap All Resign.rpt"_s
                                   << u"{QPegawai.StatusPegawai}='Keluar'"_s << 1;
        QTest::newRow("all, one status") << SemuaKantor << u"Kontrak"_s << true << u"\\lap all Peg.rpt"_s
                                         << u"{QPegawai.StatusPegawai}='Kontrak'"_s << 1;
        // A status nobody holds still gives a choice; only its existence test fails.
        QTest::newRow("all, status nobody has") << SemuaKantor << u"Freelance"_s << false << u"\\lap all Peg.rpt"_s
                                                << u"{QPegawai.StatusPegawai}='Freelance'"_s << 0;
        // With an office alone, the formula writes the table as Qpegawai and the file in lower
        // case. With an office and a status, it writes QPegawai and "Lap All Peg.rpt". The rows
        // pin each spelling as written.
        QTest::newRow("office, all") << Bandung << SemuaStatus << true << u"\\lap all Peg.rpt"_s
                                     << u"{Qpegawai.NamaKantor}='CABANG BANDUNG'"_s << 2;
        QTest::newRow("office, left")
            << Bandung << u"Keluar"_s << true << u"\\Lap All Resign.rpt"_s
            << u"{QPegawai.NamaKantor}='CABANG BANDUNG' and {QPegawai.StatusPegawai}='Keluar'"_s << 1;
        QTest::newRow("office, one status")
            << Bandung << u"Tetap"_s << true << u"\\Lap All Peg.rpt"_s
            << u"{QPegawai.NamaKantor}='CABANG BANDUNG' and {QPegawai.StatusPegawai}='Tetap'"_s << 1;
        // Jakarta's only employee is Kontrak, so Tetap there finds nothing.
        QTest::newRow("office, status it lacks")
            << Jakarta << u"Tetap"_s << false << u"\\Lap All Peg.rpt"_s
            << u"{QPegawai.NamaKantor}='KANTOR PUSAT JAKARTA' and {QPegawai.StatusPegawai}='Tetap'"_s << 0;
        // The quote in the name is doubled inside the formula's quoted text.
        QTest::newRow("office with a quote") << Jumat << SemuaStatus << true << u"\\lap all Peg.rpt"_s
                                             << u"{Qpegawai.NamaKantor}='KANTOR JUM''AT'"_s << 1;
        // Only the exact text means all offices; in another letter case it is an office's name.
        QTest::newRow("all in other letter case") << u"Semua Kantor"_s << SemuaStatus << false << u"\\lap all Peg.rpt"_s
                                                  << u"{Qpegawai.NamaKantor}='Semua Kantor'"_s << 0;
    }
    void pegawai()
    {
        QFETCH(QString, kantor);
        QFETCH(QString, status);
        QFETCH(bool, found);
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(int, rows);
        // Every pegawai row expects a choice and no query text, so chosen is passed as true and
        // queryText as empty.
        verifyChoice(choice::pegawai(kantor, status), kantor, true, found, file, QString(), formula, rows);
    }

    void mutasiPegawai_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("queryText");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        // All offices: no query text, and the formula keeps employees whose first transfer slot
        // has an office or a date. That is SITI only, since BUDI's record leaves both empty.
        QTest::newRow("all") << SemuaKantor << true << QString()
                             << u"{QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>''"_s << 1;
        // The formula filters on SITI's own office, Bandung, not the one she moved to, so the
        // result is 1 row.
        QTest::newRow("office") << Bandung << true << TransferText
                                << u"{QPegawai.NamaKantor}='CABANG BANDUNG' And ({QPegawai.Cab_Mut_1}<>'' Or "
                                   "{QPegawai.Tgl_Mut_1}<>'')"_s
                                << 1;
        // A transfer record with its first slot empty passes the test; the report comes out empty.
        QTest::newRow("first slot empty") << Jakarta << true << TransferText
                                          << u"{QPegawai.NamaKantor}='KANTOR PUSAT JAKARTA' And "
                                             "({QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>'')"_s
                                          << 0;
        // The quoted office has no transfer records, so the test fails and the report is empty.
        QTest::newRow("office without transfers")
            << Jumat << false << TransferText
            << u"{QPegawai.NamaKantor}='KANTOR JUM''AT' And ({QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>'')"_s
            << 0;
    }
    void mutasiPegawai()
    {
        QFETCH(QString, kantor);
        QFETCH(bool, found);
        QFETCH(QString, queryText);
        QFETCH(QString, formula);
        QFETCH(int, rows);
        // Every transfer choice uses the same report file.
        verifyChoice(
            choice::mutasiPegawai(kantor), kantor, true, found, u"\\Lap All Mutasi.rpt"_s, queryText, formula, rows);
    }

    void gaji_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("tahun");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        // Formula order is office, then month, then year. All offices leave the office out and
        // count the 3 Januari salaries.
        QTest::newRow("all") << SemuaKantor << u"Januari"_s << u"2024"_s << true << true
                             << u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s << 3;
        QTest::newRow("office") << Bandung << u"Januari"_s << u"2024"_s << true << true
                                << u"{QGaji.Kantor}='CABANG BANDUNG' and {QGaji.Periode}='Januari' and "
                                   "{QGaji.Tahun}='2024'"_s
                                << 1;
        QTest::newRow("office with a quote")
            << Jumat << u"Januari"_s << u"2024"_s << true << true
            << u"{QGaji.Kantor}='KANTOR JUM''AT' and {QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s << 1;
        // No salaries in Februari: the choice is still made, but its test fails.
        QTest::newRow("month without salaries") << SemuaKantor << u"Februari"_s << u"2024"_s << true << false
                                                << u"{QGaji.Periode}='Februari' and {QGaji.Tahun}='2024'"_s << 0;
        // Only SemuaKantor's exact text means all offices. This spelling becomes an office filter
        // that matches nothing.
        QTest::newRow("all in other letter case")
            << u"Semua Kantor"_s << u"Januari"_s << u"2024"_s << true << false
            << u"{QGaji.Kantor}='Semua Kantor' and {QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s << 0;
        // An empty month or year gives no choice at all.
        QTest::newRow("no month") << SemuaKantor << QString() << u"2024"_s << false << false << QString() << 0;
        QTest::newRow("no year") << Bandung << u"Januari"_s << QString() << false << false << QString() << 0;
    }
    void gaji()
    {
        QFETCH(QString, kantor);
        QFETCH(QString, periode);
        QFETCH(QString, tahun);
        QFETCH(bool, chosen);
        QFETCH(bool, found);
        QFETCH(QString, formula);
        QFETCH(int, rows);
        verifyChoice(choice::gaji(kantor, periode, tahun), kantor, chosen, found, u"\\Lap Gaji All.rpt"_s, QString(),
            formula, rows);
    }

    void thr_data()
    {
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("tahun");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        // The one allowance row in Maret 2024 belongs to Bandung.
        QTest::newRow("all") << SemuaKantor << u"Maret"_s << u"2024"_s << true << true
                             << u"{THR.Periode}='Maret' and {THR.Tahun}='2024'"_s << 1;
        QTest::newRow("office") << Bandung << u"Maret"_s << u"2024"_s << true << true
                                << u"{THR.Kantor}='CABANG BANDUNG' and {THR.Periode}='Maret' and {THR.Tahun}='2024'"_s
                                << 1;
        // The test does not look at the office: an office without allowances in a month that
        // has them elsewhere opens an empty report.
        QTest::newRow("office without allowances")
            << Jakarta << u"Maret"_s << u"2024"_s << true << true
            << u"{THR.Kantor}='KANTOR PUSAT JAKARTA' and {THR.Periode}='Maret' and {THR.Tahun}='2024'"_s << 0;
        // April has no allowances, so the test fails.
        QTest::newRow("month without allowances") << SemuaKantor << u"April"_s << u"2024"_s << true << false
                                                  << u"{THR.Periode}='April' and {THR.Tahun}='2024'"_s << 0;
        // Without a year there is no choice.
        QTest::newRow("no year") << SemuaKantor << u"Maret"_s << QString() << false << false << QString() << 0;
    }
    void thr()
    {
        QFETCH(QString, kantor);
        QFETCH(QString, periode);
        QFETCH(QString, tahun);
        QFETCH(bool, chosen);
        QFETCH(bool, found);
        QFETCH(QString, formula);
        QFETCH(int, rows);
        verifyChoice(choice::thr(kantor, periode, tahun), kantor, chosen, found, u"\\Lap THR All.rpt"_s, QString(),
            formula, rows);
    }

    void pinjaman_data()
    {
        QTest::addColumn<bool>("vehicles"); // TampilKendaraan rather than TampilPinjaman
        QTest::addColumn<QString>("kriteria");
        QTest::addColumn<QString>("kantor");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("tahun");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        // Report file for each criterion; the vehicle screen uses the last two.
        const QString loans = u"\\Lap Pinjaman.rpt"_s;
        const QString loanInstalments = u"\\Lap PotPinjaman.rpt"_s;
        const QString advances = u"\\Lap Kasbon.rpt"_s;
        const QString vehicles = u"\\Lap Kendaraan.rpt"_s;
        const QString vehicleInstalments = u"\\Lap PotKendaraan.rpt"_s;

        // Semua for month and year means no period filter. With every office, the loans formula is
        // only the positive-balance check.
        QTest::newRow("loans, all") << false << u"PINJAMAN"_s << SemuaKantor << Semua << Semua << true << true << loans
                                    << u"{Pinjaman.Sisa_Pinjaman}>0"_s << 1;
        // A month and its year together add Periode and Tahun after the balance check.
        QTest::newRow("loans, month")
            << false << u"PINJAMAN"_s << SemuaKantor << u"Januari"_s << u"2024"_s << true << true << loans
            << u"{Pinjaman.Sisa_Pinjaman}>0 and {Pinjaman.Periode}='Januari' and {Pinjaman.Tahun}='2024'"_s << 1;
        // Februari holds only the settled loan, which the balance check excludes.
        QTest::newRow("loans, month of a settled loan")
            << false << u"PINJAMAN"_s << SemuaKantor << u"Februari"_s << u"2024"_s << true << false << loans
            << u"{Pinjaman.Sisa_Pinjaman}>0 and {Pinjaman.Periode}='Februari' and {Pinjaman.Tahun}='2024'"_s << 0;
        // An office puts {Kantor.NamaKantor} first, which is why pinjaman() expects OfficeText for
        // it.
        QTest::newRow("loans, office") << false << u"PINJAMAN"_s << Bandung << Semua << Semua << true << true << loans
                                       << u"{Kantor.NamaKantor}='CABANG BANDUNG' and {Pinjaman.Sisa_Pinjaman}>0"_s << 1;
        QTest::newRow("loans, office and month")
            << false << u"PINJAMAN"_s << Jakarta << u"Februari"_s << u"2024"_s << true << false << loans
            << u"{Kantor.NamaKantor}='KANTOR PUSAT JAKARTA' and {Pinjaman.Sisa_Pinjaman}>0 and "
               "{Pinjaman.Periode}='Februari' and {Pinjaman.Tahun}='2024'"_s
            << 0;
        // A month without a year, or a year without a month, gives no choice.
        QTest::newRow("month without year") << false << u"PINJAMAN"_s << SemuaKantor << u"Januari"_s << Semua << false
                                            << false << QString() << QString() << 0;
        QTest::newRow("year without month")
            << false << u"KASBON"_s << Bandung << Semua << u"2024"_s << false << false << QString() << QString() << 0;
        // A criterion outside the screen's list, such as Pilih or the other screen's KENDARAAN,
        // gives no choice.
        QTest::newRow("no criterion") << false << u"Pilih"_s << SemuaKantor << Semua << Semua << false << false
                                      << QString() << QString() << 0;
        QTest::newRow("criterion of the other screen") << false << u"KENDARAAN"_s << SemuaKantor << Semua << Semua
                                                       << false << false << QString() << QString() << 0;
        // Loan instalments with every office and period carry no formula at all.
        QTest::newRow("loan instalments, all") << false << u"POTONGAN PINJAMAN"_s << SemuaKantor << Semua << Semua
                                               << true << true << loanInstalments << QString() << 1;
        // The instalment formula has a space after the office's '=', unlike the others; the row
        // pins it as written.
        QTest::newRow("loan instalments, office and month")
            << false << u"POTONGAN PINJAMAN"_s << Bandung << u"Januari"_s << u"2024"_s << true << true
            << loanInstalments
            << u"{Kantor.NamaKantor}= 'CABANG BANDUNG' and {Pot_Pinjaman.Periode}='Januari' and "
               "{Pot_Pinjaman.Tahun}='2024'"_s
            << 1;
        // Jakarta has no instalments, so the test fails.
        QTest::newRow("loan instalments, office without")
            << false << u"POTONGAN PINJAMAN"_s << Jakarta << Semua << Semua << true << false << loanInstalments
            << u"{Kantor.NamaKantor}= 'KANTOR PUSAT JAKARTA'"_s << 0;
        // Advances count only positive amounts, which leaves BUDI's one.
        QTest::newRow("advances, all") << false << u"KASBON"_s << SemuaKantor << Semua << Semua << true << true
                                       << advances << u"{Kasbon.Jml_Kasbon}>0"_s << 1;
        // SITI's Februari advance is 0, so this office and month find nothing.
        QTest::newRow("advances, office and month of a deducted one")
            << false << u"KASBON"_s << Bandung << u"Februari"_s << u"2024"_s << true << false << advances
            << u"{Kantor.NamaKantor}='CABANG BANDUNG' and {Kasbon.Jml_Kasbon}>0 and {Kasbon.Periode}='Februari' and "
               "{Kasbon.Tahun}='2024'"_s
            << 0;
        // BUDI's Januari advance in Jakarta is the one row.
        QTest::newRow("advances, office and month")
            << false << u"KASBON"_s << Jakarta << u"Januari"_s << u"2024"_s << true << true << advances
            << u"{Kantor.NamaKantor}='KANTOR PUSAT JAKARTA' and {Kasbon.Jml_Kasbon}>0 and "
               "{Kasbon.Periode}='Januari' and {Kasbon.Tahun}='2024'"_s
            << 1;
        // The test takes any balance other than 0, the formula positive ones only: a table of
        // negative balances passes and shows an empty report.
        QTest::newRow("vehicle loans, negative balances only")
            << true << u"KENDARAAN"_s << SemuaKantor << Semua << Semua << true << true << vehicles
            << u"{Kendaraan.Sisa_Kendaraan}>0"_s << 0;
        // With a period given, the negative vehicle loan is not found, unlike in the row above.
        QTest::newRow("vehicle loans, month of a negative balance")
            << true << u"KENDARAAN"_s << SemuaKantor << u"Januari"_s << u"2024"_s << true << false << vehicles
            << u"{Kendaraan.Sisa_Kendaraan}>0 and {Kendaraan.Periode}='Januari' and {Kendaraan.Tahun}='2024'"_s << 0;
        // The quoted office holds the negative vehicle loan, and its test fails here too.
        QTest::newRow("vehicle loans, office with a quote")
            << true << u"KENDARAAN"_s << Jumat << Semua << Semua << true << false << vehicles
            << u"{Kantor.NamaKantor}='KANTOR JUM''AT' and {Kendaraan.Sisa_Kendaraan}>0"_s << 0;
        // No vehicle instalments are seeded, so both the report and its test come out empty.
        QTest::newRow("vehicle instalments, all") << true << u"POTONGAN KENDARAAN"_s << SemuaKantor << Semua << Semua
                                                  << true << false << vehicleInstalments << QString() << 0;
        // PINJAMAN belongs to the loans screen and gives no choice on the vehicle screen.
        QTest::newRow("criterion of the loans screen")
            << true << u"PINJAMAN"_s << SemuaKantor << Semua << Semua << false << false << QString() << QString() << 0;
        // Criteria match only in their exact letter case.
        QTest::newRow("criterion in other letter case")
            << true << u"kendaraan"_s << SemuaKantor << Semua << Semua << false << false << QString() << QString() << 0;
    }
    void pinjaman()
    {
        QFETCH(bool, vehicles);
        QFETCH(QString, kriteria);
        QFETCH(QString, kantor);
        QFETCH(QString, periode);
        QFETCH(QString, tahun);
        QFETCH(bool, chosen);
        QFETCH(bool, found);
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(int, rows);
        // vehicles picks the screen whose criteria the choice accepts.
        const auto jenis = vehicles ? db::JenisPinjaman::Kendaraan : db::JenisPinjaman::Pinjaman;
        // The query text goes with the rows for one office, and only with those.
        const QString queryText = kantor == SemuaKantor ? QString() : OfficeText;
        verifyChoice(choice::pinjaman(jenis, kriteria, kantor, periode, tahun), kantor, chosen, found, file, queryText,
            formula, rows);
    }

    void criteria()
    {
        // The lists come in screen order with instalments first, and QStringList comparison checks
        // the order too.
        QCOMPARE(choice::criteria(db::JenisPinjaman::Pinjaman),
            (QStringList{u"POTONGAN PINJAMAN"_s, u"PINJAMAN"_s, u"KASBON"_s}));
        QCOMPARE(
            choice::criteria(db::JenisPinjaman::Kendaraan), (QStringList{u"POTONGAN KENDARAAN"_s, u"KENDARAAN"_s}));
    }

    void officeLists()
    {
        // One entry per office with employees, sorted by name, so Bandung appears once despite its
        // two employees.
        QCOMPARE(lists::officesOfEmployees(), (QStringList{Bandung, Jumat, Jakarta}));
        // Once for each transferred employee, the one with an empty first slot included.
        transfer(u"08230003"_s, u"01-06-2020"_s, Jakarta);
        // Each entry is the transferred employee's own office: SITI and DEWI of Bandung, and BUDI
        // of Jakarta, sorted by name.
        QCOMPARE(lists::officesOfTransfers(), (QStringList{Bandung, Bandung, Jakarta}));
        // One salary office each, sorted by name.
        QCOMPARE(lists::officesOfSalaries(), (QStringList{Bandung, Jumat, Jakarta}));
        // Only Bandung has an allowance.
        QCOMPARE(lists::officesOfAllowances(), QStringList{Bandung});
    }
};

// The class declares Q_OBJECT inside a .cpp, so its moc code comes from the file included after
// this line.
PG_TEST(TestReportChoice)
#include "tst_reportchoice.moc"
