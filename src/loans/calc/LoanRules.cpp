// The loan and advance decisions: codes, refusals naming deducted periods, the advance's slot.

#include "loans/calc/LoanRules.h"

#include "core/Format.h"
#include "core/Kode.h"

#include <algorithm>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace pg::loans {

namespace {

// A code is the prefix plus four digits; once they reach 9999, nextLoanCode gives no code at all.
constexpr int CodeDigits = 4;

// A refusal with no periods and no amount; == compares all three fields.
Refusal refusal(Reason reason)
{
    return Refusal{reason, {}, 0};
}

// The periods are sorted oldest first with duplicates dropped, as periodTexts does.
Refusal deductedIn(const QList<Period>& periods)
{
    return Refusal{Reason::Deducted, periodTexts(periods), 0};
}

LoanDecision refusedLoan(Refusal refusal)
{
    LoanDecision decision;
    decision.refused = std::move(refusal);
    return decision;
}

AdvanceDecision refusedAdvance(Refusal refusal)
{
    AdvanceDecision decision;
    decision.refused = std::move(refusal);
    return decision;
}

// The loan row as typed; the balance is left to the caller.
std::optional<LoanRow> typedLoan(const QString& kode, const QString& nip, const LoanRequest& request)
{
    // LoanRequest's tenor is qint64 while LoanRow's is int, so only values from 1 to INT_MAX pass;
    // 0 or 3000000000 gives nullopt.
    if (request.tenor <= 0 || request.tenor > std::numeric_limits<int>::max())
        return std::nullopt;
    LoanRow row;
    row.kode = kode;
    row.nip = nip;
    row.tanggal = request.tanggal;
    row.period = Period::of(request.tanggal);
    row.jumlah = request.jumlah;
    row.tenor = int(request.tenor);
    // e.g. 1000000 / 3 gives 333333.33, with the fraction kept.
    row.angsuran = double(row.jumlah) / row.tenor;
    row.alasan = request.alasan;
    return row;
}

} // namespace

Period Period::of(const QDate& date)
{
    return {Format::periodeOf(date), Format::tahunOf(date)};
}

QString Period::text() const
{
    return periode + u' ' + tahun;
}

bool Period::sameAs(const Period& other) const
{
    // The year must match exactly, letter case included.
    return periode.compare(other.periode, Qt::CaseInsensitive) == 0 && tahun == other.tahun;
}

QStringList periodTexts(QList<Period> periods)
{
    // Each month's order is its case-insensitive index in Format::daftarBulan. An unknown name
    // sorts after every month of its year, and a year that is not a number reads as 0 and sorts
    // first.
    const QStringList months = Format::daftarBulan();
    const auto order = [&months](const Period& p) {
        qsizetype month = months.size();
        for (qsizetype i = 0; i < months.size(); ++i) {
            if (months[i].compare(p.periode, Qt::CaseInsensitive) == 0)
                month = i;
        }
        return std::make_tuple(p.tahun.toInt(), month);
    };
    // The sort is stable, so equal periods keep their input order; the loop below then keeps the
    // first text of each, comparing without case.
    std::stable_sort(
        periods.begin(), periods.end(), [&](const Period& a, const Period& b) { return order(a) < order(b); });
    QStringList texts;
    for (const Period& period : std::as_const(periods)) {
        if (!texts.contains(period.text(), Qt::CaseInsensitive))
            texts << period.text();
    }
    return texts;
}

std::optional<QString> nextLoanCode(const QString& prefix, const std::optional<QString>& last)
{
    // A last code ending in 9999 gives none; with no last code, an empty string goes to nextCode.
    if (last && last->right(CodeDigits) == QString(CodeDigits, u'9'))
        return std::nullopt;
    return nextCode(prefix, last.value_or(QString()), CodeDigits);
}

LoanDecision decideNewLoan(const NewLoanFacts& facts, const LoanRequest& request)
{
    // Owes is checked before UnknownEmployee, and the code check comes after both. A code equal to
    // the last one is refused too, since the comparison is on strings.
    if (facts.owed)
        return refusedLoan(refusal(Reason::Owes));
    if (!facts.employeeExists)
        return refusedLoan(refusal(Reason::UnknownEmployee));
    // Codes only grow: a code at or below the last one given may name another loan, or the
    // instalment rows of a deleted one.
    if (request.kode.isEmpty() || (facts.lastCode && request.kode <= *facts.lastCode))
        return refusedLoan(refusal(Reason::CodeTaken));
    std::optional<LoanRow> row = typedLoan(request.kode, request.nip, request);
    if (!row)
        return refusedLoan(refusal(Reason::BadTenor));
    row->sisa = row->jumlah;
    return {std::nullopt, *row};
}

