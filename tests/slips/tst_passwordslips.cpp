/*
 * Tests the slip functions without the screen. slipGaji and slipThr gather an office's slips of a
 * month or year and set each slip's password, or a reason for having none, by the rule given.
 * tulis then writes the slips that have a password into a folder and returns those written, those
 * not written and a failure text. openLockedFile and lockedPages check each file against a
 * password. Further tests cover the file-name builders and the company setting that holds the
 * rule, which only a manager may change.
 */
#include "LockedPdf.h"
#include "ScreenTestCase.h"
#include "SlipsFixture.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/DbError.h"
#include "db/Pengaturan.h"
#include "db/Users.h"
#include "slips/PasswordSlips.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace pg::test::slips;
using namespace Qt::StringLiterals;
using pg::slipPassword::Aturan;

// Needed for an Aturan data column and QFETCH.
Q_DECLARE_METATYPE(pg::slipPassword::Aturan)

namespace {

// The first slip with that NIP, or null; the pointer is into the list, which must outlive it.
const pg::slips::Slip* slipOf(const QList<pg::slips::Slip>& slips, const QString& nip)
{
    for (const pg::slips::Slip& slip : slips) {
        if (slip.nip == nip)
            return &slip;
    }
    return nullptr;
}

// Hidden files are listed too, so anything left behind by writing counts; sorting by name keeps
// the comparisons order-stable.
QStringList files(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The office's slips of a month or a year, each locked with its employee's password; the slips
// that can have none listed with the reason and never written.
class TestPasswordSlips : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        company();
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    // By the default rule (the birth date): Budi has none recorded, so his slip is listed and
    // not written, and the folder holds the others' locked files only.
    void salarySlipsLockedAndTheMissingBirthDateListed()
    {
        QTemporaryDir out;
        // The setting's default is the birth-date rule, as ruleChangedByAManagerOnly checks.
        const QList<pg::slips::Slip> slips
            = pg::slips::slipGaji(Maret, Tahun, Bandung, db::pengaturan::aturanPasswordSlip(), Today);
        QCOMPARE(slips.size(), 3);
        const pg::slips::Hasil hasil = pg::slips::tulis(out.path(), slips, u"Slip Gaji"_s);
        // An empty failure text means the run as a whole did not fail.
        QCOMPARE(hasil.gagal, QString());

        QCOMPARE(hasil.tidakDitulis.size(), 1);
        QCOMPARE(hasil.tidakDitulis.first().nip, Budi);
        QCOMPARE(hasil.tidakDitulis.first().nama, u"BUDI SANTOSO"_s);
        QCOMPARE(hasil.tidakDitulis.first().alasan, u"Tanggal lahir belum diisi"_s);
        QCOMPARE(hasil.ditulis.size(), 2);
        QCOMPARE(files(out), (QStringList{u"SlipGaji_03150007_2024-03.pdf"_s, u"SlipGaji_03150009_2024-03.pdf"_s}));
        // berkas is the full path inside the folder, not the bare name.
        QCOMPARE(hasil.ditulis.first().berkas, out.filePath(u"SlipGaji_03150007_2024-03.pdf"_s));

        const QString dewi = out.filePath(u"SlipGaji_03150007_2024-03.pdf"_s);
        // Neither an empty password nor another employee's password opens the file.
        QVERIFY(!openLockedFile(dewi, QString()).opens);
        QVERIFY(!openLockedFile(dewi, u"31121985"_s).opens); // Rina's
        const QStringList pages = lockedPages(dewi, u"01051990"_s);
        QCOMPARE(pages.size(), 1);
        // The net pay of the fixture's salary, on one page holding Dewi's slip only.
        QVERIFY2(pages.first().contains(u"Rp. 2.980.000"_s), qPrintable(pages.first()));
        QVERIFY(pages.first().contains(u"DEWI LESTARI"_s));
        QVERIFY(!pages.first().contains(u"RINA"_s));
    }

    // Each rule, read from the employee's record (the NIK of the KTP, else of the tax data).
    void rulesReadTheEmployee_data()
    {
        // Each row gives the expected password, or an empty one with the reason given instead.
        QTest::addColumn<Aturan>("aturan");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("alasan");
        QTest::newRow("birth date") << Aturan::TanggalLahir << Dewi << u"01051990"_s << QString();
        QTest::newRow("birth date, none")
            << Aturan::TanggalLahir << Budi << QString() << u"Tanggal lahir belum diisi"_s;
        QTest::newRow("NIP without a birth date") << Aturan::Nip << Budi << Budi << QString();
        QTest::newRow("birth date and KTP NIK") << Aturan::TanggalLahirNik << Dewi << u"010519900001"_s << QString();
        // Rina has no NIK on her KTP, so the NIK comes from her tax data.
        QTest::newRow("birth date and the tax data's NIK")
            << Aturan::TanggalLahirNik << Rina << u"311219850003"_s << QString();
        // The NIK rule still needs the birth date, so the reason is the same as under the
        // birth-date rule.
        QTest::newRow("NIK but no birth date")
            << Aturan::TanggalLahirNik << Budi << QString() << u"Tanggal lahir belum diisi"_s;
    }
    void rulesReadTheEmployee()
    {
        QFETCH(Aturan, aturan);
        QFETCH(QString, nip);
        QFETCH(QString, password);
        QFETCH(QString, alasan);
        const QList<pg::slips::Slip> slips = pg::slips::slipGaji(Maret, Tahun, Bandung, aturan, Today);
        const pg::slips::Slip* slip = slipOf(slips, nip);
        QVERIFY(slip);
        QCOMPARE(slip->password.password, password);
        QCOMPARE(slip->password.alasan, alasan);
    }

    // A run larger than the parts it is drawn and locked in: every file holds its own employee's
    // slip behind his own password, on both sides of each part's end.
    void eachFileHoldsItsOwnSlipAcrossTheParts()
    {
        // The 120 slips are built by hand without the database, each with its own password pw0 to
        // pw119.
        QList<pg::slips::Slip> slips;
        for (int i = 0; i < 120; ++i) {
            SlipGaji isi;
            // Zero-padded to four digits, e.g. i = 7 gives 03150007.
            isi.nip = u"0315%1"_s.arg(i, 4, 10, QChar(u'0'));
            isi.nama = u"PEGAWAI %1"_s.arg(i);
            isi.periode = Maret;
            isi.tahun = Tahun;
            // Each salary is distinct, e.g. i = 119 gives 1.119.000, so a file showing a
            // neighbour's amount would fail.
            isi.gajiPokok = 1'000'000 + i * 1'000;
            isi.jumlahPendapatan = isi.gajiPokok;
            isi.gajiBersih = isi.gajiPokok;
            pg::slips::Slip slip;
            slip.nip = isi.nip;
            slip.nama = isi.nama;
            slip.berkas = pg::slips::namaBerkasGaji(isi.nip, Maret, Tahun);
            slip.password.password = u"pw%1"_s.arg(i);
            slip.isi = isi;
            slips.append(slip);
        }
        QTemporaryDir out;
        const pg::slips::Hasil hasil = pg::slips::tulis(out.path(), slips, u"Slip Gaji"_s);
        QCOMPARE(hasil.gagal, QString());
        QCOMPARE(hasil.tidakDitulis.size(), 0);
        QCOMPARE(hasil.ditulis.size(), slips.size());
        QCOMPARE(files(out).size(), slips.size());
        // Samples the first and last slip and those on either side of 8 and 108.
        for (int i : {0, 7, 8, 9, 107, 108, 109, 119}) {
            const QString path = out.filePath(slips.at(i).berkas);
            QCOMPARE(hasil.ditulis.at(i).berkas, path);
            // The next slip's password must not open this file, e.g. file 7 refuses pw8.
            QVERIFY(!openLockedFile(path, u"pw%1"_s.arg(i + 1)).opens);
            const QStringList pages = lockedPages(path, u"pw%1"_s.arg(i));
            QCOMPARE(pages.size(), 1);
            // The name must be followed by a space or line end, so PEGAWAI 1 cannot match inside
            // PEGAWAI 10 or PEGAWAI 119.
            QVERIFY2(
                pages.first().contains(u"PEGAWAI %1 "_s.arg(i)) || pages.first().contains(u"PEGAWAI %1\n"_s.arg(i)),
                qPrintable(pages.first()));
            // Formatted as Format::amount formats it, to compare with the printed text.
            QVERIFY(pages.first().contains(Format::amount(qint64(1'000'000 + i * 1'000))));
        }
    }

    void thrSlipsOfTheYear()
    {
        QTemporaryDir out;
        // Dewi's THR slip is written; Budi's is listed, as he has no birth date.
        const pg::slips::Hasil hasil = pg::slips::tulis(
            out.path(), pg::slips::slipThr(Tahun, Bandung, Aturan::TanggalLahir, Today), u"Slip THR"_s);
        QCOMPARE(hasil.ditulis.size(), 1);
        QCOMPARE(hasil.tidakDitulis.size(), 1);
        QCOMPARE(hasil.tidakDitulis.first().nip, Budi);
        QCOMPARE(files(out), QStringList{u"SlipTHR_03150007_2024.pdf"_s});
        const QStringList pages = lockedPages(out.filePath(u"SlipTHR_03150007_2024.pdf"_s), u"01051990"_s);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.first().contains(u"3.000.000"_s), qPrintable(pages.first()));
        QVERIFY(pages.first().contains(u"DEWI LESTARI"_s));
    }

    // A month name is matched in any case and becomes its number; a name that is not a month is
    // kept, with its space turned into '_'. In a NIP each '.' and '/' becomes '_', so "../a/b"
    // gives "___a_b" after the prefix's own underscore. A THR file name has no month.
    void fileNames_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("gaji");
        QTest::addColumn<QString>("thr");
        QTest::newRow("plain") << Dewi << u"Maret"_s << u"SlipGaji_03150007_2024-03.pdf"_s
                               << u"SlipTHR_03150007_2024.pdf"_s;
        QTest::newRow("December, any case")
            << Dewi << u"desember"_s << u"SlipGaji_03150007_2024-12.pdf"_s << u"SlipTHR_03150007_2024.pdf"_s;
        QTest::newRow("a path in the NIP")
            << u"../a/b"_s << u"Januari"_s << u"SlipGaji____a_b_2024-01.pdf"_s << u"SlipTHR____a_b_2024.pdf"_s;
        QTest::newRow("a month of no name")
            << Dewi << u"Bulan 13"_s << u"SlipGaji_03150007_2024-Bulan_13.pdf"_s << u"SlipTHR_03150007_2024.pdf"_s;
    }
    void fileNames()
    {
        QFETCH(QString, nip);
        QFETCH(QString, periode);
        QFETCH(QString, gaji);
        QFETCH(QString, thr);
        QCOMPARE(pg::slips::namaBerkasGaji(nip, periode, Tahun), gaji);
        QCOMPARE(pg::slips::namaBerkasThr(nip, Tahun), thr);
    }

    // Two NIPs that differ only in what a file name cannot hold: the second is listed, not
    // written over the first.
    void twoSlipsOfOneFileName()
    {
        // Only Dewi's slip is kept and then doubled, so the two differ only in NIP and file name.
        QTemporaryDir out;
        QList<pg::slips::Slip> slips = pg::slips::slipGaji(Maret, Tahun, Bandung, Aturan::Nip, Today);
        slips.removeIf([](const pg::slips::Slip& slip) { return slip.nip != Dewi; });
        QCOMPARE(slips.size(), 1);
        slips.append(slips.first());
        slips[0].nip = u"A/1"_s;
        slips[0].berkas = pg::slips::namaBerkasGaji(slips[0].nip, Maret, Tahun);
        slips[1].nip = u"a_1"_s;
        // "A/1" gives A_1, and "a_1" differs from it only in case; tulis writes the first and
        // lists the second, naming the first's NIP.
        slips[1].berkas = pg::slips::namaBerkasGaji(slips[1].nip, Maret, Tahun);
        const pg::slips::Hasil hasil = pg::slips::tulis(out.path(), slips, u"Slip Gaji"_s);
        QCOMPARE(hasil.ditulis.size(), 1);
        QCOMPARE(hasil.tidakDitulis.size(), 1);
        QCOMPARE(hasil.tidakDitulis.first().alasan, u"Nama berkas sama dengan slip NIP A/1"_s);
        QCOMPARE(files(out), QStringList{u"SlipGaji_A_1_2024-03.pdf"_s});
    }

    // The rule is the company's: a manager changes it, a user is refused and it stays.
    void ruleChangedByAManagerOnly()
    {
        // The user names match those passed to saveAturanPasswordSlip below.
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"rahasia"_s, db::LevelUser);
        QCOMPARE(db::pengaturan::aturanPasswordSlip(), Aturan::TanggalLahir);
        // A user is refused with db::Refused, and the stored rule stays as before.
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::pengaturan::saveAturanPasswordSlip(Aturan::Nip, u"BUDI"_s));
        QCOMPARE(db::pengaturan::aturanPasswordSlip(), Aturan::TanggalLahir);
        db::pengaturan::saveAturanPasswordSlip(Aturan::TanggalLahirNik, u"RINA"_s);
        QCOMPARE(db::pengaturan::aturanPasswordSlip(), Aturan::TanggalLahirNik);
        // Stored as text under this key, so the setting can be checked directly.
        QCOMPARE(db::pengaturan::value(u"AturanPasswordSlip"_s), std::optional(u"tanggal-lahir-nik"_s));
        db::pengaturan::saveAturanPasswordSlip(Aturan::Nip, u"RINA"_s);
        QCOMPARE(db::pengaturan::aturanPasswordSlip(), Aturan::Nip);
    }
};

PG_TEST(TestPasswordSlips)
#include "tst_passwordslips.moc"
