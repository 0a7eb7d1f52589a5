// Copying a file into a backup: a database as at its last commit, checked, then given its name.

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace pg::backup {

// What became of a copy, and why when it was not made.
struct CopyResult
{
    enum Outcome
    {
        Copied,
        Cancelled, // the user declined to replace the target or stopped the copy
        Failed,
    };
    Outcome outcome = Failed;
    QString reason; // Indonesian, for the user; empty when copied
    QString detail; // the system's or the engine's own words, when it gave any
};

// How the copy talks to whoever started it; both may be left empty.
struct CopyHooks
{
    // Asked before an existing target is replaced; false keeps it.
    std::function<bool(const QString& target)> confirmReplace;
    // How far the copy has come, in bytes, first with nothing done and last once the copy was
    // checked, before it takes the target's name; false stops the copy.
    std::function<bool(qint64 done, qint64 total)> progress;
};

// Copies the file `source` to `target`. A database file is copied through the engine as it stood
// at its last commit, so the database this program (or another) is writing comes out whole; any
// other file byte by byte. The copy is built under a temporary name beside the target, checked by
// opening it (a database by the engine's structure check, another file by reading it back), made
// readable by its owner only, and only then takes the target's name. A copy that fails or is
// stopped leaves the folder as it was.
CopyResult copyFile(const QString& source, const QString& target, const CopyHooks& hooks = {});

// How long a backup's temporary file lies unwritten before it is taken for what a backup that was
// killed left behind: a backup writes its file all along, and no copy or dump waits this long.
inline constexpr std::chrono::seconds LeftoverAge = std::chrono::hours(1);

// Removes from `folder` the temporary files of backups that were killed half-way, last written
// before `before`: a copy's ("BackUp_05-Agu-2024_QLV.Mdb.aB3xYz", with the engine's journal files
// beside it) and a server dump's ("BackUp_server.dump.3f9a0c"). A file written since is left, as
// another backup may be writing it; so is every other file. Gives the names removed.
QStringList removeLeftoverCopies(const QString& folder, const QDateTime& before);

} // namespace pg::backup
