// What an office files for BPJS and PPh 21: the month's rows and each employee's tax year.

#pragma once

#include <QList>
#include <QString>

#include <optional>

// What an office files for BPJS and PPh 21, read from the statutory figures each salary keeps
// (Gaji_Statutory) and the salaries themselves: the month's contributions and withholding per
// employee, and the year's figures of each employee's annual withholding statement. Widget-free;
// every read throws DbError.
namespace pg::reports::statutory {

// One salary's contributions and tax, as the monthly report shows it.
struct BulanRow
{
    QString nip;
    QString namaPegawai;
    QString kantor;
    qint64 bruto = 0;
    qint64 kesehatanPekerja = 0;
    qint64 jhtPekerja = 0;
    qint64 jpPekerja = 0;
    qint64 kesehatanPemberi = 0;
    qint64 jhtPemberi = 0;
    qint64 jpPemberi = 0;
    qint64 jkkPemberi = 0;
    qint64 jkmPemberi = 0;
    qint64 pph21 = 0;
    qint64 pph21Kembali = 0;
};

// The month's rows of one office (none: every office), by office and NIP, as the report
// groups them.
QList<BulanRow> bulan(const std::optional<QString>& kantor, const QString& periode, const QString& tahun);

// One employee's tax year at this company: who he is, the months his salaries were computed
// with the statutory figures, the gross income in the parts the annual statement lists, and the
// last month's reconciliation.
struct TahunPajak
{
    QString nip;
    QString namaPegawai;
    QString alamat;
    QString jenisKelamin; // "Pria" or "Wanita", as the employee record keeps it
    QString jabatan;
    QString kantor; // of the last salary of the year
    QString kota; // that office's city (db::kantor::kotaUntuk), where the statement is signed
    QString npwp; // digits only, or empty
    QString nik; // of the tax data, or else the NIK KTP when it is a valid NIK
    QString statusPtkp; // of the last salary of the year; as the employee record holds it now when
                        // none of the year's salaries has its statutory figures

    // The employee had salaries in the year, none of them computed with the statutory figures (his
    // PTKP status was missing, or the company did not compute them then): he has no statement,
    // and masalah() says why.
    bool tanpaPotongan = false;

    int masaAwal = 0; // 1..12: the first and last month with income, and how many have a salary
    int masaAkhir = 0;
    int jumlahBulan = 0;

    // The gross income's parts, summed over the year's salaries, the salary amounts on the lines
    // their tax kinds in salaryCatalogue say:
    qint64 gaji = 0; // the base pay (Gaji Pokok) less the cuts of pay (Absensi)
    qint64 tunjanganLain = 0; // allowances and overtime (Tunjangan, Transport, Insentif, Lain-lain)
    qint64 premiAsuransi = 0; // the employer's Kesehatan, JKK and JKM premiums
    qint64 bonusThr = 0; // irregular income (Bonus) and THR

    // Withheld over the year: every month's PPh 21, and what the last month paid back.
    qint64 pph21Dipotong = 0;
    qint64 pph21Kembali = 0;

    // The opening figures of the year (db::PajakAwal): this company's months before the program,
    // whose gross is counted on line 1 and whose PPh 21 with what was withheld; and a previous
    // employer's net income and the PPh 21 it withheld (the statement's lines 13 and 18).
    int bulanAwal = 0;
    qint64 netoSebelumnya = 0;
    qint64 pph21Sebelumnya = 0;
    // Who that previous employer was and the months of its statement (0 when not given).
    QString npwpSebelumnya;
    QString namaSebelumnya;
    int masaAwalSebelumnya = 0;
    int masaAkhirSebelumnya = 0;
    // The number of its withholding slip, as the clerk typed it (empty when not given).
    QString noBuktiSebelumnya;

    // The last month's reconciliation, as that salary stored it; none while the year has no
    // last month yet (an employee still working before December's salary).
    struct Akhir
    {
        int bulan = 0;
        qint64 bruto = 0;
        qint64 biayaJabatan = 0;
        qint64 iuranPensiun = 0;
        qint64 neto = 0;
        qint64 ptkp = 0;
        qint64 pkp = 0;
        qint64 pajakSetahun = 0;
        qint64 dipotongSebelumnya = 0;
        qint64 pph21 = 0; // withheld with the last salary
        qint64 pph21Kembali = 0; // paid back with it
    };
    std::optional<Akhir> akhir;

    qint64 brutoRincian() const { return gaji + tunjanganLain + premiAsuransi + bonusThr; }
    // What was withheld and not paid back: the PPh 21 the company remitted for the year.
    qint64 pph21Bersih() const { return pph21Dipotong - pph21Kembali; }
    // Why no statement can be made of this year as it stands; empty when one can.
    QString masalah() const;
};

// The employees with statutory figures in the year (one of them when `nip` is given), by NIP; and,
// marked tanpaPotongan, those whose salaries of the year have none, so that no employee paid in
// the year is left out without a word.
QList<TahunPajak> tahun(const QString& tahun, const std::optional<QString>& nip = std::nullopt);

// The years that have statutory figures, latest first.
QStringList daftarTahun();
// The offices with statutory figures, by name.
QStringList daftarKantor();
// The employees paid in the year, "07230001 - BUDI SANTOSO", by NIP.
QStringList daftarPegawai(const QString& tahun);

} // namespace pg::reports::statutory
