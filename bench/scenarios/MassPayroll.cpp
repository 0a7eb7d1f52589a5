/*
 * Times the mass payroll of one office on a SQLite file or a PostgreSQL server: the program
 * driving its FrmGajiMasal screen, against a bare replay of the statements it sends. BareRun
 * replays a line at a time through the side's C API; BareServerRun reads, decides and writes whole
 * windows of lines at once. massPayrollOn ties each scenario together: setup builds the company
 * and snapshots what a run changes into Bench_ tables, prepare finds the staged office and opens
 * the screen, and restore calls undoRun to check the counts a run left and put every snapshot
 * back, so each repetition starts alike.
 */
#include "BareColumns.h"
#include "MassCompany.h"
#include "Scenarios.h"
#include "Sides.h"
#include "StatutoryBench.h"
#include "Wait.h"

#include "db/Batch.h"
#include "db/Engine.h"
#include "payroll/FrmGajiMasal.h"
#include "payroll/MassRun.h"
#include "payroll/calc/Deductions.h"
#include "payroll/calc/Overtime.h"
#include "payroll/calc/Prorata.h"
#include "payroll/calc/SalaryFill.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QPushButton>
#include <QSysInfo>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// The mass payroll of one office of `lines` staged lines, a third of its employees owing a loan,
// a vehicle loan and an advance, run on its screen as a user runs it: the office chosen, the list
// built ("&Mulai") and run ("&Proses") to its closing message. The baseline replays the
// statements the run sends for each employee through the C API, with the same deductions
// computed, and commits as the run commits: each employee in savepoints of a transaction that
// gathers the employees of MassRun::BatchMs of work and commits without waiting for the disk, and, once
// every line is saved, one wait until the log is on the disk.

// A staged line as both replays read it: the NIP, the office and the sheet's 14 amounts.
struct Line
{
    QString nip;
    QString kantor;
    // Columns 5 to 18 of Gaji_temp in order: 0 to 2 are the sheet's base amounts, 9 the loan
    // instalment and 11 the vehicle instalment; the others go into the salary as they are.
    std::array<qint64, 14> amounts;
};

// Month and year come from the company's fixed day, so every read and write of a run agrees on
// them.
QString periode()
{
    return periodeOf(CompanyOptions().today);
}

QString tahun()
{
    return tahunOf(CompanyOptions().today);
}

// Takes whichever office the first row gives; with no staged line at all it throws.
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
    // One statement serves every employee: bound here, stepped through all its rows, then reset
    // for the next call.
    select.bindAll(nip);
    std::optional<payroll::Loan> found;
    // Rows come in code order and only the first with a positive balance counts, so a settled
    // older loan is passed over for the next open one; columns 1 to 3 are balance, instalment and
    // term.
    while (select.step()) {
        // Kode, Sisa, Jml_Angsuran, Tenor in code order: the first with a balance.
        if (!found && select.integer(1) > 0)
            found = payroll::Loan{select.text(0), select.integer(1), select.real(2), int(select.integer(3))};
    }
    select.reset();
    return found;
}

