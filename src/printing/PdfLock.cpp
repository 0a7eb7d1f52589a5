// Locking PDFs with libqpdf under a random owner password, written whole, many files in threads.

#include "printing/PdfLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg {

namespace {

// `count` random bytes from the system's source; `count` a multiple of four.
QByteArray randomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    auto* words = reinterpret_cast<quint32*>(bytes.data());
    QRandomGenerator::system()->generate(words, words + count / 4);
    return bytes;
}

// 128 random bits, thrown away with the writer. Written in 22 characters, not 64: the key
// derivation of revision 6 runs AES over 64 copies of the password per round, and the owner
// password's rounds are the larger half of the time a locked slip takes.
QByteArray randomOwnerPassword()
{
    return randomBytes(16).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Revision 6 takes at most 127 bytes of a password.
QByteArray truncated(QByteArray password)
{
    if (password.size() > 127)
        password.truncate(127);
    return password;
}

struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// `in` through AES without padding (its size a multiple of 16) into `out`, in one call.
void aes(const EVP_CIPHER* cipher, const unsigned char* key, const unsigned char* iv, const QByteArray& in,
    unsigned char* out)
{
    const Cipher context(EVP_CIPHER_CTX_new());
    int written = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, key, iv) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || EVP_EncryptUpdate(
               context.get(), out, &written, reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()))
            != 1
        || written != in.size())
        throw std::runtime_error("AES tidak tersedia");
}

// The hash of revision 6 (ISO 32000-2, algorithm 2.B): at least 64 rounds, each encrypting 64
// copies of password, hash and `udata` with AES-128 and hashing the result with SHA-256, -384
// or -512 as the result picks. libqpdf works these rounds sixteen bytes at a time through its
// pipelines, which took most of a locked slip's time; here each round is one call on the whole
// block. The rounds, and so the cost to whoever guesses passwords, are the standard's.
QByteArray hashR6(const QByteArray& password, const QByteArray& salt, const QByteArray& udata)
{
    unsigned char k[SHA512_DIGEST_LENGTH];
    qsizetype kSize = SHA256_DIGEST_LENGTH;
    const QByteArray first = password + salt + udata;
    SHA256(reinterpret_cast<const unsigned char*>(first.constData()), size_t(first.size()), k);
    QByteArray block;
    QByteArray e;
    for (int round = 1;; ++round) {
        const qsizetype one = password.size() + kSize + udata.size();
        block.resize(64 * one);
        char* at = block.data();
        std::memcpy(at, password.constData(), size_t(password.size()));
        std::memcpy(at + password.size(), k, size_t(kSize));
        std::memcpy(at + password.size() + kSize, udata.constData(), size_t(udata.size()));
        for (int copy = 1; copy < 64; ++copy)
            std::memcpy(at + copy * one, at, size_t(one));
        e.resize(block.size());
        auto* out = reinterpret_cast<unsigned char*>(e.data());
        aes(EVP_aes_128_cbc(), k, k + 16, block, out);
        // The first 16 bytes as a number modulo 3: 256 is 1 modulo 3, so their sum modulo 3.
        int sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += out[i];
        switch (sum % 3) {
        case 0:
            SHA256(out, size_t(e.size()), k);
            kSize = SHA256_DIGEST_LENGTH;
            break;
        case 1:
            SHA384(out, size_t(e.size()), k);
            kSize = SHA384_DIGEST_LENGTH;
            break;
        default:
            SHA512(out, size_t(e.size()), k);
            kSize = SHA512_DIGEST_LENGTH;
            break;
        }
        if (round >= 64 && int(out[e.size() - 1]) <= round - 32)
            break;
    }
    return QByteArray(reinterpret_cast<const char*>(k), 32);
}

