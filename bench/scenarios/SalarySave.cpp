#include "BareColumns.h"
#include "Scenarios.h"
#include "Sides.h"
#include "StatutoryBench.h"

#include "payroll/SalaryPosting.h"

#include <QDate>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// One salary saved on the single salary screen: an employee with a loan, a vehicle loan and
// three advances, in a company whose tables hold two months of everyone's salaries. The
// program's side is the whole posting (the rows read, the decision, the rows written, one
// transaction); the baseline runs the same statements through the C API.
const QString LoanCode = u"PJM-9999"_s;
const QString VehicleCode = u"KDR-9999"_s;
constexpr qint64 LoanAmount = 6000000; // over 12: 500.000 a month
constexpr qint64 VehicleAmount = 9000000; // over 24: 375.000 a month
constexpr qint64 Advance = 150000;
const QStringList AdvanceMonths{u"Januari"_s, u"Februari"_s, u"Maret"_s};

QString periode()
{
    return periodeOf(CompanyOptions().today);
}

QString tahun()
{
    return tahunOf(CompanyOptions().today);
}

// The employee and the base amounts the salary carries, found after the setup.
struct Employee
{
    QString nip;
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
};

template <typename Side> Employee employeeWithTheLoans(typename Side::Handle db)
{
    typename Side::Statement select(db,
        "SELECT p.NIP, p.GajiPokok, p.Tunjangan, p.Transport FROM Pegawai p JOIN Pinjaman l ON l.NIP = p.NIP "
        "WHERE l.Kode = ?");
    select.bindAll(LoanCode);
    if (!select.step())
        throw std::runtime_error("the employee with the loans is gone");
    return {select.text(0), select.integer(1), select.integer(2), select.integer(3)};
}

// The statements of the save, as the bare engine runs them; with the statutory setting's when
// `statutory` is given (on the file only).
template <typename Side> void bareSave(typename Side::Handle db, const Employee& e, BareStatutory* statutory)
{
    using Statement = typename Side::Statement;
    const QString date = CompanyOptions().today.toString(u"dd-MM-yyyy"_s);
    Side::run(db, Side::Begin);

    // What the employee owes and what this salary took already (nothing, for a new one).
    Statement loans(db, "SELECT Kode, Sisa_Pinjaman, Jml_Angsuran, Tenor FROM Pinjaman WHERE NIP = ?");
    loans.bindAll(e.nip);
    qint64 loanBalance = 0;
    while (loans.step()) {
        if (loans.text(0) == LoanCode)
            loanBalance = loans.integer(1);
    }
    Statement vehicles(db, "SELECT Kode, Sisa_Kendaraan, Jml_Angsuran, Tenor FROM Kendaraan WHERE NIP = ?");
    vehicles.bindAll(e.nip);
    qint64 vehicleBalance = 0;
    while (vehicles.step()) {
        if (vehicles.text(0) == VehicleCode)
            vehicleBalance = vehicles.integer(1);
    }
    Statement advances(db, "SELECT Periode, Tahun, Jml_Kasbon FROM Kasbon WHERE NIP = ?");
    advances.bindAll(e.nip);
    QList<QPair<QString, qint64>> due;
    while (advances.step()) {
        if (advances.integer(2) > 0 && advances.text(1) <= tahun())
            due.append({advances.text(0), advances.integer(2)});
    }
    for (const char* sql : {"SELECT * FROM Pot_Pinjaman WHERE NIP = ? AND Periode = ? AND Tahun = ?",
             "SELECT * FROM Pot_Kendaraan WHERE NIP = ? AND Periode = ? AND Tahun = ?",
             "SELECT * FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?"}) {
        Statement saved(db, sql);
        saved.bindAll(e.nip, periode(), tahun());
        if (saved.step())
            throw std::runtime_error("the salary was saved before");
    }
    qint64 kasbon = 0;
    for (const auto& [month, amount] : due)
        kasbon += amount;
    const qint64 loan = LoanAmount / 12;
    const qint64 vehicle = VehicleAmount / 24;

    SalaryAmounts amounts;
    amounts.gajiPokok = e.gajiPokok;
    amounts.tunjangan = e.tunjangan;
    amounts.transport = e.transport;
    amounts.iuranKoperasi = 50000;
    amounts.jpk = 25000;
    amounts.pinjaman = loan;
    amounts.kasbon = kasbon;
    amounts.potonganKendaraan = vehicle;
    if (statutory) {
        statutory->readSetting();
        amounts = statutory->decide(e.nip, periode(), tahun(), CompanyOptions().today.month(), amounts);
    }
    const QByteArray salaryInsert = columns::insertInto("Gaji", columns::gaji());
    Statement salary(db, salaryInsert.constData());
    salary.bindAll(e.nip, date, periode(), tahun(), u"KANTOR PUSAT"_s);
    const std::array<qint64, SalaryAmounts::Count> values = amounts.values();
    for (int i = 0; i < SalaryAmounts::Count; ++i)
        salary.bind(6 + i, values.at(size_t(i)));
    // A whole month: no days of a part month.
    salary.bind(6 + SalaryAmounts::Count, qint64(0));
    salary.bind(7 + SalaryAmounts::Count, qint64(0));
    while (salary.step()) { }
    salary.reset();
    Statement employee(db, "SELECT * FROM Pegawai WHERE NIP = ?");
    employee.bindAll(e.nip);
    if (!employee.step())
        throw std::runtime_error("no employee");
    Statement months(db, "SELECT Periode, Tahun FROM Gaji WHERE NIP = ?");
    months.bindAll(e.nip);
    while (months.step()) { }
    Statement base(db, "UPDATE Pegawai SET GajiPokok = ?, Tunjangan = ?, Transport = ? WHERE NIP = ?");
    base.run(e.gajiPokok, e.tunjangan, e.transport, e.nip);

    Statement loanUpdate(
        db, "UPDATE Pinjaman SET Sisa_Pinjaman = Sisa_Pinjaman + ? WHERE Kode = ? AND NIP = ? AND Sisa_Pinjaman = ?");
    loanUpdate.run(-loan, LoanCode, e.nip, loanBalance);
    Statement loanRow(db, columns::insertInto("Pot_Pinjaman", columns::PotPinjaman).constData());
    loanRow.run(LoanCode, e.nip, date, periode(), tahun(), double(loan), loanBalance - loan);
    Statement vehicleUpdate(db,
        "UPDATE Kendaraan SET Sisa_Kendaraan = Sisa_Kendaraan + ? WHERE Kode = ? AND NIP = ? AND Sisa_Kendaraan = ?");
    vehicleUpdate.run(-vehicle, VehicleCode, e.nip, vehicleBalance);
    Statement vehicleRow(db, columns::insertInto("Pot_Kendaraan", columns::PotKendaraan).constData());
    vehicleRow.run(VehicleCode, e.nip, date, periode(), tahun(), double(vehicle), vehicleBalance - vehicle);

    Statement clear(db,
        "UPDATE Kasbon SET Jml_Kasbon = Jml_Kasbon + ? WHERE NIP = ? AND Periode = ? AND Tahun = ? AND Jml_Kasbon = ?");
    for (const auto& [month, amount] : due)
        clear.run(-amount, e.nip, month, tahun(), amount);
    Statement forget(db, "DELETE FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?");
    forget.run(e.nip, periode(), tahun());
    Statement record(db, columns::insertInto("Pot_Kasbon", columns::PotKasbon).constData());
    for (const auto& [month, amount] : due)
        record.run(e.nip, periode(), tahun(), month, tahun(), amount);
    if (statutory)
        statutory->write(e.nip, periode(), tahun(), u"KANTOR PUSAT"_s);

    Side::run(db, "COMMIT");
    expectRows("advances cleared", due.size(), AdvanceMonths.size());
}

