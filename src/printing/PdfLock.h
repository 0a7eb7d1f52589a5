// A PDF locked with a password (AES-256) before it leaves the company by e-mail.

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pg {

// A PDF locked with a password before it leaves the company by e-mail. The file is encrypted
// with AES-256 (revision 6): it opens only with the user password. The owner password, which
// would lift every restriction, is drawn at random for each file and kept nowhere, so that no
// one, not even the payroll office, holds a key to all the slips. Printing stays allowed; copying
// text and changing the document do not. A password is never written to a log.
//
// The lock keeps the reader from seeing the slip without its password; it does not keep the
// holder of the password from passing the opened file on, and it does not hide the file's name.

// The PDF encrypted with `password`; none, with the reason in `error`, when the document cannot
// be read or the password is empty.
std::optional<QByteArray> lockPdf(const QByteArray& pdf, const QString& password, QString* error = nullptr);
// lockPdf with the owner password given instead of drawn, so that a test can open the file the
// owner's way; the program never keeps an owner password.
std::optional<QByteArray> lockPdfWithOwner(
    const QByteArray& pdf, const QString& password, const QByteArray& owner, QString* error = nullptr);

// A PDF locked already (lockPdf) written to `path` whole, as writeLockedPdf writes it. False, with
// the reason in Indonesian, when it could not be written.
bool writeLocked(const QString& path, const QByteArray& locked, QString* error = nullptr);

// lockPdf written to `path` whole: under a temporary name in the same folder, owner-only, then
// renamed over the file of that name, so that the folder never holds a half-written or an
// unlocked slip. False, with the reason in Indonesian, when it could not be written.
bool writeLockedPdf(const QString& path, const QByteArray& pdf, const QString& password, QString* error = nullptr);

// Many files of writeLockedPdf at once, on every processor: the cipher's work is most of a
// folder of slips. What went wrong with each file, in their order; empty for a file written.
struct LockedFile
{
    QString path;
    QByteArray pdf;
    QString password;
};
QStringList writeLockedPdfs(const QList<LockedFile>& files);

} // namespace pg
