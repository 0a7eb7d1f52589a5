// The mass run's windows of lines, batched commits made durable at the end, each line's outcome.

#include "payroll/MassRun.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/Batch.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/PeriodClose.h"
#include "db/Transaction.h"
#include "payroll/SalaryDays.h"
#include "payroll/SalaryPosting.h"
#include "payroll/calc/Salary.h"

#include <QLoggingCategory>

#include <ctime>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

Q_LOGGING_CATEGORY(lcMassRun, "penggajian.payroll")

QString alreadyProcessed(const QString& nip, const QString& nama, const QString& periode, const QString& tahun)
{
    return u"Pegawai %1 / %2 sudah diproses Penggajiannya pada periode bulan %3 %4"_s.arg(nip, nama, periode, tahun);
}

QString unknownEmployee(const QString& nip)
{
    return u"NIP = %1 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s.arg(nip);
}

QString resigned(const QString& nip, const QString& nama)
{
    return u"Pegawai %1 / %2 sudah keluar, gajinya tidak diproses masal. Gaji pegawai yang sudah keluar "
           "diproses di layar Proses - Gaji Pegawai."_s.arg(nip, nama);
}

QString badNip(const QString& nip)
{
    return u"NIP = %1 tidak %2 karakter. Coba periksa kembali data import gaji!"_s.arg(
        nip, QString::number(Nip::Length));
}

QString loanSkipped(const QString& nama)
{
    return u"Pegawai %1 tidak dipotong angsuran pinjaman untuk periode ini ?"_s.arg(nama);
}

QString vehicleSkipped(const QString& nama)
{
    return u"Pegawai %1 tidak dipotong angsuran kendaraan untuk periode ini ?"_s.arg(nama);
}

// Why a line's salary was not saved: the data layer's refusal in its own words, or, when the
// engine failed, that there was an error.
QString saveFailed(const QString& nama, const QString& reason = {})
{
    if (reason.isEmpty())
        return u"Data Gaji = %1 tidak dapat di simpan, Ada Kesalahan..!"_s.arg(nama);
    return u"Data Gaji = %1 tidak dapat di simpan: %2"_s.arg(nama, reason);
}

// The lines of the closing message that say why lines were not saved; more are counted, and the
// report names them all.
constexpr qsizetype ListedNotSaved = 20;

} // namespace

QStringList MassRun::offices(const QString& periode, const QString& tahun)
{
    return db::gajiTemp::offices(periode, tahun);
}

StagedTotals stagedTotals(const QList<db::Gaji>& lines)
{
    amount::Sum income;
    amount::Sum deductions;
    amount::Sum net;
    for (const db::Gaji& line : lines) {
        Salary salary;
        salary.setAmounts(line);
        income += salary.incomeTotal();
        deductions += salary.deductionTotal();
        net += salary.net();
    }
    return {int(lines.size()), income.value(), deductions.value(), net.value()};
}

MassRun::MassRun(const QString& periode, const QString& tahun, const QString& kantor, const QDate& tglGaji)
    : m_periode(periode)
    , m_tahun(tahun)
    , m_kantor(kantor)
    , m_tglGaji(tglGaji)
    , m_lines(db::gajiTemp::listOfOffice(periode, tahun, kantor))
    // The grades and positions are few, and every line may need one.
    , m_references(readSalaryReferences())
    , m_window(periode, tahun, kantor)
{ }

MassRun::MassRun(MassRun&&) noexcept = default;

