// Locking PDFs with libqpdf under a random owner password, written whole, many files in threads.

#include "printing/PdfLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

using namespace Qt::StringLiterals;

namespace pg {

namespace {

// 128 random bits, thrown away with the writer. Written in 22 characters, not 64: the key
// derivation of revision 6 runs AES over 64 copies of the password per round, and the owner
// password's rounds are most of the time a locked slip takes.
QByteArray randomOwnerPassword()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32*>(bytes.data()), reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

std::optional<QByteArray> lockPdf(const QByteArray& pdf, const QString& password, QString* error)
{
    if (password.isEmpty()) {
        // An empty user password would open the file for anyone.
        if (error)
            *error = u"Password slip kosong; slip tidak dikunci."_s;
        return std::nullopt;
    }
    try {
        QPDF document;
        // qpdf's warnings would go to standard error, beside the program's own messages.
        document.setSuppressWarnings(true);
        document.processMemoryFile("slip", pdf.constData(), size_t(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // The streams are copied as Qt's writer compressed them; only encrypted, not recompressed.
        writer.setDecodeLevel(qpdf_dl_none);
        const QByteArray user = password.toUtf8();
        const QByteArray owner = randomOwnerPassword();
        writer.setR6EncryptionParameters(user.constData(), owner.constData(), /*accessibility*/ true,
            /*extract*/ false, /*assemble*/ false, /*annotate*/ false, /*form filling*/ false,
            /*modify other*/ false, qpdf_r3p_full, /*encrypt metadata*/ true);
        writer.write();
        const std::shared_ptr<Buffer> locked = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(locked->getBuffer()), qsizetype(locked->getSize()));
    } catch (const std::exception& e) {
        // qpdf's words name the document's fault, never the password.
        if (error)
            *error = u"PDF slip tidak dapat dikunci: %1"_s.arg(QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
}

bool writeLockedPdf(const QString& path, const QByteArray& pdf, const QString& password, QString* error)
{
    QString why;
    const std::optional<QByteArray> locked = lockPdf(pdf, password, &why);
    const QFileInfo info(path);
    if (!locked) {
        if (error)
            *error = why;
        return false;
    }
    // QTemporaryFile makes the file owner-only: a slip is a salary.
    QTemporaryFile file(info.absolutePath() + u"/.slip-XXXXXX.part"_s);
    if (!file.open() || file.write(*locked) != locked->size() || !file.flush()) {
        if (error)
            *error = u"Berkas %1 tidak dapat ditulis: %2"_s.arg(info.fileName(), file.errorString());
        return false;
    }
    file.close();
    // rename() replaces a file of that name in one step: a reader sees the old slip or the new
    // one, never a part. No flush to the disk for each file, which would cost more than the slip.
    if (std::rename(
            QFile::encodeName(file.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        if (error)
            *error = u"Berkas %1 tidak dapat ditulis: %2"_s.arg(
                info.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

QStringList writeLockedPdfs(const QList<LockedFile>& files)
{
    QStringList errors(files.size());
    // Each file has a document and a writer of its own, which libqpdf allows in threads of their
    // own; the workers take the next file until none is left.
    std::atomic<qsizetype> next{0};
    QString* const error = errors.data();
    const auto work = [&files, error, &next] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            const LockedFile& file = files.at(i);
            writeLockedPdf(file.path, file.pdf, file.password, error + i);
        }
    };
    const int workers = int(qBound(qsizetype(1), qsizetype(QThread::idealThreadCount()), files.size()));
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    for (int w = 1; w < workers; ++w)
        pool.start(work);
    work();
    pool.waitForDone();
    return errors;
}

} // namespace pg
