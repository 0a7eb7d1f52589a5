// The dated name of a backup copy, and the folder the last backup was written to.

#pragma once

#include <QDate>
#include <QString>

namespace pg::backup {

// "BackUp_05-Agu-2024_": the start of every backup copy's name, the day with the Indonesian
// abbreviated month, whatever language the machine speaks.
QString backupPrefix(const QDate& date);

// The full path of the copy of `fileName` made in `folder` on `date`. An empty file name gives a
// name that ends in the prefix's "_".
QString targetPath(const QString& folder, const QString& fileName, const QDate& date);

// The folder the last backup was written to, kept in the settings file, while it still exists;
// the data directory otherwise. Where the restore looks for a backup first.
QString backupFolder();
// Notes the folder of a backup just written as backupFolder(). A path of no existing folder is
// not noted.
void rememberBackupFolder(const QString& backupFile);

} // namespace pg::backup
