// One entry of a zip package, inflated piece by piece within a limit, maybe on a thread ahead.

#pragma once

#include "workbook/Fault.h"

#include <QtGlobal>

#include <memory>

struct zip_file;

namespace pg::workbook {

// One entry of a zip package, inflated piece by piece. The unpacked size is counted as it comes
// and refused past the limit, whatever the package declares: a zip bomb stops after the limit,
// not after its billions.
//
// A large entry may be inflated ahead on a thread of its own, a few chunks in front of the
// reader, so that inflating and what the reader makes of the bytes share the time rather than
// add up. The bytes, the limit and the faults come out of read() as they do without it: a fault
// is given by the read that reaches it, after all the bytes before it.
class ZipEntry
{
public:
    enum class ReadAhead
    {
        Never,
        // On its own thread when the entry declares at least ReadAheadBytes. While such an entry
        // is open its thread reads the archive, which allows one user at a time: the package
        // must not be used otherwise until the entry is closed.
        WhenLarge,
    };
    // Below this, starting a thread costs about what it could save.
    static constexpr qint64 ReadAheadBytes = 256 * 1024;

    ZipEntry();
    ~ZipEntry();
    Q_DISABLE_COPY_MOVE(ZipEntry)

    bool isOpen() const { return m_inflater.file != nullptr; }
    bool readsAhead() const { return m_ahead != nullptr; }
    // The next bytes into data: their count, 0 at the end, -1 at a fault. Reading ahead, a read
    // may give fewer bytes than asked before the end.
    qint64 read(char* data, qint64 size);
    Fault fault() const { return m_fault; }

private:
    friend class ZipPackage;
    class Queue;
    // The inflating itself, by whichever thread does it.
    struct Inflater
    {
        zip_file* file = nullptr;
        qint64 limit = 0;
        qint64 total = 0;
        qint64 read(char* data, qint64 size, Fault& fault);
    };

    // Closes the entry open before, its thread stopped first, and takes the one given.
    void reset(zip_file* file, qint64 limit, bool readAhead);

    Inflater m_inflater; // only the queue's thread touches it while there is one
    std::unique_ptr<Queue> m_ahead;
    Fault m_fault = Fault::None;
};

} // namespace pg::workbook
