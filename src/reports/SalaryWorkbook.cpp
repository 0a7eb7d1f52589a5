// Writing the salary workbook: heading row, text NIPs, grouped amounts, a total row, widths.

#include "reports/SalaryWorkbook.h"

#include "core/Amount.h"
#include "reports/WorkbookCells.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::reports::salaryWorkbook {

namespace {

using workbookCells::columnLetter;
using workbookCells::displayWidth;
using workbookCells::grouped;

const int ColumnCount = int(salaryExport::headings().size()); // NO to GajiBersih
constexpr int NipColumn = 1;
constexpr int TotalLabelColumn = 2; // NamaPegawai

class Workbook
{
public:
    explicit Workbook(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_book(workbook_new(m_path.constData()))
    { }
    ~Workbook()
    {
        // A workbook not closed (an error before the end) still frees its memory; the file
        // it leaves behind is removed by the caller.
        if (m_book)
            workbook_close(m_book);
    }
    Q_DISABLE_COPY_MOVE(Workbook)

    lxw_workbook* get() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook* book = std::exchange(m_book, nullptr);
        return workbook_close(book);
    }

private:
    QByteArray m_path;
    lxw_workbook* m_book;
};

} // namespace

bool write(const QString& path, const QList<SalaryExportRow>& rows, const QString& title, QString* error)
{
    const auto fail = [&](const QString& reason) {
        QFile::remove(path);
        if (error)
            *error = reason;
        return false;
    };
    const QString cannotWrite = u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path));

    // The totals first: a column whose total does not fit 64 bits is refused before a file is made.
    QList<amount::Sum> totals(ColumnCount);
    for (const SalaryExportRow& salary : rows) {
        const QList<qint64> values = salaryExport::amounts(salary);
        for (int i = 0; i < values.size(); ++i)
            totals[salaryExport::FirstAmountColumn + i] += values.at(i);
    }
    for (int column = salaryExport::FirstAmountColumn; column < ColumnCount; ++column) {
        if (totals[column].value())
            continue;
        // Nothing was written yet: a file already at the path stays as it was.
        if (error)
            *error = u"Total kolom %1 terlalu besar untuk dihitung."_s.arg(salaryExport::headings().at(column));
        return false;
    }

    Workbook book(path);
    if (!book.get())
        return fail(cannotWrite);

    // The strings handed to the library live until the workbook is closed.
    const QByteArray titleText = title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(titleText.constData());
    workbook_set_properties(book.get(), &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Sheet1");
    lxw_format* heading = workbook_add_format(book.get());
    format_set_bold(heading);
    format_set_bottom(heading, LXW_BORDER_THIN);
    lxw_format* amount = workbook_add_format(book.get());
    format_set_num_format(amount, "#,##0");
    lxw_format* totalLabel = workbook_add_format(book.get());
    format_set_bold(totalLabel);
    format_set_top(totalLabel, LXW_BORDER_THIN);
    lxw_format* totalAmount = workbook_add_format(book.get());
    format_set_bold(totalAmount);
    format_set_num_format(totalAmount, "#,##0");
    format_set_top(totalAmount, LXW_BORDER_THIN);
    lxw_format* totalBlank = workbook_add_format(book.get());
    format_set_top(totalBlank, LXW_BORDER_THIN);

    QList<double> widths(ColumnCount, 0.0);
    const auto fit = [&widths](int column, const QString& shown, double factor = 1.0) {
        widths[column] = std::max(widths[column], displayWidth(shown) * factor);
    };
    const auto text = [&](lxw_row_t row, int column, const QString& value, lxw_format* format = nullptr) {
        worksheet_write_string(sheet, row, lxw_col_t(column), value.toUtf8().constData(), format);
        fit(column, value, format == heading || format == totalLabel ? 1.1 : 1.0);
    };

    const QStringList headings = salaryExport::headings();
    for (int column = 0; column < ColumnCount; ++column)
        text(0, column, headings.at(column), heading);

    lxw_row_t row = 1;
    for (const SalaryExportRow& salary : rows) {
        worksheet_write_number(sheet, row, 0, double(row), nullptr);
        fit(0, QString::number(row));
        // Text, so that "07230001" keeps its leading zero and is never summed.
        text(row, NipColumn, salary.nip);
        text(row, 2, salary.namaPegawai);
        text(row, 3, salary.jabatan);
        text(row, 4, salary.bagian);
        text(row, 5, salary.idGolongan);
        text(row, 6, salary.kantor);
        const QList<qint64> values = salaryExport::amounts(salary);
        for (int i = 0; i < values.size(); ++i) {
            const int column = salaryExport::FirstAmountColumn + i;
            worksheet_write_number(sheet, row, lxw_col_t(column), double(values.at(i)), amount);
            fit(column, grouped(values.at(i)));
        }
        ++row;
    }

    // The total row sums the cells above it, so that it follows a clerk's corrections; the
    // sum is stored with it for programs that do not recalculate.
    for (int column = 0; column < salaryExport::FirstAmountColumn; ++column) {
        if (column == TotalLabelColumn)
            text(row, column, u"TOTAL"_s, totalLabel);
        else
            worksheet_write_blank(sheet, row, lxw_col_t(column), totalBlank);
    }
    for (int column = salaryExport::FirstAmountColumn; column < ColumnCount; ++column) {
        const QString letter = columnLetter(column);
        const QByteArray formula = u"=SUM(%1%2:%1%3)"_s.arg(letter).arg(2).arg(row).toLatin1();
        worksheet_write_formula_num(
            sheet, row, lxw_col_t(column), formula.constData(), totalAmount, double(*totals[column].value()));
        fit(column, grouped(*totals[column].value()), 1.1);
    }

    for (int column = 0; column < ColumnCount; ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column] + 2.0, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    // On paper: across the width of one landscape page, the headings on every page.
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, 0);

    const lxw_error result = book.close();
    if (result != LXW_NO_ERROR)
        return fail(cannotWrite + u' ' + QString::fromUtf8(lxw_strerror(result)));
    return true;
}

} // namespace pg::reports::salaryWorkbook
