// Reading the statutory figures of a month and of a tax year, and the lists of years and people.

#include "reports/StatutoryReports.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "core/NomorPajak.h"
#include "core/SalaryAmounts.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "db/TaxOpening.h"
#include "payroll/calc/Periode.h"
#include "payroll/calc/Statutory.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::reports::statutory {

namespace {

// A whole-rupiah cell. An empty or unreadable cell is an error, never taken as 0.
qint64 amountAt(const QSqlQuery& query, int index, const QString& what)
{
    const QVariant value = query.value(index);
    bool ok = false;
    const qint64 amount = value.toLongLong(&ok);
    // An empty cell is said as empty: the server's driver gives it as a number's null, which
    // would read as "0".
    if (value.isNull() || !ok)
        throw db::DbError(u"Nilai %1 \"%2\" bukan angka."_s.arg(what, value.isNull() ? QString() : value.toString()));
    return amount;
}

// The statutory columns both reads take, in this order, after the columns of their own.
const QStringList MonthColumns{u"Bruto"_s, u"KesehatanPekerja"_s, u"JHTPekerja"_s, u"JPPekerja"_s,
    u"KesehatanPemberi"_s, u"JHTPemberi"_s, u"JPPemberi"_s, u"JKKPemberi"_s, u"JKMPemberi"_s, u"PPh21"_s,
    u"PPh21Kembali"_s};

QString columns(const QString& alias, const QStringList& names)
{
    QStringList list;
    for (const QString& name : names)
        list.append(alias + u'.' + name);
    return list.join(u", "_s);
}

} // namespace

QList<BulanRow> bulan(const std::optional<QString>& kantor, const QString& periode, const QString& tahun)
{
    QString statement = u"SELECT s.NIP, p.NamaPegawai, s.Kantor, "_s + columns(u"s"_s, MonthColumns)
        + u" FROM Gaji_Statutory s LEFT JOIN Pegawai p ON p.NIP = s.NIP WHERE s.Periode = ? AND s.Tahun = ?"_s;
    QVariantList values{periode, tahun};
    if (kantor) {
        statement += u" AND s.Kantor = ?"_s;
        values.append(*kantor);
    }
    statement += u" ORDER BY s.Kantor, s.NIP"_s;
    return db::readRows(db::exec(statement, values), [](const QSqlQuery& q) {
        BulanRow row;
        row.nip = q.value(0).toString();
        row.namaPegawai = q.value(1).toString();
        row.kantor = q.value(2).toString();
        qint64* const targets[]
            = {&row.bruto, &row.kesehatanPekerja, &row.jhtPekerja, &row.jpPekerja, &row.kesehatanPemberi,
                &row.jhtPemberi, &row.jpPemberi, &row.jkkPemberi, &row.jkmPemberi, &row.pph21, &row.pph21Kembali};
        for (int i = 0; i < MonthColumns.size(); ++i)
            *targets[i] = amountAt(q, 3 + i, MonthColumns.at(i));
        return row;
    });
}

QString TahunPajak::masalah() const
{
    if (tanpaPotongan) {
        if (statusPtkp.trimmed().isEmpty())
            return u"Status PTKP belum diisi, sehingga gajinya tahun ini dihitung tanpa potongan BPJS dan PPh 21. "
                   "Lengkapi di menu Master > Data Pegawai, bagian Pajak & BPJS, lalu hitung ulang gajinya."_s;
        return u"Gajinya tahun ini dihitung tanpa potongan BPJS dan PPh 21 (potongan belum dihitung otomatis "
               "saat gaji disimpan); hitung ulang gajinya."_s;
    }
    if (!akhir) {
        return u"Gaji bulan terakhir tahun ini (Desember, atau bulan pegawai keluar) belum dihitung dengan "
               "potongan BPJS dan PPh 21."_s;
    }
    if (brutoRincian() != akhir->bruto) {
        return u"Rincian penghasilan bruto setahun (%1) tidak sama dengan penghasilan bruto perhitungan akhir "
               "tahun (%2); hitung ulang gaji %3."_s.arg(
                   Format::amount(brutoRincian()), Format::amount(akhir->bruto), Format::namaBulan(akhir->bulan));
    }
    return {};
}