// The 32 bytes `key` encrypts, with AES-256 and no initial vector: the file key under UE and OE.
QByteArray wrapped(const QByteArray& key, const QByteArray& fileKey)
{
    const unsigned char zero[16] = {};
    QByteArray out(fileKey.size(), Qt::Uninitialized);
    aes(EVP_aes_256_cbc(), reinterpret_cast<const unsigned char*>(key.constData()), zero, fileKey,
        reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// Printing allowed (in high quality too) and the text for accessibility; copying, changing,
// assembling, notes and forms not: bits 3, 10 and 12 set, 4, 5, 6, 9 and 11 clear, 1 and 2 clear
// as the standard asks and every other bit set.
constexpr qint32 Permissions = -1340;

// An empty document whose trailer holds the encryption dictionary of a file locked with `user`
// and `owner` under a fresh file key, and that key: libqpdf's writer takes a file's encryption
// from such a document as it stands, without working its hashes out again.
struct Encryption
{
    QByteArray document;
    QByteArray fileKey;
};

Encryption encryptionFor(const QByteArray& user, const QByteArray& owner)
{
    Encryption result;
    result.fileKey = randomBytes(32);
    const QByteArray userSalts = randomBytes(16); // the validation salt, then the key salt
    const QByteArray ownerSalts = randomBytes(16);
    const QByteArray u = hashR6(user, userSalts.left(8), {}) + userSalts;
    const QByteArray ue = wrapped(hashR6(user, userSalts.mid(8), {}), result.fileKey);
    const QByteArray o = hashR6(owner, ownerSalts.left(8), u) + ownerSalts;
    const QByteArray oe = wrapped(hashR6(owner, ownerSalts.mid(8), u), result.fileKey);
    // Perms: the permissions widened to 64 bits, little-endian, "T" for encrypted metadata,
    // "adb" and four random bytes, under the file key.
    QByteArray perms(16, Qt::Uninitialized);
    quint64 extended = 0xffffffff00000000ULL | quint32(Permissions);
    for (int i = 0; i < 8; ++i, extended >>= 8)
        perms[i] = char(extended & 0xff);
    perms.replace(8, 4, "Tadb");
    perms.replace(12, 4, randomBytes(4));
    QByteArray permsLocked(16, Qt::Uninitialized);
    aes(EVP_aes_256_ecb(), reinterpret_cast<const unsigned char*>(result.fileKey.constData()), nullptr, perms,
        reinterpret_cast<unsigned char*>(permsLocked.data()));

    QByteArray& out = result.document;
    out = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [ ] /Count 0 >>");
    object("<< /Filter /Standard /V 5 /R 6 /Length 256 /P " + QByteArray::number(Permissions)
        + " /EncryptMetadata true /O <" + o.toHex() + "> /U <" + u.toHex() + "> /OE <" + oe.toHex() + "> /UE <"
        + ue.toHex() + "> /Perms <" + permsLocked.toHex()
        + "> /CF << /StdCF << /AuthEvent /DocOpen /CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF /StdCF >>");
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets))
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    const QByteArray id = randomBytes(16).toHex();
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R /Encrypt 3 0 R /ID [<" + id
        + "> <" + id + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return result;
}

} // namespace

std::optional<QByteArray> lockPdf(const QByteArray& pdf, const QString& password, QString* error)
{
    return lockPdfWithOwner(pdf, password, randomOwnerPassword(), error);
}

std::optional<QByteArray> lockPdfWithOwner(
    const QByteArray& pdf, const QString& password, const QByteArray& owner, QString* error)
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
        const Encryption encryption = encryptionFor(truncated(password.toUtf8()), truncated(owner));
        // The key is given, so the holder opens without a password being tried against it.
        QPDF holder;
        holder.setSuppressWarnings(true);
        holder.setPasswordIsHexKey(true);
        holder.processMemoryFile("lock", encryption.document.constData(), size_t(encryption.document.size()),
            encryption.fileKey.toHex().constData());
        writer.copyEncryptionParameters(holder);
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
    if (!locked) {
        if (error)
            *error = why;
        return false;
    }
    return writeLocked(path, *locked, error);
}

bool writeLocked(const QString& path, const QByteArray& locked, QString* error)
{
    const QFileInfo info(path);
    // QTemporaryFile makes the file owner-only: a slip is a salary.
    QTemporaryFile file(info.absolutePath() + u"/.slip-XXXXXX.part"_s);
    if (!file.open() || file.write(locked) != locked.size() || !file.flush()) {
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
