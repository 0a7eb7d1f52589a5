// The packed import list: digits kept as values, shared short texts, blocks, rows unpacked.

#include "import/ImportList.h"

#include "import/ImportLine.h"

#include <QColor>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// What a packed cell is, in its first byte; the bytes of its value follow.
enum class Packed : quint8
{
    Empty,
    Zero, // the number 0: the amounts a sheet leaves at nothing
    Whole, // a whole number within 32 bits, in 4 bytes
    Real, // any other number, its 8 bytes
    Date, // the Julian day, 8 bytes
    // The number of its copy in the list's texts, in as few bytes as it needs: a sheet's months,
    // offices and common amounts are a few hundred or thousand texts.
    SharedText1,
    SharedText2,
    SharedText4,
    LongText, // its length in UTF-8 bytes (4 bytes), then those bytes
    FormulaWithoutValue,
    // A text of digits only (an amount or NIP of a .csv): its length in one byte, then its value
    // in as few bytes as that length needs. Kept as its digits, without a look-up among the
    // texts, which cost more than all the rest of a row; the length brings leading zeros back.
    Digits,
    // A whole amount as a .csv writes it, digits in groups of three ("4.238.000", "4,238,000"):
    // the form tells the separator and the number of bytes of the value, which follow, lowest
    // first; the first digit is never 0, so the digits are the value's. Amounts are mostly each
    // other's distinct texts, so a look-up among the texts would keep nearly every one of them.
    GroupedDot, // to GroupedDot + 7: a point, the value in 1 to 8 bytes
    GroupedComma = GroupedDot + 8, // to GroupedComma + 7: a comma
    Last = GroupedComma + 7,
};

// Blocks are taken a megabyte at a time; a row longer than that gets a block of its own.
constexpr size_t BlockBytes = size_t(1) << 20;
// Long texts (names, remarks) seldom repeat; only the short ones are kept once for all rows.
constexpr qsizetype ShortText = 40;
// The longest text of digits whose value fits 64 bits whatever its digits.
constexpr qsizetype MostDigits = 18;

// A text kept as the value of its digits, from which it is made again exactly: 1 to MostDigits
// digits, or digits in groups of three after a first group of one to three that does not start
// with 0, the groups separated by one '.' or ','.
struct DigitText
{
    quint64 value = 0;
    qsizetype digits = 0;
    char16_t separator = 0; // 0 for digits only
};

// Reads the text into `found`, which keeps no digits when the text is no DigitText. Written in
// place: every cell of every row listed passes here.
bool digitText(const QString& text, DigitText& found)
{
    found = DigitText();
    const auto refuse = [&found] {
        found.digits = 0;
        return false;
    };
    qsizetype sinceSeparator = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            if (++found.digits > MostDigits)
                return refuse();
            found.value = found.value * 10 + (u - u'0');
            ++sinceSeparator;
            continue;
        }
        if (u != u'.' && u != u',')
            return refuse();
        // The first group holds one to three digits, each later one three.
        const bool first = found.separator == 0;
        if ((first && (sinceSeparator == 0 || sinceSeparator > 3 || text.front() == u'0'))
            || (!first && (sinceSeparator != 3 || u != found.separator)))
            return refuse();
        found.separator = u;
        sinceSeparator = 0;
    }
    if (found.digits == 0 || (found.separator != 0 && sinceSeparator != 3))
        return refuse();
    return true;
}

} // namespace