QList<TahunPajak> tahun(const QString& tahun, const std::optional<QString>& nip)
{
    // Every statutory row of the year with its salary's income amounts; the salary and the row are
    // written together, so a row without its salary shows as a gap in the figures, but for the row
    // of a THR paid in a month without a salary.
    const QStringList yearColumns{u"THR"_s, u"BrutoSetahun"_s, u"BiayaJabatan"_s, u"IuranPensiun"_s, u"Neto"_s,
        u"PTKP"_s, u"PKP"_s, u"PajakSetahun"_s, u"DipotongSebelumnya"_s};
    // The salary's amounts whose tax kind puts them on a line of the statement's gross income.
    QList<const SalaryAmountInfo*> grossAmounts;
    QStringList salaryColumns;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (a1GrossLine(amount.tax) != 0) {
            grossAmounts.append(&amount);
            salaryColumns.append(amount.column.toString());
        }
    }
    QString statement = u"SELECT s.NIP, s.Periode, s.Kantor, s.StatusPTKP, s.BulanTerakhir, "_s
        + columns(u"s"_s, MonthColumns) + u", "_s + columns(u"s"_s, yearColumns) + u", "_s
        + columns(u"g"_s, salaryColumns)
        + u" FROM Gaji_Statutory s LEFT JOIN Gaji g ON g.NIP = s.NIP AND g.Periode = s.Periode AND g.Tahun = s.Tahun"
          " WHERE s.Tahun = ?"_s;
    QVariantList values{tahun};
    if (nip) {
        statement += u" AND s.NIP = ?"_s;
        values.append(*nip);
    }
    statement += u" ORDER BY s.NIP"_s;

    QList<TahunPajak> years;
    QHash<QString, qsizetype> index;
    QSqlQuery q = db::exec(statement, values);
    while (q.next()) {
        const QString rowNip = q.value(0).toString();
        const payroll::Periode periode = payroll::Periode::fromText(q.value(1).toString(), tahun);
        if (!periode.isValid())
            throw db::DbError(u"Periode \"%1\" pegawai %2 bukan nama bulan."_s.arg(q.value(1).toString(), rowNip));
        auto at = index.constFind(rowNip);
        if (at == index.cend()) {
            at = index.insert(rowNip, years.size());
            TahunPajak year;
            year.nip = rowNip;
            year.masaAwal = periode.month;
            year.masaAkhir = periode.month;
            years.append(year);
        }
        TahunPajak& year = years[*at];

        int c = 5;
        const auto next = [&](const QString& what) { return amountAt(q, c++, what); };
        const qint64 bruto = next(u"Bruto"_s);
        c += 3; // the employee's shares: the monthly report's
        const qint64 kesehatanPemberi = next(u"KesehatanPemberi"_s);
        c += 2; // the employer's JHT and JP are not income
        const qint64 jkk = next(u"JKKPemberi"_s);
        const qint64 jkm = next(u"JKMPemberi"_s);
        const qint64 pph21 = next(u"PPh21"_s);
        const qint64 pph21Kembali = next(u"PPh21Kembali"_s);
        const qint64 thr = next(u"THR"_s);

        year.masaAwal = std::min(year.masaAwal, periode.month);
        year.premiAsuransi += kesehatanPemberi + jkk + jkm;
        year.bonusThr += thr;
        year.pph21Dipotong += pph21;
        year.pph21Kembali += pph21Kembali;

        const bool terakhir = q.value(4).toInt() != 0;
        if (periode.month >= year.masaAkhir) {
            year.masaAkhir = periode.month;
            year.kantor = q.value(2).toString();
            year.statusPtkp = q.value(3).toString();
        }
        if (terakhir && (!year.akhir || periode.month > year.akhir->bulan)) {
            TahunPajak::Akhir akhir;
            akhir.bulan = periode.month;
            akhir.bruto = next(u"BrutoSetahun"_s);
            akhir.biayaJabatan = next(u"BiayaJabatan"_s);
            akhir.iuranPensiun = next(u"IuranPensiun"_s);
            akhir.neto = next(u"Neto"_s);
            akhir.ptkp = next(u"PTKP"_s);
            akhir.pkp = next(u"PKP"_s);
            akhir.pajakSetahun = next(u"PajakSetahun"_s);
            akhir.dipotongSebelumnya = next(u"DipotongSebelumnya"_s);
            akhir.pph21 = pph21;
            akhir.pph21Kembali = pph21Kembali;
            year.akhir = akhir;
        } else {
            c += 8;
        }

        if (q.isNull(c)) {
            // A THR paid in a month without a salary is taxed on its own: its gross is the THR
            // alone, and the month is none of the months worked.
            if (thr > 0 && bruto == thr)
                continue;
            throw db::DbError(u"Gaji %1 %2 pegawai %3 tidak ada, padahal potongannya tercatat."_s.arg(
                periode.bulan(), tahun, rowNip));
        }
        year.jumlahBulan += 1;
        SalaryAmounts amounts;
        for (const SalaryAmountInfo* info : std::as_const(grossAmounts)) {
            const QString column = info->column.toString();
            const qint64 value = next(column);
            // Within the bound every salary amount is written with, so that the year's sums
            // cannot wrap.
            if (!amount::inBounds(value))
                throw db::DbError(u"Nilai %1 \"%2\" gaji %3 %4 pegawai %5 di luar batas."_s.arg(
                    column, QString::number(value), periode.bulan(), tahun, rowNip));
            amounts.*info->member = value;
        }
        const payroll::statutory::SalaryGross gross = payroll::statutory::salaryGross(amounts);
        year.gaji += gross.gaji;
        year.tunjanganLain += gross.tunjanganLain;
        year.bonusThr += gross.tidakTeratur;
    }

    // Who each employee is, as the records hold it now.
    for (TahunPajak& year : years) {
        db::select(u"SELECT p.NamaPegawai, p.Alamat, p.JK, p.Jabatan, t.NPWP, t.NIK, p.NikKTP "
                   "FROM QPegawai p LEFT JOIN Pegawai_Pajak t ON t.NIP = p.NIP WHERE p.NIP = ?"_s,
            {year.nip}, [&year](const QSqlQuery& row) {
                year.namaPegawai = row.value(0).toString();
                year.alamat = row.value(1).toString();
                year.jenisKelamin = row.value(2).toString();
                year.jabatan = row.value(3).toString();
                year.npwp = row.value(4).toString();
                year.nik = row.value(5).toString();
                // No NIK in the tax data: the identity card's, when it is one the tax office takes.
                if (year.nik.isEmpty()) {
                    if (const pajak::Nomor ktp = pajak::nik(row.value(6).toString()); ktp.ok())
                        year.nik = ktp.digits;
                }
            });
        year.kota = db::kantor::kotaUntuk(year.kantor);
        // What the year started from beside the salaries, as the reconciliation counted it.
        if (const std::optional<db::PajakAwal> awal = db::pajakAwal::find(year.nip, tahun)) {
            year.bulanAwal = awal->bulanAwal;
            if (awal->bulanAwal > 0)
                year.masaAwal = std::max(1, year.masaAwal - awal->bulanAwal);
            year.gaji += awal->bruto;
            year.pph21Dipotong += awal->pph21;
            year.netoSebelumnya = awal->netoSebelumnya;
            year.pph21Sebelumnya = awal->pph21Sebelumnya;
            year.npwpSebelumnya = awal->npwpSebelumnya.trimmed();
            year.namaSebelumnya = awal->namaSebelumnya.trimmed();
            year.masaAwalSebelumnya = awal->masaAwalSebelumnya;
            year.masaAkhirSebelumnya = awal->masaAkhirSebelumnya;
            year.noBuktiSebelumnya = awal->noBuktiSebelumnya.trimmed();
        }
    }

    // The employees paid in the year whose salaries have no statutory row at all: listed, with
    // no figures, so that a statement for everyone names each one it leaves out.
    QString unpaid = u"SELECT g.NIP, COUNT(*), p.NamaPegawai, t.StatusPTKP FROM Gaji g "
                     "LEFT JOIN Pegawai p ON p.NIP = g.NIP LEFT JOIN Pegawai_Pajak t ON t.NIP = g.NIP "
                     "WHERE g.Tahun = ? AND NOT EXISTS (SELECT 1 FROM Gaji_Statutory s "
                     "WHERE s.NIP = g.NIP AND s.Tahun = g.Tahun)"_s;
    QVariantList unpaidValues{tahun};
    if (nip) {
        unpaid += u" AND g.NIP = ?"_s;
        unpaidValues.append(*nip);
    }
    unpaid += u" GROUP BY g.NIP, p.NamaPegawai, t.StatusPTKP"_s;
    db::select(unpaid, unpaidValues, [&years](const QSqlQuery& row) {
        TahunPajak year;
        year.nip = row.value(0).toString();
        year.jumlahBulan = row.value(1).toInt();
        year.namaPegawai = row.value(2).toString();
        year.statusPtkp = row.value(3).toString();
        year.tanpaPotongan = true;
        years.append(year);
    });
    std::stable_sort(
        years.begin(), years.end(), [](const TahunPajak& a, const TahunPajak& b) { return a.nip < b.nip; });
    return years;
}

QStringList daftarTahun()
{
    QStringList years;
    QSqlQuery q = db::exec(u"SELECT DISTINCT Tahun FROM Gaji_Statutory ORDER BY Tahun DESC"_s);
    while (q.next())
        years.append(q.value(0).toString());
    return years;
}

QStringList daftarKantor()
{
    QStringList offices;
    QSqlQuery q = db::exec(u"SELECT DISTINCT Kantor FROM Gaji_Statutory ORDER BY Kantor"_s);
    while (q.next()) {
        if (const QString name = q.value(0).toString(); !name.isEmpty())
            offices.append(name);
    }
    return offices;
}

QStringList daftarPegawai(const QString& tahun)
{
    QStringList employees;
    QSqlQuery q = db::exec(u"SELECT DISTINCT g.NIP, p.NamaPegawai FROM Gaji g LEFT JOIN Pegawai p "
                           "ON p.NIP = g.NIP WHERE g.Tahun = ? ORDER BY g.NIP"_s,
        {tahun});
    while (q.next())
        employees.append(q.value(0).toString() + u" - "_s + q.value(1).toString());
    return employees;
}

} // namespace pg::reports::statutory
