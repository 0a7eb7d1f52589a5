#include "workbook/ZipEntry.h"

#include <zip.h>

#include <algorithm>

namespace pg::workbook {

ZipEntry::~ZipEntry()
{
    reset(nullptr, 0);
}

void ZipEntry::reset(zip_file* file, qint64 limit)
{
    if (m_file)
        zip_fclose(m_file);
    m_file = file;
    m_limit = limit;
    m_total = 0;
    m_fault = Fault::None;
}

qint64 ZipEntry::read(char* data, qint64 size)
{
    if (!m_file || m_fault != Fault::None)
        return -1;
    // Ask for one byte past the limit at most, so that going over is seen without inflating more.
    const qint64 wanted = std::min(size, m_limit - m_total + 1);
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(wanted));
    if (n < 0) {
        switch (zip_error_code_zip(zip_file_get_error(m_file))) {
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            m_fault = Fault::Unreadable;
            break;
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            m_fault = Fault::Encrypted;
            break;
        default:
            m_fault = Fault::Damaged;
            break;
        }
        return -1;
    }
    m_total += n;
    if (m_total > m_limit) {
        m_fault = Fault::TooLarge;
        return -1;
    }
    return n;
}

} // namespace pg::workbook