// For example, with 400000 deducted, an amount of 300000 is refused carrying 400000, while 1000000
// leaves a balance of 600000. Code and NIP always come from the stored row, and the date from the
// request.
LoanDecision decideLoanEdit(const StoredLoanFacts& facts, const LoanRequest& request)
{
    if (!facts.stored)
        return refusedLoan(refusal(Reason::Gone));
    const LoanRow& stored = *facts.stored;
    if (request.jumlah < facts.deducted)
        return refusedLoan(Refusal{Reason::BelowDeducted, {}, facts.deducted});
    // A settled loan owed again beside another owed loan would give the employee two loans of
    // one kind to repay at once.
    if (stored.sisa <= 0 && request.jumlah > facts.deducted && facts.otherOwed)
        return refusedLoan(refusal(Reason::Owes));
    std::optional<LoanRow> row = typedLoan(stored.kode, stored.nip, request);
    if (!row)
        return refusedLoan(refusal(Reason::BadTenor));
    row->sisa = row->jumlah - facts.deducted;
    return {std::nullopt, *row};
}

LoanDecision decideLoanDelete(const StoredLoanFacts& facts)
{
    if (!facts.stored)
        return refusedLoan(refusal(Reason::Gone));
    // A single instalment period is enough to refuse the delete.
    if (!facts.deductedIn.isEmpty())
        return refusedLoan(deductedIn(facts.deductedIn));
    return {std::nullopt, *facts.stored};
}

AdvanceSlot advanceSlot(const std::optional<qint64>& stored)
{
    // None gives Insert, exactly 0 gives ReuseSettled, and any other amount gives StillOwed.
    if (!stored)
        return AdvanceSlot::Insert;
    return *stored == 0 ? AdvanceSlot::ReuseSettled : AdvanceSlot::StillOwed;
}

AdvanceDecision decideNewAdvance(const NewAdvanceFacts& facts, const QString& nip, const QDate& tanggal, qint64 jumlah)
{
    // Any row with an amount above 0, of any period, refuses the advance before the employee or
    // the period is looked at.
    const bool owes
        = std::any_of(facts.rows.cbegin(), facts.rows.cend(), [](const AdvanceRow& row) { return row.jumlah > 0; });
    if (owes)
        return refusedAdvance(refusal(Reason::Owes));
    if (!facts.employeeExists)
        return refusedAdvance(refusal(Reason::UnknownEmployee));
    const Period period = Period::of(tanggal);
    const auto same = std::find_if(
        facts.rows.cbegin(), facts.rows.cend(), [&](const AdvanceRow& row) { return row.period.sameAs(period); });
    const std::optional<qint64> stored = same == facts.rows.cend() ? std::nullopt : std::optional(same->jumlah);

    AdvanceDecision decision;
    switch (advanceSlot(stored)) {
    case AdvanceSlot::StillOwed:
        return refusedAdvance(refusal(Reason::Owes));
    case AdvanceSlot::ReuseSettled:
        // The cleared row of the period takes the amount; its date and its records stay.
        decision.row = *same;
        decision.row.jumlah = jumlah;
        decision.reuse = true;
        break;
    case AdvanceSlot::Insert:
        decision.row = {nip, tanggal, period, jumlah};
        break;
    }
    // from is the written row's period, whether the row is new or reused.
    decision.from = decision.row.period;
    return decision;
}

AdvanceDecision decideAdvanceEdit(const StoredAdvanceFacts& facts, qint64 shown, const QDate& tanggal, qint64 jumlah)
{
    if (!facts.stored)
        return refusedAdvance(refusal(Reason::Gone));
    const AdvanceRow& stored = *facts.stored;
    // The stored amount must still equal the one the screen showed, or the edit is refused as
    // Changed.
    if (stored.jumlah != shown)
        return refusedAdvance(refusal(Reason::Changed));
    const Period period = Period::of(tanggal);
    const bool moves = !stored.period.sameAs(period);
    // The salaries cleared an advance of this period: the record would name a period whose
    // advance they never saw, or a cleared advance would be owed again under its old records.
    if (!facts.clearedBy.isEmpty() && (moves || stored.jumlah == 0))
        return refusedAdvance(deductedIn(facts.clearedBy));
    // A taken target period matters only when the edit moves the advance.
    if (moves && facts.targetTaken)
        return refusedAdvance(refusal(Reason::PeriodTaken));
    AdvanceDecision decision;
    decision.row = {stored.nip, tanggal, period, jumlah};
    decision.from = stored.period;
    return decision;
}

AdvanceDecision decideAdvanceDelete(const StoredAdvanceFacts& facts)
{
    if (!facts.stored)
        return refusedAdvance(refusal(Reason::Gone));
    // A single clearing period is enough to refuse the delete; otherwise the stored row is
    // returned with its own period.
    if (!facts.clearedBy.isEmpty())
        return refusedAdvance(deductedIn(facts.clearedBy));
    AdvanceDecision decision;
    decision.row = *facts.stored;
    decision.from = facts.stored->period;
    return decision;
}

} // namespace pg::loans
