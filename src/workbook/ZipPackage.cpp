// The zip package through libzip: opened, entries found, read whole or streamed.

#include "workbook/ZipPackage.h"

#include <QFile>

#include <zip.h>

namespace pg::workbook {

namespace {
// Maps a libzip open error to a fault: read, seek and tell errors mean the file could not be read,
// and running out of memory is reported as too large.
Fault openFault(int code)
{
    switch (code) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return Fault::Unreadable;
    case ZIP_ER_MEMORY:
        return Fault::TooLarge;
    default:
        // The file began as a zip package, so anything else means it was cut short or mangled.
        return Fault::Damaged;
    }
}
} // namespace

ZipPackage::~ZipPackage()
{
    // zip_discard closes the archive without writing anything back to it.
    if (m_archive)
        zip_discard(m_archive);
}

Fault ZipPackage::openFile(const QString& path)
{
    int error = 0;
    // ZIP_RDONLY opens the package for reading only; the error code is set only when the open
    // fails.
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    return m_archive ? Fault::None : openFault(error);
}

Fault ZipPackage::openData(const QByteArray& data)
{
    zip_error_t error;
    zip_error_init(&error);
    // With a last argument of 0 the source never frees the bytes, so `data` must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Fault::TooLarge;
    }
    m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    // A source that could not be opened is still the caller's and is freed here; once the open
    // succeeds it belongs to the archive.
    if (!m_archive) {
        zip_source_free(source);
        return openFault(code);
    }
    return Fault::None;
}

bool ZipPackage::contains(const QString& name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

Fault ZipPackage::openEntry(const QString& name, qint64 limit, ZipEntry& entry, ZipEntry::ReadAhead readAhead)
{
    // The entry is closed first, so that it is left closed whatever fault is returned below.
    entry.reset(nullptr, 0, false);
    if (!m_archive)
        return Fault::Damaged;
    // Names are matched ignoring case, as in contains().
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return Fault::Damaged;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0)
        return Fault::Damaged;
    // The declared size is refused early when it is over the limit, but the inflater still counts
    // the real bytes against the limit.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(limit))
        return Fault::TooLarge;
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        switch (zip_error_code_zip(zip_get_error(m_archive))) {
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            return Fault::Encrypted;
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            return Fault::Unreadable;
        default:
            return Fault::Damaged;
        }
    }
    // A false small size only means the entry is read without a thread; the limit holds either way.
    const bool large = (stat.valid & ZIP_STAT_SIZE) && stat.size >= zip_uint64_t(ZipEntry::ReadAheadBytes);
    entry.reset(file, limit, readAhead == ZipEntry::ReadAhead::WhenLarge && large);
    return Fault::None;
}

Fault ZipPackage::readAll(const QString& name, qint64 limit, QByteArray& bytes)
{
    bytes.clear();
    ZipEntry entry;
    if (const Fault fault = openEntry(name, limit, entry); fault != Fault::None)
        return fault;
    constexpr qint64 Chunk = 64 * 1024;
    for (;;) {
        const qsizetype used = bytes.size();
        // Grows by 64 KiB, reads, then trims to what came. For a 100 KiB entry: 64 KiB is read,
        // then 36 KiB (size 100 KiB), then 0, which ends the loop.
        bytes.resize(used + Chunk);
        const qint64 n = entry.read(bytes.data() + used, Chunk);
        if (n < 0)
            return entry.fault();
        bytes.resize(used + n);
        if (n == 0)
            return Fault::None;
    }
}

} // namespace pg::workbook
