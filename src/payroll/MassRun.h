// The mass run: an office's staged salary lines saved in windows, widget-free, stoppable.

#pragma once

#include "core/Amount.h"
#include "db/Employees.h"
#include "db/Payroll.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/Deductions.h"
#include "payroll/calc/SalaryFill.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// The mass run: the salary lines of one office and month that the salary import staged in
// Gaji_temp, saved one employee after another as the single salary screen saves one, with the
// amounts of the line chosen by the rules of an imported line (SalaryPosting.h,
// saveImportedSalary). Widget-free, for the mass payroll screen, its tests and the benchmarks.
//
// The lines are worked in windows (ImportedWindow): what a window's lines decide from is read for
// all of them at once under their employees' locks, each line is decided in memory, and the rows
// decided (the salary with all its effects on the employee, the loans and the advances, and the
// removal of the employee's staged lines) are written for all the window's lines at once, so that
// a server answers a few dozen statements for a window rather than for each line. A line whose
// decision fails writes nothing. The windows worked within a few dozen milliseconds share one
// transaction, which is then stored without waiting for the disk; a commit per employee that
// waits would cost the disk's write of a whole transaction for every salary. A write that fails
// rolls that transaction back, and the run stops. Once the run ends (finished, cancelled or stopped) it waits until
// everything it stored is on the disk, before it says what it saved. A run stopped at any point (cancelled, failed, or
// the process killed) leaves every employee whole and unstaged or absent and staged, and a later run over the same
// lines finds the saved employees already processed and pays nothing twice.

namespace pg::db {
class Transaction;
}

namespace pg::payroll {

// What became of one staged line.
enum class LineOutcome
{
    Saved, // the salary is stored and the line is no longer staged
    AlreadyProcessed, // the employee has a salary of the month: nothing saved, the line unstaged
    UnknownEmployee, // no employee of that NIP: the line stays staged for correction
    // The employee's status is "Keluar": nothing is paid and the line stays staged. A final
    // salary after leaving is entered on the single salary screen, which asks first.
    Resigned,
    BadNip, // the NIP is not 8 characters: the line stays staged for correction
    Failed, // the save failed and was undone: the line stays staged
};

// One line worked by the run.
struct LineResult
{
    LineOutcome outcome = LineOutcome::Failed;
    db::Gaji line; // as it was staged
    // The employee as a salary takes it (db::qpegawai::forSalary), when on record (Saved, Failed);
    // an already processed line and a resigned employee's have the name only.
    std::optional<db::PegawaiLengkap> employee;
    QString nama;
    // Saved: the salary as stored and the loan and vehicle loan it deducted from (the balance
    // before it, the deduction).
    db::Gaji salary;
    LoanDeduction loan;
    LoanDeduction vehicle;
    // Failed: the engine's account of the failure, for the log; and why the salary was not saved
    // in the clerk's words (the data layer's refusal), empty when the engine failed.
    QString error;
    QString reason;
    // What the run's report says about the line, in the screens' own words; none for a line
    // saved as asked.
    QStringList notes;
};

// How many lines came to each end, and how many the run did not reach.
struct RunCounts
{
    int saved = 0;
    int alreadyProcessed = 0;
    int unknownEmployee = 0;
    int resigned = 0;
    int badNip = 0;
    int failed = 0;
    int notReached = 0;

    // The lines that stay staged: not saved and not already processed.
    int left() const { return unknownEmployee + resigned + badNip + failed + notReached; }
};

// The staged lines of an office and month as the sheet gave them, before the run: how many, and
// their income, deductions and net added up. The run may still deduct loans and advances that
// the lines lack, and pays nothing for the lines it cannot save. A total that does not fit 64
// bits has no value rather than a wrapped one.
struct StagedTotals
{
    int lines = 0;
    std::optional<qint64> income = 0;
    std::optional<qint64> deductions = 0;
    std::optional<qint64> net = 0;
};

StagedTotals stagedTotals(const QList<db::Gaji>& lines);

// The salaries a run saved, added up as they were stored: how many, their income, deductions and
// net, the PPh 21 withheld and the employees' BPJS shares (Kesehatan, the JPK amount; and
// Ketenagakerjaan, JHT and JP). A sum that does not fit 64 bits has no value rather than a
// wrapped one.
struct SavedTotals
{
    int salaries = 0;
    amount::Sum income;
    amount::Sum deductions;
    amount::Sum net;
    amount::Sum pph21;
    amount::Sum bpjsKesehatan;
    amount::Sum bpjsKetenagakerjaan;

    void add(const SalaryAmounts& salary);
    void remove(const SalaryAmounts& salary);
    // The totals in the clerk's words, for the run's closing box, its report and --mass-run.
    QString text() const;
};

class MassRun
{
public:
    // How much work the lines share one transaction for before it is stored, at the end of the
    // window then worked: a few dozen commits a second cost the run next to nothing, and a killed
    // run loses no more than this much work and a window, which a run over the same lines does
    // again. The work is the processor time the program spent (workMs), not the time it waited
    // for a server across a slow link: there a batch takes more lines, and its round trips are
    // shared by them.
    static constexpr qint64 BatchMs = 40;
    // The most lines one transaction holds, however little work they were.
    static constexpr qsizetype BatchLines = 256;
    // The processor time the program has spent, in milliseconds.
    static qint64 workMs();

