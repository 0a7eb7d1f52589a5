#include "MassCompany.h"
#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "StatutoryBench.h"
#include "Wait.h"

#include "db/Engine.h"
#include "payroll/FrmGajiMasal.h"
#include "payroll/MassRun.h"
#include "payroll/calc/Deductions.h"
#include "payroll/calc/SalaryFill.h"

#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// The mass payroll of one office of `lines` staged lines, a third of its employees owing a loan,
// a vehicle loan and an advance, run on its screen as a user runs it: the office chosen, the list
// built ("&Mulai") and run ("&Proses") to its closing message. The baseline replays the
// statements the run sends for each employee through the C API, with the same deductions
// computed, and commits as the run commits: each employee in savepoints of a transaction that
// gathers the employees of MassRun::BatchMs and commits without waiting for the disk, and, once
// every line is saved, one wait until the log is on the disk.

QString periode()
{
    return periodeOf(CompanyOptions().today);
}

QString tahun()
{
    return tahunOf(CompanyOptions().today);
}

QString officeOf(sqlite3* db)
{
    SqliteStatement select(db, "SELECT DISTINCT Kantor FROM Gaji_temp");
    if (!select.step())
        throw std::runtime_error("no staged lines");
    return select.text(0);
}

// A loan or vehicle loan as the bare replay reads it.
std::optional<payroll::Loan> outstanding(SqliteStatement& select, const QString& nip)
{
    select.bindAll(nip);
    std::optional<payroll::Loan> found;
    while (select.step()) {
        // Kode, Sisa, Jml_Angsuran, Tenor in code order: the first with a balance.
        if (!found && select.integer(1) > 0)
            found = payroll::Loan{select.text(0), select.integer(1), select.real(2), int(select.integer(3))};
    }
    select.reset();
    return found;
}

