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

// The text of a locked file's pages as pdfPages (PdfText.h) gives them, read after the password
// opened it; fails the running test when it does not open.
QStringList lockedPages(const QString& path, const QString& password);

} // namespace pg::test
