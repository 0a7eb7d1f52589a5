// Printing the THR slip: its heading block, the allowance, words and signatures.

#include "printing/SlipThr.h"

#include "core/Format.h"
#include "printing/LinePrinter.h"
#include "printing/SlipParts.h"

using namespace Qt::StringLiterals;

namespace pg {

namespace {
// A line of the heading block: two labels with their values after ":  ".
void headingLine(LinePrinter& printer, const QString& left, const QString& leftValue, const QString& right,
    const QString& rightValue)
{
    printer.print(5, left);
    printer.print(20, u":  "_s + leftValue);
    printer.print(80, right);
    printer.print(95, u":  "_s + rightValue);
    printer.newLine();
}
} // namespace

bool printSlip(LinePrinter& printer, const SlipThr& slip)
{
    const QString words = slip::words(slip.terbilang);
    if (!slip::begin(printer, words))
        return false;

    printer.newLine();
    printer.newLine();
    printer.drawPicture(slip::logo(), QRectF(250, 250, 915, 975));
    printer.newLine();
    // The fourth line stays empty: the tab to column 20 is undone by the rule at column 5,
    // which therefore begins the fifth line.
    printer.setBold(false);
    printer.tab(20);
    printer.setFontSize(11);
    printer.print(5, slip::rule());
    printer.newLine();

    headingLine(printer, u"NIP"_s, slip.nip, u"Golongan"_s, slip.golongan);
    headingLine(printer, u"Nama Pegawai"_s, slip.nama, u"Jabatan"_s, slip.jabatan);
    headingLine(printer, u"Periode"_s, slip.periode, u"Bagian"_s, slip.bagian);
    headingLine(printer, u"Tahun"_s, slip.tahun, u"Kantor"_s, slip.kantor);
    printer.print(5, slip::rule());
    printer.newLine();
    printer.print(u" "_s);
    printer.newLine();

    printer.print(9, u"Gaji Pokok"_s);
    printer.print(26, u":  "_s + slip::amount(slip.gajiPokok));
    printer.print(80, u"Lama Kerja"_s);
    printer.print(95, u":   "_s + Format::formatAngka(double(slip.lamaKerja), Mask::Count) + u" Bulan"_s);
    printer.newLine();
    printer.newLine();
    printer.newLine();

    printer.setBold(true);
    printer.print(9, u"Jumlah THR"_s);
    printer.print(25, u":    Rp. "_s + slip::amount(slip.thr));
    printer.newLine();
    printer.setBold(false);
    printer.setItalic(true);
    printer.newLine();
    printer.print(9, words);
    printer.newLine();

    // The signing block stands at a fixed height of the page.
    printer.setItalic(false);
    printer.setCurrentY(5500);
    printer.print(5, slip::rule());
    printer.newLine();
    printer.print(9, slip.tempat + slip::signingDate(slip.tanggal));
    printer.newLine();
    slip::signatures(printer);

    printer.endDocument();
    return true;
}

} // namespace pg
