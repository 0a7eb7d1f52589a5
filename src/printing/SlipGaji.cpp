// Printing the salary slip: heading, income and deduction columns, net in words, signatures.

#include "printing/SlipGaji.h"

#include "printing/LinePrinter.h"
#include "printing/SlipParts.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg {

namespace {
// An amount under its label: "Gaji Pokok" at column 22 with the amount field at column 40,
// "Iuran Koperasi" at 81 with its field at 105.
void amountItem(LinePrinter& printer, int column, const QString& label, qint64 value)
{
    printer.print(column, label);
    printer.print(column < 81 ? 40 : 105, u":    "_s + slip::amount(value));
}

// A section heading of the income and deduction block, bold italic among regular items.
void heading(LinePrinter& printer, int column, const QString& text)
{
    printer.setBold(true);
    printer.setItalic(true);
    printer.print(column, text);
    printer.setBold(false);
    printer.setItalic(false);
}
} // namespace

bool printSlip(LinePrinter& printer, const SlipGaji& slip)
{
    const QString words = slip::words(slip.terbilang);
    if (!slip::begin(printer, words))
        return false;

    printer.newLine();
    printer.newLine();
    printer.drawPicture(slip::logo(), QRectF(250, 250, 855, 915));
    printer.print(16, slip.perusahaan);
    printer.newLine();
    printer.print(16, slip.kota);
    printer.newLine();

    printer.setFont(PrintFont{slip::Face, 11});
    printer.print(5, slip::rule());
    printer.newLine();
    printer.print(5, u"NIP"_s);
    printer.print(20, u": "_s + slip.nip);
    printer.print(53, u"Gol/Jabatan"_s);
    printer.print(65, u": "_s + slip.golongan + u" / "_s + slip.jabatan);
    printer.print(92, u"Periode"_s);
    printer.print(100, u": "_s + slip.periode + u' ' + slip.tahun);
    printer.newLine();
    printer.print(5, u"Nama Pegawai"_s);
    printer.print(20, u": "_s + slip.nama.toUpper());
    printer.print(53, u"Bagian"_s);
    printer.print(65, u": "_s + slip.bagian);
    printer.print(92, u"Kantor"_s);
    printer.print(100, u": "_s + slip.kantor);
    printer.newLine();
    // Only a part month's salary has the line: a whole month's slip prints as it always did.
    if (!slip.hariDibayar.isEmpty()) {
        printer.print(5, u"Prorata"_s);
        printer.print(20, u": "_s + slip.hariDibayar);
        printer.newLine();
    }
    printer.print(5, slip::rule());
    printer.newLine();

    // Income down the left, deductions down the right, each in the catalogue's order; the
    // section headings stand on the first line.
    QList<const SalaryAmountInfo*> income;
    QList<const SalaryAmountInfo*> deductions;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (amount.statutory && !slip.statutory && slip.*amount.member == 0)
            continue;
        (amount.side == SalarySide::Income ? income : deductions).append(&amount);
    }
    const qsizetype lines = std::max(income.size(), deductions.size());
    for (qsizetype line = 0; line < lines; ++line) {
        if (line > 0)
            printer.newLine();
        if (line == 0)
            heading(printer, 5, u"A. Pendapatan :"_s);
        if (line < income.size())
            amountItem(printer, 22, income[line]->slipLabel.toString(), slip.*income[line]->member);
        if (line == 0)
            heading(printer, 63, u"B. Potongan :"_s);
        if (line < deductions.size())
            amountItem(printer, 81, deductions[line]->slipLabel.toString(), slip.*deductions[line]->member);
    }
    printer.print(u" "_s);
    printer.newLine();

    printer.print(5, slip::rule());
    printer.newLine();
    printer.print(9, u"Jumlah Pendapatan"_s);
    printer.print(40, u":    "_s + slip::amount(slip.jumlahPendapatan));
    printer.print(67, u"Jumlah Potongan"_s);
    printer.print(105, u":    "_s + slip::amount(slip.jumlahPotongan));
    printer.newLine();
    printer.print(5, slip::rule());
    printer.newLine();

    printer.setBold(true);
    printer.setItalic(true);
    printer.print(9, u"Gaji Bersih (A - B)"_s);
    printer.print(34, u":     "_s + u"Rp. "_s + slip::net(double(slip.gajiBersih)));
    printer.newLine();
    printer.setBold(false);
    printer.print(9, words);
    printer.newLine();
    printer.setItalic(false);
    printer.print(5, slip::rule());
    printer.newLine();

    printer.print(9, slip.tempat + slip::signingDate(slip.tanggal));
    printer.print(81, u"Sisa Pinjaman           : "_s + u"Rp. "_s + slip::net(slip.sisaPinjaman));
    printer.newLine();
    printer.print(81, u"Sisa Kendaraan          : "_s + u"Rp. "_s + slip::net(slip.sisaKendaraan));
    printer.newLine();
    printer.newLine();
    slip::signatures(printer);
    printer.print(u" "_s);

    printer.endDocument();
    return true;
}

} // namespace pg
