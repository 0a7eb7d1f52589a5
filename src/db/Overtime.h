// Table access of the overtime entries (Lembur): one row per employee and day.

#pragma once

#include "db/Table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Table access of the overtime entries (Lembur): one row per employee and day, the whole hours
// worked beyond the day's time and the kind of day, which the month's salary pays
// (payroll/OvertimePosting.h). Throws DbError.

namespace pg::db {

namespace engine {
struct Read;
} // namespace engine

struct Lembur
{
    QString nip;
    QDate tanggal;
    int jam = 0;
    // "kerja", "istirahat", "libur" or "libur-pendek" (payroll/calc/OvertimeRules.h), in lower case.
    QString jenisHari;

    friend bool operator==(const Lembur&, const Lembur&) = default;
};

namespace lembur {
// At most one entry per employee and day (NIP, Tanggal).
const Table<Lembur>& table();
std::optional<Lembur> find(const QString& nip, const QDate& tanggal);
// Refused (Refused::KeyTaken) when the employee has an entry of that day already.
void insert(const Lembur& row);
// The hours and kind of the entry of that employee and day; exactly one row, or DbError.
void update(const Lembur& row);
// Exactly the entry of that employee and day, or DbError.
void remove(const QString& nip, const QDate& tanggal);
// The employee's entries from `from` to `to`, both included, by date.
QList<Lembur> ofEmployee(const QString& nip, const QDate& from, const QDate& to);
// The read ofEmployee runs, to ask for ahead.
engine::Read ofEmployeeRead(const QString& nip, const QDate& from, const QDate& to);
// The same for many employees at once (db/Batch.h), by NIP and date.
QList<Lembur> ofEmployees(const QStringList& nips, const QDate& from, const QDate& to);
// The reads ofEmployees runs, to ask for ahead.
QList<engine::Read> ofEmployeesReads(const QStringList& nips, const QDate& from, const QDate& to);
// New entries, with multi-row statements; fails when any employee has an entry of its day already.
void insertAll(const QList<Lembur>& rows);
} // namespace lembur

} // namespace pg::db
