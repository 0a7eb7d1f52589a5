// How the reference lists show an entry ("KTR001 | KANTOR PUSAT"), put together and taken apart.

#pragma once

#include <QString>

// How the reference lists (offices, departments, positions) show an entry: "«ID» | «name»",
// "KTR001 | KANTOR PUSAT". The screens that fill such a list and read the choice back use these,
// so the entry is put together and taken apart in one place.
namespace pg::screens::listEntry {

// The IDs of offices, departments and positions have six characters ("KTR" and three digits).
inline constexpr int IdLength = 6;

QString make(const QString& id, const QString& name);
// The ID and the name of an entry; an entry typed short of " | " has no name.
QString idOf(const QString& entry);
QString nameOf(const QString& entry);

} // namespace pg::screens::listEntry