// Replays one office's run through statements of `Side` prepared once in the constructor, so each
// line costs only binds and steps.
template <typename Side> class BareRun
{
    using Statement = typename Side::Statement;

public:
    // With `statutory`, the run of a company whose statutory setting is on (on the file only); with
    // `overtime`, each salary takes its month's overtime entries, and a joiner's part month is
    // paid by working days of a six-day week.
    BareRun(typename Side::Handle db, BareStatutory* statutory, bool overtime = false)
        : m_db(db)
        , m_statutory(statutory)
        , m_overtime(overtime)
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
              "SELECT GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, NamaPegawai, TglKerja FROM QPegawai "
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
        , m_insert(db, columns::insertInto("Gaji", columns::gaji()).constData())
        , m_pegawai(db, "SELECT * FROM Pegawai WHERE NIP = ?")
        , m_months(db, "SELECT Periode, Tahun FROM Gaji WHERE NIP = ?")
        , m_base(db, "UPDATE Pegawai SET GajiPokok = ?, Tunjangan = ?, Transport = ? WHERE NIP = ?")
        , m_loanBalance(db,
              "UPDATE Pinjaman SET Sisa_Pinjaman = Sisa_Pinjaman + ? WHERE Kode = ? AND NIP = ? AND Sisa_Pinjaman = ?")
        , m_loanInsert(db, columns::insertInto("Pot_Pinjaman", columns::PotPinjaman).constData())
        , m_vehicleBalance(db,
              "UPDATE Kendaraan SET Sisa_Kendaraan = Sisa_Kendaraan + ? WHERE Kode = ? AND NIP = ? AND Sisa_Kendaraan "
              "= ?")
        , m_vehicleInsert(db, columns::insertInto("Pot_Kendaraan", columns::PotKendaraan).constData())
        , m_clear(db,
              "UPDATE Kasbon SET Jml_Kasbon = Jml_Kasbon + ? WHERE NIP = ? AND Periode = ? AND Tahun = ? "
              "AND Jml_Kasbon = ?")
        , m_forget(db, "DELETE FROM Pot_Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?")
        , m_record(db, columns::insertInto("Pot_Kasbon", columns::PotKasbon).constData())
        , m_unstage(db, "DELETE FROM Gaji_temp WHERE NIP = ? AND Periode = ? AND Tahun = ? AND Kantor = ?")
        , m_overtimeRows(
              db, "SELECT Tanggal, Jam, JenisHari FROM Lembur WHERE NIP = ? AND Tanggal >= ? AND Tanggal <= ?")
    { }

    // Returns the number of lines saved; each line either saves or throws.
    int run(const QString& kantor)
    {
        // Resignations are read once per run, not per line, into m_leaving for the part-month
        // calculation.
        if (m_overtime) {
            Statement leaving(m_db, "SELECT NIP, TglKeluar FROM Resign");
            while (leaving.step())
                m_leaving[leaving.text(0)].append(QDate::fromString(leaving.text(1), Qt::ISODate));
        }
        // Every line is read into memory and the statement reset before any write, since each save
        // deletes its line from Gaji_temp.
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
        qint64 batchWork = 0;
        qsizetype batchLines = 0;
        bool open = false;
        // std::as_const keeps the loop on const access, so the address test against constLast
        // below compares elements of the same storage.
        for (const Line& line : std::as_const(lines)) {
            // A transaction opens at the first line after a commit: commits set relaxed, work time
            // noted, the batch count cleared and the statutory setting read again inside the new
            // transaction.
            if (!open) {
                m_relaxed.run();
                m_begin.run();
                batchWork = payroll::MassRun::workMs();
                batchLines = 0;
                if (m_statutory)
                    m_statutory->readSetting();
                open = true;
            }
            saved += save(line.nip, line.kantor, line.amounts) ? 1 : 0;
            ++batchLines;
            // The batch commits at the last line, after MassRun::BatchMs of work or after
            // MassRun::BatchLines lines, whichever comes first; m_durable then sets durable
            // commits back until the next batch opens.
            if (&line == &lines.constLast() || payroll::MassRun::workMs() - batchWork >= payroll::MassRun::BatchMs
                || batchLines >= payroll::MassRun::BatchLines) {
                m_commit.run();
                m_durable.run();
                open = false;
            }
        }
        // One wait for the log covers every relaxed commit of the run; with no lines no
        // transaction opens, this still runs, and 0 is returned.
        Side::syncLog(m_db);
        return saved;
    }

private:
    // Saves one line inside savepoint pg_2: checks, reads the employee and reference amounts, then
    // within pg_3 reads deductions, decides the salary and writes it with its instalment and
    // advance rows, and last unstages the line. A salary or deduction row already saved for the
    // month, or an unknown NIP, throws; it never returns false.
    bool save(const QString& nip, const QString& kantor, const std::array<qint64, 14>& a)
    {
        // The day in dd-MM-yyyy, as the salary and instalment rows store it.
        const QString date = CompanyOptions().today.toString(u"dd-MM-yyyy"_s);
        m_line.run();
        m_saved.bindAll(nip, periode(), tahun());
        if (m_saved.step())
            throw std::runtime_error("a salary saved before");
        m_saved.reset();
        m_employee.bindAll(nip);
        if (!m_employee.step())
            throw std::runtime_error("no employee");
        // Columns 0 to 2 are the employee's own salary, allowance and transport; 3, 4 and 6 are
        // grade, position and start date.
        payroll::BaseAmounts own{m_employee.integer(0), m_employee.integer(1), m_employee.integer(2)};
        const QString grade = m_employee.text(3);
        const QString position = m_employee.text(4);
        const QDate joined = QDate::fromString(m_employee.text(6), Qt::ISODate);
        m_employee.reset();
        // The grade's column 1 and the position's columns 3 and 4; a grade or position not found
        // leaves those members as BaseAmounts starts them.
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
            // An advance is due while it holds an amount and its year is this year or earlier; its
            // Periode is kept to clear that exact row later.
            if (m_advances.integer(2) > 0 && m_advances.text(1).toInt() <= tahun().toInt())
                due.append({m_advances.text(0), m_advances.integer(2)});
        }
        m_advances.reset();
        // Nine binds, NIP, month and year for each of the three UNION arms; any row at all means
        // deductions were already written this month.
        m_leftovers.bindAll(nip, periode(), tahun(), nip, periode(), tahun(), nip, periode(), tahun());
        if (m_leftovers.step())
            throw std::runtime_error("the salary's rows exist already");
        m_leftovers.reset();
        // A joiner of this month is paid the working days since the day joined.
        const QDate today = CompanyOptions().today;
        // Only overtime runs pay part months; hariDibayar gets the six-day rule, the month, the
        // start date and the NIP's leaving dates, an empty list for most.
        const std::optional<payroll::prorata::HariDibayar> hari = m_overtime
            ? payroll::prorata::hariDibayar(m_prorata, today.year(), today.month(), joined, m_leaving.value(nip))
            : std::nullopt;
        payroll::BaseAmounts typed{a[0], a[1], a[2]};
        if (hari) {
            // The sheet's, own and reference amounts are all cut to the paid days before
            // importedBase combines them, so all three stand on the same part month.
            for (payroll::BaseAmounts* amounts : {&typed, &own, &reference}) {
                *amounts = {payroll::prorata::bagian(amounts->gajiPokok, *hari),
                    payroll::prorata::bagian(amounts->tunjangan, *hari),
                    payroll::prorata::bagian(amounts->transport, *hari)};
            }
        }
        const payroll::BaseAmounts base = payroll::importedBase(typed, own, reference);
        // a[9] and a[11] are the sheet's loan and vehicle columns, passed with the open loan if
        // any; each result carries the code, the balance decided from and the deduction used
        // below.
        const payroll::LoanDeduction loanTaken = payroll::importedLoanInstalment(loan, a[9]);
        const payroll::LoanDeduction vehicleTaken = payroll::importedVehicleInstalment(vehicle, a[11]);
        qint64 kasbon = 0;
        for (const auto& [month, amount] : due)
            kasbon += amount;

        // Positions 9 to 11 take the loan deduction, the sum of due advances and the vehicle
        // deduction in place of the sheet's a[9] to a[11]; the last three start at 0.
        SalaryAmounts amounts = SalaryAmounts::fromValues({base.gajiPokok, base.tunjangan, base.transport, a[3], a[4],
            a[5], a[6], a[7], a[8], loanTaken.deduction, kasbon, vehicleTaken.deduction, a[12], a[13], 0, 0, 0});
        if (m_overtime)
            amounts.lembur = overtimeOf(nip, amounts);
        if (m_statutory)
            amounts = m_statutory->decide(nip, periode(), tahun(), CompanyOptions().today.month(), amounts);
        m_insert.bindAll(nip, date, periode(), tahun(), kantor);
        const std::array<qint64, SalaryAmounts::Count> values = amounts.values();
        // Parameters are 1-based: bindAll fills 1 to 5, the amounts take 6 onward, and the two day
        // counts follow them.
        for (int i = 0; i < SalaryAmounts::Count; ++i)
            m_insert.bind(6 + i, values.at(size_t(i)));
        // A whole month stores 0 paid days and 0 period days.
        m_insert.bind(6 + SalaryAmounts::Count, qint64(hari ? hari->dibayar : 0));
        m_insert.bind(7 + SalaryAmounts::Count, qint64(hari ? hari->periode : 0));
        // Stepped to the end to run the insert; the two reads after it are stepped through and
        // dropped, being among the statements the run sends.
        while (m_insert.step()) { }
        m_insert.reset();
        m_pegawai.bindAll(nip);
        while (m_pegawai.step()) { }
        m_pegawai.reset();
        m_months.bindAll(nip);
        while (m_months.step()) { }
        m_months.reset();
        // A part month's amounts are not the employee's monthly ones.
        if (!hari)
            m_base.run(base.gajiPokok, base.tunjangan, base.transport, nip);
        if (loanTaken.deduction > 0) {
            // The balance changes only where it still equals what the deduction was decided from.
            m_loanBalance.run(-loanTaken.deduction, loanTaken.kode, nip, loanTaken.balance);
            m_loanInsert.run(
                loanTaken.kode, nip, date, periode(), tahun(), double(loanTaken.deduction), loanTaken.balanceAfter());
        }
        if (vehicleTaken.deduction > 0) {
            m_vehicleBalance.run(-vehicleTaken.deduction, vehicleTaken.kode, nip, vehicleTaken.balance);
            m_vehicleInsert.run(vehicleTaken.kode, nip, date, periode(), tahun(), double(vehicleTaken.deduction),
                vehicleTaken.balanceAfter());
        }
        // Each due advance is zeroed by adding minus its amount where it still holds that amount,
        // this month's Pot_Kasbon rows of the NIP are deleted, then one record per advance is
        // written.
        if (!due.isEmpty()) {
            for (const auto& [month, amount] : due)
                m_clear.run(-amount, nip, month, tahun(), amount);
            m_forget.run(nip, periode(), tahun());
            for (const auto& [month, amount] : due)
                m_record.run(nip, periode(), tahun(), month, tahun(), amount);
        }
        if (m_statutory)
            m_statutory->write(nip, periode(), tahun(), kantor);
        // The deductions' savepoint ends first, then the line is unstaged inside pg_2, whose
        // release closes the line.
        m_release.run();
        m_unstage.run(nip, periode(), tahun(), kantor);
        m_lineDone.run();
        return true;
    }

    // The month's overtime pay of the employee's entries, as the posting computes it.
    qint64 overtimeOf(const QString& nip, const SalaryAmounts& amounts)
    {
        // The entries read are the month's days plus the days of its first week before the 1st,
        // which go to `earlier`.
        const QDate today = CompanyOptions().today;
        const QDate first(today.year(), today.month(), 1);
        // The Monday of the 1st's week, as dayOfWeek runs from 1 for Monday to 7 for Sunday: a 1st
        // on a Saturday gives the 1st minus 5 days, a 1st on a Monday the 1st itself.
        const QDate from = first.addDays(1 - first.dayOfWeek());
        std::vector<payroll::overtime::Entry> month;
        std::vector<payroll::overtime::Entry> earlier;
        m_overtimeRows.bindAll(nip, from.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
        while (m_overtimeRows.step()) {
            const QDate tanggal = QDate::fromString(m_overtimeRows.text(0), Qt::ISODate);
            // A day kind whose name is not known counts as a working day.
            const payroll::overtime::Entry entry{tanggal, int(m_overtimeRows.integer(1)),
                payroll::overtime::dayKindFromName(m_overtimeRows.text(2)).value_or(payroll::overtime::DayKind::Kerja)};
            (tanggal < first ? earlier : month).push_back(entry);
        }
        m_overtimeRows.reset();
        const payroll::overtime::Month result
            = payroll::overtime::compute(first.year(), first.month(), month, amounts, {}, earlier);
        // A refused computation stops the run instead of paying nothing for overtime.
        if (!result.computed())
            throw std::runtime_error("overtime refused");
        return result.total;
    }

    typename Side::Handle m_db;
    BareStatutory* m_statutory;
    bool m_overtime = false;
    // Part months paid by working days of a six-day week, the rule addJoiners sets for the
    // company.
    payroll::prorata::Aturan m_prorata{payroll::prorata::Dasar::HariKerja, 6, {}};
    // The leaving dates of every employee who resigned, read once a run as the program does.
    QHash<QString, QList<QDate>> m_leaving;
    // Prepared once, in the constructor, and reused for every line and batch of the run.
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
    Statement m_overtimeRows;
};

