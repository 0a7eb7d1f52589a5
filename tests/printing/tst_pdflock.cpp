#include "LockedPdf.h"
#include "SlipSamples.h"
#include "TestRegistry.h"

#include "core/RegionalSettings.h"
#include "printing/LinePrinter.h"
#include "printing/PainterTarget.h"
#include "printing/PdfLock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

const QString Password = u"17081990"_s;

QByteArray slipPdf(const SlipGaji& slip)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(PainterTarget::slipPageLayout());
        PainterTarget target(&writer);
        LinePrinter printer(target);
        printSlip(printer, slip);
        target.finish();
    }
    return buffer.data();
}

int mode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

// The lock of a slip sent by e-mail: AES-256 with the employee's password, printing allowed, and
// the file written whole or not at all.
class TestPdfLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }

    void opensWithItsPasswordOnly_data()
    {
        QTest::addColumn<QString>("tried");
        QTest::addColumn<bool>("opens");
        QTest::newRow("its password") << Password << true;
        QTest::newRow("no password") << QString() << false;
        QTest::newRow("another date") << u"18081990"_s << false;
        QTest::newRow("a prefix") << Password.left(7) << false;
    }
    void opensWithItsPasswordOnly()
    {
        QFETCH(QString, tried);
        QFETCH(bool, opens);
        const std::optional<QByteArray> locked = lockPdf(slipPdf(sampleGaji()), Password);
        QVERIFY(locked);
        const LockedPdf opened = openLocked(*locked, tried);
        QCOMPARE(opened.opens, opens);
        if (!opens)
            return;
        QVERIFY(opened.encrypted);
        QCOMPARE(opened.revision, 6);
        QVERIFY(opened.printAllowed);
        QVERIFY(!opened.extractAllowed);
        QVERIFY(!opened.modifyAllowed);
    }

    // The encryption dictionary is worked out by the program, not by libqpdf: libqpdf must find
    // it sound (its permissions sealed under the file key, no warning) and take the user password
    // as the user's and the owner password as the owner's, which lifts the restrictions.
    void opensTheUsersAndTheOwnersWay_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("owner");
        QTest::newRow("a birth date") << Password << QByteArray("Zq3_xY81-kP0aaVbTt2w4Q");
        QTest::newRow("date and NIK") << u"170819900004"_s << QByteArray("owner");
        // Revision 6 reads at most 127 bytes of a password; the rest must not matter.
        QTest::newRow("long passwords") << QString(140, u'7') << QByteArray(130, 'o');
    }
    void opensTheUsersAndTheOwnersWay()
    {
        QFETCH(QString, user);
        QFETCH(QByteArray, owner);
        const std::optional<QByteArray> locked = lockPdfWithOwner(slipPdf(sampleGaji()), user, owner);
        QVERIFY(locked);
        const LockedPdf asUser = openLocked(*locked, user);
        QVERIFY(asUser.opens);
        QVERIFY(!asUser.asOwner);
        QCOMPARE(asUser.warnings, QStringList());
        QCOMPARE(asUser.revision, 6);
        QVERIFY(asUser.printAllowed);
        QVERIFY(!asUser.extractAllowed);
        QVERIFY(!asUser.modifyAllowed);
        QVERIFY(asUser.decrypted.contains("/Type /Page"));

        const LockedPdf asOwner = openLocked(*locked, QString::fromLatin1(owner));
        QVERIFY(asOwner.opens);
        QVERIFY(asOwner.asOwner);
        QCOMPARE(asOwner.warnings, QStringList());
        QCOMPARE(asOwner.decrypted, asUser.decrypted);
        if (user.size() > 127) {
            QVERIFY(openLocked(*locked, user.left(127)).opens);
            QVERIFY(!openLocked(*locked, user.left(126)).opens);
        }
    }

    // Behind the password stands the slip as drawn, with the employee's net pay.
    void lockedSlipHoldsTheNetPay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"slip.pdf"_s);
        const SlipGaji slip = sampleGaji();
        QString error;
        QVERIFY2(writeLockedPdf(path, slipPdf(slip), Password, &error), qPrintable(error));
        const QStringList pages = lockedPages(path, Password);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.first().contains(u"Rp. 3.300.000"_s), qPrintable(pages.first()));
        QVERIFY(pages.first().contains(u"03150007"_s));
    }

    // The owner password is a fresh random one each time: two locks of the same slip with the
    // same password are not the same file.
    void everyFileHasItsOwnKeys()
    {
        const QByteArray pdf = slipPdf(sampleGaji());
        const std::optional<QByteArray> first = lockPdf(pdf, Password);
        const std::optional<QByteArray> second = lockPdf(pdf, Password);
        QVERIFY(first && second);
        QVERIFY(*first != *second);
        QVERIFY(!openLocked(*first, QString()).opens);
    }

    void refusesWhatCannotBeLocked_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty password") << slipPdf(sampleGaji()) << QString();
        QTest::newRow("no PDF") << QByteArray("Slip Gaji 3.300.000") << Password;
    }
    void refusesWhatCannotBeLocked()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"slip.pdf"_s);
        QString error;
        QVERIFY(!writeLockedPdf(path, pdf, password, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(Password));
        // Nothing at all rather than an unlocked slip, and no part left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A slip written again replaces the old file in one step, owner-only, and leaves no
    // temporary file beside it.
    void replacesAnOldFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"slip.pdf"_s);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old slip");
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QVERIFY(writeLockedPdf(path, slipPdf(sampleGaji()), Password));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"slip.pdf"_s});
        QCOMPARE(mode(path), 0600);
        QVERIFY(openLockedFile(path, Password).opens);
    }

    // Many files at once: each with its own password, and a file that cannot be written does
    // not keep the others from being written.
    void manyFilesEachWithItsOwnPassword()
    {
        QTemporaryDir dir;
        const QByteArray pdf = slipPdf(sampleGaji());
        QList<LockedFile> files;
        for (int i = 0; i < 40; ++i)
            files.append({dir.filePath(u"slip%1.pdf"_s.arg(i)), pdf, u"pw%1"_s.arg(i)});
        files[7].path = dir.filePath(u"missing/slip7.pdf"_s);
        const QStringList errors = writeLockedPdfs(files);
        QCOMPARE(errors.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(errors.at(i).isEmpty(), i != 7);
            if (i == 7)
                continue;
            QVERIFY(openLockedFile(files.at(i).path, files.at(i).password).opens);
            QVERIFY(!openLockedFile(files.at(i).path, files.at((i + 1) % 40).password).opens);
        }
        QVERIFY(errors.at(7).startsWith(u"Berkas slip7.pdf tidak dapat ditulis"_s));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 39);
    }

    void folderThatCannotBeWrittenSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"missing/slip.pdf"_s);
        QString error;
        QVERIFY(!writeLockedPdf(path, slipPdf(sampleGaji()), Password, &error));
        QVERIFY2(error.startsWith(u"Berkas slip.pdf tidak dapat ditulis"_s), qPrintable(error));
    }
};

PG_TEST(TestPdfLock)
#include "tst_pdflock.moc"
