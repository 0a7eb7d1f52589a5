#include "MassCompany.h"
#include "Scenarios.h"
#include "Sides.h"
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
#include <type_traits>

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

template <typename Side> QString officeOf(typename Side::Handle db)
{
    typename Side::Statement select(db, "SELECT DISTINCT Kantor FROM Gaji_temp");
    if (!select.step())
        throw std::runtime_error("no staged lines");
    return select.text(0);
}

// A loan or vehicle loan as the bare replay reads it.
template <typename Statement> std::optional<payroll::Loan> outstanding(Statement& select, const QString& nip)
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

template <typename Side> class BareRun
{
    using Statement = typename Side::Statement;

public:
    // With `statutory`, the run of a company whose statutory setting is on (on the file only).
    BareRun(typename Side::Handle db, BareStatutory* statutory)
        : m_db(db)
        , m_statutory(statutory)
        , m_relaxed(db, Side::commitsRelaxed().constData())
        , m_durable(db, Side::commitsDurable().constData())
        , m_begin(db, Side::Begin)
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
        Side::syncLog(m_db);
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

    typename Side::Handle m_db;
    BareStatutory* m_statutory;
    Statement m_relaxed;
    Statement m_durable;
    Statement m_begin;
    Statement m_commit;
    Statement m_line;
    Statement m_lineDone;
    Statement m_savepoint;
    Statement m_release;
    Statement m_lines;
    Statement m_saved;
    Statement m_employee;
    Statement m_grade;
    Statement m_position;
    Statement m_loans;
    Statement m_vehicles;
    Statement m_advances;
    Statement m_leftovers;
    Statement m_insert;
    Statement m_pegawai;
    Statement m_months;
    Statement m_base;
    Statement m_loanBalance;
    Statement m_loanInsert;
    Statement m_vehicleBalance;
    Statement m_vehicleInsert;
    Statement m_clear;
    Statement m_forget;
    Statement m_record;
    Statement m_unstage;
};

template <typename T> T* child(QWidget* screen, const char* name)
{
    T* found = screen->findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return found;
}

// Checks what a run saved and puts back what it changed.
template <typename Side> void undoRun(typename Side::Handle db, int lines, bool statutory)
{
    using Statement = typename Side::Statement;
    {
        // Each salary kept its statutory row: the run did compute them.
        Statement computed(db, "SELECT COUNT(*) FROM Gaji_Statutory WHERE Periode = ? AND Tahun = ?");
        computed.bindAll(periode(), tahun());
        computed.step();
        expectRows("statutory rows", computed.integer(0), statutory ? lines : 0);
        Statement count(db, "SELECT COUNT(*) FROM Gaji WHERE Periode = ? AND Tahun = ?");
        count.bindAll(periode(), tahun());
        count.step();
        expectRows("salaries saved", count.integer(0), lines);
        Statement left(db, "SELECT COUNT(*) FROM Gaji_temp");
        left.step();
        expectRows("lines left staged", left.integer(0), 0);
    }
    // The month's salaries and instalment rows go, and every balance, advance, base amount and
    // staged line is as the setup left it.
    Side::run(db, Side::Begin);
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
        Side::run(db, sql);
    // The company's instalment rows are of earlier months.
    Statement loanRows(db, "DELETE FROM Pot_Pinjaman WHERE Periode = ? AND Tahun = ?");
    loanRows.run(periode(), tahun());
    Statement vehicleRows(db, "DELETE FROM Pot_Kendaraan WHERE Periode = ? AND Tahun = ?");
    vehicleRows.run(periode(), tahun());
    Side::run(db, "COMMIT");
    if constexpr (std::is_same_v<Side, FileSide>)
        Side::run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    else
        Side::run(db, "VACUUM ANALYZE");
}

// The line on the database file, or, on `Side` ServerSide, the same company copied to a
// PostgreSQL database and the same statements replayed through libpq.
template <typename Side> Scenario massPayrollOn(int lines, bool statutory)
{
    constexpr bool OnServer = std::is_same_v<Side, ServerSide>;
    auto screen = std::make_shared<std::unique_ptr<payroll::FrmGajiMasal>>();
    auto kantor = std::make_shared<QString>();
    Scenario s;
    s.name = statutory ? u"mass-payroll-statutory"_s : u"mass-payroll"_s;
    if (OnServer)
        s.name += u"-pg"_s;
    s.onServer = OnServer;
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
        if (OnServer) {
            copyCompanyToServer(context.databaseFile, context.serverDatabase);
            const ServerConnection server(context.serverDatabase);
            server.run("CREATE TABLE Bench_Gaji_temp AS SELECT * FROM Gaji_temp");
            server.run("CREATE TABLE Bench_Pegawai AS SELECT NIP, GajiPokok, Tunjangan, Transport FROM Pegawai");
            server.run("CREATE TABLE Bench_Kasbon AS SELECT NIP, Periode, Tahun, Jml_Kasbon FROM Kasbon");
            server.run("CREATE TABLE Bench_Pinjaman AS SELECT Kode, Sisa_Pinjaman FROM Pinjaman");
            server.run("CREATE TABLE Bench_Kendaraan AS SELECT Kode, Sisa_Kendaraan FROM Kendaraan");
            server.run("VACUUM ANALYZE");
        }
    };
    s.prepare = [screen, kantor, statutory](Context& context) {
        *kantor = officeOf<Side>(Side::of(context));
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
        BareRun<Side> run(Side::of(context), bare ? &*bare : nullptr);
        expectRows("salaries saved", run.run(*kantor), lines);
    };
    s.restore = [screen, lines, statutory](Context& context) {
        screen->reset();
        undoRun<Side>(Side::of(context), lines, statutory);
    };
    // Each run saves thousands of salaries; a few runs show the fastest well enough.
    s.repetitions = OnServer ? 1 : 3;
    return s;
}

} // namespace

Scenario massPayroll(int lines, bool statutory)
{
    return massPayrollOn<FileSide>(lines, statutory);
}

Scenario massPayrollOnServer(int lines)
{
    return massPayrollOn<ServerSide>(lines, false);
}

} // namespace pg::bench
