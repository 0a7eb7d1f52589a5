#pragma once

#include "db/Employees.h"

#include <QDate>
#include <QString>

#include <optional>

class QComboBox;

// What the loan and advance screens share about the employee a debt is recorded for.
namespace pg::loans {

// DaftarNIP: every NIP on record into the list, none chosen.
void DaftarNIP(QComboBox* list);

// The employee as QPegawai gives it; none when the NIP is not on record. Throws db::DbError.
std::optional<db::PegawaiLengkap> pegawai(const QString& nip);

// The box for a NIP that is not on record.
QString unknownEmployee(const QString& nip);

// The period of a date as the debt tables keep it: the month's full name and the year.
QString periodeOf(const QDate& date);
QString tahunOf(const QDate& date);

} // namespace pg::loans