qint64 MassRun::workMs()
{
    return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

MassRun::~MassRun()
{
    if (store())
        makeDurable();
}

std::optional<LineResult> MassRun::next()
{
    if (atEnd())
        return std::nullopt;
    LineResult result;
    try {
        if (!m_batch) {
            m_batchPosition = m_position;
            m_batchCounts = m_counts;
            m_batchReport = m_report.size();
            m_batchNotSaved = m_notSaved.size();
            m_batchTotals = m_totals;
            m_batch = std::make_unique<db::Transaction>(db::Transaction::Durability::Relaxed);
            m_batchWork = workMs();
            // In the order every write of money takes its locks: the closures, then the rows of
            // the employees of every line the batch may work (it ends at the first window's end
            // after BatchLines lines, and a window holds at most as many), and the audit chain's
            // end only with the batch's first entries.
            QStringList nips;
            for (qsizetype i = m_position; i < std::min(m_lines.size(), m_position + 2 * BatchLines); ++i) {
                if (Nip::isFull(m_lines.at(i).nip))
                    nips.append(m_lines.at(i).nip);
            }
            db::readAheadForRun(m_periode, m_tahun, m_kantor, nips);
            db::holdMoneyOf(nips);
            // Asked again with every batch: another copy may close the month while the run goes.
            db::tutup::ensureSalaryOpen(m_periode, m_tahun, m_kantor);
            // Read once for the batch, inside its transaction: the setting and the BPJS lines the
            // batch's salaries are computed with cannot change under it.
            m_statutory = StatutorySetting::read();
            m_window.setAturanProrata(prorata::readAturan(m_tahun.toInt()));
            m_windowStart = m_position;
            m_windowEnd = m_position;
        }
        if (m_position >= m_windowEnd)
            readWindow();
        result = work(m_lines.at(m_position));
        // The engine gave up the whole transaction with this line, and the lines before it.
        if (result.outcome == LineOutcome::Failed && !batchStillOpen())
            throw db::DbError(result.error);
    } catch (const db::DbError& e) {
        m_failure = e.text();
        if (const auto* refused = dynamic_cast<const db::Refused*>(&e))
            m_refusal = refused->text();
        qCWarning(lcMassRun).noquote() << "mass run stopped at" << m_lines.at(m_position).nip << ":" << e.text();
        // The lines worked before stay saved when the database still takes them.
        if (!m_batch || !batchStillOpen() || !commitBatch())
            abandonBatch();
        m_end = End::Stopped;
        makeDurable();
        return std::nullopt;
    }
    ++m_position;
    const qsizetype reportAt = m_report.size();
    count(result);
    // The rows of these lines are written with their window's, later: should the engine refuse
    // them then, the line is counted and reported as failed after all.
    if (result.outcome == LineOutcome::Saved)
        m_totals.add(result.salary);
    if (result.outcome == LineOutcome::Saved || result.outcome == LineOutcome::AlreadyProcessed)
        m_decided.append(
            {result.outcome, result.line.nip, result.nama, reportAt, m_report.size() - reportAt, result.salary});
    const bool batchFull = workMs() - m_batchWork >= BatchMs || m_position - m_batchPosition >= BatchLines;
    if ((atEnd() || (batchFull && betweenWindows())) && !store())
        return std::nullopt;
    return result;
}

void MassRun::count(const LineResult& result)
{
    switch (result.outcome) {
    case LineOutcome::Saved:
        ++m_counts.saved;
        break;
    case LineOutcome::AlreadyProcessed:
        ++m_counts.alreadyProcessed;
        break;
    case LineOutcome::UnknownEmployee:
        ++m_counts.unknownEmployee;
        break;
    case LineOutcome::Resigned:
        ++m_counts.resigned;
        break;
    case LineOutcome::BadNip:
        ++m_counts.badNip;
        break;
    case LineOutcome::Failed:
        ++m_counts.failed;
        qCWarning(lcMassRun).noquote() << "salary of" << result.line.nip << "not saved:" << result.error;
        m_notSaved.append(result.line.nip + u"  "_s + saveFailed(result.nama, result.reason));
        break;
    }
    // An NIP of any length keeps the report's column straight up to the length of an NIP.
    for (const QString& note : std::as_const(result.notes))
        m_report.append(result.line.nip.leftJustified(Nip::Length) + u"  "_s + note);
}

bool MassRun::store()
{
    if (m_batch && !commitBatch()) {
        qCWarning(lcMassRun).noquote() << "the mass run's last lines were not stored:" << m_failure;
        abandonBatch();
        m_end = End::Stopped;
        makeDurable();
        return false;
    }
    // The run says what it saved only once that is on the disk.
    return !atEnd() || makeDurable();
}

bool MassRun::makeDurable()
{
    if (!m_unsynced)
        return true;
    try {
        db::engine::syncLog(db::connection());
        m_unsynced = false;
        return true;
    } catch (const db::DbError& e) {
        qCWarning(lcMassRun).noquote() << "the mass run's salaries may not be on the disk:" << e.text();
        m_failure = e.text();
        m_end = End::Stopped;
        return false;
    }
}

void MassRun::readWindow()
{
    // The next window's reads must find what the lines decided so far write: an NIP staged twice
    // is then already processed.
    writeDecided();
    // A window worked to its end lets the next one be twice as long, up to the most one statement
    // reads: the first lines of a run are stored as soon as they are worked, and a long run reads
    // and writes hundreds of lines with each statement.
    if (m_windowEnd > m_windowStart && m_position >= m_windowEnd)
        m_windowSize = std::min(db::batch::MostPerStatement, m_windowSize * 2);
    const qsizetype end = std::min(m_lines.size(), m_position + m_windowSize);
    QStringList nips;
    for (qsizetype i = m_position; i < end; ++i) {
        if (Nip::isFull(m_lines.at(i).nip))
            nips.append(m_lines.at(i).nip);
    }
    {
        // A read that fails leaves the batch as it was, with the lines decided before it.
        db::Transaction reading;
        m_window.read(nips);
        reading.commit();
    }
    m_windowStart = m_position;
    m_windowEnd = end;
}

void MassRun::writeDecided()
{
    if (m_window.queued() == 0) {
        m_decided.clear();
        return;
    }
    if (m_window.queued() != m_decided.size())
        throw db::DbError(u"%1 lines queued to write, %2 decided"_s.arg(m_window.queued()).arg(m_decided.size()));
    QList<std::pair<qsizetype, QString>> refused;
    try {
        refused = m_window.write();
    } catch (const db::DbError&) {
        // Some of the rows may be written: the batch can only be rolled back.
        m_writeFailed = true;
        throw;
    }
    // From the last, so that the report's places of the earlier ones hold.
    for (auto it = refused.crbegin(); it != refused.crend(); ++it) {
        const Decided& line = m_decided.at(it->first);
        if (line.outcome == LineOutcome::Saved) {
            --m_counts.saved;
            m_totals.remove(line.salary);
        } else {
            --m_counts.alreadyProcessed;
        }
        ++m_counts.failed;
        qCWarning(lcMassRun).noquote() << "salary of" << line.nip << "not saved:" << it->second;
        m_report.remove(line.reportAt, line.notes);
        m_report.insert(line.reportAt, line.nip.leftJustified(Nip::Length) + u"  "_s + saveFailed(line.nama));
        m_notSaved.append(line.nip + u"  "_s + saveFailed(line.nama));
    }
    m_decided.clear();
}

bool MassRun::commitBatch()
{
    try {
        if (m_writeFailed)
            return false;
        writeDecided();
        m_batch->commit();
        m_batch.reset();
        // Inside a caller's transaction the batch was a savepoint of it: the caller's commit
        // stores it, and waits for the disk as that commit does.
        if (!db::Transaction::isOpen(db::connection().connectionName()))
            m_unsynced = true;
        // The rows read are no longer held: the next batch reads them again. A window cut short
        // (the caller stores every few dozen milliseconds) is read again from where it stopped, as
        // long as the part of it that was worked: a longer one would be read for nothing.
        if (m_position < m_windowEnd)
            m_windowSize = std::max<qsizetype>(1, m_position - m_windowStart);
        // A window worked to its end lets the next one be twice as long, also when the caller
        // stores after every window (across a slow link each window outlasts its refresh).
        else if (m_windowEnd > m_windowStart)
            m_windowSize = std::min(db::batch::MostPerStatement, m_windowSize * 2);
        m_window.clear();
        m_windowStart = m_position;
        m_windowEnd = m_position;
        return true;
    } catch (const db::DbError& e) {
        m_failure = e.text();
        return false;
    }
}

void MassRun::abandonBatch()
{
    // Whatever is left of the transaction goes back; the lines it held were not saved after all.
    m_batch.reset();
    m_window.clear();
    m_decided.clear();
    m_writeFailed = false;
    m_position = m_batchPosition;
    m_windowStart = m_position;
    m_windowEnd = m_position;
    m_counts = m_batchCounts;
    m_totals = m_batchTotals;
    m_report.resize(m_batchReport);
    m_notSaved.resize(m_batchNotSaved);
}

bool MassRun::batchStillOpen() const
{
    try {
        return db::engine::isInTransaction(db::connection());
    } catch (const db::DbError&) {
        return false;
    }
}

LineResult MassRun::work(const db::Gaji& line)
{
    LineResult result;
    result.line = line;
    // Such a line would be saved under no employee, or under another line's amounts.
    if (!Nip::isFull(line.nip)) {
        result.outcome = LineOutcome::BadNip;
        result.notes.append(badNip(line.nip));
        return result;
    }

    // The line is decided on what its window read under the employees' locks, which the batch
    // holds to its commit: what it is decided on is what it is saved against.
    // A salary is only ever saved for an employee on record, so a line of an unknown NIP has none.
    const std::optional<db::PegawaiLengkap> employee = m_window.employee(line.nip);
    if (!employee) {
        result.outcome = LineOutcome::UnknownEmployee;
        result.notes.append(unknownEmployee(line.nip));
        return result;
    }
    result.nama = employee->namaPegawai;
    if (m_window.hasSalary(line.nip)) {
        result.outcome = LineOutcome::AlreadyProcessed;
        result.notes.append(alreadyProcessed(line.nip, result.nama, m_periode, m_tahun));
        m_window.unstage(line.nip);
        return result;
    }
    // Whoever has left is paid only on the single salary screen, which asks first; the line
    // stays staged, and nothing of the employee is written.
    if (db::pegawai::hasLeft(employee->statusPegawai)) {
        result.outcome = LineOutcome::Resigned;
        result.notes.append(resigned(line.nip, result.nama));
        return result;
    }
    result.employee = employee;
    const BaseAmounts reference = m_references.referenceBase(employee->idGolongan, employee->idJabatan);

    db::Gaji asked = line;
    asked.periode = m_periode;
    asked.tahun = m_tahun;
    asked.tglGaji = m_tglGaji;
    try {
        // The batch found the month open for the run's office when it began, in this transaction;
        // a line of an office spelt otherwise is asked about again.
        if (line.kantor != m_kantor)
            db::tutup::ensureSalaryOpen(m_periode, m_tahun, line.kantor);
        const PostingResult posted = m_window.decide(
            asked, {employee->gajiPokok, employee->tunjangan, employee->transport}, reference, m_statutory);
        result.outcome = LineOutcome::Saved;
        result.salary = posted.salary;
        result.loan = posted.posting.loan;
        result.vehicle = posted.posting.vehicle;
        if (result.loan.isSkipped())
            result.notes.append(loanSkipped(result.nama));
        if (result.vehicle.isSkipped())
            result.notes.append(vehicleSkipped(result.nama));
    } catch (const db::DbError& e) {
        // Nothing of the employee was queued.
        result.outcome = LineOutcome::Failed;
        result.error = e.text();
        if (const auto* refused = dynamic_cast<const db::Refused*>(&e))
            result.reason = refused->text();
        result.notes.append(saveFailed(result.nama, result.reason));
    }
    return result;
}

void MassRun::cancel()
{
    if (m_end == End::Running && m_position < m_lines.size())
        m_end = End::Cancelled;
    store();
}

MassRun::End MassRun::end() const
{
    if (m_end == End::Running && m_position >= m_lines.size())
        return End::Finished;
    return m_end;
}

RunCounts MassRun::counts() const
{
    RunCounts counts = m_counts;
    counts.notReached = int(m_lines.size() - m_position);
    return counts;
}

void SavedTotals::add(const SalaryAmounts& amounts)
{
    Salary salary;
    salary.setAmounts(amounts);
    ++salaries;
    income += salary.incomeTotal();
    deductions += salary.deductionTotal();
    net += salary.net();
    pph21 += salary.pph21;
    bpjsKesehatan += salary.jpk;
    bpjsKetenagakerjaan += salary.bpjsKetenagakerjaan;
}

void SavedTotals::remove(const SalaryAmounts& amounts)
{
    Salary salary;
    salary.setAmounts(amounts);
    --salaries;
    income -= salary.incomeTotal();
    deductions -= salary.deductionTotal();
    net -= salary.net();
    pph21 -= salary.pph21;
    bpjsKesehatan -= salary.jpk;
    bpjsKetenagakerjaan -= salary.bpjsKetenagakerjaan;
}

QString SavedTotals::text() const
{
    // A sum past 64 bits is said so, never shown wrapped.
    const auto shown = [](const amount::Sum& sum) {
        return sum.value() ? Format::amount(*sum.value(), Mask::Grouped) : u"terlalu besar"_s;
    };
    return u"Jumlah gaji yang disimpan: %1 lembar\n"
           u"Pendapatan: %2   Potongan: %3   Gaji Bersih: %4\n"
           u"PPh 21: %5   BPJS Kesehatan pegawai: %6   BPJS Ketenagakerjaan pegawai: %7"_s.arg(
               Format::amount(salaries, Mask::Grouped), shown(income), shown(deductions), shown(net), shown(pph21),
               shown(bpjsKesehatan), shown(bpjsKetenagakerjaan));
}

QString MassRun::message() const
{
    const RunCounts c = counts();
    QStringList sentences{u"Data Gaji Cabang %1 sebanyak %2 lembar, berhasil disimpan."_s.arg(m_kantor).arg(c.saved)};
    if (c.alreadyProcessed > 0)
        sentences.append(
            u"%1 lembar sudah diproses sebelumnya dan dihapus dari data import."_s.arg(c.alreadyProcessed));
    const int refused = c.unknownEmployee + c.resigned + c.badNip + c.failed;
    if (refused > 0) {
        QStringList why;
        if (c.unknownEmployee > 0)
            why.append(u"%1 NIP tidak ada dalam data pegawai"_s.arg(c.unknownEmployee));
        if (c.resigned > 0)
            why.append(u"%1 pegawai sudah keluar"_s.arg(c.resigned));
        if (c.badNip > 0)
            why.append(u"%1 NIP tidak %2 karakter"_s.arg(c.badNip).arg(Nip::Length));
        if (c.failed > 0)
            why.append(u"%1 gagal disimpan"_s.arg(c.failed));
        sentences.append(
            u"%1 lembar tidak disimpan dan tetap di data import: %2."_s.arg(refused).arg(why.join(u", "_s)));
    }
    if (!m_notSaved.isEmpty()) {
        sentences.append(u"Gaji yang gagal disimpan:"_s);
        sentences += m_notSaved.mid(0, ListedNotSaved);
        if (m_notSaved.size() > ListedNotSaved)
            sentences.append(u"dan %1 lainnya (lihat laporan)."_s.arg(m_notSaved.size() - ListedNotSaved));
    }
    if (c.notReached > 0 && !m_refusal.isEmpty()) {
        sentences.append(
            u"%1\nProses berhenti: %2 lembar belum diproses dan tetap di data import."_s.arg(m_refusal).arg(
                c.notReached));
    } else if (c.notReached > 0) {
        sentences.append(end() == End::Cancelled
                ? u"Proses dibatalkan: %1 lembar belum diproses dan tetap di data import."_s.arg(c.notReached)
                : u"Proses berhenti karena ada kesalahan: %1 lembar belum diproses dan tetap di data import."_s.arg(
                    c.notReached));
    }
    return sentences.join(u'\n');
}

} // namespace pg::payroll
