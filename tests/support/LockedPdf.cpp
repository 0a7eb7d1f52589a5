/*
 * Opens a password-locked PDF with libqpdf and reports whether the password took, and whether as
 * owner, along with the encryption revision and permissions. It then writes the document again
 * without encryption for later checks. openLockedFile reads a file into openLocked, and
 * lockedPages uses it as a gate before handing the same file to poppler.
 */
#include "LockedPdf.h"

#include "PdfText.h"

#include <QFile>
#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

using namespace Qt::StringLiterals;

namespace pg::test {

LockedPdf openLocked(const QByteArray& pdf, const QString& password)
{
    LockedPdf result;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        const QByteArray word = password.toUtf8();
        document.processMemoryFile("locked", pdf.constData(), size_t(pdf.size()), word.constData());
        // Set only once processing has not thrown, so a failed open leaves this and every later
        // field at its default.
        result.opens = true;
        result.asOwner = document.ownerPasswordMatched();
        for (const QPDFExc& warning : document.getWarnings())
            result.warnings.append(QString::fromStdString(warning.what()));
        int revision = 0;
        int permissions = 0;
        result.encrypted = document.isEncrypted(revision, permissions);
        result.revision = revision;
        result.printAllowed = document.allowPrintHighRes();
        result.extractAllowed = document.allowExtractAll();
        result.modifyAllowed = document.allowModifyOther();
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Writes the output without the input's encryption, which gives the plain copy stored in
        // decrypted.
        writer.setPreserveEncryption(false);
        // The second half of a new /ID is made from the clock: two decryptions a second apart
        // would otherwise differ.
        writer.setDeterministicID(true);
        writer.write();
        const std::shared_ptr<Buffer> plain = writer.getBufferSharedPointer();
        result.decrypted = QByteArray(reinterpret_cast<const char*>(plain->getBuffer()), qsizetype(plain->getSize()));
    } catch (const QPDFExc& e) {
        // A refused password is an expected outcome, so only other read errors are warned about.
        if (e.getErrorCode() != qpdf_e_password)
            qWarning("the locked PDF does not read: %s", e.what());
        result.opens = false;
    } catch (const std::exception& e) {
        qWarning("the locked PDF does not read: %s", e.what());
        result.opens = false;
    }
    return result;
}

LockedPdf openLockedFile(const QString& path, const QString& password)
{
    QFile file(path);
    // An unreadable file gives a default result, with opens false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return openLocked(file.readAll(), password);
}

QStringList lockedPages(const QString& path, const QString& password)
{
    // Checking with libqpdf first lets a wrong password fail the test with the file's path named.
    if (!openLockedFile(path, password).opens) {
        QTest::qFail(qPrintable(u"%1 does not open with its password"_s.arg(path)), __FILE__, __LINE__);
        return {};
    }
    // Read by poppler, another reader than the library that locked it.
    return pdfPages(path, password);
}

} // namespace pg::test