    // Why the run ended.
    enum class End
    {
        Running,
        Finished, // every line was worked
        Cancelled, // the user stopped it between two lines
        Stopped, // a failure outside one employee's save (reading a line, the database gone)
    };

    // The offices with staged lines of the month (DaftarKantor): every line counts, also a line
    // of an NIP that is no employee's. Throws db::DbError.
    static QStringList offices(const QString& periode, const QString& tahun);

    // The run of one office and month (addlist): its staged lines are read now, by NIP; each
    // salary is dated `tglGaji`. Throws db::DbError.
    MassRun(const QString& periode, const QString& tahun, const QString& kantor, const QDate& tglGaji);
    MassRun(MassRun&&) noexcept;
    // Stores what was worked and not stored yet; a failure then is only logged.
    ~MassRun();

    const QString& periode() const { return m_periode; }
    const QString& tahun() const { return m_tahun; }
    const QString& kantor() const { return m_kantor; }
    const QList<db::Gaji>& lines() const { return m_lines; }
    // The lines worked so far.
    qsizetype position() const { return m_position; }
    bool atEnd() const { return m_end != End::Running || m_position >= m_lines.size(); }
    // Whether the lines worked so far end a window of lines read together: storing then wastes
    // none of what was read.
    bool betweenWindows() const { return m_position >= m_windowEnd; }

    // Works the next line (DaftarGaji and SimpanData) and gives what became of it. A failure of
    // the employee's save is the line's outcome, and the run goes on. A failure outside the save
    // ends the run (End::Stopped) and gives none; the lines worked before it are stored when the
    // database still can, and the line stays staged, as do those after it.
    std::optional<LineResult> next();
    // Stores the lines worked so far; next() does so by itself every few dozen milliseconds and
    // after the last line. A caller that lets other work touch the database between two lines
    // (a window taking the user's clicks) stores first. At the end of the run it also waits until
    // everything stored is on the disk. False when the store failed: the lines it held count as
    // not reached, and the run has stopped.
    bool store();
    // Ends the run before the next line, storing what was worked; the lines not worked stay staged.
    void cancel();

    End end() const;
    // The failure that stopped the run (End::Stopped).
    const QString& failure() const { return m_failure; }
    RunCounts counts() const;
    // The report of the lines that were not saved as asked, in the order worked, each line headed
    // by its NIP.
    const QStringList& report() const { return m_report; }
    // The closing message: how many lines were saved, how many were already processed, how many
    // stay staged and why.
    QString message() const;
    // The salaries saved so far added up, from the rows as the run stored them: a line whose write
    // was refused after all, or a batch given up, takes its salary out again.
    const SavedTotals& savedTotals() const { return m_totals; }

private:
    LineResult work(const db::Gaji& line);
    // Reads what the lines from the position on decide from, for a window of them, after writing
    // what the lines before decided.
    void readWindow();
    void writeDecided();
    void count(const LineResult& result);
    // The open batch: committed, or given up with the run rewound to where it began.
    bool commitBatch();
    void abandonBatch();
    // Waits until the batches committed so far are on the disk; false, with the run stopped, when
    // the disk failed.
    bool makeDurable();
    bool batchStillOpen() const;

    QString m_periode;
    QString m_tahun;
    QString m_kantor;
    QDate m_tglGaji;
    QList<db::Gaji> m_lines;
    // The grades' base salaries and the positions' allowances, read as the run begins.
    SalaryReferences m_references;
    qsizetype m_position = 0;
    End m_end = End::Running;
    QString m_failure;
    // The data layer's words when it refused the run (a month closed meanwhile).
    QString m_refusal;
    RunCounts m_counts;
    SavedTotals m_totals;
    QStringList m_report;
    // Each line the run could not save, "NIP  why", for the closing message.
    QStringList m_notSaved;

    // The transaction of the lines worked and not stored yet, since when it is open, and where the
    // run stood when it began.
    std::unique_ptr<db::Transaction> m_batch;
    // workMs() when the batch began.
    qint64 m_batchWork = 0;
    qsizetype m_batchPosition = 0;
    RunCounts m_batchCounts;
    SavedTotals m_batchTotals;
    qsizetype m_batchReport = 0;
    qsizetype m_batchNotSaved = 0;
    // The company's statutory setting and tables as the open batch read them.
    StatutorySetting m_statutory;
    // Batches were committed that may not be on the disk yet.
    bool m_unsynced = false;
    // What the window of lines read decides from, and the rows its decided lines are to write;
    // the lines from m_windowStart up to m_windowEnd were read, and the next window reads
    // m_windowSize of them.
    ImportedWindow m_window;
    qsizetype m_windowStart = 0;
    qsizetype m_windowEnd = 0;
    qsizetype m_windowSize = 1;
    // A write of the decided rows failed: the batch is rolled back, never committed.
    bool m_writeFailed = false;
    // The lines whose rows are queued in the window, in the order queued, and where their notes
    // are in the report.
    struct Decided
    {
        LineOutcome outcome;
        QString nip;
        QString nama;
        qsizetype reportAt = 0;
        qsizetype notes = 0;
        db::Gaji salary; // as saved
    };
    QList<Decided> m_decided;
};

} // namespace pg::payroll
