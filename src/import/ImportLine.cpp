// Reading a line's cells by their role: NIPs, amounts, counts, dates, years, and their refusals.

#include "import/ImportLine.h"

#include "core/Format.h"
#include "core/Nip.h"
#include "core/RegionalSettings.h"
#include "workbook/CellText.h"

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

using workbook::Cell;
using workbook::isDigits;

// A whole number of at most `limit`, from a number cell or a text of digits; none otherwise.
std::optional<qint64> wholeOf(const Cell& cell, qint64 limit)
{
    // A number cell passes only when it is whole, not negative and within the limit: 12.0 gives
    // 12, while 12.5 and -1 give none.
    if (cell.kind() == Cell::Kind::Number) {
        const double value = cell.numberValue();
        if (value >= 0 && value <= double(limit) && value == std::trunc(value))
            return qint64(value);
        return std::nullopt;
    }
    // At most 18 digits keeps value * 10 + digit within qint64, since 18 nines are below 9.22e18;
    // leading zeros read away, "0042" giving 42.
    if (cell.kind() == Cell::Kind::Text) {
        // Read in place: a year is read several times for every line of a sheet.
        const QStringView text = QStringView(cell.textValue()).trimmed();
        if (!isDigits(text) || text.size() > 18)
            return std::nullopt;
        qint64 value = 0;
        for (const QChar c : text)
            value = value * 10 + (c.unicode() - u'0');
        if (value <= limit)
            return value;
    }
    // Any other kind of cell is no whole number.
    return std::nullopt;
}

// Four digits means 1000 to 9999: "2024" or the number 2024 is read, while "0999" reads as 999 and
// is refused.
std::optional<QString> yearOf(const Cell& cell)
{
    const std::optional<qint64> year = wholeOf(cell, 9999);
    if (!year || *year < 1000)
        return std::nullopt;
    return QString::number(*year);
}

// Counts stay at or under a million, so count()'s cast to int always fits.
constexpr qint64 CountLimit = 1'000'000;

// The trimmed shown text is what messages quote and what month and text columns read.
QString shown(const Cell& cell)
{
    return workbook::displayText(cell).trimmed();
}

using Stored = ImportList::Stored;

// The amount of a text of digits as amountOf reads that text, when it is certain without the
// text: within the bound, and grouped with the regional separator or in more than two groups
// (one group after another separator could be a decimal part); none for the full reading.
std::optional<qint64> storedAmount(const Stored& cell)
{
    // Above amount::Max the full reading decides, and that reading gives the refusal.
    if (cell.value > quint64(amount::Max))
        return std::nullopt;
    // With "." as the regional separator, "1,500" (size 5, one group after a comma) could be a
    // decimal and goes to the full reading, while "1,500,000" (size 9) is taken as 1500000.
    if (cell.form == Stored::Form::Grouped && cell.size <= 6
        && cell.separator != RegionalSettings::current().thousandsSeparator)
        return std::nullopt;
    return qint64(cell.value);
}

// The whole number of at most `limit` a text of digits is, as wholeOf reads it.
std::optional<qint64> storedWhole(const Stored& cell, qint64 limit)
{
    // Only plain digits qualify: grouped text such as "1.000" goes to wholeOf, which refuses it as
    // not a text of digits.
    if (cell.form != Stored::Form::Digits || cell.value > quint64(limit))
        return std::nullopt;
    return qint64(cell.value);
}

} // namespace

// An empty text or one of spaces only is blank; every other kind of cell is blank only when
// isEmpty() says so.
bool isBlank(const Cell& cell)
{
    if (cell.kind() == Cell::Kind::Text) {
        for (const QChar c : cell.textValue()) {
            if (!c.isSpace())
                return false;
        }
        return true;
    }
    return cell.isEmpty();
}