// The run on the server as the program now sends it: the lines in windows that grow from one line
// to the most one statement takes (db::batch::MostPerStatement), each window's rows read with one
// statement per table for all its NIPs (IN lists padded to a power of two with their last NIP),
// its employees' rows locked in NIP order in one statement, every line decided in memory, and the
// rows decided written with multi-row INSERTs and one UPDATE per table (a join on a list of
// values, each balance and advance guarded by what it was decided from), with an audit entry for
// each salary, in savepoints of a transaction that commits without waiting for the disk once
// MassRun::BatchMs of work or MassRun::BatchLines lines, then one wait for the log at the end.
class BareServerRun
{
    using Statement = ServerStatement;

public:
    // The connection is the caller's and is not closed here; readReference must run before run, or
    // every reference amount stays unset.
    explicit BareServerRun(PGconn* db)
        : m_db(db)
    { }

    // Returns the lines saved, every line of each window, or throws.
    int run(const QString& kantor)
    {
        QList<Line> lines;
        Statement& list
            = statement("SELECT * FROM Gaji_temp WHERE Periode = ? AND Tahun = ? AND Kantor = ? ORDER BY NIP");
        list.bindAll(periode(), tahun(), kantor);
        while (list.step()) {
            Line line{list.text(0), list.text(4), {}};
            for (int i = 0; i < 14; ++i)
                line.amounts[size_t(i)] = list.integer(5 + i);
            lines.append(line);
        }
        list.reset();

        int saved = 0;
        // Window sizes go 1, 2, 4 and so on up to db::batch::MostPerStatement: 10 lines with a cap
        // of at least 8 go as 1, 2, 4 and the last 3.
        qsizetype window = 1;
        bool open = false;
        qint64 batchWork = 0;
        qsizetype batchStart = 0;
        for (qsizetype start = 0; start < lines.size();) {
            if (!open) {
                // Commits of this transaction don't wait for the disk; the setting goes back on
                // after COMMIT.
                ServerSide::run(m_db, "SET synchronous_commit = off");
                ServerSide::run(m_db, "BEGIN ISOLATION LEVEL READ COMMITTED");
                batchWork = payroll::MassRun::workMs();
                batchStart = start;
                // Shared lock 1, exclusive lock 2, then the closed-period and automatic-tax reads,
                // as each transaction opens in the program; nothing here uses their rows.
                statement("SELECT pg_advisory_xact_lock_shared(?)").run(qint64(1));
                statement("SELECT pg_advisory_xact_lock(?)").run(qint64(2));
                statement("SELECT Buku, Periode, Tahun, Kantor FROM Tutup_Periode WHERE Buku = ? AND Tahun = ?")
                    .run("GAJI", tahun());
                statement("SELECT Kunci, Nilai FROM Pengaturan WHERE Kunci = ?").run("PajakOtomatis");
                open = true;
                // Other transactions may have added audit entries since the last commit, so
                // writeAudit reads the chain's end again in this one.
                m_tipRead = false;
            }
            const qsizetype end = std::min(lines.size(), start + window);
            QStringList nips;
            for (qsizetype i = start; i < end; ++i)
                nips.append(lines.at(i).nip);
            saved += saveWindow(nips, [&](qsizetype i) {
                // Maps a window index to the line's index; start moves on only after saveWindow
                // returns.
                return std::pair{lines.at(start + i).kantor, lines.at(start + i).amounts};
            });
            start = end;
            window = std::min(db::batch::MostPerStatement, window * 2);
            // Counts lines since this transaction began, not windows; the window size keeps
            // growing across transactions.
            if (start == lines.size() || payroll::MassRun::workMs() - batchWork >= payroll::MassRun::BatchMs
                || start - batchStart >= payroll::MassRun::BatchLines) {
                ServerSide::run(m_db, "COMMIT");
                ServerSide::run(m_db, "SET synchronous_commit = on");
                open = false;
            }
        }
        // One wait for the server's log covers all relaxed commits of the run.
        ServerSide::syncLog(m_db);
        return saved;
    }

private:
    // The statement of a text, prepared on the server before its first run, as the program
    // prepares every statement it keeps.
    Statement& statement(const QByteArray& sql)
    {
        // One statement per distinct SQL text, kept for the run; map nodes stay put, so the
        // references returned stay valid while the run lives.
        std::unique_ptr<Statement>& kept = m_statements[sql];
        if (!kept)
            kept = std::make_unique<Statement>(m_db, sql.constData(), 1);
        return *kept;
    }

