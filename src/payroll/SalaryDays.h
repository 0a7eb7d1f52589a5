// What a part month is decided from, read from the database, and the save's re-check of the days.

#pragma once

#include "db/Payroll.h"
#include "payroll/calc/Prorata.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What a part month's salary is decided from, read from the database: the company's work
// settings, the public holidays of the salary's year, the employee's start and leaving dates. The
// rule itself is payroll/calc/Prorata.h. Widget-free; every read throws db::DbError.

namespace pg::payroll::prorata {

// The company's rule for salaries of the year `tahun`: the setting, the working week and that
// year's public holidays as the database holds them now.
Aturan readAturan(int tahun);

// The days the salary of the employee and month pays under the rule, from the employee's start
// date and resignations as the database holds them now; none when it is paid whole (also for an
// NIP that is no employee's, or a month that is none).
std::optional<HariDibayar> readHari(
    const Aturan& aturan, const QString& nip, const QString& periode, const QString& tahun);

// The same with the company's rule read now: what the salary screen shows.
std::optional<HariDibayar> readHari(const QString& nip, const QString& periode, const QString& tahun);

// The salary's days as a row keeps them: both 0 when it is paid whole.
void setHari(db::Gaji& row, const std::optional<HariDibayar>& hari);
std::optional<HariDibayar> hariOf(const db::Gaji& row);

// Inside a save's or edit's transaction: refused (db::Refused, in the clerk's words) when the days
// the salary says it pays are not those the database gives now (the setting, a start or leaving
// date or a holiday changed since the screen worked them out), so that no salary is stored with
// amounts prorated by days that no longer hold.
void ensureHariAsDecided(const db::Gaji& salary);

} // namespace pg::payroll::prorata
