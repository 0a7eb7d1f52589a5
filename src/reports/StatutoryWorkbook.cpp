// The statutory workbooks: a sheet of text and amount cells, totals checked, written out.

#include "reports/StatutoryWorkbook.h"

#include "core/Amount.h"
#include "reports/WorkbookCells.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace pg::reports::statutoryWorkbook {

namespace {

using workbookCells::columnLetter;
using workbookCells::displayWidth;
using workbookCells::grouped;

// A cell: text, an amount, or nothing.
using Cell = std::variant<std::monostate, QString, qint64>;

// Each row is read at every heading's index, and amountColumns the same way, so both must be at
// least as long as headings; a shorter row or flag list is out of range in write.
struct Sheet
{
    QStringList headings;
    // An amount column gets the "#,##0" format and a summed cell in the total row; a number in any
    // other column, such as the running No or a month, is written unformatted and gets no total.
    QList<bool> amountColumns; // summed into the total row
    // The total row shows "TOTAL" here unless this column is an amount column; 2 is the name
    // column in all three layouts below.
    int totalLabelColumn = 2;
    QList<QList<Cell>> rows;
};

// Builds the whole workbook through libxlsxwriter and writes it to path. The totals are summed and
// checked before any file is made, so a column that cannot be totalled leaves no file behind. On
// failure it returns false and, when error is given, puts the reason there.
bool write(const QString& path, const Sheet& sheetData, const QString& title, QString* error)
{
    const int columnCount = int(sheetData.headings.size());
    QList<amount::Sum> totals(columnCount);
    // Every qint64 cell is summed, amount column or not; the sum of a non-amount column, such as
    // the running No, is computed but never checked or written.
    for (const QList<Cell>& row : sheetData.rows) {
        for (int column = 0; column < columnCount; ++column) {
            if (const auto* value = std::get_if<qint64>(&row.at(column)))
                totals[column] += *value;
        }
    }
    for (int column = 0; column < columnCount; ++column) {
        // A column whose Sum yields no value fails the whole write; only amount columns are
        // checked, so the unused sums of the other columns cannot fail it.
        if (sheetData.amountColumns.at(column) && !totals[column].value()) {
            if (error)
                *error = u"Total kolom %1 terlalu besar untuk dihitung."_s.arg(sheetData.headings.at(column));
            return false;
        }
    }

    // The C API takes a char path, so the path is encoded the way the file system names files.
    const QByteArray file = QFile::encodeName(path);
    // libxlsxwriter keeps the workbook in memory and writes the file only at workbook_close, so
    // the failures below leave no partial file except the one workbook_close reports.
    lxw_workbook* book = workbook_new(file.constData());
    const QString cannotWrite = u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path));
    if (!book) {
        if (error)
            *error = cannotWrite;
        return false;
    }
    // The UTF-8 bytes are kept in a named variable so that the pointer handed to the properties
    // stays valid while they are set.
    const QByteArray titleText = title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(titleText.constData());
    workbook_set_properties(book, &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_bottom(heading, LXW_BORDER_THIN);
    format_set_text_wrap(heading);
    lxw_format* amountFormat = workbook_add_format(book);
    format_set_num_format(amountFormat, "#,##0");
    lxw_format* textFormat = workbook_add_format(book);
    // "@" formats the cell as text, so a clerk's later edit of a NIP, NPWP or NIK is kept as typed
    // digits and not turned into a number.
    format_set_num_format(textFormat, "@");
    lxw_format* totalLabel = workbook_add_format(book);
    format_set_bold(totalLabel);
    format_set_top(totalLabel, LXW_BORDER_THIN);
    lxw_format* totalAmount = workbook_add_format(book);
    format_set_bold(totalAmount);
    format_set_num_format(totalAmount, "#,##0");
    format_set_top(totalAmount, LXW_BORDER_THIN);
    // Every cell of the total row gets a top border, blanks included, so the line runs unbroken
    // across the sheet.
    lxw_format* totalBlank = workbook_add_format(book);
    format_set_top(totalBlank, LXW_BORDER_THIN);

    // Each column keeps the widest content seen, capped at 60; a cell measuring 70 gives 60, and
    // 62 once the padding is added when the widths are set.
    QList<double> widths(columnCount, 0.0);
    // The factor widens bold text, which is drawn wider than plain text; headings and totals use
    // 1.1.
    const auto fit = [&widths](int column, const QString& shown, double factor = 1.0) {
        widths[column] = std::min(std::max(widths[column], displayWidth(shown) * factor), 60.0);
    };

    for (int column = 0; column < columnCount; ++column) {
        worksheet_write_string(
            sheet, 0, lxw_col_t(column), sheetData.headings.at(column).toUtf8().constData(), heading);
        // A heading wraps at its blanks: the column is as wide as its longest word, at least.
        for (const QString& word : sheetData.headings.at(column).split(u' '))
            fit(column, word, 1.1);
    }

    // Data starts under the heading row. After the loop, row is the zero-based index of the total
    // row, which is also the one-based number of the last data row.
    lxw_row_t row = 1;
    for (const QList<Cell>& cells : sheetData.rows) {
        for (int column = 0; column < columnCount; ++column) {
            // An empty cell (monostate) writes nothing, so the sheet cell stays blank and adds
            // nothing to the total.
            const Cell& cell = cells.at(column);
            if (const auto* text = std::get_if<QString>(&cell)) {
                worksheet_write_string(sheet, row, lxw_col_t(column), text->toUtf8().constData(), textFormat);
                fit(column, *text);
            } else if (const auto* value = std::get_if<qint64>(&cell)) {
                // Numbers go to the sheet as doubles; only amount columns get the grouped format,
                // so a No or month shows as plain digits.
                worksheet_write_number(sheet, row, lxw_col_t(column), double(*value),
                    sheetData.amountColumns.at(column) ? amountFormat : nullptr);
                fit(column, sheetData.amountColumns.at(column) ? grouped(*value) : QString::number(*value));
            }
        }
        ++row;
    }

    // The total row sums the cells above it, so that it follows a clerk's corrections; the sum
    // is stored with it for programs that do not recalculate.
    for (int column = 0; column < columnCount; ++column) {
        if (sheetData.amountColumns.at(column)) {
            // With three data rows, row is 4, so the formula for column E is "=SUM(E2:E4)": sheet
            // rows 2 to 4 in one-based numbering, written into zero-based row 4, the sheet's fifth
            // row.
            const QByteArray formula = u"=SUM(%1%2:%1%3)"_s.arg(columnLetter(column)).arg(2).arg(row).toLatin1();
            // Dereferencing is sound here because the check above returned early for any amount
            // column without a value.
            const qint64 total = *totals[column].value();
            worksheet_write_formula_num(sheet, row, lxw_col_t(column), formula.constData(), totalAmount, double(total));
            fit(column, grouped(total), 1.1);
        } else if (column == sheetData.totalLabelColumn) {
            worksheet_write_string(sheet, row, lxw_col_t(column), "TOTAL", totalLabel);
        } else {
            worksheet_write_blank(sheet, row, lxw_col_t(column), totalBlank);
        }
    }

    for (int column = 0; column < columnCount; ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column] + 2.0, nullptr);
    // The heading row and the first three columns (No, NIP, Nama Pegawai in every layout here)
    // stay in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 3);
    worksheet_set_landscape(sheet);
    // When printed, the sheet fits one page wide and runs onto as many pages as needed in height;
    // the heading row repeats on each page.
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, 0);

    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        // A failed close can leave a partial file at path, so it is removed before the error is
        // reported.
        QFile::remove(path);
        if (error)
            *error = cannotWrite + u' ' + QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace

