#pragma once

#include <QString>

#include <functional>

// Where the reports put the files they make for the user, and how such a file is opened.
namespace pg::reports::desktop {

// The user's documents folder (the home folder when the desktop names none).
QString documentsFolder();
// Opens the file in the program the desktop associates with its kind; false when none could be
// started.
bool openFile(const QString& path);

// Tests put the files in a folder of their own and record the opening instead of starting a
// program; an empty folder or opener restores the desktop's.
void setDocumentsFolder(const QString& folder);
void setFileOpener(std::function<bool(const QString& path)> opener);

} // namespace pg::reports::desktop