QString digitsText(quint64 value, qsizetype digits, char16_t separator)
{
    std::array<char16_t, MostDigits + MostDigits / 3> text{};
    qsizetype at = qsizetype(text.size());
    for (qsizetype written = 0; written < digits; ++written) {
        if (separator != 0 && written > 0 && written % 3 == 0)
            text[size_t(--at)] = separator;
        text[size_t(--at)] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return QString(reinterpret_cast<const QChar*>(text.data() + at), qsizetype(text.size()) - at);
}

namespace {

// The bytes the value of `length` digits is kept in.
size_t digitsValueBytes(qsizetype length)
{
    return length <= 2 ? 1 : length <= 4 ? 2 : length <= 9 ? 4 : 8;
}

// The fewest bytes that hold the value, at least one.
int valueBytes(quint64 value)
{
    int bytes = 1;
    while (bytes < 8 && (value >> (8 * bytes)) != 0)
        ++bytes;
    return bytes;
}

// The digits of the value written without leading zeros.
qsizetype decimalDigits(quint64 value)
{
    // From the number of bits, without dividing: 1233 / 4096 is just above log10(2).
    static constexpr std::array<quint64, 20> powers = [] {
        std::array<quint64, 20> p{};
        quint64 power = 1;
        for (quint64& at : p) {
            at = power;
            power *= 10;
        }
        return p;
    }();
    const int below = (std::bit_width(value) * 1233) >> 12;
    return std::max<qsizetype>(1, below + (value >= powers[size_t(below)] ? 1 : 0));
}

template <typename T> char* put(char* out, T value)
{
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
}

Packed textForm(quint32 index)
{
    return index <= 0xFF ? Packed::SharedText1 : index <= 0xFFFF ? Packed::SharedText2 : Packed::SharedText4;
}

size_t textIndexBytes(Packed form)
{
    return form == Packed::SharedText1 ? 1 : form == Packed::SharedText2 ? 2 : 4;
}

template <typename T> T take(const char*& in)
{
    T value;
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
    return value;
}

Packed numberForm(double value)
{
    if (value == 0 && !std::signbit(value))
        return Packed::Zero;
    // -0 stays a double, so that its sign is kept.
    if (value != 0 && value >= double(std::numeric_limits<qint32>::min())
        && value <= double(std::numeric_limits<qint32>::max()) && value == std::trunc(value))
        return Packed::Whole;
    return Packed::Real;
}

// One line per row, as a report list shows it.
QString oneLine(QString text)
{
    if (text.contains(u'\n'))
        text.replace(u'\n', u' ');
    return text;
}

} // namespace

ImportList::ImportList(QList<ImportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{ }

ImportList::~ImportList() = default;

char* ImportList::reserve(size_t bytes, Place& place)
{
    if (m_blocks.empty() || m_used + bytes > m_blockSizes.back()) {
        const size_t size = std::max(BlockBytes, bytes);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockSizes.push_back(size);
        m_used = 0;
    }
    place.block = quint32(m_blocks.size() - 1);
    place.offset = quint32(m_used);
    m_used += bytes;
    return m_blocks.back().get() + place.offset;
}

quint32 ImportList::textIndex(const QString& text)
{
    const auto known = m_textIndex.constFind({text});
    if (known != m_textIndex.cend())
        return *known;
    const auto index = quint32(m_texts.size());
    m_texts.append(text);
    m_textIndex.insert({text}, index);
    return index;
}

void ImportList::add(const workbook::Row& cells, qint64 number, qint64 position)
{
    if (position == 0)
        position = number;
    Q_ASSERT(number == 0 || number == position);
    using Kind = workbook::Cell::Kind;
    // The size first, with the UTF-8 of the long texts, then the bytes.
    QList<QByteArray> longTexts;
    QVarLengthArray<quint32, 32> textIndexes;
    // The texts kept as their digits, by cell; the others have none.
    QVarLengthArray<DigitText, 32> digitTexts(cells.size());
    size_t bytes = sizeof(quint16);
    for (qsizetype cellAt = 0; cellAt < cells.size(); ++cellAt) {
        const workbook::Cell& cell = cells[cellAt];
        bytes += 1;
        switch (cell.kind()) {
        case Kind::Empty:
        case Kind::FormulaWithoutValue:
            break;
        case Kind::Number:
            bytes += numberForm(cell.numberValue()) == Packed::Whole ? sizeof(qint32)
                : numberForm(cell.numberValue()) == Packed::Real     ? sizeof(double)
                                                                     : 0;
            break;
        case Kind::Date:
            bytes += sizeof(qint64);
            break;
        case Kind::Text:
            if (DigitText& digits = digitTexts[cellAt]; digitText(cell.textValue(), digits)) {
                // The value, after the byte of its length for digits only.
                bytes += digits.separator != 0 ? size_t(valueBytes(digits.value)) : 1 + digitsValueBytes(digits.digits);
            } else if (cell.textValue().size() <= ShortText) {
                textIndexes.append(textIndex(cell.textValue()));
                bytes += textIndexBytes(textForm(textIndexes.back()));
            } else {
                longTexts.append(cell.textValue().toUtf8());
                bytes += sizeof(quint32) + size_t(longTexts.last().size());
            }
            break;
        }
    }
    Place place;
    place.position = number != 0 ? position : -position;
    char* out = reserve(bytes, place);
    out = put(out, quint16(cells.size()));
    qsizetype longText = 0;
    qsizetype shortText = 0;
    for (qsizetype cellAt = 0; cellAt < cells.size(); ++cellAt) {
        const workbook::Cell& cell = cells[cellAt];
        switch (cell.kind()) {
        case Kind::Empty:
            out = put(out, Packed::Empty);
            break;
        case Kind::FormulaWithoutValue:
            out = put(out, Packed::FormulaWithoutValue);
            break;
        case Kind::Number: {
            const Packed form = numberForm(cell.numberValue());
            out = put(out, form);
            if (form == Packed::Whole)
                out = put(out, qint32(cell.numberValue()));
            else if (form == Packed::Real)
                out = put(out, cell.numberValue());
            break;
        }
        case Kind::Date:
            out = put(out, Packed::Date);
            out = put(out, qint64(cell.dateValue().toJulianDay()));
            break;
        case Kind::Text:
            if (digitTexts[cellAt].digits > 0) {
                const DigitText& digits = digitTexts[cellAt];
                if (digits.separator != 0) {
                    const int width = valueBytes(digits.value);
                    const Packed first = digits.separator == u',' ? Packed::GroupedComma : Packed::GroupedDot;
                    out = put(out, Packed(quint8(first) + width - 1));
                    for (int b = 0; b < width; ++b)
                        out = put(out, quint8(digits.value >> (8 * b)));
                    break;
                }
                out = put(out, Packed::Digits);
                out = put(out, quint8(digits.digits));
                switch (digitsValueBytes(digits.digits)) {
                case 1:
                    out = put(out, quint8(digits.value));
                    break;
                case 2:
                    out = put(out, quint16(digits.value));
                    break;
                case 4:
                    out = put(out, quint32(digits.value));
                    break;
                default:
                    out = put(out, digits.value);
                }
            } else if (cell.textValue().size() <= ShortText) {
                const quint32 index = textIndexes[shortText++];
                const Packed form = textForm(index);
                out = put(out, form);
                if (form == Packed::SharedText1)
                    out = put(out, quint8(index));
                else if (form == Packed::SharedText2)
                    out = put(out, quint16(index));
                else
                    out = put(out, index);
            } else {
                const QByteArray& utf8 = longTexts.at(longText++);
                out = put(out, Packed::LongText);
                out = put(out, quint32(utf8.size()));
                std::memcpy(out, utf8.constData(), size_t(utf8.size()));
                out += utf8.size();
            }
            break;
        }
    }
    m_rows.push_back(place);
}

void ImportList::storedCells(qsizetype row, StoredRow& cells) const
{
    using Form = Stored::Form;
    const Place& place = m_rows.at(size_t(row));
    const char* in = m_blocks.at(place.block).get() + place.offset;
    const auto count = take<quint16>(in);
    cells.resize(count);
    for (quint16 i = 0; i < count; ++i) {
        Stored& cell = cells[i];
        cell = Stored();
        const Packed form = take<Packed>(in);
        if (form >= Packed::GroupedDot && form <= Packed::Last) {
            const bool comma = form >= Packed::GroupedComma;
            const int width = int(quint8(form) - quint8(comma ? Packed::GroupedComma : Packed::GroupedDot)) + 1;
            for (int b = 0; b < width; ++b)
                cell.value |= quint64(take<quint8>(in)) << (8 * b);
            cell.form = Form::Grouped;
            cell.separator = comma ? u',' : u'.';
            cell.size = quint32(decimalDigits(cell.value));
            continue;
        }
        switch (form) {
        case Packed::Empty:
            break;
        case Packed::Zero:
            cell.form = Form::Number;
            break;
        case Packed::Whole:
            cell.form = Form::Number;
            cell.number = take<qint32>(in);
            break;
        case Packed::Real:
            cell.form = Form::Number;
            cell.number = take<double>(in);
            break;
        case Packed::Date:
            cell.form = Form::Date;
            cell.value = quint64(take<qint64>(in));
            break;
        case Packed::SharedText1:
            cell.form = Form::SharedText;
            cell.value = take<quint8>(in);
            break;
        case Packed::SharedText2:
            cell.form = Form::SharedText;
            cell.value = take<quint16>(in);
            break;
        case Packed::SharedText4:
            cell.form = Form::SharedText;
            cell.value = take<quint32>(in);
            break;
        case Packed::LongText:
            cell.form = Form::LongText;
            cell.size = take<quint32>(in);
            cell.bytes = in;
            in += cell.size;
            break;
        case Packed::FormulaWithoutValue:
            cell.form = Form::FormulaWithoutValue;
            break;
        case Packed::GroupedDot:
        case Packed::GroupedComma:
        case Packed::Last:
            break; // read above, with the forms between them
        case Packed::Digits: {
            cell.form = Form::Digits;
            cell.size = take<quint8>(in);
            const size_t bytes = digitsValueBytes(cell.size);
            cell.value = bytes == 1 ? take<quint8>(in)
                : bytes == 2        ? take<quint16>(in)
                : bytes == 4        ? take<quint32>(in)
                                    : take<quint64>(in);
            break;
        }
        }
    }
}

workbook::Cell ImportList::cellOf(const Stored& cell) const
{
    using workbook::Cell;
    switch (cell.form) {
    case Stored::Form::Empty:
        return Cell();
    case Stored::Form::Number:
        return Cell::number(cell.number);
    case Stored::Form::Date:
        return Cell::date(QDate::fromJulianDay(qint64(cell.value)));
    case Stored::Form::SharedText:
        return Cell::text(m_texts.at(qsizetype(cell.value)));
    case Stored::Form::LongText:
        return Cell::text(QString::fromUtf8(cell.bytes, qsizetype(cell.size)));
    case Stored::Form::FormulaWithoutValue:
        return Cell::formulaWithoutValue();
    case Stored::Form::Digits:
        return Cell::text(digitsText(cell.value, cell.size, 0));
    case Stored::Form::Grouped:
        return Cell::text(digitsText(cell.value, cell.size, cell.separator));
    }
    return Cell();
}

workbook::Row ImportList::cells(qsizetype row) const
{
    StoredRow stored;
    storedCells(row, stored);
    workbook::Row cells;
    cells.reserve(stored.size());
    for (const Stored& cell : std::as_const(stored))
        cells.append(cellOf(cell));
    return cells;
}

ImportList::Row ImportList::at(qsizetype row) const
{
    const qint64 position = m_rows.at(size_t(row)).position;
    return {cells(row), std::max<qint64>(position, 0), std::abs(position)};
}

qint64 ImportList::sheetRow(qsizetype row) const
{
    return std::abs(m_rows.at(size_t(row)).position) + 1;
}

void ImportList::show()
{
    if (m_shown >= size())
        return;
    beginInsertRows({}, int(m_shown), int(size() - 1));
    m_shown = size();
    endInsertRows();
}

void ImportList::append(const QList<Row>& rows)
{
    for (const Row& row : rows)
        add(row.cells, row.number, row.position);
    show();
}

void ImportList::truncate(qsizetype size)
{
    if (size >= this->size())
        return;
    const bool shownGo = m_shown > size;
    if (shownGo)
        beginRemoveRows({}, int(size), int(m_shown - 1));
    // The blocks after the first row dropped go; its own is used again from the row on.
    const Place first = m_rows.at(size_t(size));
    m_blocks.resize(first.block + 1);
    m_blockSizes.resize(first.block + 1);
    m_used = first.offset;
    m_rows.resize(size_t(size));
    m_rows.shrink_to_fit();
    for (auto mark = m_marks.begin(); mark != m_marks.end();)
        mark = mark.key() >= size ? m_marks.erase(mark) : std::next(mark);
    m_shown = std::min(m_shown, size);
    if (shownGo)
        endRemoveRows();
}

void ImportList::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blockSizes.clear();
    m_used = 0;
    m_shown = 0;
    m_texts = {};
    m_textIndex = {};
    m_marks = {};
    endResetModel();
}

QString ImportList::text(qsizetype row, int column) const
{
    if (column == 0) {
        const qint64 position = m_rows.at(size_t(row)).position;
        return position > 0 ? QString::number(position) : QString();
    }
    const int shown = sheetColumn(column);
    if (shown < 0)
        return m_marks.value(row).text;
    const workbook::Row line = cells(row);
    return listText(m_columns.at(shown), workbook::cellAt(line, shown));
}

QStringList ImportList::shownTexts(qsizetype row) const
{
    const workbook::Row line = cells(row);
    QStringList texts;
    texts.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column) {
        const int shown = sheetColumn(column);
        QString text = column == 0 ? this->text(row, 0)
            : shown < 0            ? m_marks.value(row).text
                                   : listText(m_columns.at(shown), workbook::cellAt(line, shown));
        texts.append(oneLine(std::move(text)));
    }
    return texts;
}

