#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace pg::test {

// How a password-locked PDF opens, read with libqpdf, which the program locks it with.
struct LockedPdf
{
    bool opens = false; // the password was accepted
    bool asOwner = false; // ... as the owner password, which lifts the restrictions
    QStringList warnings; // what libqpdf found amiss in the file while opening it
    bool encrypted = false;
    int revision = 0; // the security handler's R: 6 for AES-256
    bool printAllowed = false;
    bool extractAllowed = false;
    bool modifyAllowed = false;
    QByteArray decrypted; // the document written again without encryption, when it opened
};

// Opens `pdf` with `password` (an empty one tries none).
LockedPdf openLocked(const QByteArray& pdf, const QString& password);
LockedPdf openLockedFile(const QString& path, const QString& password);

// The text of a locked file's pages as pdfPages (PdfText.h) gives them, poppler opening it with
// the password; fails the running test when libqpdf does not open it with that password.
QStringList lockedPages(const QString& path, const QString& password);

} // namespace pg::test
