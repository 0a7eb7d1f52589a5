/*
 * Builds the company for the mass payroll in two transactions. generateCompany first writes a
 * company with `lines` staged salary lines. A second transaction then moves those lines and their
 * employees to the head office KTR001. It also gives every third staged employee, in NIP order, a
 * loan, a vehicle loan and an advance of today's month wherever they lack one. New loan and
 * vehicle codes carry on from the highest number already in each table. After the commit, a
 * checkpoint leaves the whole company in the database file.
 */
#include "MassCompany.h"

#include "Random.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QDate>
#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// The greatest running number of a code "PJM-0042" in the table, 0 for none.
int lastNumber(sqlite3* db, const char* sql)
{
    // Strips the four-character prefix and casts the rest, so "PJM-0042" gives 42; with no row
    // left, this returns 0.
    SqliteStatement select(db, sql);
    return select.step() ? int(select.integer(0)) : 0;
}

} // namespace

MassCompany generateMassCompany(const QString& databaseFile, int lines, quint64 seed)
{
    CompanyOptions options;
    // A margin for those who left before today.
    options.employees = lines + lines / 10 + 20;
    options.seed = seed;
    options.importedLines = lines;
    const CompanyCounts counts = generateCompany(databaseFile, options);
    // generateCompany writes at most one staged line per employee on the payroll, so a shortfall
    // means the payroll was smaller than `lines`.
    if (counts.importedLines != lines)
        throw std::runtime_error("too few employees on the payroll for the staged lines");

    MassCompany company;
    company.lines = lines;
    SqliteConnection connection(databaseFile);
    sqlite3* db = connection.handle();
    // Durability is not needed for a bulk write that can be redone. BEGIN IMMEDIATE takes the
    // write lock at the start, not at the first UPDATE.
    connection.run("PRAGMA synchronous = OFF");
    connection.run("BEGIN IMMEDIATE");
    {
        SqliteStatement office(db, "SELECT NamaKantor FROM Kantor WHERE IDKantor = 'KTR001'");
        if (!office.step())
            throw std::runtime_error("no head office");
        company.kantor = office.text(0);
    }
    // Every staged line gets the head office's name, and the next statement moves the owners of
    // those lines to KTR001, so the lines and the office staff agree.
    SqliteStatement moveLines(db, "UPDATE Gaji_temp SET Kantor = ?");
    moveLines.run(company.kantor);
    connection.run("UPDATE Pegawai SET IDKantor = 'KTR001' WHERE NIP IN (SELECT NIP FROM Gaji_temp)");

    QStringList nips;
    {
        SqliteStatement select(db, "SELECT NIP FROM Gaji_temp ORDER BY NIP");
        while (select.step())
            nips.append(select.text(0));
    }
    const QDate today = options.today;
    // Loans are dated one month before today, so they fall in the previous period: with the
    // default today, 2024-06-20, that is 2024-05-20 and May's period text with 2024.
    const QDate lent = today.addMonths(-1);
    const QString lentOn = lent.toString(Qt::ISODate);
    const QString lentPeriode = periodeOf(lent);
    const QString lentTahun = tahunOf(lent);
    int loanNumber = lastNumber(db, "SELECT MAX(CAST(SUBSTR(Kode, 5) AS INTEGER)) FROM Pinjaman");
    int vehicleNumber = lastNumber(db, "SELECT MAX(CAST(SUBSTR(Kode, 5) AS INTEGER)) FROM Kendaraan");
    SqliteStatement owesLoan(db, "SELECT 1 FROM Pinjaman WHERE NIP = ? AND Sisa_Pinjaman > 0");
    SqliteStatement owesVehicle(db, "SELECT 1 FROM Kendaraan WHERE NIP = ? AND Sisa_Kendaraan > 0");
    SqliteStatement hasAdvance(db, "SELECT 1 FROM Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?");
    SqliteStatement loan(db,
        "INSERT INTO Pinjaman (Kode, NIP, Tgl_Pinjam, Periode, Tahun, Jml_Pinjaman, Tenor, Jml_Angsuran, "
        "Sisa_Pinjaman, Alasan_Pinjam) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SqliteStatement vehicle(db,
        "INSERT INTO Kendaraan (Kode, NIP, Tgl_Kendaraan, Periode, Tahun, Jml_Kendaraan, Tenor, Jml_Angsuran, "
        "Sisa_Kendaraan, Alasan_Kendaraan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SqliteStatement advance(
        db, "INSERT INTO Kasbon (NIP, Tgl_Kasbon, Periode, Tahun, Jml_Kasbon) VALUES (?, ?, ?, ?, ?)");
    // Resets after each probe so the same prepared statement can be bound again for the next NIP.
    const auto owes = [](SqliteStatement& test, const QString& nip) {
        test.bindAll(nip);
        const bool found = test.step();
        test.reset();
        return found;
    };
    // Seeded from the caller's seed, so the same arguments give the same amounts and tenors.
    Random rng(seed + 7);
    // Visits indexes 0, 3, 6, ... of the sorted NIPs: 5000 lines give 1667 visits.
    for (qsizetype i = 0; i < nips.size(); i += 3) {
        const QString& nip = nips.at(i);
        if (!owes(owesLoan, nip)) {
            const int tenor = QList<int>{6, 10, 12, 24}.at(rng.below(4));
            // Some amounts do not divide by the tenor: the instalment keeps a fraction.
            const qint64 amount = qint64(rng.between(10, 200)) * 50000 + rng.below(3);
            // The code is padded to four digits but not cut at four, which is why the counters are
            // checked after the loop.
            loan.run(u"PJM-%1"_s.arg(++loanNumber, 4, 10, QLatin1Char('0')), nip, lentOn, lentPeriode, lentTahun,
                amount, tenor, double(amount) / tenor, amount, u"KEPERLUAN KELUARGA"_s);
        }
        if (!owes(owesVehicle, nip)) {
            const int tenor = QList<int>{24, 30, 36}.at(rng.below(3));
            // The amount is built as k × 25,000 × tenor, so the instalment comes out exactly k ×
            // 25,000. For example, k = 30 over 36 months gives 750,000 a month.
            const qint64 amount = qint64(rng.between(20, 50)) * 25000 * tenor;
            vehicle.run(u"KDR-%1"_s.arg(++vehicleNumber, 4, 10, QLatin1Char('0')), nip, lentOn, lentPeriode, lentTahun,
                amount, tenor, double(amount) / tenor, amount, u"SEPEDA MOTOR"_s);
        }
        hasAdvance.bindAll(nip, periodeOf(today), tahunOf(today));
        const bool advanced = hasAdvance.step();
        hasAdvance.reset();
        // A new advance is dated the fifth of today's month and carries today's period and year.
        if (!advanced) {
            advance.run(nip, QDate(today.year(), today.month(), 5).toString(Qt::ISODate), periodeOf(today),
                tahunOf(today), qint64(rng.between(2, 20)) * 50000);
        }
        // Incremented for each visited employee, whether or not new rows were written for them.
        ++company.debtors;
    }
    // Thrown before COMMIT, so nothing of this second transaction is committed.
    if (loanNumber > 9999 || vehicleNumber > 9999)
        throw std::runtime_error("more loans than a four-digit code can number");
    connection.run("COMMIT");
    // TRUNCATE copies the write-ahead log into the database file and empties the log.
    connection.run("PRAGMA wal_checkpoint(TRUNCATE)");
    return company;
}

} // namespace pg::bench