    // Placeholders for count values: 3 gives "?, ?, ?", 0 an empty text.
    static QByteArray marks(qsizetype count)
    {
        QByteArray text;
        for (qsizetype i = 0; i < count; ++i)
            text += i == 0 ? "?" : ", ?";
        return text;
    }

    // Smallest power of two not below count: 5 gives 8, 8 gives 8, 0 gives 1.
    static qsizetype padded(qsizetype count)
    {
        qsizetype size = 1;
        while (size < count)
            size *= 2;
        return size;
    }

    // Binds the keys of an IN list, padded with the last, from `at` on.
    static int bindKeys(Statement& s, int at, const QStringList& keys)
    {
        // Binds from parameter at+1 and returns the last one used: keys A, B, C from 0 bind A, B,
        // C, C at 1 to 4 and return 4. Every caller passes at least one key.
        const qsizetype size = padded(keys.size());
        for (qsizetype i = 0; i < size; ++i)
            s.bind(++at, keys.at(std::min(i, keys.size() - 1)));
        return at;
    }

    Statement& inList(const QByteArray& head, const QByteArray& tail, qsizetype keys)
    {
        // With padding, each query has one text, and so one prepared statement, per power of two
        // rather than per window size.
        return statement(head + " IN (" + marks(padded(keys)) + ") " + tail);
    }

    // The pieces of power-of-two sizes a list of rows is written in.
    template <typename Piece> static void inPieces(qsizetype count, Piece piece)
    {
        qsizetype start = 0;
        while (start < count) {
            qsizetype size = 1;
            // Each piece is the largest power of two that fits in what is left and in
            // MostPerStatement: 13 rows with a cap of 8 go as 8, 4 and 1; no rows give no piece.
            while (size * 2 <= count - start && size * 2 <= db::batch::MostPerStatement)
                size *= 2;
            piece(start, size);
            start += size;
        }
    }

    // A balance change: the row's key, the balance decided from, and the amount added, which is
    // minus the deduction.
    struct Debt
    {
        QString kode;
        QString nip;
        qint64 before = 0;
        qint64 delta = 0;
    };

    void insertRows(const char* table, const QByteArray& list, const QList<QList<QByteArray>>& rows)
    {
        // Each piece is one multi-row INSERT of the columns in `list`, every value bound as text,
        // so each row must give its values in that order.
        inPieces(rows.size(), [&](qsizetype start, qsizetype size) {
            QByteArray tuples;
            for (qsizetype i = 0; i < size; ++i)
                tuples += (i == 0 ? "(" : ", (") + marks(columns::countOf(list)) + ")";
            Statement& insert = statement(QByteArray("INSERT INTO ") + table + " (" + list + ") VALUES " + tuples);
            int at = 0;
            for (qsizetype i = start; i < start + size; ++i) {
                for (const QByteArray& value : rows.at(i))
                    insert.bind(++at, value.constData());
            }
            insert.run();
        });
    }

    // The columns of Gaji in table order.
    static constexpr std::array<const char*, 25> GajiColumns{"NIP", "TglGaji", "Periode", "Tahun", "Kantor",
        "GajiPokok", "Tunjangan", "Transport", "Insentif", "Bonus", "MasukLain", "IuranKoperasi", "PotonganKoperasi",
        "JPK", "Pinjaman", "Kasbon", "PotonganKendaraan", "Absensi", "KeluarLain", "BPJSTK", "PPh21", "PPh21Kembali",
        "Lembur", "HariDibayar", "HariPeriode"};

    // A JSON string of a text without quotes, backslashes or control characters.
    static QByteArray quotedJson(const QByteArray& text) { return '"' + text + '"'; }

    // The parts of a salary's audit entry that differ from salary to salary.
    struct AuditEntry
    {
        QByteArray kunci;
        QByteArray nip;
        QByteArray sebelum;
        QByteArray sesudah;
    };

