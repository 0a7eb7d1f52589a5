// core/Platform.h on Linux and other POSIX systems.
#include "core/Platform.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pg::platform {

namespace {

// Gives the text of an errno value in the local 8-bit encoding; every refusal below carries it
// next to its kind.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The refusal of the call that just failed, by errno.
Outcome refused()
{
    // errno is copied before any other library call, so that both the kind and the text describe
    // the same failure; only EEXIST gets a kind of its own, the one addName and moveNoReplace
    // report when the target name is taken.
    const int error = errno;
    return {error == EEXIST ? Refusal::Exists : Refusal::Other, systemError(error)};
}

// An Outcome with no values set stands for success throughout this file.
Outcome done()
{
    return {};
}

bool ownedByUser(const struct stat& info)
{
    // Ownership is compared with the effective user id.
    return info.st_uid == ::geteuid();
}

} // namespace

bool sync(const QString& path)
{
    // A directory is opened read-only with O_DIRECTORY so that fsync can flush its entries, for
    // example after a rename into it; a missing path gets the plain-file flags and open fails,
    // giving false.
    const int flags = QFileInfo(path).isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The descriptor is closed whatever fsync returned, and only fsync's result is reported.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

Outcome sync(QFileDevice& file)
{
    // Flushes the descriptor the Qt device already holds, so the device must be open.
    return ::fsync(file.handle()) == 0 ? done() : refused();
}

Outcome addName(const QString& from, const QString& to)
{
    // link gives the same file a second name and leaves the source name in place; it fails with
    // EEXIST, reported as Refusal::Exists, when the target name already exists.
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? done() : refused();
}

Outcome moveNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the move, so
    // no file can appear at the target between a check and the rename.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return done();
    // These three errors mean the kernel or the file system does not offer the flag; any other
    // failure, EEXIST among them, is the answer itself.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return refused();
    // A file system without the refusing rename: a second name refuses an existing one too.
    if (::link(source.constData(), target.constData()) != 0)
        return refused();
    ::unlink(source.constData());
    return done();
}

Outcome replace(const QString& from, const QString& to)
{
    // std::rename replaces an existing target in one step, unlike moveNoReplace.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? done()
                                                                                                    : refused();
}

Outcome access(const QString& path, Access wanted)
{
    int mode = R_OK;
    switch (wanted) {
    case Access::Read:
        mode = R_OK;
        break;
    case Access::Write:
        mode = W_OK;
        break;
    case Access::CreateIn:
        // Adding an entry to a directory takes write permission on it, and search permission to
        // reach it.
        mode = W_OK | X_OK;
        break;
    }
    if (::access(QFile::encodeName(path).constData(), mode) == 0)
        return done();
    // Each errno is mapped to a refusal a screen can explain: a read-only medium for EROFS,
    // missing permission for EACCES, and Locked for EPERM.
    const int error = errno;
    switch (error) {
    case EROFS:
        return {Refusal::ReadOnlyMedium, systemError(error)};
    case EACCES:
        return {Refusal::Denied, systemError(error)};
    case EPERM:
        return {Refusal::Locked, systemError(error)};
    default:
        return {Refusal::Other, systemError(error)};
    }
}

bool isPrivateFolder(const QString& path)
{
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link to a directory fails the test; 077 covers
    // the group and other bits, which must all be clear, so mode 0700 passes and 0750 fails.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && ownedByUser(info)
        && (info.st_mode & 077) == 0;
}

Node nodeAt(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Node::Missing;
    // A path that exists but is not a socket, or is a socket owned by another user, is Other.
    return S_ISSOCK(info.st_mode) && ownedByUser(info) ? Node::OwnSocket : Node::Other;
}

QString userName()
{
    // The password database comes first; without an entry or a name the USER variable is used, and
    // without that the numeric id, e.g. "uid 1000".
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER", u"uid %1"_s.arg(::geteuid()));
}

void* loadedSymbol(const char* library, const char* symbol)
{
    // RTLD_NOLOAD only finds a library already loaded into the process and never loads one, so a
    // symbol is returned only when its library is already present, and null otherwise.
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle ? ::dlsym(handle, symbol) : nullptr;
}

} // namespace pg::platform
