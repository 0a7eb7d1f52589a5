#pragma once

#include "workbook/Fault.h"

#include <QtGlobal>

struct zip_file;

namespace pg::workbook {

// One entry of a zip package, inflated piece by piece. The unpacked size is counted as it comes
// and refused past the limit, whatever the package declares: a zip bomb stops after the limit,
// not after its billions.
class ZipEntry
{
public:
    ZipEntry() = default;
    ~ZipEntry();
    Q_DISABLE_COPY_MOVE(ZipEntry)

    bool isOpen() const { return m_file != nullptr; }
    // The next bytes into data: their count, 0 at the end, -1 at a fault.
    qint64 read(char* data, qint64 size);
    Fault fault() const { return m_fault; }

private:
    friend class ZipPackage;
    void reset(zip_file* file, qint64 limit);

    zip_file* m_file = nullptr;
    qint64 m_limit = 0;
    qint64 m_total = 0;
    Fault m_fault = Fault::None;
};

} // namespace pg::workbook