class BareRun
{
public:
    // With `statutory`, the run of a company whose statutory setting is on.
    BareRun(sqlite3* db, BareStatutory* statutory)
        : m_db(db)
        , m_statutory(statutory)
        , m_relaxed(db, db::engine::durabilityStatement(db::engine::Durability::Relaxed).toUtf8().constData())
        , m_durable(db, db::engine::durabilityStatement(db::engine::Durability::Durable).toUtf8().constData())
        , m_begin(db, "BEGIN IMMEDIATE")
        , m_commit(db, "COMMIT")
        , m_line(db, "SAVEPOINT pg_2")
        , m_lineDone(db, "RELEASE pg_2")
        , m_savepoint(db, "SAVEPOINT pg_3")
        , m_release(db, "RELEASE pg_3")
        , m_lines(db, "SELECT * FROM Gaji_temp WHERE Periode = ? AND Tahun = ? AND Kantor = ? ORDER BY NIP")
        , m_saved(db, "SELECT * FROM QGaji WHERE NIP = ? AND Periode = ? AND Tahun = ?")
        , m_employee(db,
              "SELECT GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, NamaPegawai FROM QPegawai "
              "WHERE NIP = ?")
        , m_grade(db, "SELECT * FROM Golongan WHERE IDGolongan = ?")
        , m_position(db, "SELECT * FROM Jabatan WHERE IDJabatan = ?")
        , m_loans(db, "SELECT Kode, Sisa_Pinjaman, Jml_Angsuran, Tenor, * FROM Pinjaman WHERE NIP = ? ORDER BY Kode")
        , m_vehicles(
              db, "SELECT Kode, Sisa_Kendaraan, Jml_Angsuran, Tenor, * FROM Kendaraan WHERE NIP = ? ORDER BY Kode")
        , m_advances(db, "SELECT Periode, Tahun, Jml_Kasbon, * FROM Kasbon WHERE NIP = ?")
        , m_leftovers(db,
              "SELECT 1 FROM Pot_Pinjaman WHERE NIP = ? AND Periode = ? AND Tahun = ? "
              "UNION ALL SELECT 1 FROM Pot_Kendaraan WHERE NIP = ? AND Periode = ? AND Tahun = ? "
              "UNION ALL SELECT 1 FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?")
        , m_insert(db, "INSERT INTO Gaji VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        , m_pegawai(db, "SELECT * FROM Pegawai WHERE NIP = ?")
        , m_months(db, "SELECT Periode, Tahun FROM Gaji WHERE NIP = ?")
        , m_base(db, "UPDATE Pegawai SET GajiPokok = ?, Tunjangan = ?, Transport = ? WHERE NIP = ?")
        , m_loanBalance(db,
              "UPDATE Pinjaman SET Sisa_Pinjaman = Sisa_Pinjaman + ? WHERE Kode = ? AND NIP = ? AND Sisa_Pinjaman = ?")
        , m_loanInsert(db, "INSERT INTO Pot_Pinjaman VALUES (?, ?, ?, ?, ?, ?, ?)")
        , m_vehicleBalance(db,
              "UPDATE Kendaraan SET Sisa_Kendaraan = Sisa_Kendaraan + ? WHERE Kode = ? AND NIP = ? AND Sisa_Kendaraan "
              "= ?")
        , m_vehicleInsert(db, "INSERT INTO Pot_Kendaraan VALUES (?, ?, ?, ?, ?, ?, ?)")
        , m_clear(db,
              "UPDATE Kasbon SET Jml_Kasbon = Jml_Kasbon + ? WHERE NIP = ? AND Periode = ? AND Tahun = ? "
              "AND Jml_Kasbon = ?")
        , m_forget(db, "DELETE FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?")
        , m_record(db, "INSERT INTO Pot_Kasbon VALUES (?, ?, ?, ?, ?, ?)")
        , m_unstage(db, "DELETE FROM Gaji_temp WHERE NIP = ? AND Periode = ? AND Tahun = ? AND Kantor = ?")
    { }

    int run(const QString& kantor)
    {
        struct Line
        {
            QString nip;
            QString kantor;
            std::array<qint64, 14> amounts;
        };
        QList<Line> lines;
        m_lines.bindAll(periode(), tahun(), kantor);
        while (m_lines.step()) {
            Line line{m_lines.text(0), m_lines.text(4), {}};
            for (int i = 0; i < 14; ++i)
                line.amounts[i] = m_lines.integer(5 + i);
            lines.append(line);
        }
        m_lines.reset();
        int saved = 0;
        QElapsedTimer batch;
        bool open = false;
        for (const Line& line : std::as_const(lines)) {
            if (!open) {
                m_relaxed.run();
                m_begin.run();
                batch.start();
                if (m_statutory)
                    m_statutory->readSetting();
                open = true;
            }
            saved += save(line.nip, line.kantor, line.amounts) ? 1 : 0;
            if (&line == &lines.constLast() || batch.elapsed() >= payroll::MassRun::BatchMs) {
                m_commit.run();
                m_durable.run();
                open = false;
            }
        }
        db::engine::syncLog(m_db);
        return saved;
    }

private:
    bool save(const QString& nip, const QString& kantor, const std::array<qint64, 14>& a)
    {
        const QString date = CompanyOptions().today.toString(u"dd-MM-yyyy"_s);
        m_line.run();
        m_saved.bindAll(nip, periode(), tahun());
        if (m_saved.step())
            throw std::runtime_error("a salary saved before");
        m_saved.reset();
        m_employee.bindAll(nip);
        if (!m_employee.step())
            throw std::runtime_error("no employee");
        const payroll::BaseAmounts own{m_employee.integer(0), m_employee.integer(1), m_employee.integer(2)};
        const QString grade = m_employee.text(3);
        const QString position = m_employee.text(4);
        m_employee.reset();
        payroll::BaseAmounts reference;
        m_grade.bindAll(grade);
        if (m_grade.step())
            reference.gajiPokok = m_grade.integer(1);
        m_grade.reset();
        m_position.bindAll(position);
        if (m_position.step()) {
            reference.tunjangan = m_position.integer(3);
            reference.transport = m_position.integer(4);
        }
        m_position.reset();

        m_savepoint.run();
        const std::optional<payroll::Loan> loan = outstanding(m_loans, nip);
        const std::optional<payroll::Loan> vehicle = outstanding(m_vehicles, nip);
        QList<std::pair<QString, qint64>> due;
        m_advances.bindAll(nip);
        while (m_advances.step()) {
            if (m_advances.integer(2) > 0 && m_advances.text(1).toInt() <= tahun().toInt())
                due.append({m_advances.text(0), m_advances.integer(2)});
        }
        m_advances.reset();
        m_leftovers.bindAll(nip, periode(), tahun(), nip, periode(), tahun(), nip, periode(), tahun());
        if (m_leftovers.step())
            throw std::runtime_error("the salary's rows exist already");
        m_leftovers.reset();
        const payroll::BaseAmounts base = payroll::importedBase({a[0], a[1], a[2]}, own, reference);
        const payroll::LoanDeduction loanTaken = payroll::importedLoanInstalment(loan, a[9]);
        const payroll::LoanDeduction vehicleTaken = payroll::importedVehicleInstalment(vehicle, a[11]);
        qint64 kasbon = 0;
        for (const auto& [month, amount] : due)
            kasbon += amount;

        SalaryAmounts amounts = SalaryAmounts::fromValues({base.gajiPokok, base.tunjangan, base.transport, a[3], a[4],
            a[5], a[6], a[7], a[8], loanTaken.deduction, kasbon, vehicleTaken.deduction, a[12], a[13], 0, 0, 0});
        if (m_statutory)
            amounts = m_statutory->decide(nip, periode(), tahun(), CompanyOptions().today.month(), amounts);
        m_insert.bindAll(nip, date, periode(), tahun(), kantor);
        const std::array<qint64, SalaryAmounts::Count> values = amounts.values();
        for (int i = 0; i < SalaryAmounts::Count; ++i)
            m_insert.bind(6 + i, values.at(size_t(i)));
        while (m_insert.step()) { }
        m_insert.reset();
        m_pegawai.bindAll(nip);
        while (m_pegawai.step()) { }
        m_pegawai.reset();
        m_months.bindAll(nip);
        while (m_months.step()) { }
        m_months.reset();
        m_base.run(base.gajiPokok, base.tunjangan, base.transport, nip);
        if (loanTaken.deduction > 0) {
            m_loanBalance.run(-loanTaken.deduction, loanTaken.kode, nip, loanTaken.balance);
            m_loanInsert.run(
                loanTaken.kode, nip, date, periode(), tahun(), double(loanTaken.deduction), loanTaken.balanceAfter());
        }
        if (vehicleTaken.deduction > 0) {
            m_vehicleBalance.run(-vehicleTaken.deduction, vehicleTaken.kode, nip, vehicleTaken.balance);
            m_vehicleInsert.run(vehicleTaken.kode, nip, date, periode(), tahun(), double(vehicleTaken.deduction),
                vehicleTaken.balanceAfter());
        }
        if (!due.isEmpty()) {
            for (const auto& [month, amount] : due)
                m_clear.run(-amount, nip, month, tahun(), amount);
            m_forget.run(nip, periode(), tahun());
            for (const auto& [month, amount] : due)
                m_record.run(nip, periode(), tahun(), month, tahun(), amount);
        }
        if (m_statutory)
            m_statutory->write(nip, periode(), tahun(), kantor);
        m_release.run();
        m_unstage.run(nip, periode(), tahun(), kantor);
        m_lineDone.run();
        return true;
    }

    sqlite3* m_db;
    BareStatutory* m_statutory;
    SqliteStatement m_relaxed;
    SqliteStatement m_durable;
    SqliteStatement m_begin;
    SqliteStatement m_commit;
    SqliteStatement m_line;
    SqliteStatement m_lineDone;
    SqliteStatement m_savepoint;
    SqliteStatement m_release;
    SqliteStatement m_lines;
    SqliteStatement m_saved;
    SqliteStatement m_employee;
    SqliteStatement m_grade;
    SqliteStatement m_position;
    SqliteStatement m_loans;
    SqliteStatement m_vehicles;
    SqliteStatement m_advances;
    SqliteStatement m_leftovers;
    SqliteStatement m_insert;
    SqliteStatement m_pegawai;
    SqliteStatement m_months;
    SqliteStatement m_base;
    SqliteStatement m_loanBalance;
    SqliteStatement m_loanInsert;
    SqliteStatement m_vehicleBalance;
    SqliteStatement m_vehicleInsert;
    SqliteStatement m_clear;
    SqliteStatement m_forget;
    SqliteStatement m_record;
    SqliteStatement m_unstage;
};

template <typename T> T* child(QWidget* screen, const char* name)
{
    T* found = screen->findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return found;
}

} // namespace

