// Inflating a zip entry, with a ring of chunks a thread fills ahead of the reader.

#include "workbook/ZipEntry.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace pg::workbook {

// The chunks inflated ahead of the reader: a ring of a few buffers that the thread fills in turn
// and the reader empties in turn, so that memory stays the same whatever the entry's size. The
// thread writes a chunk only while it is free and the reader reads it only once it is handed
// over, so the bytes themselves are copied outside the lock.
class ZipEntry::Queue
{
public:
    static constexpr qint64 ChunkBytes = 256 * 1024;
    static constexpr size_t Chunks = 4;
    // The first chunks are smaller, doubling up to ChunkBytes, so that the reader starts on the
    // first bytes at once rather than after a whole chunk is inflated.
    static constexpr qint64 FirstChunkBytes = 16 * 1024;

    explicit Queue(Inflater& inflater)
        : m_inflater(inflater)
    {
        // Not cleared: the thread writes each chunk before it is read, and touches its pages first.
        for (Chunk& chunk : m_chunks)
            chunk.bytes = std::make_unique_for_overwrite<char[]>(ChunkBytes);
        m_thread = std::thread([this] { run(); });
    }

    ~Queue()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_freed.notify_one();
        m_thread.join();
    }

    qint64 read(char* data, qint64 size, Fault& fault)
    {
        qint64 copied = 0;
        std::unique_lock lock(m_mutex);
        while (copied < size) {
            if (m_ready == 0) {
                // What is copied goes out now; a fault or the end waits for the next read.
                if (copied > 0)
                    break;
                m_filled.wait(lock, [this] { return m_ready > 0 || m_done; });
                if (m_ready == 0) {
                    fault = m_fault;
                    return fault == Fault::None ? 0 : -1;
                }
            }
            Chunk& chunk = m_chunks[m_head];
            lock.unlock();
            const qint64 n = std::min(size - copied, chunk.size - m_offset);
            std::memcpy(data + copied, chunk.bytes.get() + m_offset, size_t(n));
            copied += n;
            m_offset += n;
            lock.lock();
            if (m_offset == chunk.size) {
                m_offset = 0;
                m_head = (m_head + 1) % Chunks;
                --m_ready;
                m_freed.notify_one();
            }
        }
        return copied;
    }

private:
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        qint64 size = 0;
    };

    void run()
    {
        qint64 wanted = FirstChunkBytes;
        for (size_t tail = 0;; tail = (tail + 1) % Chunks, wanted = std::min(2 * wanted, ChunkBytes)) {
            {
                std::unique_lock lock(m_mutex);
                m_freed.wait(lock, [this] { return m_stop || m_ready < Chunks; });
                if (m_stop)
                    return;
            }
            Fault fault = Fault::None;
            const qint64 n = m_inflater.read(m_chunks[tail].bytes.get(), wanted, fault);
            {
                const std::lock_guard lock(m_mutex);
                if (n > 0) {
                    m_chunks[tail].size = n;
                    ++m_ready;
                } else {
                    m_done = true;
                    m_fault = fault;
                }
            }
            m_filled.notify_one();
            if (n <= 0)
                return;
        }
    }

    Inflater& m_inflater;
    std::array<Chunk, Chunks> m_chunks;
    std::mutex m_mutex;
    std::condition_variable m_filled; // the reader waits for a chunk
    std::condition_variable m_freed; // the thread waits for a free chunk, or to stop
    // Under the mutex:
    size_t m_ready = 0; // chunks handed over, from m_head on, not read to their end yet
    bool m_done = false; // the thread reached the end, or m_fault, after those chunks
    Fault m_fault = Fault::None;
    bool m_stop = false;
    // The reader's own:
    size_t m_head = 0;
    qint64 m_offset = 0; // read of the chunk at m_head
    std::thread m_thread; // started once the chunks are made
};

qint64 ZipEntry::Inflater::read(char* data, qint64 size, Fault& fault)
{
    // Ask for one byte past the limit at most, so that going over is seen without inflating more.
    const qint64 wanted = std::min(size, limit - total + 1);
    const zip_int64_t n = zip_fread(file, data, zip_uint64_t(wanted));
    if (n < 0) {
        switch (zip_error_code_zip(zip_file_get_error(file))) {
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            fault = Fault::Unreadable;
            break;
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            fault = Fault::Encrypted;
            break;
        default:
            fault = Fault::Damaged;
            break;
        }
        return -1;
    }
    total += n;
    if (total > limit) {
        fault = Fault::TooLarge;
        return -1;
    }
    return n;
}

ZipEntry::ZipEntry() = default;

ZipEntry::~ZipEntry()
{
    reset(nullptr, 0, false);
}

void ZipEntry::reset(zip_file* file, qint64 limit, bool readAhead)
{
    // The thread stops, and is joined, before the entry it reads is closed.
    m_ahead.reset();
    if (m_inflater.file)
        zip_fclose(m_inflater.file);
    m_inflater = {file, limit, 0};
    m_fault = Fault::None;
    if (file && readAhead) {
        try {
            m_ahead = std::make_unique<Queue>(m_inflater);
        } catch (const std::system_error&) {
            // No thread to be had: the entry is read as it is asked for.
        }
    }
}

qint64 ZipEntry::read(char* data, qint64 size)
{
    if (!m_inflater.file || m_fault != Fault::None)
        return -1;
    return m_ahead ? m_ahead->read(data, size, m_fault) : m_inflater.read(data, size, m_fault);
}

} // namespace pg::workbook
