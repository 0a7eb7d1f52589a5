#include "SlipSamples.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pg::test {

SlipGaji sampleGaji()
{
    SlipGaji slip;
    slip.nip = u"03150007"_s;
    slip.nama = u"Dewi Lestari"_s;
    slip.golongan = u"2A"_s;
    slip.jabatan = u"STAF AKUNTANSI"_s;
    slip.bagian = u"KEUANGAN"_s;
    slip.kantor = u"CABANG BANDUNG"_s;
    slip.periode = u"Maret"_s;
    slip.tahun = u"2024"_s;
    slip.gajiPokok = 3500000;
    slip.tunjangan = 750000;
    slip.transport = 400000;
    slip.insentif = 250000;
    slip.bonus = 0;
    slip.masukLain = 100000;
    slip.iuranKoperasi = 50000;
    slip.potonganKoperasi = 150000;
    slip.jpk = 35000;
    slip.pinjaman = 500000;
    slip.kasbon = 200000;
    slip.potonganKendaraan = 750000;
    slip.absensi = 0;
    slip.keluarLain = 15000;
    slip.jumlahPendapatan = 5000000;
    slip.jumlahPotongan = 1700000;
    slip.gajiBersih = 3300000;
    // As the amount-in-words routine gives it: the slip capitalises every word.
    slip.terbilang = u"tiga juta tiga ratus ribu rupiah"_s;
    slip.sisaPinjaman = 4500000;
    slip.sisaKendaraan = 12750000;
    slip.tanggal = QDate(2024, 3, 25);
    return slip;
}

SlipThr sampleThr()
{
    SlipThr slip;
    slip.nip = u"07190012"_s;
    slip.nama = u"INDAH PERMATASARI"_s;
    slip.golongan = u"1B"_s;
    slip.jabatan = u"KASIR"_s;
    slip.bagian = u"KEUANGAN"_s;
    slip.kantor = u"CABANG BANDUNG"_s;
    slip.periode = u"April"_s;
    slip.tahun = u"2024"_s;
    slip.gajiPokok = 2800000;
    slip.lamaKerja = 56;
    slip.thr = 2800000;
    slip.terbilang = u"dua juta delapan ratus ribu rupiah"_s;
    slip.tanggal = QDate(2024, 4, 1);
    return slip;
}

SlipGaji gajiCase(const QString& name)
{
    SlipGaji slip = sampleGaji();
    if (name == u"gaji-bersih-nol") {
        // Deductions that take the whole income leave nothing to pay.
        slip.kasbon = 3500000;
        slip.jumlahPotongan = 5000000;
        slip.gajiBersih = 0;
        slip.terbilang = u"rupiah"_s;
    } else if (name == u"gaji-tanpa-pinjaman") {
        slip.pinjaman = 0;
        slip.potonganKendaraan = 0;
        slip.jumlahPotongan = 450000;
        slip.gajiBersih = 4550000;
        slip.terbilang = u"empat juta lima ratus lima puluh ribu rupiah"_s;
        slip.sisaPinjaman = 0;
        slip.sisaKendaraan = 0;
    } else if (name == u"gaji-pokok-999999999") {
        slip.gajiPokok = 999999999;
        slip.jumlahPendapatan = 1001499999;
        slip.gajiBersih = 999799999;
        slip.terbilang = u"sembilan ratus sembilan puluh sembilan juta tujuh ratus sembilan puluh sembilan ribu "
                         u"sembilan ratus sembilan puluh sembilan rupiah"_s;
    } else if (name != u"gaji-biasa") {
        qFatal("unknown salary case %s", qPrintable(name));
    }
    return slip;
}

SlipThr thrCase(const QString& name)
{
    SlipThr slip = sampleThr();
    if (name == u"thr-nol-bulan") {
        // Hired within the month: no full month of service, no allowance.
        slip.lamaKerja = 0;
        slip.thr = 0;
        slip.terbilang = u"rupiah"_s;
    } else if (name == u"thr-pokok-999999999") {
        slip.gajiPokok = 999999999;
        slip.thr = 999999999;
        slip.terbilang = u"sembilan ratus sembilan puluh sembilan juta sembilan ratus sembilan puluh sembilan ribu "
                         u"sembilan ratus sembilan puluh sembilan rupiah"_s;
    } else if (name != u"thr-biasa") {
        qFatal("unknown THR case %s", qPrintable(name));
    }
    return slip;
}

void compareGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(PENGGAJIAN_GOLDEN_DIR) + u'/' + name + u".txt"_s;
    if (qEnvironmentVariableIntValue("PENGGAJIAN_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QStringLiteral(PENGGAJIAN_GOLDEN_DIR));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
        file.write(actual.toUtf8());
        qWarning("golden file rewritten: %s", qPrintable(path));
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly),
        qPrintable(u"no golden file "_s + path + u" (PENGGAJIAN_UPDATE_GOLDEN=1 writes it)"_s));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList lines = actual.split(u'\n');
    for (qsizetype i = 0; i < qMax(expected.size(), lines.size()); ++i) {
        const QString want = expected.value(i, u"<end of file>"_s);
        const QString got = lines.value(i, u"<end of output>"_s);
        if (want != got)
            QFAIL(qPrintable(name + u".txt line "_s + QString::number(i + 1) + u"\n  expected: \""_s + want
                + u"\"\n  printed:  \""_s + got + u'"'));
    }
}

} // namespace pg::test