Scenario massPayroll(int lines, bool statutory)
{
    auto screen = std::make_shared<std::unique_ptr<payroll::FrmGajiMasal>>();
    auto kantor = std::make_shared<QString>();
    Scenario s;
    s.name = statutory ? u"mass-payroll-statutory"_s : u"mass-payroll"_s;
    s.size = lines;
    s.setup = [lines, statutory](Context& context) {
        const MassCompany company = generateMassCompany(context.databaseFile, lines);
        expectRows("staged lines", company.lines, lines);
        SqliteConnection connection(context.databaseFile);
        // With the company's setting on, every salary of the run computes BPJS and PPh 21 as well.
        if (statutory)
            turnStatutoryOn(connection.handle());
        // What a run changes and restore puts back.
        connection.run("CREATE TABLE Bench_Gaji_temp AS SELECT * FROM Gaji_temp");
        connection.run("CREATE TABLE Bench_Pegawai AS SELECT NIP, GajiPokok, Tunjangan, Transport FROM Pegawai");
        connection.run("CREATE TABLE Bench_Kasbon AS SELECT NIP, Periode, Tahun, Jml_Kasbon FROM Kasbon");
        connection.run("CREATE TABLE Bench_Pinjaman AS SELECT Kode, Sisa_Pinjaman FROM Pinjaman");
        connection.run("CREATE TABLE Bench_Kendaraan AS SELECT Kode, Sisa_Kendaraan FROM Kendaraan");
        connection.run("PRAGMA wal_checkpoint(TRUNCATE)");
    };
    s.prepare = [screen, kantor, statutory](Context& context) {
        *kantor = officeOf(context.raw);
        if (statutory)
            loadStatutoryTables();
        if (!context.programSide)
            return;
        *screen = std::make_unique<payroll::FrmGajiMasal>();
        showAndPaint(screen->get());
    };
    s.program = [screen, kantor](Context&) {
        QWidget* window = screen->get();
        auto* offices = child<QComboBox>(window, "cmbKantor");
        const int office = offices->findText(*kantor);
        if (office < 0)
            throw std::runtime_error("the office is not listed");
        offices->setCurrentIndex(office);
        emit offices->activated(office);
        child<QPushButton>(window, "cmdMulai")->click();
        child<QPushButton>(window, "cmdProses")->click();
    };
    s.baseline = [kantor, lines, statutory](Context& context) {
        std::optional<BareStatutory> bare;
        if (statutory)
            bare.emplace(context.raw);
        BareRun run(context.raw, bare ? &*bare : nullptr);
        expectRows("salaries saved", run.run(*kantor), lines);
    };
    s.restore = [screen, lines, statutory](Context& context) {
        screen->reset();
        sqlite3* db = context.raw;
        {
            // Each salary kept its statutory row: the run did compute them.
            SqliteStatement computed(db, "SELECT COUNT(*) FROM Gaji_Statutory WHERE Periode = ? AND Tahun = ?");
            computed.bindAll(periode(), tahun());
            computed.step();
            expectRows("statutory rows", computed.integer(0), statutory ? lines : 0);
            SqliteStatement count(db, "SELECT COUNT(*) FROM Gaji WHERE Periode = ? AND Tahun = ?");
            count.bindAll(periode(), tahun());
            count.step();
            expectRows("salaries saved", count.integer(0), lines);
            SqliteStatement left(db, "SELECT COUNT(*) FROM Gaji_temp");
            left.step();
            expectRows("lines left staged", left.integer(0), 0);
        }
        // The month's salaries and instalment rows go, and every balance, advance, base amount and
        // staged line is as the setup left it.
        const auto run = [db](const char* sql) {
            char* error = nullptr;
            if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
                const std::string message = std::string(sql) + ": " + (error ? error : "failed");
                sqlite3_free(error);
                throw std::runtime_error(message);
            }
        };
        run("BEGIN IMMEDIATE");
        for (const char* sql : {"DELETE FROM Gaji", "DELETE FROM Gaji_Statutory", "DELETE FROM Pot_Kasbon",
                 "DELETE FROM Gaji_temp", "INSERT INTO Gaji_temp SELECT * FROM Bench_Gaji_temp",
                 "UPDATE Pegawai SET GajiPokok = b.GajiPokok, Tunjangan = b.Tunjangan, Transport = b.Transport "
                 "FROM Bench_Pegawai b WHERE b.NIP = Pegawai.NIP",
                 "UPDATE Kasbon SET Jml_Kasbon = b.Jml_Kasbon FROM Bench_Kasbon b WHERE b.NIP = Kasbon.NIP "
                 "AND b.Periode = Kasbon.Periode AND b.Tahun = Kasbon.Tahun",
                 "UPDATE Pinjaman SET Sisa_Pinjaman = b.Sisa_Pinjaman FROM Bench_Pinjaman b WHERE b.Kode = "
                 "Pinjaman.Kode",
                 "UPDATE Kendaraan SET Sisa_Kendaraan = b.Sisa_Kendaraan FROM Bench_Kendaraan b "
                 "WHERE b.Kode = Kendaraan.Kode"})
            run(sql);
        // The company's instalment rows are of earlier months.
        SqliteStatement loanRows(db, "DELETE FROM Pot_Pinjaman WHERE Periode = ? AND Tahun = ?");
        loanRows.run(periode(), tahun());
        SqliteStatement vehicleRows(db, "DELETE FROM Pot_Kendaraan WHERE Periode = ? AND Tahun = ?");
        vehicleRows.run(periode(), tahun());
        run("COMMIT");
        run("PRAGMA wal_checkpoint(TRUNCATE)");
    };
    // Each run saves thousands of salaries; a few runs show the fastest well enough.
    s.repetitions = 3;
    return s;
}

} // namespace pg::bench
