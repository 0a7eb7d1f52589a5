// The workbook reader: the format told from the file's signature, rows handed out with gaps.

#include "workbook/WorkbookReader.h"

#include "workbook/CsvSheet.h"
#include "workbook/OdsSheet.h"
#include "workbook/XlsSheet.h"
#include "workbook/XlsxSheet.h"
#include "workbook/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace pg::workbook {

namespace {
// The signature of a compound file, the container of an .xls workbook.
constexpr QByteArrayView CompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// A zip package starts with an entry's header, or with the end record when it holds no entry.
constexpr QByteArrayView ZipEntryHeader("PK\x03\x04", 4);
constexpr QByteArrayView ZipEmpty("PK\x05\x06", 4);
constexpr QByteArrayView OdsMimetype("application/vnd.oasis.opendocument.spreadsheet");
} // namespace

WorkbookReader::WorkbookReader() = default;

WorkbookReader::~WorkbookReader() = default;

// The source is reset before m_data is cleared, since an in-memory package or buffer reads from
// those bytes. The reader can be opened again after this.
void WorkbookReader::close()
{
    m_source.reset();
    m_data = QByteArray();
    m_format = Format::None;
    m_fault = Fault::None;
    m_headings.clear();
    m_pending.clear();
    m_pendingIndex = -1;
    m_lastIndex = 0;
    m_rowsRead = 0;
    m_cells = 0;
}

// Keeps m_format and the headings but drops the source. From then on next() returns false at its
// first check.
bool WorkbookReader::refuse(Fault fault)
{
    m_fault = fault;
    m_source.reset();
    m_pending.clear();
    return false;
}

bool WorkbookReader::open(const QString& path, const ReadOptions& options)
{
    return start(path, nullptr, path, options);
}

bool WorkbookReader::openData(const QByteArray& data, const QString& fileName, const ReadOptions& options)
{
    return start(QString(), &data, fileName, options);
}

bool WorkbookReader::start(
    const QString& path, const QByteArray* data, const QString& fileName, const ReadOptions& options)
{
    // Clears whatever an earlier open left behind, so a failed open never leaves an old source in
    // place.
    close();
    m_options = options;
    QByteArray head;
    if (data) {
        m_data = *data;
        head = m_data.left(8);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return refuse(Fault::Unreadable);
        head = file.read(8);
    }

    // Only the first eight bytes decide the format; the file name matters only when no signature
    // matches.
    if (head.startsWith(CompoundFile)) {
        m_format = Format::Xls;
        // freexl reads only files; bytes in memory go through a temporary one, which it has read
        // whole once it has opened it.
        QTemporaryFile temporary;
        // The temporary file is removed when this function returns, after XlsSheet::open has had
        // freexl read it. The copy in m_data is then dropped, as nothing reads it later.
        QString xlsPath = path;
        if (data) {
            if (!temporary.open() || temporary.write(m_data) != m_data.size() || !temporary.flush())
                return refuse(Fault::Unreadable);
            xlsPath = temporary.fileName();
            m_data = QByteArray();
        }
        auto sheet = std::make_unique<XlsSheet>(xlsPath, options);
        if (!sheet->open())
            return refuse(sheet->fault());
        m_source = std::move(sheet);
    } else if (head.startsWith(ZipEntryHeader) || head.startsWith(ZipEmpty)) {
        auto package = std::make_unique<ZipPackage>();
        // The package reads from the member m_data, not from the caller's array, so the bytes
        // outlive the call.
        const Fault opened = data ? package->openData(m_data) : package->openFile(path);
        if (opened != Fault::None)
            return refuse(opened);
        QByteArray mimetype;
        // At most 256 bytes of mimetype are read, then trimmed before the prefix test. A package
        // with a mimetype entry is never tried as .xlsx.
        if (package->contains(u"mimetype"_s)) {
            // An OpenDocument package names its kind first; a text document is no workbook.
            if (package->readAll(u"mimetype"_s, 256, mimetype) != Fault::None
                || !mimetype.trimmed().startsWith(OdsMimetype))
                return refuse(Fault::NotWorkbook);
            m_format = Format::Ods;
            auto sheet = std::make_unique<OdsSheet>(std::move(package), options);
            if (!sheet->open())
                return refuse(sheet->fault());
            m_source = std::move(sheet);
        } else if (package->contains(u"[Content_Types].xml"_s)) {
            m_format = Format::Xlsx;
            auto sheet = std::make_unique<XlsxSheet>(std::move(package), options);
            if (!sheet->open())
                return refuse(sheet->fault());
            m_source = std::move(sheet);
        } else {
            return refuse(Fault::NotWorkbook);
        }
    } else if (fileName.endsWith(u".csv"_s, Qt::CaseInsensitive)) {
        std::unique_ptr<QIODevice> device;
        if (data)
            device = std::make_unique<QBuffer>(&m_data);
        else
            device = std::make_unique<QFile>(path);
        if (!device->open(QIODevice::ReadOnly))
            return refuse(Fault::Unreadable);
        m_format = Format::Csv;
        m_source = std::make_unique<CsvSheet>(std::move(device), options);
    } else {
        return refuse(Fault::NotWorkbook);
    }

    // The heading row, when the sheet's first row has a value; otherwise the row read is data.
    qint64 index = -1;
    // A first row at position 0 becomes the headings and counts toward the cell limit. A first row
    // further down is kept pending as data, and the headings stay empty. No row and no fault is an
    // empty sheet, which still opens.
    if (m_source->nextRow(m_pending, index)) {
        if (index == 0) {
            m_headings = std::exchange(m_pending, Row());
            m_cells = m_headings.size();
        } else {
            m_pendingIndex = index;
        }
    } else if (m_source->fault() != Fault::None) {
        return refuse(m_source->fault());
    }
    return true;
}

// One call gives one sheet position. With m_lastIndex 2 and a pending row at 5, the first two
// calls give empty rows for 3 and 4 and the third gives the row. m_rowsRead counts the empty rows
// too.
bool WorkbookReader::next(Row& row)
{
    if (!m_source || m_fault != Fault::None)
        return false;
    if (m_pendingIndex < 0) {
        qint64 index = -1;
        if (!m_source->nextRow(m_pending, index)) {
            if (m_source->fault() != Fault::None)
                return refuse(m_source->fault());
            // At the end the source is dropped, so later calls return false without asking it
            // again.
            m_source.reset();
            return false;
        }
        // Sources must give rising positions. A repeat, or a row at or before the last one given,
        // means the file contradicts itself.
        if (index <= m_lastIndex)
            return refuse(Fault::Damaged);
        m_pendingIndex = index;
    }
    ++m_rowsRead;
    if (m_pendingIndex > m_lastIndex + 1) {
        // An empty row between rows with values keeps its place.
        ++m_lastIndex;
        row.clear();
        return true;
    }
    return take(row);
}

bool WorkbookReader::take(Row& row)
{
    // The count covers the headings and every row given; empty gap rows add nothing. Rows already
    // given before this refusal stay with the caller.
    m_cells += m_pending.size();
    if (m_cells > m_options.limits.cells)
        return refuse(Fault::TooManyCells);
    std::swap(row, m_pending);
    m_lastIndex = m_pendingIndex;
    m_pendingIndex = -1;
    return true;
}

} // namespace pg::workbook
