#pragma once

#include "db/Loans.h"

#include <QDate>
#include <QString>
#include <QStringList>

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

QString periodeOf(const QDate& date);
QString tahunOf(const QDate& date);

} // namespace pg::test::debt
