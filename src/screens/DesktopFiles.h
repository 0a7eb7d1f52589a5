// Where the file dialogs start, and a file the program made handed to the desktop.

#pragma once

#include <QString>

#include <functional>

// Where the file dialogs of the reports, slips and imports start, and how a file the program
// made is handed to the desktop.
namespace pg::screens::desktop {

// The user's documents folder (the home folder when the desktop names none).
QString documentsFolder();
// The folder a file dialog starts in: the folder of the file last opened or saved through one,
// kept in the settings file so that the next run starts there too, while it still exists; the
// documents folder otherwise.
QString startFolder();
// Notes the folder of a file chosen in an open or save dialog (or a folder chosen itself) as
// the one the next dialog starts in. A path of no existing folder is not noted.
void rememberFolder(const QString& fileOrFolder);
// Opens the file in the program the desktop associates with its kind; false when none could be
// started.
bool openFile(const QString& path);

// Tests put the files in a folder of their own and record the opening instead of starting a
// program; an empty folder or opener restores the desktop's.
void setDocumentsFolder(const QString& folder);
void setFileOpener(std::function<bool(const QString& path)> opener);

} // namespace pg::screens::desktop
