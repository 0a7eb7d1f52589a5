// The loan posting: loans, vehicle loans and advances decided and written in one transaction.

#pragma once

#include "core/PostingStep.h"
#include "db/Loans.h"
#include "loans/calc/LoanRules.h"

// Loans, vehicle loans and cash advances as the clerk records, edits and deletes them, written to
// Pinjaman, Kendaraan and Kasbon. Each call reads the facts its decision needs
// (loans/calc/LoanRules.h), asks for the decision and, to write, writes exactly the row decided;
// the facts are read inside the write's own transaction (a savepoint when the caller has one
// open), so a guard that held when the screen asked is asked again where it counts. A refused
// write writes nothing and returns the refusal. Statements that fail throw db::DbError and leave
// nothing behind. Widget-free.
//
// A write into a closed month (db/PeriodClose.h) throws db::Refused (PeriodClosed) from inside the
// transaction: an advance dated in it, moved out of or into it, or deleted from it; a loan whose
// amount or tenor an edit changes while a closed month recorded one of its instalments. (A loan
// with recorded instalments is never deleted.)

namespace pg::loans {

using Step = PostingStep;

// The code the screen proposes for a new loan of the kind; none when the codes are used up.
std::optional<QString> proposeLoanCode(db::JenisPinjaman jenis);

// request.kode is the code the screen proposed.
LoanDecision newLoan(db::JenisPinjaman jenis, const LoanRequest& request, Step step);
// request.kode names the loan; its employee stays.
LoanDecision editLoan(db::JenisPinjaman jenis, const LoanRequest& request, Step step);
LoanDecision deleteLoan(db::JenisPinjaman jenis, const QString& kode, Step step);

AdvanceDecision newAdvance(const QString& nip, const QDate& tanggal, qint64 jumlah, Step step);
// `shown` is the advance as the screen showed it; the edit dates it on `tanggal`.
AdvanceDecision editAdvance(const db::Kasbon& shown, const QDate& tanggal, qint64 jumlah, Step step);
AdvanceDecision deleteAdvance(const db::Kasbon& shown, Step step);

// The rows as the tables and as the rules hold them.
db::Pinjaman toTable(const LoanRow& row);
LoanRow fromTable(const db::Pinjaman& row);
db::Kasbon toTable(const AdvanceRow& row);
AdvanceRow fromTable(const db::Kasbon& row);

} // namespace pg::loans
