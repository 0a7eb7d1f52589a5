#include "TestRegistry.h"

#include "core/SlipPassword.h"

#include <QTest>

using namespace pg;
using namespace pg::slipPassword;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(pg::slipPassword::Aturan)

// The rules a slip's password is made by, and the slips that can have none.
class TestSlipPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<Aturan>("aturan");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QDate>("lahir");
        QTest::addColumn<QString>("nik");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("alasan");
        const QDate lahir(1990, 8, 7);
        const QString nik = u"3273014708900004"_s;
        QTest::newRow("birth date, day and month with their zeros")
            << Aturan::TanggalLahir << u"03150007"_s << lahir << QString() << u"07081990"_s << QString();
        QTest::newRow("birth date missing")
            << Aturan::TanggalLahir << u"03150007"_s << QDate() << nik << QString() << u"Tanggal lahir belum diisi"_s;
        QTest::newRow("NIP with its leading zero")
            << Aturan::Nip << u"03150007"_s << QDate() << QString() << u"03150007"_s << QString();
        QTest::newRow("NIP missing") << Aturan::Nip << u"  "_s << lahir << nik << QString() << u"NIP kosong"_s;
        QTest::newRow("birth date and NIK")
            << Aturan::TanggalLahirNik << u"03150007"_s << lahir << nik << u"070819900004"_s << QString();
        QTest::newRow("NIK typed with blanks") << Aturan::TanggalLahirNik << u"03150007"_s << lahir
                                               << u"3273 0147 0890 0004"_s << u"070819900004"_s << QString();
        QTest::newRow("NIK missing") << Aturan::TanggalLahirNik << u"03150007"_s << lahir << QString() << QString()
                                     << u"NIK belum diisi"_s;
        QTest::newRow("NIK short") << Aturan::TanggalLahirNik << u"03150007"_s << lahir << u"0004"_s << QString()
                                   << u"NIK tidak benar (harus 16 digit)"_s;
        QTest::newRow("NIK but no birth date") << Aturan::TanggalLahirNik << u"03150007"_s << QDate() << nik
                                               << QString() << u"Tanggal lahir belum diisi"_s;
    }
    void rules()
    {
        QFETCH(Aturan, aturan);
        QFETCH(QString, nip);
        QFETCH(QDate, lahir);
        QFETCH(QString, nik);
        QFETCH(QString, password);
        QFETCH(QString, alasan);
        const Hasil hasil = buat(aturan, {nip, lahir, nik});
        QCOMPARE(hasil.password, password);
        QCOMPARE(hasil.alasan, alasan);
        QCOMPARE(hasil.ok(), alasan.isEmpty());
    }

    // The stored value of every rule reads back as that rule; anything else as none, which the
    // settings read as the default rule.
    void storedValues()
    {
        QCOMPARE(daftar().size(), 3);
        for (const Keterangan& rule : daftar()) {
            QCOMPARE(dariKode(rule.kode), std::optional(rule.aturan));
            QCOMPARE(kode(rule.aturan), rule.kode);
            QVERIFY(!nama(rule.aturan).isEmpty());
        }
        QCOMPARE(dariKode(u" NIP "_s), std::optional(Aturan::Nip));
        QCOMPARE(dariKode(u"tanggal"_s), std::nullopt);
        QCOMPARE(dariKode(QString()), std::nullopt);
        QCOMPARE(Bawaan, Aturan::TanggalLahir);
    }
};

PG_TEST(TestSlipPassword)
#include "tst_slippassword.moc"