// Names are trimmed and compared without case, and the position is 1-based, so "  maret " gives 3
// when the list runs Januari to Desember.
std::optional<int> monthOf(const QString& name)
{
    const QStringView trimmed = QStringView(name).trimmed();
    const QStringList months = Format::daftarBulan();
    for (int i = 0; i < months.size(); ++i) {
        if (trimmed.compare(months.at(i), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return std::nullopt;
}

// The line keeps a pointer to cells, so the row must outlive it; m_texts gets one empty slot per
// column.
ImportLine::ImportLine(const QList<ImportColumn>& columns, const workbook::Row& cells, qint64 sheetRow)
    : m_columns(columns)
    , m_cells(&cells)
    , m_sheetRow(sheetRow)
    , m_texts(columns.size())
{ }

// The stored cells are copied out once, and m_made gets one slot per cell so that a Cell is built
// only when a column needs it; memo may be null.
ImportLine::ImportLine(const QList<ImportColumn>& columns, const ImportList& list, qsizetype row, LineMemo* memo)
    : m_columns(columns)
    , m_list(&list)
    , m_memo(memo)
    , m_sheetRow(list.sheetRow(row))
    , m_texts(columns.size())
{
    list.storedCells(row, m_stored);
    m_made.resize(m_stored.size());
}

// References handed out stay valid as long as the line does, because m_made is sized in the
// constructor and never resized; a column past the stored cells gets one shared empty Cell.
const Cell& ImportLine::cell(int column) const
{
    if (m_cells)
        return workbook::cellAt(*m_cells, column);
    if (column < 0 || column >= m_stored.size()) {
        static const Cell empty;
        return empty;
    }
    std::optional<Cell>& made = m_made[column];
    if (!made)
        made = m_list->cellOf(m_stored[column]);
    return *made;
}

// The memo holds one entry per column, shared by the lines of a pass, and it serves a line only
// while its stored cell equals the one the entry was filled for. A different cell resets the
// entry, so a Tahun of "2024" repeated down the sheet reuses its text and its soundness. There is
// no entry when there is no memo, for long text and for the NIP column.
LineMemo::Column* ImportLine::memo(int column) const
{
    if (!m_memo || column < 0 || column >= qsizetype(m_memo->m_columns.size()) || column >= m_stored.size())
        return nullptr;
    // An NIP is each line's own.
    const Stored& cell = m_stored[column];
    if (cell.form == Stored::Form::LongText || m_columns.at(column).role == ColumnRole::Nip)
        return nullptr;
    LineMemo::Column& known = m_memo->m_columns[size_t(column)];
    const bool alike = known.known && known.cell.form == cell.form && known.cell.separator == cell.separator
        && known.cell.size == cell.size && known.cell.value == cell.value
        && std::memcmp(&known.cell.number, &cell.number, sizeof cell.number) == 0;
    if (!alike) {
        known = LineMemo::Column();
        known.cell = cell;
        known.known = true;
    }
    return &known;
}

// Only list lines have stored cells; a line over a raw row always takes the full Cell path.
const Stored* ImportLine::digits(int column) const
{
    if (!m_list || column < 0 || column >= m_stored.size())
        return nullptr;
    const Stored& stored = m_stored[column];
    return stored.form == Stored::Form::Digits || stored.form == Stored::Form::Grouped ? &stored : nullptr;
}

const QString& ImportLine::nip() const
{
    // The first configured column is the NIP, so the NIP is column 0's text.
    return text(0);
}

// Lookup runs from the line's own slot to the shared memo and then to textOf, and each result is
// kept for the next call. The reference stays valid because m_texts is never resized after
// construction.
const QString& ImportLine::text(int column) const
{
    Q_ASSERT(column >= 0 && column < m_texts.size());
    std::optional<QString>& kept = m_texts[column];
    if (kept)
        return *kept;
    LineMemo::Column* known = memo(column);
    if (known && known->text)
        return kept.emplace(*known->text);
    kept = textOf(column);
    if (known)
        known->text = *kept;
    return *kept;
}

QString ImportLine::textOf(int column) const
{
    const ColumnRole role = m_columns.at(column).role;
    // Stored digits are read here without building a Cell; roles that find nothing here fall
    // through to the cell path below.
    if (const Stored* stored = digits(column)) {
        switch (role) {
        case ColumnRole::Nip:
            // An NIP of digits only gets back the leading zeros a spreadsheet dropped.
            if (stored->form == Stored::Form::Digits)
                return digitsText(stored->value, std::max<qsizetype>(stored->size, Nip::Length));
            break;
        case ColumnRole::Year:
            if (const std::optional<qint64> year = storedWhole(*stored, 9999); year && *year >= 1000)
                return QString::number(*year);
            break;
        case ColumnRole::Text:
            // A Text column gets the digits rebuilt from value, size and separator.
            return digitsText(stored->value, stored->size, stored->separator);
        case ColumnRole::Date:
        case ColumnRole::Month:
        case ColumnRole::Amount:
        case ColumnRole::Count:
            break;
        }
    }
    const Cell& c = cell(column);
    switch (role) {
    case ColumnRole::Nip:
        return workbook::nipText(c).trimmed();
    // A month is spelled as Format::namaBulan gives it, so "MARET" becomes the name for 3. A
    // month, year or date that cannot be read falls through to the shown text, and cellRefusal is
    // left to refuse it.
    case ColumnRole::Month:
        if (const std::optional<int> month = monthOf(shown(c)))
            return Format::namaBulan(*month);
        break;
    case ColumnRole::Year:
        if (const std::optional<QString> year = yearOf(c))
            return *year;
        break;
    case ColumnRole::Date:
        if (const std::optional<QDate> day = workbook::dateOf(c))
            return Format::textDate(*day);
        break;
    case ColumnRole::Amount:
        // Amount and Count go through amount() and count(), where an unreadable cell gives 0.
        return QString::number(amount(column));
    case ColumnRole::Count:
        return QString::number(count(column));
    case ColumnRole::Text:
        break;
    }
    return shown(c);
}

qint64 ImportLine::amount(int column) const
{
    if (const Stored* stored = digits(column)) {
        if (const std::optional<qint64> value = storedAmount(*stored))
            return *value;
    }
    // An empty or unreadable amount gives 0, so a cell read here must have passed cellRefusal
    // first for the 0 to mean an empty cell.
    return workbook::amountOf(cell(column)).value_or(0);
}

int ImportLine::count(int column) const
{
    if (const Stored* stored = digits(column)) {
        if (const std::optional<qint64> value = storedWhole(*stored, CountLimit))
            return int(*value);
    }
    // The cast is within int because CountLimit is a million.
    return int(wholeOf(cell(column), CountLimit).value_or(0));
}

QDate ImportLine::date(int column) const
{
    LineMemo::Column* known = memo(column);
    if (known && known->date)
        return *known->date;
    // An unreadable date gives an invalid QDate, and the memo keeps that too.
    const QDate day = workbook::dateOf(cell(column)).value_or(QDate());
    if (known)
        known->date = day;
    return day;
}

std::optional<QString> ImportLine::cellRefusal(int column) const
{
    const ImportColumn& wanted = m_columns.at(column);
    // Every cell of every row passes here: a text of digits is never blank and reads as most
    // columns want it without its text; the message is made only for a cell that is refused.
    if (const Stored* stored = digits(column)) {
        // Date and Month are never settled from stored digits; they always take the memo or the
        // full reading.
        switch (wanted.role) {
        case ColumnRole::Text:
        case ColumnRole::Nip:
            return std::nullopt;
        case ColumnRole::Amount:
            if (storedAmount(*stored))
                return std::nullopt;
            break;
        case ColumnRole::Year:
            if (const std::optional<qint64> year = storedWhole(*stored, 9999); year && *year >= 1000)
                return std::nullopt;
            break;
        case ColumnRole::Count:
            if (storedWhole(*stored, CountLimit))
                return std::nullopt;
            break;
        case ColumnRole::Date:
        case ColumnRole::Month:
            break;
        }
    }
    LineMemo::Column* known = memo(column);
    // The memo remembers only cells that passed, so a refused cell's message is made again for
    // each line.
    if (known && known->sound)
        return std::nullopt;
    std::optional<QString> refusal = refusalOf(column);
    if (known && !refusal)
        known->sound = true;
    return refusal;
}

std::optional<QString> ImportLine::refusalOf(int column) const
{
    const ImportColumn& wanted = m_columns.at(column);
    const Cell& c = cell(column);
    auto refuse = [&](const QString& form) { return form.arg(wanted.heading.trimmed(), shown(c)); };
    // Whatever the column, the value the sheet shows is not in the file.
    if (c.kind() == Cell::Kind::FormulaWithoutValue) {
        return u"%1 berisi rumus tanpa nilai; simpan ulang file dari program spreadsheet."_s.arg(
            wanted.heading.trimmed());
    }
    // A blank cell is refused only in a required column; an optional blank passes every role, and
    // an empty Amount or Count then reads as 0.
    if (isBlank(c)) {
        if (wanted.required)
            return u"%1 belum diisi."_s.arg(wanted.heading.trimmed());
        return std::nullopt;
    }
    switch (wanted.role) {
    case ColumnRole::Text:
    case ColumnRole::Nip:
        return std::nullopt;
    case ColumnRole::Date:
        if (workbook::dateOf(c))
            return std::nullopt;
        return refuse(u"%1 \"%2\" bukan tanggal."_s);
    case ColumnRole::Month:
        // Only a text cell can name a month: a cell holding the number 3 is refused as "bukan nama
        // bulan".
        if (c.kind() == Cell::Kind::Text && monthOf(c.textValue()))
            return std::nullopt;
        return refuse(u"%1 \"%2\" bukan nama bulan."_s);
    case ColumnRole::Year:
        if (yearOf(c))
            return std::nullopt;
        return refuse(u"%1 \"%2\" bukan tahun."_s);
    case ColumnRole::Count:
        if (wholeOf(c, CountLimit))
            return std::nullopt;
        return refuse(u"Nilai %1 \"%2\" bukan angka."_s);
    case ColumnRole::Amount: {
        workbook::AmountFault why = workbook::AmountFault::None;
        // amountOf fills in why on failure, and refusalText turns that into the message with the
        // heading and the shown text.
        if (workbook::amountOf(c, &why))
            return std::nullopt;
        return amount::refusalText(why, u"Nilai "_s + wanted.heading.trimmed(), shown(c));
    }
    }
    return std::nullopt;
}

QString listText(const ImportColumn& column, const workbook::Cell& cell)
{
    // The list shows a cell as typed where it can: a blank amount shows empty rather than 0, and a
    // readable one is grouped.
    switch (column.role) {
    case ColumnRole::Nip:
        // The NIP is shown untrimmed here, while textOf trims it.
        return workbook::nipText(cell);
    case ColumnRole::Amount:
        if (isBlank(cell))
            return {};
        if (const std::optional<qint64> amount = workbook::amountOf(cell))
            return Format::amount(*amount, Mask::Grouped);
        break;
    case ColumnRole::Text:
    case ColumnRole::Date:
    case ColumnRole::Month:
    case ColumnRole::Year:
    case ColumnRole::Count:
        break;
    }
    // An amount that cannot be read is shown as the sheet displays it, so the clerk sees what the
    // check refuses.
    return workbook::displayText(cell);
}

} // namespace pg::importer
