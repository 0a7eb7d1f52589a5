// What the program asks of the operating system beyond Qt: durable writes, renames, rights, owner.

#pragma once

#include <QString>

class QFileDevice;

// What the program asks of the operating system beyond Qt: durable writes, names of files that
// refuse or replace in one step, the rights of the user on a file, the owner of a folder or
// socket, the account the process runs under. Only the implementation of this header (one per
// system, chosen by the build: PlatformPosix.cpp on Linux) includes a header of the system.
namespace pg::platform {

// Why a call did not do what was asked, as far as the caller can act on it.
enum class Refusal
{
    None, // done
    Exists, // the name is taken by another file
    ReadOnlyMedium, // the file lies on a medium that can only be read
    Denied, // the user lacks the right
    Locked, // the file is locked against change, whoever asks
    Other,
};

struct Outcome
{
    Refusal refusal = Refusal::None;
    // The system's own words on a refusal, for the detail of a message or the log.
    QString error;

    bool ok() const { return refusal == Refusal::None; }
};

// Forces what was written to a file, or the names in a folder, to the disk, so that a file
// reported as written survives a power cut or a stick pulled out right after. False when the
// file cannot be opened or the disk refuses.
bool sync(const QString& path);
// The same for a file the caller holds open, after its buffers were flushed.
Outcome sync(QFileDevice& file);

// Gives `from` the name `to` as well (a second name of the same file, nothing copied); refused
// with Exists when the name is taken, with another refusal where the file system has no second
// names.
Outcome addName(const QString& from, const QString& to);
// Moves `from` to the name `to` in one step, never replacing a file there (Exists), also on a
// file system whose rename cannot refuse.
Outcome moveNoReplace(const QString& from, const QString& to);
// Moves `from` to the name `to` in one step, replacing the file there: whoever opens `to` finds
// the old file or the new one, never neither.
Outcome replace(const QString& from, const QString& to);

enum class Access
{
    Read, // the file may be read
    Write, // the file may be written
    CreateIn, // files may be made and removed in the folder
};
// Whether the user of the process may do `wanted` with the path; the refusal says why not.
Outcome access(const QString& path, Access wanted);

// A folder (itself, not a link to one) of the process's user that nobody else may read, write
// or enter.
bool isPrivateFolder(const QString& path);

// What lies under a name, links not followed.
enum class Node
{
    Missing, // nothing there, or nothing the process may look at
    OwnSocket, // a local socket of the process's user
    Other,
};
Node nodeAt(const QString& path);

// The account the process runs under, as the system's user list names it (whatever the
// environment says), else the environment's user name, else the account's number.
QString userName();

// A function of a library the process has loaded already, or null; never loads the library.
void* loadedSymbol(const char* library, const char* symbol);

} // namespace pg::platform