int ImportList::sheetColumn(int column) const
{
    if (column == 0 || (!m_marks.isEmpty() && column == markColumn()))
        return -1;
    return column - (m_marks.isEmpty() ? 1 : 2);
}

bool ImportList::isAmountColumn(int column) const
{
    const int shown = sheetColumn(column);
    return shown >= 0 && shown < m_columns.size() && m_columns.at(shown).role == ColumnRole::Amount;
}

int ImportList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown);
}

int ImportList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size() + 1 + (m_marks.isEmpty() ? 0 : 1));
}

void ImportList::setMarks(QHash<qsizetype, Mark> marks)
{
    const bool had = !m_marks.isEmpty();
    const bool has = !marks.isEmpty();
    if (!had && !has)
        return;
    if (had && !has)
        beginRemoveColumns({}, markColumn(), markColumn());
    if (!had && has)
        beginInsertColumns({}, markColumn(), markColumn());
    m_marks = std::move(marks);
    if (had && !has)
        endRemoveColumns();
    if (!had && has)
        endInsertColumns();
    if (m_shown > 0)
        Q_EMIT dataChanged(index(0, 0), index(int(m_shown - 1), columnCount() - 1));
}

QVariant ImportList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    if (role == Qt::DisplayRole) {
        return oneLine(text(index.row(), index.column()));
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(
            Qt::AlignVCenter | (isAmountColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::ForegroundRole || role == Qt::ToolTipRole) {
        const auto mark = m_marks.constFind(index.row());
        if (mark == m_marks.cend())
            return {};
        if (role == Qt::ToolTipRole)
            return mark->text;
        // Refused rows in red, rows to heed in dark yellow: seen at a glance in a long list.
        return QColor(mark->refused ? Qt::red : Qt::darkYellow);
    }
    return {};
}

QVariant ImportList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        if (section == 0)
            return u"No"_s;
        const int shown = sheetColumn(section);
        return shown < 0 ? u"Keterangan"_s : m_columns.at(shown).heading;
    }
    if (role == Qt::TextAlignmentRole) {
        // Over an amount column the heading stands on the side of its figures.
        return QVariant::fromValue(Qt::AlignVCenter | (isAmountColumn(section) ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

} // namespace pg::importer
