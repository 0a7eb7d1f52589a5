// A zip package (.xlsx, .ods) opened from a file or from bytes in memory.

#pragma once

#include "workbook/Fault.h"
#include "workbook/ZipEntry.h"

#include <QByteArray>
#include <QString>

struct zip;

namespace pg::workbook {

// A zip package (.xlsx, .ods) opened from a file, which is read as needed, or from bytes in
// memory.
class ZipPackage
{
public:
    ZipPackage() = default;
    ~ZipPackage();
    Q_DISABLE_COPY_MOVE(ZipPackage)

    Fault openFile(const QString& path);
    // The bytes must outlive the package.
    Fault openData(const QByteArray& data);

    // Entry names are compared without case, as the packages' own rules say.
    bool contains(const QString& name) const;
    // Opens an entry for streaming. An entry that is missing gives Damaged, one that declares
    // more than the limit gives TooLarge before anything is inflated. An entry read ahead keeps
    // the package to itself until it is closed (see ZipEntry::ReadAhead).
    Fault openEntry(
        const QString& name, qint64 limit, ZipEntry& entry, ZipEntry::ReadAhead readAhead = ZipEntry::ReadAhead::Never);
    // The whole of a small entry.
    Fault readAll(const QString& name, qint64 limit, QByteArray& bytes);

private:
    zip* m_archive = nullptr;
};

} // namespace pg::workbook
