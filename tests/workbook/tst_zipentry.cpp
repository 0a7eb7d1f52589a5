#include "SheetFiles.h"
#include "TestRegistry.h"
#include "WorkbookTestUtil.h"

#include "workbook/WorkbookReader.h"
#include "workbook/ZipEntry.h"
#include "workbook/ZipPackage.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace pg::workbook;
using namespace pg::workbook::test;

namespace {

const QString PartName = u"part.xml"_s;
constexpr qint64 NoLimit = qint64(1) << 30;

// Text that deflates to about half its size, different at every place, so that a byte handed
// out twice, dropped or out of order shows.
QByteArray partBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char('a' + state % 16);
    }
    return bytes;
}

struct ReadResult
{
    QByteArray bytes; // every byte handed out before the end or the fault
    Fault fault = Fault::None;
    bool readAhead = false;
};

// The whole entry read `readSize` at a time, with `pause` before each read: a slow reader, which
// the thread keeps ahead of as far as the queue allows.
ReadResult readEntry(const QByteArray& package, qint64 limit, ZipEntry::ReadAhead readAhead, qint64 readSize,
    std::chrono::milliseconds pause = {})
{
    ReadResult result;
    ZipPackage zip;
    if (zip.openData(package) != Fault::None)
        return {{}, Fault::Unreadable, false};
    ZipEntry entry;
    if (const Fault fault = zip.openEntry(PartName, limit, entry, readAhead); fault != Fault::None)
        return {{}, fault, false};
    result.readAhead = entry.readsAhead();
    QByteArray buffer(readSize, Qt::Uninitialized);
    for (;;) {
        std::this_thread::sleep_for(pause);
        const qint64 n = entry.read(buffer.data(), readSize);
        if (n < 0) {
            result.fault = entry.fault();
            // The fault stays: a read after it gives nothing.
            if (entry.read(buffer.data(), readSize) != -1 || entry.fault() != result.fault)
                result.fault = Fault::None;
            break;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer.constData(), n);
    }
    return result;
}

// A sheet of `rows` data rows taken in turn from the standard ones, large enough to be read
// ahead, and the rows the reader should give.
SheetContent largeSheetContent(int rows)
{
    const QList<Row> standard = standardRows();
    SheetContent content;
    content.rows.append(standard.first());
    for (int i = 0; i < rows; ++i)
        content.rows.append(standard.at(1 + i % (standard.size() - 1)));
    return content;
}

} // namespace

class TestZipEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The bytes read ahead are the entry's bytes, in order, whatever the part's size against the
    // chunks it is inflated in (four queued, of up to 256 KB) and whatever the reader asks for at
    // a time.
    void readAheadGivesTheSameBytes_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qint64>("readSize");
        const struct
        {
            const char* name;
            qsizetype size;
        } sizes[] = {
            {"just large enough", qsizetype(ZipEntry::ReadAheadBytes)},
            // The chunks double from 16 KB: the fifth, the first of 256 KB, ends here.
            {"ending at a chunk's end", (16 + 32 + 64 + 128 + 256) * 1024},
            {"a byte past a chunk's end", (16 + 32 + 64 + 128 + 256) * 1024 + 1},
            {"many times the queue", 3 * 1024 * 1024 + 777},
        };
        for (const auto& s : sizes) {
            for (const qint64 readSize : {qint64(1000), qint64(64 * 1024), qint64(600 * 1024)})
                QTest::addRow("%s, read %lld at a time", s.name, readSize) << s.size << readSize;
        }
    }
    void readAheadGivesTheSameBytes()
    {
        QFETCH(qsizetype, size);
        QFETCH(qint64, readSize);
        const QByteArray part = partBytes(size);
        const QByteArray package = zipPackage({{PartName, part}});

        const ReadResult ahead = readEntry(package, NoLimit, ZipEntry::ReadAhead::WhenLarge, readSize);
        QVERIFY(ahead.readAhead);
        QCOMPARE(ahead.fault, Fault::None);
        QCOMPARE(ahead.bytes.size(), part.size());
        QVERIFY(ahead.bytes == part);

        const ReadResult inline_ = readEntry(package, NoLimit, ZipEntry::ReadAhead::Never, readSize);
        QVERIFY(!inline_.readAhead);
        QVERIFY(inline_.bytes == part);
    }

    // A small part is read as it is asked for: a thread would cost more than it saves.
    void smallPartIsReadInline()
    {
        const QByteArray part = partBytes(qsizetype(ZipEntry::ReadAheadBytes) - 1);
        const ReadResult read
            = readEntry(zipPackage({{PartName, part}}), NoLimit, ZipEntry::ReadAhead::WhenLarge, 64 * 1024);
        QVERIFY(!read.readAhead);
        QVERIFY(read.bytes == part);
    }

    // A zip bomb that declares a size worth reading ahead stops at the same limit, after bytes of
    // the part only.
    void bombRefusedAtTheLimit_data()
    {
        QTest::addColumn<int>("readAhead");
        QTest::newRow("read ahead") << int(ZipEntry::ReadAhead::WhenLarge);
        QTest::newRow("inline") << int(ZipEntry::ReadAhead::Never);
    }
    void bombRefusedAtTheLimit()
    {
        QFETCH(int, readAhead);
        const qint64 limit = 1000 * 1000;
        const QByteArray part = partBytes(2 * 1024 * 1024);
        const QByteArray bomb = withEntryField(
            zipPackage({{PartName, part}}), PartName.toUtf8(), EntryField::Size, quint32(ZipEntry::ReadAheadBytes));

        const ReadResult read = readEntry(bomb, limit, ZipEntry::ReadAhead(readAhead), 64 * 1024);
        QCOMPARE(read.readAhead, ZipEntry::ReadAhead(readAhead) == ZipEntry::ReadAhead::WhenLarge);
        QCOMPARE(read.fault, Fault::TooLarge);
        QVERIFY(read.bytes.size() <= limit);
        // Refused at the limit, not before it: all but the last piece asked for came out.
        QVERIFY2(read.bytes.size() > limit - 256 * 1024, qPrintable(QString::number(read.bytes.size())));
        QVERIFY(read.bytes == part.left(read.bytes.size()));
    }

    // A part that is damaged gives the bytes before the damage, then Damaged, read ahead as
    // inline: also when the thread finds the damage while the chunks before it still wait.
    void damagedAfterTheGoodBytes_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("allBytesGood");
        QTest::addColumn<int>("pauseMs");
        const auto damage = [](qsizetype size, EntryField field) {
            const QByteArray package = zipPackage({{PartName, partBytes(size)}});
            // Half the packed bytes, counted from the local header's end to the central directory.
            const quint32 value = field == EntryField::Checksum
                ? 12345u
                : quint32((package.indexOf("PK\x01\x02") - 30 - PartName.size()) / 2);
            return withEntryField(package, PartName.toUtf8(), field, value);
        };
        // The checksum is checked at the end, once every byte is out.
        const qsizetype large = 3 * 1024 * 1024;
        QTest::newRow("wrong checksum") << damage(large, EntryField::Checksum) << large << true << 0;
        const qsizetype slow = 700 * 1024; // read slowly, so that its last chunks wait when the damage is found
        QTest::newRow("wrong checksum, slow reader") << damage(slow, EntryField::Checksum) << slow << true << 2;
        QTest::newRow("packed data cut short") << damage(large, EntryField::PackedSize) << large << false << 0;
        QTest::newRow("packed data cut short, slow reader")
            << damage(slow, EntryField::PackedSize) << slow << false << 2;
    }
    void damagedAfterTheGoodBytes()
    {
        QFETCH(QByteArray, package);
        QFETCH(qsizetype, size);
        QFETCH(bool, allBytesGood);
        QFETCH(int, pauseMs);
        const QByteArray part = partBytes(size);

        const ReadResult ahead = readEntry(
            package, NoLimit, ZipEntry::ReadAhead::WhenLarge, 64 * 1024, std::chrono::milliseconds(pauseMs));
        QVERIFY(ahead.readAhead);
        QCOMPARE(ahead.fault, Fault::Damaged);
        QVERIFY(ahead.bytes == part.left(ahead.bytes.size()));
        if (allBytesGood)
            QCOMPARE(ahead.bytes.size(), part.size());
        else
            QVERIFY(ahead.bytes.size() > 0 && ahead.bytes.size() < part.size());

        const ReadResult inline_ = readEntry(package, NoLimit, ZipEntry::ReadAhead::Never, 64 * 1024);
        QCOMPARE(inline_.fault, Fault::Damaged);
        QCOMPARE(ahead.bytes.size(), inline_.bytes.size());
    }

    // An entry closed while its thread inflates, waits for room or has finished: the thread
    // stops before the entry is closed, and nothing hangs.
    void closedWhileReadingAhead_data()
    {
        QTest::addColumn<int>("readsBefore");
        QTest::addColumn<int>("pauseMs"); // lets the thread fill the queue and wait for room
        QTest::addColumn<bool>("reopen"); // the same entry opened again rather than destroyed
        QTest::newRow("before any read") << 0 << 0 << false;
        QTest::newRow("after a read") << 1 << 0 << false;
        QTest::newRow("with the queue full") << 1 << 20 << false;
        QTest::newRow("halfway") << 20 << 0 << false;
        QTest::newRow("reopened before any read") << 0 << 0 << true;
        QTest::newRow("reopened with the queue full") << 1 << 20 << true;
    }
    void closedWhileReadingAhead()
    {
        QFETCH(int, readsBefore);
        QFETCH(int, pauseMs);
        QFETCH(bool, reopen);
        const QByteArray part = partBytes(3 * 1024 * 1024);
        const QByteArray other = partBytes(512 * 1024);
        const QByteArray package = zipPackage({{PartName, part}, {u"other.xml"_s, other}});
        ZipPackage zip;
        QCOMPARE(zip.openData(package), Fault::None);
        for (int round = 0; round < 5; ++round) {
            auto entry = std::make_unique<ZipEntry>();
            QCOMPARE(zip.openEntry(PartName, NoLimit, *entry, ZipEntry::ReadAhead::WhenLarge), Fault::None);
            QVERIFY(entry->readsAhead());
            QByteArray buffer(64 * 1024, Qt::Uninitialized);
            QByteArray read;
            for (int i = 0; i < readsBefore; ++i) {
                const qint64 n = entry->read(buffer.data(), buffer.size());
                QVERIFY(n > 0);
                read.append(buffer.constData(), n);
            }
            QVERIFY(read == part.left(read.size()));
            if (pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            if (!reopen) {
                entry.reset();
                continue;
            }
            // The package is free again once the entry is opened anew: the other part reads whole.
            QCOMPARE(zip.openEntry(u"other.xml"_s, NoLimit, *entry, ZipEntry::ReadAhead::WhenLarge), Fault::None);
            read.clear();
            for (qint64 n; (n = entry->read(buffer.data(), buffer.size())) > 0;)
                read.append(buffer.constData(), n);
            QCOMPARE(entry->fault(), Fault::None);
            QVERIFY(read == other);
        }
    }

    // A sheet large enough to be read ahead gives every row, and a reader dropped part way
    // through it (the clerk's "Batal") stops at once.
    void largeSheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << u"gaji.xlsx"_s;
        QTest::newRow("ods") << u"gaji.ods"_s;
    }
    void largeSheet()
    {
        QFETCH(QString, name);
        const SheetContent content = largeSheetContent(12000);
        const QByteArray file = name.endsWith(u".xlsx") ? xlsxFile(content) : odsFile(content);
        QList<QStringList> expected;
        for (qsizetype i = 1; i < content.rows.size(); ++i)
            expected.append(describe(content.rows.at(i)));

        WorkbookReader reader;
        QVERIFY2(reader.openData(file, name), qPrintable(reader.errorText()));
        const QList<QStringList> rows = readAll(reader);
        QCOMPARE(reader.fault(), Fault::None);
        QCOMPARE(rows.size(), expected.size());
        QCOMPARE(rows, expected);

        for (const int rowsBefore : {0, 1, 5000}) {
            auto dropped = std::make_unique<WorkbookReader>();
            QVERIFY(dropped->openData(file, name));
            Row row;
            for (int i = 0; i < rowsBefore; ++i)
                QVERIFY(dropped->next(row));
            QCOMPARE(describe(row), rowsBefore > 0 ? expected.at(rowsBefore - 1) : QStringList());
            dropped.reset();
        }
    }
};

PG_TEST(TestZipEntry)
#include "tst_zipentry.moc"