// Puts back what a save changed, after checking what it computed.
template <typename Side> void undoSave(typename Side::Handle db, const Employee& employee, bool statutory)
{
    using Statement = typename Side::Statement;
    {
        // The save computed the salary's statutory amounts, or, with the setting off, none.
        Statement computed(db, "SELECT COUNT(*) FROM Gaji_Statutory WHERE NIP = ? AND Periode = ? AND Tahun = ?");
        computed.bindAll(employee.nip, periode(), tahun());
        computed.step();
        expectRows("statutory rows", computed.integer(0), statutory ? 1 : 0);
    }
    for (const char* sql : {"DELETE FROM Gaji WHERE NIP = ? AND Periode = ? AND Tahun = ?",
             "DELETE FROM Pot_Pinjaman WHERE NIP = ? AND Periode = ? AND Tahun = ?",
             "DELETE FROM Pot_Kendaraan WHERE NIP = ? AND Periode = ? AND Tahun = ?",
             "DELETE FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?",
             "DELETE FROM Gaji_Statutory WHERE NIP = ? AND Periode = ? AND Tahun = ?"}) {
        Statement remove(db, sql);
        remove.run(employee.nip, periode(), tahun());
    }
    Statement loan(db, "UPDATE Pinjaman SET Sisa_Pinjaman = ? WHERE Kode = ?");
    loan.run(LoanAmount, LoanCode);
    Statement vehicle(db, "UPDATE Kendaraan SET Sisa_Kendaraan = ? WHERE Kode = ?");
    vehicle.run(VehicleAmount, VehicleCode);
    Statement advances(db, "UPDATE Kasbon SET Jml_Kasbon = ? WHERE NIP = ?");
    advances.run(Advance, employee.nip);
}

