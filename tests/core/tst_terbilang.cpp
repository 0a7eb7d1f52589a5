#include "TestRegistry.h"
#include "core/Terbilang.h"

#include <QTest>

using namespace pg;

class TestTerbilang : public QObject
{
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << "0"
                           << "rupiah";
        QTest::newRow("1") << "1"
                           << "Satu rupiah";
        QTest::newRow("10") << "10"
                            << "sepuluh rupiah";
        QTest::newRow("11") << "11"
                            << "sebelas rupiah";
        QTest::newRow("21") << "21"
                            << "dua puluh Satu rupiah";
        QTest::newRow("100") << "100"
                             << "seratus rupiah";
        QTest::newRow("101") << "101"
                             << "seratus Satu rupiah";
        QTest::newRow("110") << "110"
                             << "seratus sepuluh rupiah";
        QTest::newRow("1000") << "1000"
                              << "seribu rupiah";
        QTest::newRow("1500") << "1500"
                              << "seribu lima ratus rupiah";
        QTest::newRow("11000") << "11000"
                               << "sebelas ribu rupiah";
        QTest::newRow("15000") << "15000"
                               << "lima belas ribu rupiah";
        QTest::newRow("21000") << "21000"
                               << "dua puluh satu ribu rupiah";
        QTest::newRow("101000") << "101000"
                                << "seratus satu ribu rupiah";
        QTest::newRow("1000000") << "1000000"
                                 << "Satu juta rupiah";
        QTest::newRow("1001000") << "1001000"
                                 << "Satu juta satu ribu rupiah";
        QTest::newRow("12345") << "12345"
                               << "dua belas ribu tiga ratus empat puluh lima rupiah";
        QTest::newRow("2500000") << "2500000"
                                 << "dua juta lima ratus ribu rupiah";
        QTest::newRow("3750000") << "3750000"
                                 << "tiga juta tujuh ratus lima puluh ribu rupiah";
        QTest::newRow("1000000000") << "1000000000"
                                    << "Satu milyar rupiah";
        QTest::newRow("12000000000000") << "12000000000000"
                                        << "dua belas trilyun rupiah";
        QTest::newRow("100000000000000") << "100000000000000"
                                         << "seratus trilyun rupiah";
        QTest::newRow("15 digits") << "999999999999999"
                                   << "sembilan ratus sembilan puluh sembilan trilyun sembilan ratus sembilan puluh "
                                      "sembilan milyar sembilan ratus sembilan puluh sembilan juta sembilan ratus "
                                      "sembilan puluh sembilan ribu sembilan ratus sembilan puluh sembilan rupiah";
        QTest::newRow("16 digits") << "1000000000000000"
                                   << "(maksimal 15 digit)";
        QTest::newRow("leading zeros") << "007"
                                       << "tujuh rupiah";
        QTest::newRow("zero groups") << "1000001"
                                     << "Satu juta Satu rupiah";
        QTest::newRow("teen in the millions") << "19000019"
                                              << "sembilan belas juta sembilan belas rupiah";
        QTest::newRow("empty") << ""
                               << "";
    }

    void words()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(terbilang(amount, QStringLiteral("rupiah")), std::optional<QString>(words));
    }

    void notDigits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::newRow("negative") << "-1500";
        QTest::newRow("separator") << "1.500";
        QTest::newRow("blank") << "15 00";
        QTest::newRow("letter") << "12a";
        QTest::newRow("too long and not digits") << "1234567890123456x";
    }

    void notDigits()
    {
        QFETCH(QString, amount);
        QCOMPARE(terbilang(amount, QStringLiteral("rupiah")), std::nullopt);
    }
};

PG_TEST(TestTerbilang)
#include "tst_terbilang.moc"
