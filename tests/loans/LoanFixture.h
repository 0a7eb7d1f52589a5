#pragma once

#include "db/Loans.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

// Rows the loan and advance tests start from, and what payroll would write when it deducts.
namespace pg::test::debt {

// Three employees on record in one office and position: NIP 01240001, 01240002, 01240003.
QStringList addEmployees();
inline const QString Ani = QStringLiteral("01240001");
inline const QString Budi = QStringLiteral("01240002");
inline const QString Citra = QStringLiteral("01240003");

// A loan row as the screen would have saved it on that day (balance = amount).
db::Pinjaman loan(const QString& kode, const QString& nip, const QDate& date, qint64 amount, int tenor);
void addLoan(db::JenisPinjaman jenis, const db::Pinjaman& row);
// What a salary of that month does to the loan: one instalment row and the balance lowered.
void deduct(db::JenisPinjaman jenis, const QString& kode, qint64 amount, const QDate& salaryMonth);
std::optional<db::Pinjaman> findLoan(db::JenisPinjaman jenis, const QString& kode);

void addAdvance(const QString& nip, const QDate& date, qint64 amount);
// What a salary of that month does to one advance: cleared to 0 and recorded as cleared.
void clearAdvance(const QString& nip, const QDate& advanceDate, const QDate& salaryMonth);
QList<db::Kasbon> advancesOf(const QString& nip);

// Statements another clerk commits, each with its bound values and touching one row.
using Statements = QList<std::pair<QString, QVariantList>>;
// Runs them on a connection of their own to the database file, as a second copy of the program
// on another PC would; false (with a test failure) when one fails or touches no row.
bool asOtherClerk(const QString& databaseFile, const Statements& statements);
// The other clerk's salary of `month` deducting `amount` from the loan `kode`.
Statements otherSalaryDeducts(db::JenisPinjaman jenis, const QString& kode, qint64 amount, const QDate& month);
// The other clerk's salary of `salaryMonth` clearing the employee's advance of `advanceMonth`.
Statements otherSalaryClears(const QString& nip, const QDate& advanceMonth, const QDate& salaryMonth);

QString periodeOf(const QDate& date);
QString tahunOf(const QDate& date);

} // namespace pg::test::debt