// One sheet row per BulanRow in the given order, numbered from 1. Columns 4 to 14 (Bruto through
// Pengembalian PPh 21) are the summed amounts.
bool tulisBulan(const QString& path, const QList<statutory::BulanRow>& rows, const QString& title, QString* error)
{
    Sheet sheet;
    sheet.headings = {u"No"_s, u"NIP"_s, u"Nama Pegawai"_s, u"Kantor"_s, u"Bruto"_s, u"Kesehatan Pekerja"_s,
        u"JHT Pekerja"_s, u"JP Pekerja"_s, u"Kesehatan Pemberi Kerja"_s, u"JHT Pemberi Kerja"_s, u"JP Pemberi Kerja"_s,
        u"JKK"_s, u"JKM"_s, u"PPh 21"_s, u"Pengembalian PPh 21"_s};
    sheet.amountColumns
        = {false, false, false, false, true, true, true, true, true, true, true, true, true, true, true};
    qint64 number = 0;
    for (const statutory::BulanRow& r : rows) {
        sheet.rows.append(
            {++number, r.nip, r.namaPegawai, r.kantor, r.bruto, r.kesehatanPekerja, r.jhtPekerja, r.jpPekerja,
                r.kesehatanPemberi, r.jhtPemberi, r.jpPemberi, r.jkkPemberi, r.jkmPemberi, r.pph21, r.pph21Kembali});
    }
    return write(path, sheet, title, error);
}