    // The window's audit entries, chained after the last one: its end read once in each
    // transaction, under the chain's lock, then every entry hashed with the one before it.
    void writeAudit(const QList<AuditEntry>& entries)
    {
        // The chain's end is read under exclusive lock 2 once per transaction; an empty Audit
        // table starts ids at 1 with an empty predecessor hash.
        if (!m_tipRead) {
            statement("SELECT pg_advisory_xact_lock(?)").run(qint64(2));
            Statement& tip = statement("SELECT Id, Hash FROM Audit ORDER BY Id DESC LIMIT 1");
            m_tipId = 0;
            m_tipHash.clear();
            if (tip.step()) {
                m_tipId = tip.integer(0);
                m_tipHash = tip.text(1).toUtf8();
            }
            tip.reset();
            m_tipRead = true;
        }
        // Every entry carries the company day at 09:00:00 and this machine's host name.
        const QByteArray waktu = CompanyOptions().today.toString(u"yyyy-MM-dd"_s).toUtf8() + " 09:00:00";
        const QByteArray komputer = QSysInfo::machineHostName().toUtf8();
        QList<QList<QByteArray>> rows;
        rows.reserve(entries.size());
        for (const AuditEntry& entry : entries) {
            // Ids follow on from the tip one at a time.
            const QByteArray id = QByteArray::number(++m_tipId);
            const QList<QByteArray> parts{id, waktu, QByteArray(), komputer, QByteArray(), "Proses Masal", "Gaji",
                entry.kunci, entry.nip, entry.sebelum, entry.sesudah};
            // SHA-256 of the eleven parts joined by 0x1F, then 0x1F and the previous hex hash; the
            // new hex hash is this row's last column and the next entry's predecessor, so parts
            // plus hash must follow columns::Audit's order.
            QCryptographicHash sha(QCryptographicHash::Sha256);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    sha.addData("\x1f");
                sha.addData(parts.at(i));
            }
            sha.addData("\x1f");
            sha.addData(m_tipHash);
            m_tipHash = sha.result().toHex();
            rows.append(parts + QList<QByteArray>{m_tipHash});
        }
        insertRows("Audit", columns::Audit, rows);
    }

    // The amounts added to a column of the rows of a key, each only where the row still holds
    // what it was decided from, as one join on a list of values.
    void addByKey(const char* table, const QList<QByteArray>& keys, const char* column,
        const QList<std::pair<QList<QByteArray>, std::pair<qint64, qint64>>>& rows)
    {
        // With keys Kode, NIP on Pinjaman and column Sisa_Pinjaman, each tuple binds Kode, NIP,
        // delta and before, and the row changes to Sisa_Pinjaman + v.column3 only where Kode =
        // v.column1, NIP = v.column2 and Sisa_Pinjaman = v.column4; a row whose value moved is
        // left alone.
        inPieces(rows.size(), [&](qsizetype start, qsizetype size) {
            QByteArray tuple = "(";
            QByteArray where;
            for (qsizetype k = 0; k < keys.size(); ++k) {
                // Keys are cast to CITEXT and amounts to BIGINT so the VALUES columns have the
                // types the join compares.
                tuple += "CAST(? AS CITEXT), ";
                where += QByteArray(table) + "." + keys.at(k) + " = v.column" + QByteArray::number(k + 1) + " AND ";
            }
            tuple += "CAST(? AS BIGINT), CAST(? AS BIGINT))";
            where += QByteArray(table) + "." + column + " = v.column" + QByteArray::number(keys.size() + 2);
            QByteArray tuples;
            for (qsizetype i = 0; i < size; ++i)
                tuples += (i == 0 ? "" : ", ") + tuple;
            Statement& update
                = statement(QByteArray("UPDATE ") + table + " SET " + column + " = " + column + " + v.column"
                    + QByteArray::number(keys.size() + 1) + " FROM (VALUES " + tuples + ") AS v WHERE " + where);
            int at = 0;
            for (qsizetype i = start; i < start + size; ++i) {
                for (const QByteArray& key : rows.at(i).first)
                    update.bind(++at, key.constData());
                update.bind(++at, rows.at(i).second.first);
                update.bind(++at, rows.at(i).second.second);
            }
            update.run();
        });
    }

    void addToBalances(const char* table, const char* sisa, const QList<Debt>& debts)
    {
        QList<std::pair<QList<QByteArray>, std::pair<qint64, qint64>>> rows;
        for (const Debt& debt : debts)
            rows.append({{debt.kode.toUtf8(), debt.nip.toUtf8()}, {debt.delta, debt.before}});
        addByKey(table, {"Kode", "NIP"}, sisa, rows);
    }

    // One window in three steps: reads in a savepoint, every decision in memory, writes in another
    // savepoint; amountsOf(i) gives the office and amounts of the window's i-th line.
    template <typename Amounts> int saveWindow(const QStringList& nips, Amounts amountsOf)
    {
        const QString date = CompanyOptions().today.toString(u"dd-MM-yyyy"_s);
        ServerSide::run(m_db, "SAVEPOINT pg_3");
        statement("SELECT pg_advisory_xact_lock_shared(?)").run(qint64(1));
        statement("SELECT pg_advisory_xact_lock(?)").run(qint64(2));
        // The employees' rows in NIP order, then what their lines decide from.
        Statement& lock = inList("SELECT NIP FROM Pegawai WHERE NIP", "ORDER BY NIP FOR UPDATE", nips.size());
        // The lock is taken in NIP order, so concurrent runs take employees' row locks in the same
        // order.
        bindKeys(lock, 0, nips);
        lock.run();
        Statement& employees = inList("SELECT NIP, NamaPegawai, StatusPegawai, GajiPokok, Tunjangan, Transport, "
                                      "IDGolongan, IDJabatan, Jabatan, Bagian, NamaKantor FROM QPegawai WHERE NIP",
            "", nips.size());
        bindKeys(employees, 0, nips);
        // Per NIP, the own base from columns 3 to 5 and the grade and position ids from 6 and 7.
        QHash<QString, std::pair<payroll::BaseAmounts, std::pair<QString, QString>>> employee;
        while (employees.step()) {
            employee.insert(employees.text(0),
                {{employees.integer(3), employees.integer(4), employees.integer(5)},
                    {employees.text(6), employees.text(7)}});
        }
        employees.reset();
        // Kode, NIP, date, Periode, Tahun, amount, Tenor, Jml_Angsuran, balance, reason.
        const auto loansOf = [&](const QByteArray& select) {
            Statement& loans = inList(select + " WHERE NIP", "ORDER BY NIP, Kode", nips.size());
            bindKeys(loans, 0, nips);
            QHash<QString, payroll::Loan> found;
            while (loans.step()) {
                // Rows come by NIP then Kode, so each NIP keeps its first code with a positive
                // balance in column 8.
                if (!found.contains(loans.text(1)) && loans.integer(8) > 0)
                    found.insert(loans.text(1),
                        payroll::Loan{loans.text(0), loans.integer(8), loans.real(7), int(loans.integer(6))});
            }
            loans.reset();
            return found;
        };
        const QHash<QString, payroll::Loan> loans
            = loansOf("SELECT Kode, NIP, Tgl_Pinjam, Periode, Tahun, Jml_Pinjaman, Tenor, Jml_Angsuran, "
                      "Sisa_Pinjaman, Alasan_Pinjam FROM Pinjaman");
        const QHash<QString, payroll::Loan> vehicles
            = loansOf("SELECT Kode, NIP, Tgl_Kendaraan, Periode, Tahun, Jml_Kendaraan, Tenor, Jml_Angsuran, "
                      "Sisa_Kendaraan, Alasan_Kendaraan FROM Kendaraan");
        Statement& advances
            = inList("SELECT NIP, Tgl_Kasbon, Periode, Tahun, Jml_Kasbon FROM Kasbon WHERE NIP", "", nips.size());
        bindKeys(advances, 0, nips);
        QHash<QString, QList<std::pair<QString, qint64>>> due;
        while (advances.step()) {
            // Due as in BareRun: an amount left and a year up to this one, keyed by NIP with the
            // advance's own Periode.
            if (advances.integer(4) > 0 && advances.text(3).toInt() <= tahun().toInt())
                due[advances.text(0)].append({advances.text(2), advances.integer(4)});
        }
        advances.reset();
        Statement& months = inList("SELECT NIP, Periode, Tahun FROM Gaji WHERE NIP", "", nips.size());
        bindKeys(months, 0, nips);
        while (months.step()) {
            // Any of the window's employees already paid this month stops the run.
            if (months.text(1) == periode() && months.text(2) == tahun())
                throw std::runtime_error("a salary saved before");
        }
        months.reset();
        Statement& bases
            = inList("SELECT NIP, GajiPokok, Tunjangan, Transport FROM Pegawai WHERE NIP", "", nips.size());
        bindKeys(bases, 0, nips);
        // Sent for its cost only; its rows are not used.
        bases.run();
        for (const char* table : {"Pot_Pinjaman", "Pot_Kendaraan", "Pot_Kasbon"}) {
            Statement& records = inList(
                QByteArray("SELECT NIP FROM ") + table + " WHERE Periode = ? AND Tahun = ? AND NIP", "", nips.size());
            records.bind(1, periode());
            records.bind(2, tahun());
            // Month and year take parameters 1 and 2, so the NIPs start at 3.
            bindKeys(records, 2, nips);
            if (records.step())
                throw std::runtime_error("the salary's rows exist already");
            records.reset();
        }
        // Reads done; nothing is written until every line of the window is decided.
        ServerSide::run(m_db, "RELEASE pg_3");

        // Every line decided as the run decides it.
        QList<QList<QByteArray>> salaries;
        QList<std::pair<QString, payroll::BaseAmounts>> newBases;
        QList<Debt> loanDebts;
        QList<Debt> vehicleDebts;
        QList<QList<QByteArray>> loanRows;
        QList<QList<QByteArray>> vehicleRows;
        QList<std::tuple<QString, QString, qint64>> cleared;
        QList<AuditEntry> entries;
        const auto text = [](const QString& value) { return value.toUtf8(); };
        const auto number = [](qint64 value) { return QByteArray::number(value); };
        for (qsizetype i = 0; i < nips.size(); ++i) {
            const QString& nip = nips.at(i);
            const auto [kantor, a] = amountsOf(i);
            // A NIP the read missed gets a value-initialised entry from QHash::value rather than
            // an error.
            const auto own = employee.value(nip);
            payroll::BaseAmounts reference;
            // Grades and positions come from readReference's maps; an id not found leaves that
            // reference amount as BaseAmounts starts it.
            if (const auto grade = m_grades.find(own.second.first); grade != m_grades.end())
                reference.gajiPokok = *grade;
            if (const auto position = m_positions.find(own.second.second); position != m_positions.end()) {
                reference.tunjangan = position->first;
                reference.transport = position->second;
            }
            // No part month, overtime or statutory amounts here: a whole month is decided from the
            // sheet, own and reference amounts and the open loans.
            const payroll::BaseAmounts base = payroll::importedBase({a[0], a[1], a[2]}, own.first, reference);
            const std::optional<payroll::Loan> loan
                = loans.contains(nip) ? std::optional(loans.value(nip)) : std::nullopt;
            const std::optional<payroll::Loan> vehicle
                = vehicles.contains(nip) ? std::optional(vehicles.value(nip)) : std::nullopt;
            const payroll::LoanDeduction loanTaken = payroll::importedLoanInstalment(loan, a[9]);
            const payroll::LoanDeduction vehicleTaken = payroll::importedVehicleInstalment(vehicle, a[11]);
            qint64 kasbon = 0;
            for (const auto& [month, amount] : due.value(nip))
                kasbon += amount;
            const SalaryAmounts amounts
                = SalaryAmounts::fromValues({base.gajiPokok, base.tunjangan, base.transport, a[3], a[4], a[5], a[6],
                    a[7], a[8], loanTaken.deduction, kasbon, vehicleTaken.deduction, a[12], a[13], 0, 0, 0});
            // The row follows GajiColumns: five texts, the amounts, then the two day counts, so it
            // must not grow past GajiColumns's 25 entries.
            QList<QByteArray> row{text(nip), text(date), text(periode()), text(tahun()), text(kantor)};
            for (const qint64 value : amounts.values())
                row.append(number(value));
            // A whole month: no days of a part month.
            row << number(0) << number(0);
            salaries.append(row);
            newBases.append({nip, base});
            if (loanTaken.deduction > 0) {
                // The delta is minus the deduction, guarded by the balance it was decided from.
                loanDebts.append({loanTaken.kode, nip, loanTaken.balance, -loanTaken.deduction});
                // 17 significant digits with 'g' write any double so it reads back exactly.
                loanRows.append({text(loanTaken.kode), text(nip), text(date), text(periode()), text(tahun()),
                    QByteArray::number(double(loanTaken.deduction), 'g', 17),
                    QByteArray::number(double(loanTaken.balanceAfter()), 'g', 17)});
            }
            if (vehicleTaken.deduction > 0) {
                vehicleDebts.append({vehicleTaken.kode, nip, vehicleTaken.balance, -vehicleTaken.deduction});
                vehicleRows.append({text(vehicleTaken.kode), text(nip), text(date), text(periode()), text(tahun()),
                    QByteArray::number(double(vehicleTaken.deduction), 'g', 17),
                    QByteArray::number(double(vehicleTaken.balanceAfter()), 'g', 17)});
            }
            for (const auto& [month, amount] : due.value(nip))
                cleared.append({nip, month, amount});

            // The salary's audit entry: its columns, then every other row it changed, before and
            // after.
            std::map<QByteArray, QByteArray> columns;
            // std::map orders the names, so the after object lists columns alphabetically; the
            // first five are texts and quoted, the rest bare numbers.
            for (qsizetype c = 0; c < row.size(); ++c)
                columns[GajiColumns[size_t(c)]] = c < 5 ? quotedJson(row.at(c)) : row.at(c);
            QByteArray after = "{";
            for (const auto& [name, value] : columns)
                after += (after.size() > 1 ? ",\"" : "\"") + name + "\":" + value;
            QByteArray before;
            // Adds one object per changed row with only the columns that differ: a base salary of
            // 5000000 becoming 5200000 adds "Pegawai[NIP]":{"GajiPokok":5000000} to before and
            // {"GajiPokok":5200000} to after; no difference adds nothing.
            const auto changed = [&](const QByteArray& key, const QList<QByteArray>& names, const QList<qint64>& was,
                                     const QList<qint64>& is) {
                QByteArray old;
                QByteArray now;
                for (qsizetype c = 0; c < names.size(); ++c) {
                    if (was.at(c) == is.at(c))
                        continue;
                    old += (old.isEmpty() ? "\"" : ",\"") + names.at(c) + "\":" + number(was.at(c));
                    now += (now.isEmpty() ? "\"" : ",\"") + names.at(c) + "\":" + number(is.at(c));
                }
                if (now.isEmpty())
                    return;
                before += (before.isEmpty() ? "{" : ",") + quotedJson(key) + ":{" + old + "}";
                after += "," + quotedJson(key) + ":{" + now + "}";
            };
            changed("Pegawai[" + text(nip) + "]", {"GajiPokok", "Transport", "Tunjangan"},
                {own.first.gajiPokok, own.first.transport, own.first.tunjangan},
                {base.gajiPokok, base.transport, base.tunjangan});
            if (loanTaken.deduction > 0)
                changed("Pinjaman[" + text(loanTaken.kode) + "]", {"Sisa_Pinjaman"}, {loanTaken.balance},
                    {loanTaken.balanceAfter()});
            if (vehicleTaken.deduction > 0)
                changed("Kendaraan[" + text(vehicleTaken.kode) + "]", {"Sisa_Kendaraan"}, {vehicleTaken.balance},
                    {vehicleTaken.balanceAfter()});
            // Each due advance goes from its amount to 0.
            for (const auto& [month, amount] : due.value(nip))
                changed("Kasbon[" + text(nip) + " / " + text(month) + " / " + text(tahun()) + "]", {"Jml_Kasbon"},
                    {amount}, {0});
            // An empty before means the salary changed no other row.
            if (!before.isEmpty())
                before += "}";
            after += "}";
            // The entry's key is "NIP / Periode / Tahun".
            entries.append({text(nip) + " / " + text(periode()) + " / " + text(tahun()), text(nip), before, after});
        }

        ServerSide::run(m_db, "SAVEPOINT pg_3");
        insertRows("Gaji", columns::gaji(), salaries);
        // Base amounts are set by NIP without a guard, one VALUES join per piece.
        inPieces(newBases.size(), [&](qsizetype start, qsizetype size) {
            QByteArray tuples;
            for (qsizetype i = 0; i < size; ++i) {
                tuples += QByteArray(i == 0 ? "" : ", ")
                    + "(CAST(? AS CITEXT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT))";
            }
            Statement& update = statement("UPDATE Pegawai SET GajiPokok = v.column2, Tunjangan = v.column3, "
                                          "Transport = v.column4 FROM (VALUES "
                + tuples + ") AS v WHERE Pegawai.NIP = v.column1");
            int at = 0;
            for (qsizetype i = start; i < start + size; ++i) {
                const payroll::BaseAmounts& base = newBases.at(i).second;
                update.bind(++at, newBases.at(i).first);
                update.bind(++at, base.gajiPokok);
                update.bind(++at, base.tunjangan);
                update.bind(++at, base.transport);
            }
            update.run();
        });
        // Each table's balances are updated before its instalment rows are inserted.
        addToBalances("Pinjaman", "Sisa_Pinjaman", loanDebts);
        insertRows("Pot_Pinjaman", columns::PotPinjaman, loanRows);
        addToBalances("Kendaraan", "Sisa_Kendaraan", vehicleDebts);
        insertRows("Pot_Kendaraan", columns::PotKendaraan, vehicleRows);
        QList<std::pair<QList<QByteArray>, std::pair<qint64, qint64>>> advanceRows;
        // Each advance is keyed by NIP, its own month and this year, and zeroed only where it
        // still holds its amount.
        for (const auto& [nip, month, amount] : cleared)
            advanceRows.append({{text(nip), text(month), text(tahun())}, {-amount, amount}});
        addByKey("Kasbon", {"NIP", "Periode", "Tahun"}, "Jml_Kasbon", advanceRows);
        QList<QList<QByteArray>> records;
        for (const auto& [nip, month, amount] : cleared)
            records.append({text(nip), text(periode()), text(tahun()), text(month), text(tahun()), number(amount)});
        insertRows("Pot_Kasbon", columns::PotKasbon, records);
        writeAudit(entries);
        QStringList unstaged = nips;
        Statement& unstage = inList(
            "DELETE FROM Gaji_temp WHERE Periode = ? AND Tahun = ? AND Kantor = ? AND NIP", "", unstaged.size());
        unstage.bind(1, periode());
        unstage.bind(2, tahun());
        // run read only the given office's lines, so the first line's office stands for the whole
        // window.
        unstage.bind(3, amountsOf(0).first);
        // Month, year and office take 1 to 3, so the NIPs start at 4.
        bindKeys(unstage, 3, unstaged);
        unstage.run();
        ServerSide::run(m_db, "RELEASE pg_3");
        // Every line of the window counts as saved; a failure throws instead.
        return int(nips.size());
    }

