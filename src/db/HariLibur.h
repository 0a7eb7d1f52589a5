// Table access of the public holidays (Hari_Libur), written by managers with the audit trail.

#pragma once

#include "db/Table.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The public holidays the company keeps, year by year (Hari_Libur): a salary prorated by working
// days counts none of them. Kept by a manager on the work settings screen; every write is in the
// audit trail. Every operation throws DbError.

namespace pg::db {

struct HariLibur
{
    QDate tanggal;
    QString keterangan; // "Tahun Baru Imlek"
};

namespace hariLibur {

const Table<HariLibur>& table();
// The holidays of a year, by date.
QList<HariLibur> ofYear(int tahun);
// Why the holiday cannot be stored as given (no date, no name); none when it can.
std::optional<QString> refusal(const HariLibur& row);
// A new holiday, or a new name for a date that has one, for the user `userName`, who must hold the
// level "Menejer" when it is written (checked inside the write's transaction). Refused with the
// reason, and nothing written, otherwise.
void save(const HariLibur& row, const QString& userName);
// The holiday of the date, as save() guards it; refused when the date has none.
void remove(const QDate& tanggal, const QString& userName);

} // namespace hariLibur

} // namespace pg::db