bool tulisTahun(const QString& path, const QList<statutory::TahunPajak>& years, const QString& title, QString* error)
{
    Sheet sheet;
    sheet.headings
        = {u"No"_s, u"NIP"_s, u"Nama Pegawai"_s, u"NPWP"_s, u"NIK"_s, u"Status PTKP"_s, u"Kantor"_s, u"Masa Awal"_s,
            u"Masa Akhir"_s, u"Jumlah Bulan"_s, u"Gaji"_s, u"Tunjangan Lainnya"_s, u"Premi Asuransi Pemberi Kerja"_s,
            u"Bonus dan THR"_s, u"Penghasilan Bruto"_s, u"Biaya Jabatan"_s, u"Iuran Pensiun/JHT"_s,
            u"Penghasilan Neto"_s, u"PTKP"_s, u"PKP"_s, u"PPh 21 Setahun"_s, u"PPh 21 Dipotong Bulan Sebelumnya"_s,
            u"PPh 21 Bulan Terakhir"_s, u"Pengembalian PPh 21"_s, u"PPh 21 Dipotong Setahun"_s, u"Keterangan"_s};
    // Columns 10 to 24, from Gaji through PPh 21 Dipotong Setahun, are amounts. Masa Awal, Masa
    // Akhir and Jumlah Bulan (7 to 9) are numbers without totals.
    sheet.amountColumns = QList<bool>(sheet.headings.size(), false);
    for (int column = 10; column <= 24; ++column)
        sheet.amountColumns[column] = true;
    qint64 number = 0;
    for (const statutory::TahunPajak& y : years) {
        // The int fields are cast so they take the variant's qint64 alternative and are written as
        // numbers.
        QList<Cell> cells{++number, y.nip, y.namaPegawai, y.npwp, y.nik, y.statusPtkp, y.kantor, qint64(y.masaAwal),
            qint64(y.masaAkhir), qint64(y.jumlahBulan), y.gaji, y.tunjanganLain, y.premiAsuransi, y.bonusThr};
        // With a reconciliation, its ten figures fill columns 14 to 23 and the net withheld fills
        // 24; for example 1,200,000 withheld less 150,000 paid back gives 1,050,000.
        if (y.akhir) {
            const statutory::TahunPajak::Akhir& a = *y.akhir;
            cells << a.bruto << a.biayaJabatan << a.iuranPensiun << a.neto << a.ptkp << a.pkp << a.pajakSetahun
                  << a.dipotongSebelumnya << a.pph21 << a.pph21Kembali << y.pph21Bersih();
        } else {
            // Without one, columns 14 to 23 stay blank and the net withheld so far still fills
            // column 24, so each row keeps all 26 columns.
            for (int i = 0; i < 10; ++i)
                cells << Cell{};
            cells << y.pph21Bersih();
        }
        const QString masalah = y.masalah();
        // An empty reason becomes no cell, leaving Keterangan blank for an employee whose
        // statement can be made.
        cells << (masalah.isEmpty() ? Cell{} : Cell{masalah});
        sheet.rows.append(cells);
    }
    return write(path, sheet, title, error);
}

bool tulisBpjs(const QString& path, const bpjs::Rekap& rekap, const QString& title, QString* error)
{
    Sheet sheet;
    sheet.headings = {u"No"_s, u"NIP"_s, u"Nama Pegawai"_s, u"Kantor"_s, u"NIK"_s, u"No. BPJS Kesehatan"_s,
        u"No. BPJS Ketenagakerjaan"_s};
    for (int program = 0; program < bpjs::ProgramCount; ++program) {
        const QString name = bpjs::namaProgram(program);
        // Each programme adds three columns in the order namaProgram gives, so two programmes give
        // 7 + 6 + 3 = 16 columns.
        sheet.headings << name + u" Pemberi Kerja"_s << name + u" Pekerja"_s << name + u" Jumlah"_s;
    }
    sheet.headings << u"Total Pemberi Kerja"_s << u"Total Pekerja"_s << u"Total Dibayar"_s;
    sheet.amountColumns = QList<bool>(sheet.headings.size(), true);
    // The first seven columns are identity columns and take no total; the No column holds numbers,
    // written unformatted.
    for (int column = 0; column < 7; ++column)
        sheet.amountColumns[column] = false;
    qint64 number = 0;
    for (const bpjs::PerPegawai& p : rekap.pegawai) {
        QList<Cell> cells{++number, p.nip, p.nama, p.kantor, p.nik, p.noKesehatan, p.noKetenagakerjaan};
        // p.iuran must hold one entry per programme, in the same order as the headings; otherwise
        // the cells shift under the wrong headings or fall short of the column count.
        for (const bpjs::Iuran& i : p.iuran)
            cells << i.pemberi << i.pekerja << i.jumlah();
        const bpjs::Iuran total = p.total();
        cells << total.pemberi << total.pekerja << total.jumlah();
        sheet.rows.append(cells);
    }
    return write(path, sheet, title, error);
}

} // namespace pg::reports::statutoryWorkbook
