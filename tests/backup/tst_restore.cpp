#include "BackupFixture.h"
#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "backup/Restore.h"
#include "core/AppPaths.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/PeriodClose.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace pg;
using namespace pg::backup;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// The sample company with `salaries` salaries of January 2024.
void makeBackup(const QString& path, int salaries)
{
    db::createDatabase(path, [salaries](const QSqlDatabase& db) {
        db::writeDemoData(db);
        addSalaries(db, 1, salaries);
    });
}

// Every row of every table of a database file.
QStringList contentOf(const QString& path)
{
    QStringList tables;
    db::readDatabaseFile(path, [&tables](const QSqlDatabase& db) {
        QSqlQuery query = db::execOn(db, u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
        while (query.next())
            tables.append(query.value(0).toString());
    });
    QStringList content;
    for (const QString& table : tables)
        content << table + u':' << rowsOf(path, table);
    return content;
}

int versionOf(const QString& path)
{
    int version = 0;
    db::readDatabaseFile(path, [&version](const QSqlDatabase& db) { version = db::schema::userVersion(db); });
    return version;
}

void setPragma(const QString& path, const QString& pragma)
{
    const OtherConnection file(path);
    db::execOn(file.db(), u"PRAGMA "_s + pragma);
}

void writeFile(const QString& path, const QByteArray& content, qint64 at = 0)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    QCOMPARE(file.write(content), content.size());
}

// Another program writing the database (an import): on a thread and a connection of its own, it
// takes the write lock, adds offices, says so, and commits only `after` later.
class LateWriter
{
public:
    LateWriter(const QString& path, int offices, std::chrono::milliseconds after)
        : m_thread([this, path, offices, after] { write(path, offices, after); })
    {
        m_began.get_future().wait();
    }
    ~LateWriter() { m_thread.join(); }
    Q_DISABLE_COPY_MOVE(LateWriter)

private:
    void write(const QString& path, int offices, std::chrono::milliseconds after)
    {
        const QString name = u"late-writer"_s;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(path);
            QSqlQuery query(db);
            bool written = db.open() && query.exec(u"BEGIN IMMEDIATE"_s);
            for (int i = 1; written && i <= offices; ++i) {
                written = query.prepare(u"INSERT INTO Kantor (IDKantor, NamaKantor) VALUES (?, ?)"_s);
                query.addBindValue(u"IMP%1"_s.arg(i, 3, 10, QChar(u'0')));
                query.addBindValue(u"KANTOR IMPOR"_s);
                written = written && query.exec();
            }
            m_began.set_value();
            std::this_thread::sleep_for(after);
            if (!written || !query.exec(u"COMMIT"_s))
                qWarning("the late writer did not commit");
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::promise<void> m_began;
    std::thread m_thread;
};

QStringList importedOffices(const QString& path)
{
    return rowsOf(path, u"Kantor"_s).filter(u"KANTOR IMPOR"_s);
}

// A closure and its history entry written into a database file as the close writes them, with
// the close's entry in the audit trail; `reopenedAt` adds a reopen of it at that time.
void closeIn(const QString& path, const db::Penutupan& closure, const QString& reopenedAt = {})
{
    const OtherConnection file(path);
    db::Transaction transaction(file.db());
    const auto insert = [&file](const QString& table, const QStringList& columns, const QVariantList& values) {
        db::execOn(file.db(),
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                table, columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s)),
            values);
    };
    const QStringList history{
        u"Urutan"_s, u"Buku"_s, u"Periode"_s, u"Tahun"_s, u"Kantor"_s, u"Aksi"_s, u"Oleh"_s, u"Pada"_s, u"Alasan"_s};
    QSqlQuery last = db::execOn(file.db(), u"SELECT COUNT(*) FROM Riwayat_Tutup"_s);
    QVERIFY(last.next());
    const int urutan = last.value(0).toInt();
    insert(u"Riwayat_Tutup"_s, history,
        {urutan + 1, closure.buku, closure.periode, closure.tahun, closure.kantor, db::tutup::AksiTutup, closure.oleh,
            closure.pada, QString()});
    if (reopenedAt.isEmpty()) {
        insert(u"Tutup_Periode"_s, {u"Buku"_s, u"Periode"_s, u"Tahun"_s, u"Kantor"_s, u"Oleh"_s, u"Pada"_s},
            {closure.buku, closure.periode, closure.tahun, closure.kantor, closure.oleh, closure.pada});
    } else {
        insert(u"Riwayat_Tutup"_s, history,
            {urutan + 2, closure.buku, closure.periode, closure.tahun, closure.kantor, db::tutup::AksiBuka,
                closure.oleh, reopenedAt, u"Salah input"_s});
    }
    db::audit::recordOn(file.db(),
        {db::audit::Action::Close, u"Riwayat_Tutup"_s, QString::number(urutan + 1), {},
            {{}, u"{\"Aksi\":\"Tutup\"}"_s}});
    transaction.commit();
}

} // namespace

