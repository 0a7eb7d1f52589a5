// What still names a record a delete would take away, counted and told in the screens' words.

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What still names a record that a delete would take away: an employee's payroll history, the
// employees and salaries of an office. Deletes count these inside their own write transaction and
// refuse (db::Refused) while any is left.

namespace pg::db {

// The rows of one kind that name the record: how many, and what they are in the words of the
// screens ("data gaji").
struct Use
{
    int rows = 0;
    QString what;
};

// The counts of one statement that gives a single row of counts, one column for each use, in the
// order of `what`.
QList<Use> countUses(const QString& statement, const QVariantList& bound, const QStringList& what);

// Whether any use has rows.
bool anyUse(const QList<Use>& uses);

// The uses with rows as a list in a sentence: "6 data pegawai, 12 data gaji dan 3 data THR";
// empty when none has any.
QString usesText(const QList<Use>& uses);

} // namespace pg::db