public:
    // The grades and positions, read once for the run as the program reads them.
    void readReference()
    {
        // Read once per run into maps, so deciding a line never queries grades or positions.
        Statement& grades = statement("SELECT IDGolongan, GajiPokok FROM Golongan");
        while (grades.step())
            m_grades.insert(grades.text(0), grades.integer(1));
        grades.reset();
        Statement& positions = statement("SELECT IDJabatan, Tunjangan, Transport FROM Jabatan");
        while (positions.step())
            m_positions.insert(positions.text(0), {positions.integer(1), positions.integer(2)});
        positions.reset();
    }

private:
    PGconn* m_db;
    // Statements by SQL text, each prepared on first use by statement().
    std::map<QByteArray, std::unique_ptr<Statement>> m_statements;
    // The end of the audit chain, read again in each transaction.
    bool m_tipRead = false;
    qint64 m_tipId = 0;
    QByteArray m_tipHash;
    // A grade's base salary, and a position's allowance and transport.
    QHash<QString, qint64> m_grades;
    QHash<QString, std::pair<qint64, qint64>> m_positions;
};

// Like control in the other scenarios, for a Latin-1 name, throwing when the child is missing.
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
        // With the setting off, no statutory row may appear; on, one per line.
        computed.bindAll(periode(), tahun());
        computed.step();
        expectRows("statutory rows", computed.integer(0), statutory ? lines : 0);
        Statement count(db, "SELECT COUNT(*) FROM Gaji WHERE Periode = ? AND Tahun = ?");
        count.bindAll(periode(), tahun());
        count.step();
        expectRows("salaries saved", count.integer(0), lines);
        Statement left(db, "SELECT COUNT(*) FROM Gaji_temp");
        left.step();
        // Every staged line must have been unstaged by the run.
        expectRows("lines left staged", left.integer(0), 0);
    }
    // The month's salaries and instalment rows go, and every balance, advance, base amount and
    // staged line is as the setup left it.
    Side::run(db, Side::Begin);
    // The restage copies the snapshot back in columns::gajiTemp's order on both sides.
    const QByteArray staged = columns::gajiTemp();
    const QByteArray restage = "INSERT INTO Gaji_temp (" + staged + ") SELECT " + staged + " FROM Bench_Gaji_temp";
    // Gaji, Gaji_Statutory and Pot_Kasbon are emptied whole; base amounts, advances and balances
    // are set back from the Bench_ snapshots.
    for (const char* sql : {"DELETE FROM Gaji", "DELETE FROM Gaji_Statutory", "DELETE FROM Pot_Kasbon",
             "DELETE FROM Gaji_temp", restage.constData(),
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
    // A truncating WAL checkpoint on the file, VACUUM ANALYZE on the server, so the next
    // repetition starts without the run's log or dead rows.
    if constexpr (std::is_same_v<Side, FileSide>)
        Side::run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    else
        Side::run(db, "VACUUM ANALYZE");
}

// The line on the database file, or, on `Side` ServerSide, the same company copied to a
// PostgreSQL database and the same statements replayed through libpq.
// Every employee of the run gets the same three overtime entries of today's month: 2 and 3 hours on
// working days and 8 on a public holiday.
void addOvertimeEntries(SqliteConnection& connection)
{
    const QDate today = CompanyOptions().today;
    const QDate first(today.year(), today.month(), 1);
    for (const auto& [day, jam, jenis] :
        {std::tuple{2, 2, "kerja"}, std::tuple{3, 3, "kerja"}, std::tuple{10, 8, "libur"}}) {
        // One row per entry for each NIP staged; first.addDays(day - 1) is the day-th of the
        // month, so day 10 gives the 10th.
        connection.run(("INSERT INTO Lembur (NIP, Tanggal, Jam, JenisHari) SELECT DISTINCT NIP, '"
            + first.addDays(day - 1).toString(Qt::ISODate).toStdString() + "', " + std::to_string(jam) + ", '" + jenis
            + "' FROM Gaji_temp")
                           .c_str());
    }
}

// The company pays a part month by working days of a six-day week, and one employee of the run in
// ten joined on the 11th of today's month.
void addJoiners(SqliteConnection& connection)
{
    const QDate today = CompanyOptions().today;
    const std::string joined = QDate(today.year(), today.month(), 11).toString(Qt::ISODate).toStdString();
    // Deleting first leaves exactly one ProrataGaji setting.
    connection.run("DELETE FROM Pengaturan WHERE Kunci = 'ProrataGaji'");
    connection.run("INSERT INTO Pengaturan (Kunci, Nilai) VALUES ('ProrataGaji', 'kerja')");
    // rowid % 10 = 0 picks the staged rows 10, 20, 30 and so on.
    connection.run(
        ("UPDATE Pegawai SET TglKerja = '" + joined + "' WHERE NIP IN (SELECT NIP FROM Gaji_temp WHERE rowid % 10 = 0)")
            .c_str());
}

template <typename Side> Scenario massPayrollOn(int lines, bool statutory, bool overtime = false)
{
    constexpr bool OnServer = std::is_same_v<Side, ServerSide>;
    auto screen = std::make_shared<std::unique_ptr<payroll::FrmGajiMasal>>();
    auto kantor = std::make_shared<QString>();
    Scenario s;
    // Statutory wins over overtime in the name; the server variant adds "-pg".
    s.name = statutory ? u"mass-payroll-statutory"_s : overtime ? u"mass-payroll-lembur-prorata"_s : u"mass-payroll"_s;
    if (OnServer)
        s.name += u"-pg"_s;
    s.onServer = OnServer;
    s.size = lines;
    s.setup = [lines, statutory, overtime](Context& context) {
        const MassCompany company = generateMassCompany(context.databaseFile, lines);
        expectRows("staged lines", company.lines, lines);
        SqliteConnection connection(context.databaseFile);
        // With the company's setting on, every salary of the run computes BPJS and PPh 21 as well.
        if (statutory)
            turnStatutoryOn(connection.handle());
        if (overtime) {
            addOvertimeEntries(connection);
            addJoiners(connection);
        }
        // What a run changes and restore puts back.
        connection.run("CREATE TABLE Bench_Gaji_temp AS SELECT * FROM Gaji_temp");
        connection.run("CREATE TABLE Bench_Pegawai AS SELECT NIP, GajiPokok, Tunjangan, Transport FROM Pegawai");
        connection.run("CREATE TABLE Bench_Kasbon AS SELECT NIP, Periode, Tahun, Jml_Kasbon FROM Kasbon");
        connection.run("CREATE TABLE Bench_Pinjaman AS SELECT Kode, Sisa_Pinjaman FROM Pinjaman");
        connection.run("CREATE TABLE Bench_Kendaraan AS SELECT Kode, Sisa_Kendaraan FROM Kendaraan");
        // The checkpoint folds the setup's writes into the file before the copy and the runs.
        connection.run("PRAGMA wal_checkpoint(TRUNCATE)");
        // The server gets the same company and its own snapshots, since undoRun restores on the
        // side it runs on.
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
    // Both sides need the office and the statutory tables; only the program side opens the screen.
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
        // findText gives -1 when the office is not in the list.
        const int office = offices->findText(*kantor);
        if (office < 0)
            throw std::runtime_error("the office is not listed");
        offices->setCurrentIndex(office);
        // setCurrentIndex does not send activated, which Qt sends only for a user's choice, so it
        // is sent here as a user's pick would send it.
        emit offices->activated(office);
        child<QPushButton>(window, "cmdMulai")->click();
        child<QPushButton>(window, "cmdProses")->click();
    };
    s.baseline = [kantor, lines, statutory, overtime](Context& context) {
        // The server replay has no statutory or overtime path; those scenarios run on the file
        // only.
        if constexpr (OnServer) {
            BareServerRun run(context.server);
            run.readReference();
            expectRows("salaries saved", run.run(*kantor), lines);
            return;
        }
        std::optional<BareStatutory> bare;
        // A BareStatutory only for statutory runs; BareRun takes nullptr otherwise.
        if (statutory)
            bare.emplace(context.raw);
        BareRun<Side> run(Side::of(context), bare ? &*bare : nullptr, overtime);
        expectRows("salaries saved", run.run(*kantor), lines);
    };
    s.restore = [screen, lines, statutory](Context& context) {
        screen->reset();
        // The screen goes before the undo.
        undoRun<Side>(Side::of(context), lines, statutory);
    };
    // Each run saves thousands of salaries; a few runs show the fastest well enough.
    s.repetitions = OnServer ? 1 : 3;
    return s;
}

} // namespace

// The file run, with the statutory setting on or off.
Scenario massPayroll(int lines, bool statutory)
{
    return massPayrollOn<FileSide>(lines, statutory);
}

Scenario massPayrollWithOvertime(int lines)
{
    return massPayrollOn<FileSide>(lines, false, true);
}

Scenario massPayrollOnServer(int lines)
{
    return massPayrollOn<ServerSide>(lines, false);
}

Scenario massPayrollAcrossTheLink(int lines, std::chrono::milliseconds oneWay)
{
    // The same server run with each direction of the link delayed by oneWay; the name becomes
    // "mass-payroll-pg-wan".
    Scenario s = massPayrollOn<ServerSide>(lines, false);
    s.name += u"-wan"_s;
    s.linkDelay = oneWay;
    return s;
}

} // namespace pg::bench