// Restoring a backup without a window: what is refused, what is read from a backup, and the
// database put in place with the one before it kept.
class TestRestore : public ScreenTestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    const QDateTime m_now{QDate(2024, 8, 5), QTime(9, 30)};
    static constexpr const char* IntoTheFile
        = "restores into the database file of the data directory, which a server has none of";

    QString keptName() const { return QDir(m_data->path()).filePath(u"SebelumRestore_05-Agu-2024_093000_QLV.Mdb"_s); }

private Q_SLOTS:
    void init()
    {
        startTest();
        m_folder = std::make_unique<QTemporaryDir>();
        addSalaries(db::connection(), 1, 5);
        db::closeConnection();
    }
    void cleanup()
    {
        m_folder.reset();
        endTest();
    }

    void partialCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("offered");
        QTest::newRow("killed backup") << u"/media/usb/BackUp_05-Agu-2024_QLV.Mdb.aB3xYz"_s << true << false;
        QTest::newRow("killed backup, other case") << u"BackUp_05-Agu-2024_LAMA.MDB.Zz09Qq"_s << true << false;
        QTest::newRow("killed restore") << u"QLV.Mdb.pulih-Xy12Ab"_s << true << false;
        QTest::newRow("its log") << u"QLV.Mdb.pulih-Xy12Ab-wal"_s << true << false;
        QTest::newRow("backup") << u"/media/usb/BackUp_05-Agu-2024_QLV.Mdb"_s << false << true;
        QTest::newRow("backup, other case") << u"BackUp_05-Agu-2024_LAMA.MDB"_s << false << true;
        QTest::newRow("kept before a restore") << u"SebelumRestore_05-Agu-2024_093000_QLV.Mdb"_s << false << true;
        QTest::newRow("other ending") << u"QLV.Mdb.bak"_s << false << false;
        QTest::newRow("seven letters") << u"QLV.Mdb.abcdefg"_s << false << false;
    }
    void partialCopies()
    {
        QFETCH(QString, name);
        QFETCH(bool, partial);
        QFETCH(bool, offered);
        QCOMPARE(isPartialCopy(name), partial);
        // The patterns of the picker's filter, between its parentheses.
        const QString filter = backupFileFilter();
        const QString patterns = filter.mid(filter.indexOf(u'(') + 1).chopped(1);
        QCOMPARE(QDir::match(patterns, QFileInfo(name).fileName()), offered);
    }

    // Each refusal leaves the database and its folder as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << u"missing"_s << u"File backup tidak ditemukan."_s;
        QTest::newRow("not a database") << u"text"_s << u"File ini bukan database."_s;
        QTest::newRow("damaged") << u"damaged"_s << u"Database di dalam file ini rusak."_s;
        QTest::newRow("foreign database") << u"foreign"_s << u"File ini bukan database Penggajian."_s;
        QTest::newRow("newer schema") << u"newer"_s
                                      << u"Backup ini dibuat oleh versi program yang lebih baru (skema %1, program ini "
                                         u"skema %2)."_s.arg(db::SchemaVersion + 1)
                                             .arg(db::SchemaVersion);
        QTest::newRow("unfinished backup")
            << u"partial"_s << u"File ini adalah salinan yang tidak selesai (backup yang terhenti), bukan backup."_s;
    }
    void refusals()
    {
        // The server's restore refuses its own kinds of file (TestServerBackup).
        SKIP_ON_SERVER(IntoTheFile);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        if (kind == u"text") {
            writeFile(file, "NIP;Nama\n00000001;Budi\n");
        } else if (kind == u"damaged") {
            makeBackup(file, 400);
            // Garbage over the pages after the first, where the tables' rows are.
            writeFile(file, QByteArray(64 * 1024, '\xA5'), 8192);
        } else if (kind == u"foreign") {
            const OtherConnection other(file);
            db::execOn(other.db(), u"CREATE TABLE Pegawai (NIP TEXT)"_s);
            db::execOn(other.db(), u"CREATE TABLE Gaji (NIP TEXT, Periode TEXT, Tahun TEXT)"_s);
            db::execOn(other.db(), u"PRAGMA user_version = %1"_s.arg(db::SchemaVersion));
        } else if (kind == u"newer") {
            makeBackup(file, 3);
            setPragma(file, u"user_version = %1"_s.arg(db::SchemaVersion + 1));
        } else if (kind == u"partial") {
            makeBackup(file + u".aB3xYz"_s, 3);
            file += u".aB3xYz"_s;
        }
        const QStringList before = contentOf(m_data->databaseFile());
        const QStringList files = entriesOf(m_data->path());

        const BackupFacts facts = inspectBackup(file);
        QVERIFY(!facts.usable);
        QCOMPARE(facts.reason, reason);
        const RestoreResult result = restoreDatabase(file, m_data->databaseFile(), {m_now, {}});
        QVERIFY(!result.restored);
        QCOMPARE(result.reason, reason);
        QCOMPARE(entriesOf(m_data->path()), files);
        QCOMPARE(contentOf(m_data->databaseFile()), before);
    }

    void factsOfABackup()
    {
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 3);
        {
            const OtherConnection backup(file);
            // A later month of an earlier year, and a later month of the same year.
            db::execOn(backup.db(), u"UPDATE Gaji SET Periode = 'Desember', Tahun = '2023' WHERE NIP = '00000001'"_s);
            db::execOn(backup.db(), u"UPDATE Gaji SET Periode = 'Maret' WHERE NIP = '00000002'"_s);
        }
        {
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(QDateTime(QDate(2024, 8, 5), QTime(7, 5)), QFileDevice::FileModificationTime));
        }
        const BackupFacts facts = inspectBackup(file);
        QVERIFY2(facts.usable, qPrintable(facts.reason + facts.detail));
        QCOMPARE(facts.salaries, 3);
        QCOMPARE(facts.employees, rowsOf(file, u"Pegawai"_s).size());
        QVERIFY(facts.employees > 0);
        QCOMPARE(facts.latestPeriod, u"Maret 2024"_s);
        QCOMPARE(facts.summary(),
            u"Jumlah pegawai: %1\nJumlah gaji: 3\nPeriode gaji terakhir: Maret 2024\n"
            u"Versi skema: %2"_s.arg(facts.employees)
                .arg(db::SchemaVersion));
        // When the backup was made comes first on the restore screen: the file's time, as the
        // copy wrote it.
        QCOMPARE(facts.summaryWithDate(), u"Backup dibuat: 5 Agustus 2024, 07:05\n"_s + facts.summary());
    }

    // The backup's rows under the database's name, the database before it kept beside it, and
    // the unfinished work of a restore killed earlier gone.
    void restorePutsTheBackupInPlace()
    {
        SKIP_ON_SERVER(IntoTheFile);
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 3);
        const QString leftover = QDir(m_data->path()).filePath(u"QLV.Mdb.pulih-Qw12Er"_s);
        writeFile(leftover, "sisa");
        const QStringList before = contentOf(m_data->databaseFile());
        const QStringList backup = contentOf(file);
        QVERIFY(before != backup);

        int recorded = 0;
        const RestoreResult result = restoreDatabase(
            file, m_data->databaseFile(), {m_now, [&](const QSqlDatabase& db) {
                                               ++recorded;
                                               QSqlQuery query = db::execOn(db, u"SELECT COUNT(*) FROM Gaji"_s);
                                               QVERIFY(query.next());
                                               QCOMPARE(query.value(0).toInt(), 3);
                                           }});
        QVERIFY2(result.restored, qPrintable(result.reason + result.detail));
        QCOMPARE(recorded, 1);
        QCOMPARE(result.keptCopy, keptName());
        QCOMPARE(contentOf(m_data->databaseFile()), backup);
        QCOMPARE(contentOf(result.keptCopy), before);
        QVERIFY(ownerOnly(m_data->databaseFile()));
        QCOMPARE(entriesOf(m_data->path()), QStringList({u"QLV.Mdb"_s, QFileInfo(keptName()).fileName()}));
        QCOMPARE(contentOf(file), backup);
        QVERIFY(inspectBackup(file).usable);

        // A second restore in the same second keeps the first restored database under a name
        // of its own.
        const RestoreResult again = restoreDatabase(result.keptCopy, m_data->databaseFile(), {m_now, {}});
        QVERIFY2(again.restored, qPrintable(again.reason + again.detail));
        QCOMPARE(QFileInfo(again.keptCopy).fileName(), u"SebelumRestore_05-Agu-2024_093000-2_QLV.Mdb"_s);
        QCOMPARE(contentOf(m_data->databaseFile()), before);
        QCOMPARE(contentOf(again.keptCopy), backup);
    }

    // The current database's log, with commits not yet in its file (a program that was killed),
    // stays with the kept copy and is not applied to the restored database.
    void logOfTheOldDatabaseIsNotAppliedToTheRestoredOne()
    {
        SKIP_ON_SERVER(IntoTheFile);
        const QString database = m_data->databaseFile();
        const QString image = m_folder->filePath(u"terbunuh"_s);
        QStringList before;
        {
            db::BukaKoneksi();
            const OtherConnection reader(database);
            // The reader keeps the log from being folded back while the image is taken.
            db::execOn(reader.db(), u"BEGIN"_s);
            db::execOn(reader.db(), u"SELECT COUNT(*) FROM Gaji"_s);
            addSalaries(db::connection(), 100, 200);
            QVERIFY(QFileInfo(database + u"-wal"_s).size() > 0);
            QVERIFY(QFile::copy(database, image));
            QVERIFY(QFile::copy(database + u"-wal"_s, image + u"-wal"_s));
            db::execOn(reader.db(), u"COMMIT"_s);
            before = contentOf(database);
            db::closeConnection();
        }
        QVERIFY(QFile::remove(database));
        QVERIFY(QFile::copy(image, database));
        QVERIFY(QFile::copy(image + u"-wal"_s, database + u"-wal"_s));

        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 3);
        const QStringList backup = contentOf(file);
        const RestoreResult result = restoreDatabase(file, database, {m_now, {}});
        QVERIFY2(result.restored, qPrintable(result.reason + result.detail));
        db::verifyDatabase(database);
        QCOMPARE(contentOf(database), backup);
        QCOMPARE(rowsOf(result.keptCopy, u"Gaji"_s).size(), 205);
        QCOMPARE(contentOf(result.keptCopy), before);
    }

    // Another program that writes the database while the restore starts (an import in progress):
    // the restore waits for its commit, and the database it keeps has every line of it in its
    // one file; a writer that does not finish within the wait makes the restore refuse, with
    // nothing changed.
    void restoreWaitsForAnotherWriter_data()
    {
        QTest::addColumn<int>("writerMs");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("restored");
        QTest::newRow("the writer commits within the wait") << 400 << 30'000 << true;
        QTest::newRow("the writer outlasts the wait") << 1'500 << 200 << false;
    }
    void restoreWaitsForAnotherWriter()
    {
        QFETCH(int, writerMs);
        QFETCH(int, waitMs);
        QFETCH(bool, restored);
        SKIP_ON_SERVER(IntoTheFile);
        const QString database = m_data->databaseFile();
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 3);
        const QStringList backup = contentOf(file);
        RestoreResult result;
        {
            const LateWriter importing(database, 150, std::chrono::milliseconds(writerMs));
            RestoreOptions options{m_now, {}};
            options.writerWait = std::chrono::milliseconds(waitMs);
            result = restoreDatabase(file, database, options);
        }
        QCOMPARE(result.restored, restored);
        if (!restored) {
            QVERIFY2(result.reason.contains(u"sedang ditulis oleh program lain"_s), qPrintable(result.reason));
            QCOMPARE(result.keptCopy, QString());
            QCOMPARE(importedOffices(database).size(), 150);
            QCOMPARE(entriesOf(m_data->path()).filter(u"QLV.Mdb"_s).filter(u"SebelumRestore"_s), QStringList());
            QCOMPARE(entriesOf(m_data->path()).filter(u"pulih"_s), QStringList());
            return;
        }
        QCOMPARE(contentOf(database), backup);
        QCOMPARE(result.keptCopy, keptName());
        QCOMPARE(importedOffices(result.keptCopy).size(), 150);
        // The kept copy is one file: no log beside it that the writer could have gone on filling.
        QCOMPARE(entriesOf(m_data->path()), QStringList({u"QLV.Mdb"_s, QFileInfo(keptName()).fileName()}));
        QVERIFY(ownerOnly(result.keptCopy));
        db::verifyDatabase(result.keptCopy);
    }

    // A data directory without a database (a new machine) takes the backup, with nothing to keep.
    void restoreWithoutADatabase()
    {
        SKIP_ON_SERVER(IntoTheFile);
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 3);
        QVERIFY(QFile::remove(m_data->databaseFile()));
        const QString database = QDir(m_data->path()).filePath(u"baru/QLV.Mdb"_s);
        const RestoreResult result = restoreDatabase(file, database, {m_now, {}});
        QVERIFY2(result.restored, qPrintable(result.reason + result.detail));
        QCOMPARE(result.keptCopy, QString());
        QCOMPARE(contentOf(database), contentOf(file));
        QCOMPARE(entriesOf(QDir(m_data->path()).filePath(u"baru"_s)), QStringList{u"QLV.Mdb"_s});
        QVERIFY(ownerOnly(QFileInfo(database).absolutePath()));
    }

    void olderSchemaIsUpgraded()
    {
        SKIP_ON_SERVER(IntoTheFile);
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 3);
        {
            // A file of the version before has neither the audit trail nor the tax tables.
            const OtherConnection older(file);
            for (const QString& table : {u"Audit"_s, u"Pegawai_Pajak"_s, u"Pengaturan"_s, u"Tarif_BPJS"_s})
                db::execOn(older.db(), u"DROP TABLE "_s + table);
        }
        setPragma(file, u"user_version = %1"_s.arg(db::SchemaVersion - 1));
        const BackupFacts facts = inspectBackup(file);
        QVERIFY2(facts.usable, qPrintable(facts.reason));
        QCOMPARE(facts.schemaVersion, db::SchemaVersion - 1);
        const RestoreResult result = restoreDatabase(file, m_data->databaseFile(), {m_now, {}});
        QVERIFY2(result.restored, qPrintable(result.reason + result.detail));
        QCOMPARE(versionOf(m_data->databaseFile()), db::SchemaVersion);
        QCOMPARE(versionOf(file), db::SchemaVersion - 1);
        QCOMPARE(rowsOf(m_data->databaseFile(), u"Gaji"_s).size(), 3);
    }

    // The restore's entry goes into the database it brings back, after the backup's own entries,
    // and the backup file keeps its trail as it was.
    void restoreIsRecordedInTheRestoredTrail()
    {
        SKIP_ON_SERVER(IntoTheFile);
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        makeBackup(file, 2);
        {
            const OtherConnection backup(file);
            db::Transaction transaction(backup.db());
            db::audit::recordOn(
                backup.db(), {db::audit::Action::Save, u"Gaji"_s, u"x"_s, {}, {{}, u"{\"Bonus\":1}"_s}});
            transaction.commit();
        }
        db::audit::setActor({u"BUDI"_s, u"PC-1"_s, {}});
        const RestoreResult result = restoreDatabase(file, m_data->databaseFile(), {m_now, recordRestore(file)});
        db::audit::setActor({});
        QVERIFY2(result.restored, qPrintable(result.reason + result.detail));

        db::audit::ChainCheck check;
        QList<db::audit::Entry> entries;
        db::readDatabaseFile(m_data->databaseFile(), [&](const QSqlDatabase& restored) {
            check = db::audit::verifyChain(restored);
            entries = db::audit::table().readAll(db::execOn(restored, db::audit::table().select() + u"ORDER BY Id"_s));
        });
        QVERIFY(!check.fault);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].aksi, u"Restore"_s);
        QCOMPARE(entries[1].kunci, u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        QCOMPARE(entries[1].pengguna, u"BUDI"_s);
        QCOMPARE(entries[1].komputer, u"PC-1"_s);
        QCOMPARE(entries[1].sesudah, u"{\"Backup\":\"%1\"}"_s.arg(QFileInfo(file).absoluteFilePath()));
        QCOMPARE(rowsOf(file, u"Audit"_s).size(), 1);
    }
    // A restore keeps the periods' state in force in the database it replaces: closed since the
    // backup stays closed, reopened since stays open, closed before stays closed; what it undoes
    // is said beforehand, and the history of closes and reopens goes on with the restore itself.
    void closuresOutliveTheRestore_data()
    {
        QTest::addColumn<QString>("inBackup"); // the November closure in the backup: "-", "closed"
        QTest::addColumn<QString>("now"); // and in the database replaced: "closed", "reopened"
        QTest::addColumn<bool>("closedAfter");
        QTest::addColumn<QString>("said"); // what the summary says of it; empty: nothing
        QTest::newRow("closed since the backup")
            << u"-"_s << u"closed"_s << true
            << u"1 periode ditutup sesudah backup dibuat (Periode November 2026 kantor KANTOR PUSAT JAKARTA); "
               "periode itu tetap ditutup."_s;
        QTest::newRow("reopened since the backup")
            << u"closed"_s << u"reopened"_s << false
            << u"1 periode dibuka kembali sesudah backup dibuat (Periode November 2026 kantor KANTOR PUSAT "
               "JAKARTA); periode itu tetap dibuka."_s;
        QTest::newRow("closed before the backup") << u"closed"_s << u"closed"_s << true << QString();
    }
    void closuresOutliveTheRestore()
    {
        SKIP_ON_SERVER(IntoTheFile);
        QFETCH(QString, inBackup);
        QFETCH(QString, now);
        QFETCH(bool, closedAfter);
        QFETCH(QString, said);
        const db::Penutupan november{db::tutup::BukuGaji, u"November"_s, u"2026"_s, u"KANTOR PUSAT JAKARTA"_s, u"BOS"_s,
            u"2026-12-01T08:00:00"_s};
        const QString database = m_data->databaseFile();
        const QString file = m_folder->filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s);
        if (inBackup == u"closed"_s)
            closeIn(database, november);
        db::copyDatabase(database, file);
        if (inBackup == u"-"_s)
            closeIn(database, november, now == u"reopened"_s ? u"2026-12-02T09:00:00"_s : QString());
        else if (now == u"reopened"_s) {
            const OtherConnection current(database);
            db::execOn(current.db(), u"DELETE FROM Tutup_Periode"_s);
            db::execOn(current.db(),
                u"INSERT INTO Riwayat_Tutup (Urutan, Buku, Periode, Tahun, Kantor, Aksi, Oleh, Pada, Alasan) "
                "VALUES (2, 'Gaji', 'November', '2026', 'KANTOR PUSAT JAKARTA', 'Buka', 'BOS', "
                "'2026-12-02T09:00:00', 'Salah input')"_s);
        }
        const QStringList history = rowsOf(database, u"Riwayat_Tutup"_s);

        const std::optional<RestoreUndo> undo = undoneByRestore(file, database);
        QVERIFY(undo);
        const QStringList lines = undo->summary().split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(said) == !said.isEmpty(), qPrintable(undo->summary()));
        const QString audit = inBackup == u"-"_s ? u"1 catatan jejak audit sesudah backup dibuat"_s : QString();
        QVERIFY2(lines.size() == int(!said.isEmpty()) + int(!audit.isEmpty()), qPrintable(undo->summary()));
        if (!audit.isEmpty())
            QVERIFY2(lines.last().startsWith(audit), qPrintable(lines.last()));

        db::audit::setActor({u"BUDI"_s, u"PC-1"_s, {}});
        const RestoreResult result = restoreDatabase(file, database, {m_now, recordRestore(file)});
        db::audit::setActor({});
        QVERIFY2(result.restored, qPrintable(result.reason + result.detail));

        QCOMPARE(rowsOf(database, u"Tutup_Periode"_s).size(), closedAfter ? 1 : 0);
        const QStringList after = rowsOf(database, u"Riwayat_Tutup"_s);
        QCOMPARE(after.mid(0, history.size()), history);
        QCOMPARE(after.size(), history.size() + 1);
        QVERIFY2(after.last().contains(u"Restore"_s) && after.last().contains(u"BUDI"_s), qPrintable(after.last()));
        db::audit::ChainCheck check;
        db::readDatabaseFile(
            database, [&check](const QSqlDatabase& restored) { check = db::audit::verifyChain(restored); });
        QVERIFY(!check.fault);

        // The shared connection on the restored database: a save into November as it now stands.
        db::BukaKoneksi();
        bool refused = false;
        try {
            db::tutup::ensureSalaryOpen(u"November"_s, u"2026"_s, u"KANTOR PUSAT JAKARTA"_s);
        } catch (const db::Refused& e) {
            refused = e.reason() == db::Refused::Reason::PeriodClosed;
        }
        db::closeConnection();
        QCOMPARE(refused, closedAfter);
    }
};

PG_TEST(TestRestore)
#include "tst_restore.moc"