// The line on the database file, or, on `Side` ServerSide, the same company copied to a
// PostgreSQL database and the same statements replayed through libpq.
template <typename Side> Scenario salarySaveOn(int employees, bool statutory)
{
    constexpr bool OnServer = std::is_same_v<Side, ServerSide>;
    auto employee = std::make_shared<Employee>();
    Scenario s;
    s.name = statutory ? u"salary-save-statutory"_s : u"salary-save"_s;
    if (OnServer)
        s.name += u"-pg"_s;
    s.onServer = OnServer;
    s.size = employees;
    s.setup = [employees, statutory](Context& context) {
        generateCompany(context.databaseFile, {.employees = employees, .salaryMonths = 2});
        SqliteConnection connection(context.databaseFile);
        sqlite3* db = connection.handle();
        // With the company's setting on, every save computes BPJS and PPh 21 as well.
        if (statutory)
            turnStatutoryOn(db);
        // Someone still employed who owes nothing yet gets the loan, the vehicle loan and the
        // advances of the scenario.
        SqliteStatement pick(db,
            "SELECT NIP FROM Pegawai WHERE StatusPegawai <> 'Keluar' AND NIP NOT IN (SELECT NIP FROM Pinjaman) "
            "AND NIP NOT IN (SELECT NIP FROM Kendaraan) AND NIP NOT IN (SELECT NIP FROM Kasbon) ORDER BY NIP "
            "LIMIT 1");
        if (!pick.step())
            throw std::runtime_error("nobody without debts");
        const QString nip = pick.text(0);
        const QString date = CompanyOptions().today.addMonths(-4).toString(Qt::ISODate);
        SqliteStatement loan(db, columns::insertInto("Pinjaman", columns::Pinjaman).constData());
        loan.run(LoanCode, nip, date, u"Februari"_s, tahun(), LoanAmount, 12, LoanAmount / 12.0, LoanAmount,
            u"BIAYA SEKOLAH"_s);
        SqliteStatement vehicle(db, columns::insertInto("Kendaraan", columns::Kendaraan).constData());
        vehicle.run(VehicleCode, nip, date, u"Februari"_s, tahun(), VehicleAmount, 24, VehicleAmount / 24.0,
            VehicleAmount, u"SEPEDA MOTOR"_s);
        SqliteStatement advance(db, columns::insertInto("Kasbon", columns::Kasbon).constData());
        for (int month = 0; month < AdvanceMonths.size(); ++month)
            advance.run(nip, QDate(CompanyOptions().today.year(), month + 1, 10).toString(Qt::ISODate),
                AdvanceMonths.at(month), tahun(), Advance);
        if (OnServer)
            copyCompanyToServer(context.databaseFile, context.serverDatabase);
    };
    s.prepare = [employee, statutory](Context& context) {
        *employee = employeeWithTheLoans<Side>(Side::of(context));
        if (statutory && context.programSide)
            loadStatutoryTables();
    };
    s.program = [employee](Context&) {
        db::Gaji row;
        row.nip = employee->nip;
        row.tglGaji = CompanyOptions().today;
        row.periode = periode();
        row.tahun = tahun();
        row.kantor = u"KANTOR PUSAT"_s;
        row.gajiPokok = employee->gajiPokok;
        row.tunjangan = employee->tunjangan;
        row.transport = employee->transport;
        row.iuranKoperasi = 50000;
        row.jpk = 25000;
        row.pinjaman = LoanAmount / 12;
        row.potonganKendaraan = VehicleAmount / 24;
        row.kasbon = 1; // replaced by the outstanding advances
        const payroll::PostingResult result = payroll::saveSalary(row);
        expectRows("advances cleared", result.posting.effects.advances.size(), AdvanceMonths.size());
    };
    s.baseline = [employee, statutory](Context& context) {
        std::optional<BareStatutory> bare;
        if (statutory) {
            loadStatutoryTables();
            bare.emplace(context.raw);
        }
        bareSave<Side>(Side::of(context), *employee, bare ? &*bare : nullptr);
    };
    // One save is about a millisecond: more runs, so that the fastest is not a matter of luck.
    s.repetitions = 30;
    s.restore = [employee, statutory](Context& context) { undoSave<Side>(Side::of(context), *employee, statutory); };
    return s;
}

} // namespace

Scenario salarySave(int employees, bool statutory)
{
    return salarySaveOn<FileSide>(employees, statutory);
}

Scenario salarySaveOnServer(int employees)
{
    return salarySaveOn<ServerSide>(employees, false);
}

Scenario salarySaveAcrossTheLink(int employees, std::chrono::milliseconds oneWay)
{
    Scenario s = salarySaveOn<ServerSide>(employees, false);
    s.name += u"-wan"_s;
    s.linkDelay = oneWay;
    // Each save waits for dozens of round trips: a few runs show it.
    s.repetitions = 3;
    return s;
}

} // namespace pg::bench
