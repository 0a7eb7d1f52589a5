// The loan posting: the facts read with the employee's money held, decided, the row written.

#include "loans/posting/LoanPosting.h"

#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Payroll.h"
#include "db/PeriodClose.h"
#include "db/Transaction.h"

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::loans {

namespace {

using db::audit::Action;

// Keeps the order of the rows; no rows give an empty list.
QList<Period> periodsOf(const QList<std::pair<QString, QString>>& rows)
{
    QList<Period> periods;
    for (const auto& [periode, tahun] : rows)
        periods.append({periode, tahun});
    return periods;
}

bool employeeExists(const QString& nip)
{
    // True only when the employee view finds a row for the NIP.
    return db::qpegawai::view().find({nip}).has_value();
}

StoredLoanFacts storedLoan(db::JenisPinjaman jenis, const QString& kode)
{
    // A code with no stored loan leaves every fact at its default, and the decision sees a loan
    // that is not there.
    StoredLoanFacts facts;
    const std::optional<db::Pinjaman> stored = db::loans::table(jenis).find({kode});
    if (!stored)
        return facts;
    facts.stored = fromTable(*stored);
    facts.deductedIn = periodsOf(db::loans::deductedIn(jenis, kode));
    facts.deducted = db::loans::deducted(jenis, kode);
    // Only whether db::loans::outstanding finds a loan for the stored loan's employee, given this
    // code, is kept; the row itself is not.
    facts.otherOwed = db::loans::outstanding(jenis, stored->nip, kode).has_value();
    return facts;
}

StoredAdvanceFacts storedAdvance(const QString& nip, const Period& period, const QDate& tanggal)
{
    StoredAdvanceFacts facts;
    if (const std::optional<db::Kasbon> stored = db::kasbon::find(nip, period.periode, period.tahun))
        facts.stored = fromTable(*stored);
    facts.clearedBy = periodsOf(db::kasbon::clearedBy(nip, period.periode, period.tahun));
    const Period target = Period::of(tanggal);
    // Short-circuits: when the new date falls in the advance's own month, no second lookup is made
    // and the target counts as free.
    facts.targetTaken = !target.sameAs(period) && db::kasbon::find(nip, target.periode, target.tahun).has_value();
    return facts;
}

// The employee a stored loan is of, read without a lock: only to know whose rows to hold.
QString ownerOf(db::JenisPinjaman jenis, const QString& kode)
{
    const std::optional<db::Pinjaman> stored = db::loans::table(jenis).find({kode});
    // An unknown code yields an empty name; the decision then refuses the code it cannot find.
    return stored ? stored->nip : QString();
}

// Reads and decides; with Step::Write in one transaction whose reads the decision rests on, and
// writes what was decided. The transaction first holds the money of the employees `whose` names,
// so that no salary deducts from the rows read while the decision is written.
// `ahead`, when given, names the reads `decide` makes, which then go with the locks in one round
// trip.
template <typename Decision>
Decision run(Step step, const std::function<QStringList()>& whose, const std::function<Decision()>& decide,
    const std::function<void(const Decision&)>& write, const std::function<QList<db::engine::Read>()>& ahead = {})
{
    // With Step::Check the decision is made without a transaction or locks, and nothing is
    // written.
    if (step == Step::Check)
        return decide();
    // The whole body is handed to db::retried, so any further attempt opens a fresh transaction
    // and again reads the owners, holds their money and decides.
    return db::retried([&] {
        db::Transaction transaction;
        // The names are read inside the attempt: an owner read by ownerOf before another session
        // moved the loan is read again on the next attempt.
        const QStringList nips = whose();
        // The reads `decide` will make travel with the locks, so the decision's data arrives in
        // the same round trip as the hold.
        if (ahead)
            db::readAheadForMoneyOf(nips, ahead());
        db::holdMoneyOf(nips);
        // The decision is made only after the money is held, so no salary can deduct from the rows
        // it reads until the transaction ends.
        Decision decision = decide();
        // A refused decision is returned as it stands, with nothing written and no commit.
        if (decision.ok()) {
            write(decision);
            transaction.commit();
        }
        return decision;
    });
}

} // namespace

std::optional<QString> proposeLoanCode(db::JenisPinjaman jenis)
{
    // The next code is built from the kind's prefix and its last code used.
    return nextLoanCode(db::loans::columns(jenis).prefix, db::loans::lastCode(jenis));
}

LoanDecision newLoan(db::JenisPinjaman jenis, const LoanRequest& request, Step step)
{
    // Only the requested employee's money is held, since a new loan has no earlier owner.
    return run<LoanDecision>(
        step, [&] { return QStringList{request.nip}; },
        [&] {
            NewLoanFacts facts;
            // Only the code of an outstanding loan is kept for the decision.
            if (const std::optional<db::Pinjaman> owed = db::loans::outstanding(jenis, request.nip))
                facts.owed = owed->kode;
            facts.employeeExists = employeeExists(request.nip);
            facts.lastCode = db::loans::lastCode(jenis);
            return decideNewLoan(facts, request);
        },
        [&](const LoanDecision& decision) {
            const db::Pinjaman row = toTable(decision.row);
            // The audit records no previous row, because the loan did not exist before this write.
            db::loans::table(jenis).insertLater(row);
            db::audit::recordRow<db::Pinjaman>(Action::Save, db::loans::table(jenis), row.nip, std::nullopt, row);
        },
        [&] {
            // The same reads `decide` makes: the kind's new-loan reads for the employee, plus the
            // employee lookup.
            return db::loans::newLoanReads(jenis, request.nip) << db::qpegawai::view().findRead({request.nip});
        });
}

LoanDecision editLoan(db::JenisPinjaman jenis, const LoanRequest& request, Step step)
{
    // Set by `decide` on each attempt, so the write compares against exactly the row the decision
    // saw.
    std::optional<LoanRow> stored;
    return run<LoanDecision>(
        step,
        [&] {
            // Both the current owner and the requested employee are held, so neither one's salary
            // can deduct while the loan is rewritten.
            return QStringList{ownerOf(jenis, request.kode), request.nip};
        },
        [&] {
            const StoredLoanFacts facts = storedLoan(jenis, request.kode);
            stored = facts.stored;
            return decideLoanEdit(facts, request);
        },
        [&](const LoanDecision& decision) {
            // The amount and the instalment are what closed months deducted from; the date and the
            // reason are not.
            if (stored && (stored->jumlah != decision.row.jumlah || stored->tenor != decision.row.tenor))
                db::tutup::ensureLoanDeductionsOpen(jenis, decision.row.kode);
            const db::Table<db::Pinjaman>& table = db::loans::table(jenis);
            // The row is read before the rewrite, and again afterwards for the audit, so both
            // sides of the record are what the table held.
            const std::optional<db::Pinjaman> previous = table.find({decision.row.kode});
            const db::Pinjaman row = toTable(decision.row);
            // The stored balance is handed to the rewrite; when no row was read, 0 is passed.
            db::loans::rewrite(jenis, row, stored ? stored->sisa : 0);
            db::audit::recordRow<db::Pinjaman>(Action::Edit, table, row.nip, previous, table.find({row.kode}));
        });
}

LoanDecision deleteLoan(db::JenisPinjaman jenis, const QString& kode, Step step)
{
    // Only the owner, read without a lock, is held; a moved loan is picked up on a retry.
    return run<LoanDecision>(
        step, [&] { return QStringList{ownerOf(jenis, kode)}; },
        [&] { return decideLoanDelete(storedLoan(jenis, kode)); },
        [&](const LoanDecision& decision) {
            const db::Table<db::Pinjaman>& table = db::loans::table(jenis);
            // The row is read before it is removed so the audit can record it; when no row was
            // found, no audit row is written.
            const std::optional<db::Pinjaman> stored = table.find({decision.row.kode});
            table.remove({decision.row.kode});
            if (stored)
                db::audit::recordRow<db::Pinjaman>(Action::Delete, table, stored->nip, stored, std::nullopt);
        });
}

AdvanceDecision newAdvance(const QString& nip, const QDate& tanggal, qint64 jumlah, Step step)
{
    return run<AdvanceDecision>(
        step, [&] { return QStringList{nip}; },
        [&] {
            NewAdvanceFacts facts;
            facts.employeeExists = employeeExists(nip);
            for (const db::Kasbon& row : db::kasbon::ofEmployee(nip))
                facts.rows.append(fromTable(row));
            return decideNewAdvance(facts, nip, tanggal, jumlah);
        },
        [&](const AdvanceDecision& decision) {
            const AdvanceRow& row = decision.row;
            db::tutup::ensureAdvanceOpen(row.nip, row.period.periode, row.period.tahun, row.tanggal);
            // The before-image is read only when the amount is added to an existing month's row; a
            // new row has none.
            const std::optional<db::Kasbon> stored
                = decision.reuse ? db::kasbon::find(row.nip, row.period.periode, row.period.tahun) : std::nullopt;
            if (decision.reuse)
                db::kasbon::addToAmount(row.nip, row.period.periode, row.period.tahun, 0, row.jumlah);
            else
                db::kasbon::table().insertLater(toTable(row));
            // A new row is written as decided; an amount added to is read back as it now stands.
            db::audit::recordRow<db::Kasbon>(Action::Save, db::kasbon::table(), row.nip, stored,
                decision.reuse ? db::kasbon::find(row.nip, row.period.periode, row.period.tahun)
                               : std::optional<db::Kasbon>(toTable(row)));
        },
        [&] {
            // The close check's reads are for the month of the advance's date, the same month
            // ensureAdvanceOpen checks when writing.
            const Period month = Period::of(tanggal);
            return db::loans::owedReads(nip) << db::qpegawai::view().findRead({nip})
                << db::tutup::advanceOpenReads(nip, month.periode, month.tahun);
        });
}

AdvanceDecision editAdvance(const db::Kasbon& shown, const QDate& tanggal, qint64 jumlah, Step step)
{
    return run<AdvanceDecision>(
        step, [&] { return QStringList{shown.nip}; },
        [&] {
            // The facts concern the advance's shown month, while `tanggal` decides the month it
            // may move to; the shown amount goes to the decision.
            return decideAdvanceEdit(
                storedAdvance(shown.nip, {shown.periode, shown.tahun}, tanggal), shown.jmlKasbon, tanggal, jumlah);
        },
        [&](const AdvanceDecision& decision) {
            // Neither the month the advance leaves nor the one it moves to may be closed.
            db::tutup::ensureAdvanceOpen(shown.nip, decision.from.periode, decision.from.tahun);
            db::tutup::ensureAdvanceOpen(
                shown.nip, decision.row.period.periode, decision.row.period.tahun, decision.row.tanggal);
            const AdvanceRow& row = decision.row;
            // The old row is read at its old month before the change, and the new one afterwards
            // at the month it now has.
            const std::optional<db::Kasbon> stored
                = db::kasbon::find(row.nip, decision.from.periode, decision.from.tahun);
            // The row is rewritten from its old month (decision.from) to the month carried in the
            // row.
            db::kasbon::change(decision.from.periode, decision.from.tahun, toTable(row));
            db::audit::recordRow<db::Kasbon>(Action::Edit, db::kasbon::table(), row.nip, stored,
                db::kasbon::find(row.nip, row.period.periode, row.period.tahun));
        });
}

AdvanceDecision deleteAdvance(const db::Kasbon& shown, Step step)
{
    return run<AdvanceDecision>(
        step, [&] { return QStringList{shown.nip}; },
        [&] {
            // A delete moves nothing, so no target date is given.
            return decideAdvanceDelete(storedAdvance(shown.nip, {shown.periode, shown.tahun}, {}));
        },
        [&](const AdvanceDecision& decision) {
            db::tutup::ensureAdvanceOpen(decision.row.nip, decision.from.periode, decision.from.tahun);
            const QString& nip = decision.row.nip;
            const std::optional<db::Kasbon> stored = db::kasbon::find(nip, decision.from.periode, decision.from.tahun);
            // The row is named by employee and month, because advances have no code.
            db::kasbon::remove(nip, decision.from.periode, decision.from.tahun);
            if (stored)
                db::audit::recordRow<db::Kasbon>(Action::Delete, db::kasbon::table(), nip, stored, std::nullopt);
        });
}

db::Pinjaman toTable(const LoanRow& row)
{
    // The braced list follows db::Pinjaman's member order, so a reordered struct would silently
    // shift fields; `angsuran` fills the instalment column.
    return {row.kode, row.nip, row.tanggal, row.period.periode, row.period.tahun, row.jumlah, row.tenor, row.angsuran,
        row.sisa, row.alasan};
}

LoanRow fromTable(const db::Pinjaman& row)
{
    return {row.kode, row.nip, row.tanggal, {row.periode, row.tahun}, row.jumlah, row.tenor, row.jmlAngsuran, row.sisa,
        row.alasan};
}

// The rule row's `tanggal` and `jumlah` map to the table's tglKasbon and jmlKasbon.
db::Kasbon toTable(const AdvanceRow& row)
{
    return {row.nip, row.tanggal, row.period.periode, row.period.tahun, row.jumlah};
}

AdvanceRow fromTable(const db::Kasbon& row)
{
    return {row.nip, row.tglKasbon, {row.periode, row.tahun}, row.jmlKasbon};
}

} // namespace pg::loans
