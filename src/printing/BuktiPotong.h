// The annual withholding statement (form 1721-A1) and its printing, as the tax office lays it out.

#pragma once

#include <QDate>
#include <QPageLayout>
#include <QString>

namespace pg {

class LinePrinter;

// The annual withholding statement of a permanent employee (form 1721-A1): the withholder, the
// employee, the gross income in its parts, the deductions and the year's PPh 21, in the
// sections and numbered lines of the tax office's form. Every figure is printed as given; the
// lines that are sums (8, 11, 12, 14, 19, 20) are taken from the members below.
struct BuktiPotong
{
    QString nomor; // "1.1-12.24-0000001"
    int tahun = 0;
    int masaAwal = 1; // the first and last month of the income, 1..12
    int masaAkhir = 12;

    QString npwpPemotong; // as the company setting holds it
    QString namaPemotong;

    // A. The employee.
    QString npwp; // digits, or empty
    QString nik;
    QString nama;
    QString alamat;
    QString jenisKelamin; // "Pria" or "Wanita"
    QString statusPtkp; // "K/1"
    QString jabatan;
    QString nip;

    // B. The income and the tax, whole rupiah, numbered as on the form.
    qint64 gaji = 0; // 1
    qint64 tunjanganPph = 0; // 2
    qint64 tunjanganLain = 0; // 3
    qint64 honorarium = 0; // 4
    qint64 premiAsuransi = 0; // 5
    qint64 natura = 0; // 6
    qint64 bonusThr = 0; // 7
    qint64 bruto = 0; // 8
    qint64 biayaJabatan = 0; // 9
    qint64 iuranPensiun = 0; // 10
    qint64 neto = 0; // 12 (8 - 11)
    qint64 netoSebelumnya = 0; // 13: from an earlier withholder of the year
    qint64 ptkp = 0; // 15
    qint64 pkp = 0; // 16
    qint64 pajakSetahun = 0; // 17
    qint64 dipotongBuktiSebelumnya = 0; // 18: by an earlier withholder of the year
    // That earlier withholder, named under line 13 when the year has one: its NPWP (digits), name
    // and the months of its statement (0 when not given).
    QString npwpPemotongSebelumnya;
    QString namaPemotongSebelumnya;
    int masaAwalSebelumnya = 0;
    int masaAkhirSebelumnya = 0;
    // The number of its own slip (empty when not given).
    QString noBuktiSebelumnya;
    // 20: what this company withheld over the year, net of what it paid back: before the last
    // month, and with the last month's salary.
    qint64 dipotongSebelumBulanAkhir = 0;
    qint64 dipotongBulanAkhir = 0;

    qint64 jumlahPengurangan() const { return biayaJabatan + iuranPensiun; } // 11
    qint64 netoSetahun() const { return neto + netoSebelumnya; } // 14
    qint64 terutang() const { return pajakSetahun - dipotongBuktiSebelumnya; } // 19
    qint64 dipotongDilunasi() const { return dipotongSebelumBulanAkhir + dipotongBulanAkhir; } // 20
    bool adaPemotongSebelumnya() const
    {
        return !npwpPemotongSebelumnya.isEmpty() || !namaPemotongSebelumnya.isEmpty() || netoSebelumnya != 0
            || dipotongBuktiSebelumnya != 0 || !noBuktiSebelumnya.isEmpty();
    }

    // C. The withholder's signatory.
    QString tempat; // "Bandung"
    QDate tanggal;
    QString penandatangan;
};

// A4 upright with 10 mm margins: the page the statement is laid out for.
QPageLayout buktiPotongPageLayout();

// Prints the statement as one document: one page of the printer's target. False when the page
// could not be begun; the target's error tells why.
bool printBuktiPotong(LinePrinter& printer, const BuktiPotong& bukti);

} // namespace pg
