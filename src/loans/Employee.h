// What the loan and advance screens share about the employee a debt is recorded for.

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

} // namespace pg::loans
