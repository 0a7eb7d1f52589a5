// Printing the 1721-A1: identity fields, the numbered amount lines of section B, rules, A4 page.

#include "printing/BuktiPotong.h"

#include "core/Format.h"
#include "core/NomorPajak.h"
#include "printing/LinePrinter.h"
#include "printing/SlipParts.h"

#include <QMarginsF>
#include <QPageSize>

using namespace Qt::StringLiterals;

namespace pg {

namespace {

// Point size of the statement's font, used together with slip::Face.
constexpr qreal FontSize = 9;
// The widest line: the rules, from column 1 to this one.
constexpr int LastColumn = 98;
// Where the number of a line of part B stands, its caption, and the right edge of its amount.
constexpr int NumberColumn = 2;
constexpr int CaptionColumn = 6;
constexpr int AmountEnd = LastColumn;
// Amounts start at AmountEnd - AmountWidth + 1 = 80, so each one is right-justified to end at
// column 98.
constexpr int AmountWidth = 19; // "-999.999.999.999.999"
// The second half of the identity lines.
constexpr int RightColumn = 52;

// LastColumn copies of c printed from column 1, spanning the full width. '=' separates the
// sections and '-' sits under the heading of part B.
QString rule(QChar c = u'-')
{
    return QString(LastColumn, c);
}

// The NPWP as the tax office writes it: 15 digits as 99.999.999.9-999.999, 16 digits as they
// are, anything else as given; "-" when there is none.
QString nomorPajak(const QString& digits)
{
    if (digits.isEmpty())
        return u"-"_s;
    return pajak::npwpTertulis(digits);
}

QString rupiah(qint64 value)
{
    // Grouped figures are padded on the left to AmountWidth, so every amount ends in the same
    // column.
    return Format::amount(value, Mask::Grouped).rightJustified(AmountWidth);
}

// A numbered line of part B with its amount at the right edge.
void amountLine(LinePrinter& printer, int number, const QString& caption, qint64 value, bool bold = false)
{
    // Bold covers the whole line and is switched off before newLine, so the next line starts
    // plain. The number is right-justified to two places: 1 prints " 1." and 20 prints "20.".
    printer.setBold(bold);
    printer.print(NumberColumn, QString::number(number).rightJustified(2) + u'.');
    printer.print(CaptionColumn, caption);
    printer.print(AmountEnd - AmountWidth + 1, rupiah(value));
    printer.setBold(false);
    printer.newLine();
}

void sectionHeading(LinePrinter& printer, const QString& text)
{
    printer.setBold(true);
    printer.print(1, text);
    printer.setBold(false);
    printer.newLine();
}

void field(LinePrinter& printer, int column, int labelWidth, const QString& label, const QString& value)
{
    // The label is padded to labelWidth so that the colons of one block line up. "1. NPWP" padded
    // to 17 from column 2 puts ": " at column 19.
    printer.print(column, label.leftJustified(labelWidth) + u": "_s + value);
}

QString jenisKelamin(const QString& jk)
{
    // Both known values match case-insensitively. Any other text is printed in upper case, and
    // empty text prints "-".
    if (jk.compare(u"Pria"_s, Qt::CaseInsensitive) == 0)
        return u"LAKI-LAKI"_s;
    if (jk.compare(u"Wanita"_s, Qt::CaseInsensitive) == 0)
        return u"PEREMPUAN"_s;
    return jk.isEmpty() ? u"-"_s : jk.toUpper();
}

QString orDash(const QString& text)
{
    // Whitespace-only text counts as empty, but non-empty text is returned as given, untrimmed.
    return text.trimmed().isEmpty() ? u"-"_s : text;
}

} // namespace

QPageLayout buktiPotongPageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

bool printBuktiPotong(LinePrinter& printer, const BuktiPotong& b)
{
    const PrintFont font{slip::Face, FontSize};
    // The layout width is taken from 98 columns of this font, and it is set before the document
    // starts.
    printer.setLayoutWidth(printer.columnsWidth(LastColumn, font));
    if (!printer.startDocument())
        return false;
    printer.setFont(font);
    // The position is reset after the font is set, so that the first line is placed with this
    // font's metrics.
    printer.resetPosition();

    // The heading: the issuing office, the form's name and number.
    printer.setBold(true);
    // The three heading blocks stand at columns 1, 30 and 77, with bold toggled per piece so that
    // the sheet labels print plain.
    printer.print(1, u"KEMENTERIAN KEUANGAN RI"_s);
    printer.print(30, u"BUKTI PEMOTONGAN PAJAK PENGHASILAN PASAL 21"_s);
    printer.print(77, u"FORMULIR 1721 - A1"_s);
    printer.newLine();
    printer.print(1, u"DIREKTORAT JENDERAL PAJAK"_s);
    printer.print(30, u"BAGI PEGAWAI TETAP ATAU PENERIMA PENSIUN"_s);
    printer.setBold(false);
    printer.print(77, u"Lembar ke-1 : Penerima"_s);
    printer.newLine();
    printer.setBold(true);
    printer.print(30, u"ATAU TUNJANGAN HARI TUA/JAMINAN HARI TUA"_s);
    printer.setBold(false);
    printer.print(77, u"Lembar ke-2 : Pemotong"_s);
    printer.newLine();
    printer.setBold(true);
    printer.print(30, u"BERKALA"_s);
    printer.setBold(false);
    printer.newLine();
    printer.newLine();
    printer.print(1, u"NOMOR : "_s + b.nomor);
    // Months are zero-padded to two digits: 1 and 12 print "01 - 12".
    printer.print(RightColumn,
        u"MASA PEROLEHAN PENGHASILAN [mm - mm] : %1 - %2"_s.arg(b.masaAwal, 2, 10, QChar(u'0'))
            .arg(b.masaAkhir, 2, 10, QChar(u'0')));
    printer.newLine();
    printer.print(RightColumn, u"TAHUN PAJAK : %1"_s.arg(b.tahun));
    printer.newLine();
    field(printer, 1, 14, u"NPWP PEMOTONG"_s, nomorPajak(b.npwpPemotong));
    printer.newLine();
    field(printer, 1, 14, u"NAMA PEMOTONG"_s, orDash(b.namaPemotong));
    printer.newLine();
    printer.print(1, rule(u'='));
    printer.newLine();

    // A. The employee.
    sectionHeading(printer, u"A. IDENTITAS PENERIMA PENGHASILAN YANG DIPOTONG"_s);
    constexpr int Label = 17;
    field(printer, 2, Label, u"1. NPWP"_s, nomorPajak(b.npwp));
    printer.print(RightColumn, u"6. STATUS/JUMLAH TANGGUNGAN KELUARGA"_s);
    printer.newLine();
    field(printer, 2, Label, u"2. NIK"_s, orDash(b.nik));
    printer.print(RightColumn + 3, u"UNTUK PTKP : "_s + orDash(b.statusPtkp));
    printer.newLine();
    field(printer, 2, Label, u"3. NAMA"_s, b.nama.toUpper());
    field(printer, RightColumn, 20, u"7. NAMA JABATAN"_s, orDash(b.jabatan));
    printer.newLine();
    // The address is cut to 52 - 2 - 17 - 4 = 29 characters. It starts after the label and ": " at
    // column 21, so it stays clear of the right half at column 52.
    field(printer, 2, Label, u"4. ALAMAT"_s, orDash(b.alamat).left(RightColumn - 2 - Label - 4));
    // The foreign-employee field is always printed as "TIDAK", and the country code as "-".
    field(printer, RightColumn, 20, u"8. KARYAWAN ASING"_s, u"TIDAK"_s);
    printer.newLine();
    field(printer, 2, Label, u"5. JENIS KELAMIN"_s, jenisKelamin(b.jenisKelamin));
    field(printer, RightColumn, 20, u"9. KODE NEGARA"_s, u"-"_s);
    printer.newLine();
    // Column 5 with label width 14 puts the colon at column 19, the same as the labels of width 17
    // from column 2 above.
    field(printer, 5, Label - 3, u"NIP"_s, b.nip);
    printer.newLine();
    printer.print(1, rule(u'='));
    printer.newLine();

    // B. The income and the tax.
    sectionHeading(printer, u"B. RINCIAN PENGHASILAN DAN PENGHITUNGAN PPh PASAL 21"_s);
    printer.print(2, u"KODE OBJEK PAJAK : 21-100-01 (PEGAWAI TETAP)"_s);
    // The 11 characters from column 88 end at column 98, over the right edge of the amounts.
    printer.print(AmountEnd - 10, u"JUMLAH (Rp)"_s);
    printer.newLine();
    printer.print(1, rule());
    printer.newLine();
    sectionHeading(printer, u"PENGHASILAN BRUTO :"_s);
    amountLine(printer, 1, u"GAJI/PENSIUN ATAU THT/JHT"_s, b.gaji);
    amountLine(printer, 2, u"TUNJANGAN PPh"_s, b.tunjanganPph);
    amountLine(printer, 3, u"TUNJANGAN LAINNYA, UANG LEMBUR DAN SEBAGAINYA"_s, b.tunjanganLain);
    amountLine(printer, 4, u"HONORARIUM DAN IMBALAN LAIN SEJENISNYA"_s, b.honorarium);
    amountLine(printer, 5, u"PREMI ASURANSI YANG DIBAYAR PEMBERI KERJA"_s, b.premiAsuransi);
    amountLine(printer, 6, u"PENERIMAAN DALAM BENTUK NATURA DAN KENIKMATAN LAINNYA"_s, b.natura);
    amountLine(printer, 7, u"TANTIEM, BONUS, GRATIFIKASI, JASA PRODUKSI DAN THR"_s, b.bonusThr);
    amountLine(printer, 8, u"JUMLAH PENGHASILAN BRUTO (1 S.D. 7)"_s, b.bruto, true);
    sectionHeading(printer, u"PENGURANGAN :"_s);
    amountLine(printer, 9, u"BIAYA JABATAN/BIAYA PENSIUN"_s, b.biayaJabatan);
    amountLine(printer, 10, u"IURAN PENSIUN ATAU IURAN THT/JHT"_s, b.iuranPensiun);
    amountLine(printer, 11, u"JUMLAH PENGURANGAN (9 S.D. 10)"_s, b.jumlahPengurangan(), true);
    sectionHeading(printer, u"PENGHITUNGAN PPh PASAL 21 :"_s);
    amountLine(printer, 12, u"JUMLAH PENGHASILAN NETO (8 - 11)"_s, b.neto);
    amountLine(printer, 13, u"PENGHASILAN NETO MASA SEBELUMNYA"_s, b.netoSebelumnya);
    // True when any field of an earlier withholder is set, or when either of its amounts is
    // non-zero.
    if (b.adaPemotongSebelumnya()) {
        // Lines 13 and 18 come from the previous withholder's own statement: named here, so that
        // the figures can be traced to it.
        QString pemotong = u"PEMOTONG SEBELUMNYA : NPWP "_s + nomorPajak(b.npwpPemotongSebelumnya) + u"  "_s
            + orDash(b.namaPemotongSebelumnya).toUpper();
        // The months are added only when both are known, that is, both above 0.
        if (b.masaAwalSebelumnya > 0 && b.masaAkhirSebelumnya > 0)
            pemotong += u"  MASA %1 - %2"_s.arg(b.masaAwalSebelumnya, 2, 10, QChar(u'0'))
                            .arg(b.masaAkhirSebelumnya, 2, 10, QChar(u'0'));
        // Cut to AmountEnd - CaptionColumn = 92 characters, so that from column 6 the text ends by
        // column 97.
        printer.print(CaptionColumn, pemotong.left(AmountEnd - CaptionColumn));
        printer.newLine();
        if (!b.noBuktiSebelumnya.isEmpty()) {
            printer.print(CaptionColumn,
                QString(u"NOMOR BUKTI PEMOTONGAN SEBELUMNYA : "_s + b.noBuktiSebelumnya)
                    .left(AmountEnd - CaptionColumn));
            printer.newLine();
        }
    }
    amountLine(printer, 14, u"JUMLAH PENGHASILAN NETO SETAHUN/DISETAHUNKAN (12 + 13)"_s, b.netoSetahun());
    amountLine(printer, 15, u"PENGHASILAN TIDAK KENA PAJAK (PTKP)"_s, b.ptkp);
    amountLine(printer, 16, u"PENGHASILAN KENA PAJAK SETAHUN/DISETAHUNKAN (14 - 15)"_s, b.pkp);
    amountLine(printer, 17, u"PPh PASAL 21 ATAS PENGHASILAN KENA PAJAK SETAHUN"_s, b.pajakSetahun);
    amountLine(printer, 18, u"PPh PASAL 21 YANG TELAH DIPOTONG MASA SEBELUMNYA"_s, b.dipotongBuktiSebelumnya);
    amountLine(printer, 19, u"PPh PASAL 21 TERUTANG (17 - 18)"_s, b.terutang(), true);
    amountLine(printer, 20, u"PPh PASAL 21 YANG TELAH DIPOTONG DAN DILUNASI"_s, b.dipotongDilunasi(), true);
    // Line 20 in its two parts: the months before the last one, and the last salary (whose
    // refund, when the year's tax came out lower, shows as a negative part).
    const QString akhir = Format::namaBulan(b.masaAkhir);
    // With months 1 to 12 this reads from namaBulan(1) to namaBulan(11). When the period is a
    // single month there is nothing before it, and "-" is printed.
    const QString sebelum = b.masaAkhir > b.masaAwal
        ? u"%1 S.D. %2"_s.arg(Format::namaBulan(b.masaAwal), Format::namaBulan(b.masaAkhir - 1))
        : u"-"_s;
    printer.print(CaptionColumn, u"a. DIPOTONG SEBELUMNYA (%1)"_s.arg(sebelum.toUpper()));
    // Sub-lines a and b carry no number, but their amounts use the same right edge as the numbered
    // lines.
    printer.print(AmountEnd - AmountWidth + 1, rupiah(b.dipotongSebelumBulanAkhir));
    printer.newLine();
    printer.print(CaptionColumn, u"b. DIPOTONG GAJI %1 (SETELAH PENGEMBALIAN)"_s.arg(akhir.toUpper()));
    printer.print(AmountEnd - AmountWidth + 1, rupiah(b.dipotongBulanAkhir));
    printer.newLine();
    printer.print(1, rule(u'='));
    printer.newLine();

    // C. The withholder.
    sectionHeading(printer, u"C. IDENTITAS PEMOTONG"_s);
    field(printer, 2, 10, u"1. NPWP"_s, nomorPajak(b.npwpPemotong));
    printer.print(RightColumn, u"3. TEMPAT DAN TANGGAL"_s);
    printer.print(RightColumn + 26, u"4. TANDA TANGAN"_s);
    printer.newLine();
    field(printer, 2, 10, u"2. NAMA"_s, orDash(b.penandatangan));
    // The place is printed as given, followed by the date as dd-MM-yyyy.
    printer.print(RightColumn + 3, b.tempat + u", "_s + b.tanggal.toString(u"dd-MM-yyyy"_s));
    printer.newLine();
    printer.newLine();
    printer.newLine();
    // After two blank lines, a signature line of 20 underscores is printed from column 78, with
    // the signatory's name under it.
    printer.print(RightColumn + 26, QString(20, u'_'));
    printer.newLine();
    printer.print(RightColumn + 26, orDash(b.penandatangan));
    printer.newLine();

    printer.endDocument();
    // Only a failed startDocument gives false; this path always returns true.
    return true;
}

} // namespace pg
