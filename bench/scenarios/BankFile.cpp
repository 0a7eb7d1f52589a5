#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "reports/BankFile.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

#include <sqlite3.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

QDate lastMonth()
{
    return CompanyOptions().today.addMonths(-1);
}

QString outFile(const Context& context)
{
    return QDir(context.dataDir).filePath(u"transfer.csv"_s);
}

// Everyone on last month's payroll, about one in twenty-five having left before it: enough
// employees for `salaries` salaries.
int employeesFor(int salaries)
{
    return salaries + salaries / 24 + 200;
}

void expectAtLeast(qint64 rows, int salaries)
{
    if (rows < salaries)
        throw std::runtime_error(
            "bank file: " + std::to_string(rows) + " salaries, expected at least " + std::to_string(salaries));
}

// The amounts of a salary in the columns' order, incomes first, then deductions.
constexpr const char* Select
    = "SELECT g.NIP, g.NamaPegawai, g.Kantor, p.Bank, p.NoRekening, p.NamaRekening, g.GajiPokok + g.Tunjangan + "
      "g.Transport + g.Insentif + g.BonusKWS + g.MasukLain + g.PPh21Kembali - g.IuranKoperasi - g.PotonganKoperasi "
      "- g.JPK - g.Pinjaman - g.Kasbon - g.PotonganKendaraan - g.Absensi - g.KeluarLain - g.BPJSTK - g.PPh21 "
      "FROM QGaji g INNER JOIN Pegawai p ON p.NIP = g.NIP WHERE g.Periode = ? AND g.Tahun = ? "
      "ORDER BY g.Kantor, g.NIP";

} // namespace

Scenario bankFile(int salaries)
{
    Scenario s;
    s.name = u"bank-file"_s;
    s.size = salaries;
    s.setup = [salaries](Context& context) {
        generateCompany(context.databaseFile, {.employees = employeesFor(salaries), .salaryMonths = 1});
        // Every employee gets an account: the generator's company predates them.
        SqliteConnection db(context.databaseFile);
        if (sqlite3_exec(db.handle(),
                "UPDATE Pegawai SET Bank = 'BANK CONTOH', NoRekening = '10' || NIP, NamaRekening = NamaPegawai; "
                "INSERT INTO Pengaturan (Kunci, Nilai) VALUES ('NoRekeningDebet', '0061234567'), "
                "('NamaRekeningDebet', 'PT. CONTOH'), ('KodePerusahaanBank', 'CONTOH01')",
                nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throwSqliteError(db.handle(), "accounts");
    };
    s.program = [salaries](Context& context) {
        const std::optional<reports::bankfile::Layout> layout = reports::bankfile::layoutNamed(u"csv-header"_s);
        if (!layout)
            throw std::runtime_error("no layout csv-header");
        const reports::bankfile::Outcome outcome = reports::bankfile::write(*layout, std::nullopt,
            periodeOf(lastMonth()), tahunOf(lastMonth()), CompanyOptions().today, outFile(context));
        if (!outcome.made())
            throw std::runtime_error(outcome.refusal.toStdString());
        expectAtLeast(outcome.paid.size(), salaries);
    };
    s.baseline = [salaries](Context& context) {
        SqliteStatement select(context.raw, Select);
        select.bindAll(periodeOf(lastMonth()), tahunOf(lastMonth()));
        QByteArray content;
        qint64 rows = 0;
        qint64 total = 0;
        while (select.step()) {
            const qint64 net = select.integer(6);
            total += net;
            content += (u"D;%1;%2;%3;%4;%5;%6\r\n"_s.arg(++rows).arg(
                            select.text(4), select.text(5), QString::number(net), select.text(3), select.text(0)))
                           .toUtf8();
        }
        content.prepend(u"H;%1;%2\r\n"_s.arg(rows).arg(total).toUtf8());
        QSaveFile file(outFile(context));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
            throw std::runtime_error("the file cannot be written");
        expectAtLeast(rows, salaries);
    };
    return s;
}

} // namespace pg::bench
