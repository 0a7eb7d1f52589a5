// Reading the statutory CSV files strictly: rows, rupiah, percents, months and bracket order.

#include "payroll/calc/StatutoryTables.h"

#include "core/Amount.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

// Resources of a static library are registered by hand; the macro cannot stand in a namespace.
static void initStatutoryResources()
{
    Q_INIT_RESOURCE(statutory);
}

namespace pg::payroll::statutory {

namespace {

// The position of each text is its PtkpStatus value. ptkpStatusText and ptkpStatusFromText both
// depend on this order following the enum.
constexpr std::array<const char16_t*, PtkpStatusCount> StatusTexts
    = {u"TK/0", u"TK/1", u"TK/2", u"TK/3", u"K/0", u"K/1", u"K/2", u"K/3"};

// readBpjs turns a name into a BpjsItem by its position here, so the order has to follow the
// BpjsItem enum. These are also the exact component names the bpjs file uses.
constexpr std::array<const char16_t*, BpjsItemCount> BpjsItemNames
    = {u"JKK_1", u"JKK_2", u"JKK_3", u"JKK_4", u"JKK_5", u"JKM_PEMBERI", u"JHT_PEMBERI", u"JHT_PEKERJA", u"JP_PEMBERI",
        u"JP_PEKERJA", u"JP_BATAS_UPAH", u"KES_PEMBERI", u"KES_PEKERJA", u"KES_BATAS_UPAH"};

// Only these two items are rupiah wage ceilings. Every other item is a percent, which decides how
// readBpjs reads its value cell.
bool isCeiling(BpjsItem item)
{
    return item == BpjsItem::JpBatasUpah || item == BpjsItem::KesBatasUpah;
}

// One data line of a file: its 1-based line number and its comma-separated cells.
struct Row
{
    int line = 0;
    QList<QStringView> cells;
};

// The data rows of a file after its comment lines, one of which names the source, and its
// column header. False with the reason when either is missing.
bool splitRows(QStringView text, const QString& fileName, QStringView header, std::vector<Row>& rows, QString* error)
{
    bool namesSource = false;
    bool headerSeen = false;
    // Line numbers count every line, blank and comment lines included, so error messages point at
    // the file's own 1-based lines.
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        ++lineNumber;
        // Files saved with CRLF endings lose their '\r' here, so the header comparison and the
        // last cell are not spoiled.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Comment lines are recognised only before the header. After it, a '#' line is read as a
        // data row and fails its column or value checks.
        if (!headerSeen && line.startsWith(u'#')) {
            if (line.contains(u"Sumber:"))
                namesSource = true;
            continue;
        }
        if (!headerSeen) {
            // The header must match exactly, with no trimming or case folding.
            if (line != header) {
                *error = u"%1 baris %2: baris judul \"%3\" yang diharapkan, tertulis \"%4\"."_s.arg(
                    fileName, QString::number(lineNumber), header.toString(), line.toString());
                return false;
            }
            headerSeen = true;
            continue;
        }
        // Cells are split on plain commas with no quoting. They are views into text, so rows are
        // only valid while the caller's text lives.
        rows.push_back({lineNumber, line.split(u',')});
    }
    // A missing header is reported before a missing source line, so a file with neither names the
    // header.
    if (!headerSeen) {
        *error = u"%1: baris judul \"%2\" tidak ditemukan."_s.arg(fileName, header.toString());
        return false;
    }
    if (!namesSource) {
        *error = u"%1: tidak menyebut peraturan sumbernya (baris \"# Sumber: ...\")."_s.arg(fileName);
        return false;
    }
    return true;
}

QString rowError(const QString& fileName, const Row& row, const QString& reason)
{
    return u"%1 baris %2: %3"_s.arg(fileName, QString::number(row.line), reason);
}

bool checkColumns(const QString& fileName, const Row& row, int count, QString* error)
{
    if (row.cells.size() == count)
        return true;
    *error = rowError(fileName, row,
        u"diharapkan %1 kolom, ada %2."_s.arg(QString::number(count), QString::number(row.cells.size())));
    return false;
}

// Whole rupiah written as plain digits, up to the amount bound: a data file holds no
// separators, so a "5.400.000" there is a typing slip, refused rather than guessed.
std::optional<qint64> readRupiah(QStringView text)
{
    // Empty text and anything longer than 13 characters are refused before digits are summed,
    // which keeps the running value far inside qint64. Any non-digit, such as the dots in
    // "5.400.000" or a minus sign, is refused.
    if (text.isEmpty() || text.size() > 13)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (!amount::inBounds(value))
        return std::nullopt;
    return value;
}

// A percent with at most three decimals after a '.', from 0 to 100: "0.25" gives 250.
std::optional<Rate> readPercent(QStringView text)
{
    // For "0.25", whole is "0" and fraction is "25". The loop builds 2, then 25, then 250, and 0 *
    // 1000 + 250 gives 250.
    const qsizetype dot = text.indexOf(u'.');
    const QStringView whole = dot < 0 ? text : text.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : text.mid(dot + 1);
    // The whole part needs one to three digits, and a dot needs one to three digits after it. So
    // "5." and ".5" are both refused, as is "1000".
    if (whole.isEmpty() || whole.size() > 3 || (dot >= 0 && (fraction.isEmpty() || fraction.size() > 3)))
        return std::nullopt;
    Rate value = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    Rate thousandths = 0;
    // Missing fraction digits count as zeros: "1.5" becomes 1 * 1000 + 500 = 1500, and "3.7"
    // becomes 3700.
    for (int i = 0; i < 3; ++i) {
        thousandths *= 10;
        if (i < fraction.size()) {
            const QChar c = fraction[i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            thousandths += c.unicode() - u'0';
        }
    }
    value = value * 1000 + thousandths;
    // Anything above 100 % is refused. "100" gives exactly RateScale and passes, while "100.5"
    // does not.
    if (value > RateScale)
        return std::nullopt;
    return value;
}

// "2025-03" as 202503.
std::optional<int> readMonth(QStringView text)
{
    // The length must be exactly seven with a dash at index 4, so "2025-3" is refused. Both parts
    // are then read by readRupiah, so only digits pass.
    if (text.size() != 7 || text[4] != u'-')
        return std::nullopt;
    const std::optional<qint64> year = readRupiah(text.left(4));
    const std::optional<qint64> month = readRupiah(text.mid(5));
    if (!year || !month || *year < 1900 || *month < 1 || *month > 12)
        return std::nullopt;
    return monthKey(int(*year), int(*month));
}

// Adds one layer to a bracket table read so far, keeping it in order: bounds rising, rates not
// falling, and no layer after the one without bound.
bool appendBracket(
    std::vector<Bracket>& brackets, const Bracket& next, const QString& fileName, const Row& row, QString* error)
{
    // With layers up to 60.000.000 at 5 % read so far, a next layer up to 50.000.000 is refused
    // for its bound. A layer at 4 % is refused for its rate. Any layer after one without a bound
    // is refused.
    if (!brackets.empty()) {
        const Bracket& last = brackets.back();
        if (!last.upTo) {
            *error = rowError(fileName, row, u"lapisan tanpa batas atas harus yang terakhir."_s);
            return false;
        }
        // A next layer without a bound passes this check, and the check above then makes it the
        // last.
        if (next.upTo && *next.upTo <= *last.upTo) {
            *error = rowError(fileName, row, u"batas atas harus lebih besar dari baris sebelumnya."_s);
            return false;
        }
        if (next.rate < last.rate) {
            *error = rowError(fileName, row, u"tarif lebih kecil dari baris sebelumnya."_s);
            return false;
        }
    }
    brackets.push_back(next);
    return true;
}

bool readBracket(const Row& row, int upToColumn, const QString& fileName, Bracket& bracket, QString* error)
{
    // An empty bound cell leaves bracket.upTo untouched. Callers pass a fresh Bracket, and an upTo
    // without a value is the open top layer that appendBracket and checkClosed look for.
    const QStringView upTo = row.cells[upToColumn];
    if (!upTo.isEmpty()) {
        bracket.upTo = readRupiah(upTo);
        if (!bracket.upTo) {
            *error = rowError(fileName, row, u"batas atas \"%1\" bukan angka rupiah."_s.arg(upTo.toString()));
            return false;
        }
    }
    const QStringView rate = row.cells[upToColumn + 1];
    const std::optional<Rate> value = readPercent(rate);
    if (!value) {
        *error = rowError(fileName, row,
            u"tarif \"%1\" bukan persen (0 sampai 100, paling banyak tiga angka desimal)."_s.arg(rate.toString()));
        return false;
    }
    bracket.rate = *value;
    return true;
}

bool checkClosed(const std::vector<Bracket>& brackets, const QString& fileName, const QString& what, QString* error)
{
    // A table must have a layer and end in one without a bound, so every income falls in some
    // layer.
    if (brackets.empty()) {
        *error = u"%1: %2 tidak ada."_s.arg(fileName, what);
        return false;
    }
    if (brackets.back().upTo) {
        *error = u"%1: %2 tidak punya lapisan terakhir tanpa batas atas."_s.arg(fileName, what);
        return false;
    }
    return true;
}

QString readFile(const QString& path, QString* error)
{
    // On failure, the reason goes into error and an empty string is returned. loadTables checks
    // the error text, not the file text, and an empty file is then reported by splitRows as
    // lacking its header.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"Tabel %1 tidak dapat dibaca: %2"_s.arg(path, file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString ptkpStatusText(PtkpStatus status)
{
    return QString::fromUtf16(StatusTexts[size_t(status)]);
}

std::optional<PtkpStatus> ptkpStatusFromText(QStringView text)
{
    for (int i = 0; i < PtkpStatusCount; ++i) {
        // The comparison is exact, with no trimming. callers such as dataKurang and putuskan trim
        // the text themselves.
        if (text == QStringView(StatusTexts[size_t(i)]))
            return PtkpStatus(i);
    }
    return std::nullopt;
}

std::optional<qint64> Tables::bpjsValue(BpjsItem item, int key) const
{
    // readBpjs keeps each item's values in strictly rising months, so the scan can stop at the
    // first later month.
    const std::vector<DatedValue>& values = bpjs[size_t(item)];
    std::optional<qint64> found;
    for (const DatedValue& dated : values) {
        // The last value starting at or before key wins. With JP ceilings from 2024-03 and
        // 2025-03, key 202502 takes the 2024-03 value. A key before the first row gives none.
        if (dated.fromMonth > key)
            break;
        found = dated.value;
    }
    return found;
}

QString bpjsItemName(BpjsItem item)
{
    // at() throws for a value outside the enum instead of reading past the array.
    return QString::fromUtf16(BpjsItemNames.at(size_t(item)));
}

bool isBpjsCeiling(BpjsItem item)
{
    return isCeiling(item);
}

QString rateText(Rate rate)
{
    // Rates are thousandths of a percent: 250 gives "0.25", 3700 gives "3.7" and 100000 gives
    // "100", with trailing zeros dropped.
    QString text = QString::number(rate / 1000);
    QString fraction = QString::number(rate % 1000).rightJustified(3, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

bool readTer(QStringView text, const QString& fileName, Tables& tables, QString* error)
{
    QString ignored;
    // A null error is pointed at a local string, so the helpers can write their reasons
    // unconditionally.
    if (!error)
        error = &ignored;
    std::vector<Row> rows;
    if (!splitRows(text, fileName, u"kategori,batas_atas,tarif_persen", rows, error))
        return false;
    // Categories A, B and C sit at indexes 0 to 2. Their rows may be interleaved in the file,
    // since each category's layers are ordered on their own.
    std::array<std::vector<Bracket>, 3> ter;
    for (const Row& row : rows) {
        if (!checkColumns(fileName, row, 3, error))
            return false;
        const QStringView name = row.cells[0];
        int category = -1;
        if (name == u"A")
            category = 0;
        else if (name == u"B")
            category = 1;
        else if (name == u"C")
            category = 2;
        if (category < 0) {
            *error = rowError(fileName, row, u"kategori \"%1\" tidak dikenal (A, B atau C)."_s.arg(name.toString()));
            return false;
        }
        Bracket bracket;
        if (!readBracket(row, 1, fileName, bracket, error)
            || !appendBracket(ter[size_t(category)], bracket, fileName, row, error))
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!checkClosed(ter[size_t(i)], fileName, u"kategori %1"_s.arg(QChar(u'A' + i)), error))
            return false;
    }
    // The tables change only after every row and category has passed, so a refused file leaves the
    // earlier table in place.
    tables.ter = std::move(ter);
    return true;
}

bool readPtkp(QStringView text, const QString& fileName, Tables& tables, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    std::vector<Row> rows;
    if (!splitRows(text, fileName, u"status,ptkp,kategori_ter", rows, error))
        return false;
    // A status still without a value at the end is missing, and one that already has a value is a
    // duplicate.
    std::array<std::optional<qint64>, PtkpStatusCount> ptkp;
    std::array<TerCategory, PtkpStatusCount> category{};
    for (const Row& row : rows) {
        if (!checkColumns(fileName, row, 3, error))
            return false;
        const std::optional<PtkpStatus> status = ptkpStatusFromText(row.cells[0]);
        if (!status) {
            *error = rowError(fileName, row,
                u"status \"%1\" tidak dikenal (TK/0 .. TK/3, K/0 .. K/3)."_s.arg(row.cells[0].toString()));
            return false;
        }
        const size_t index = size_t(*status);
        // A second row for the same status is refused rather than overriding the first.
        if (ptkp[index]) {
            *error = rowError(fileName, row, u"status %1 muncul dua kali."_s.arg(row.cells[0].toString()));
            return false;
        }
        ptkp[index] = readRupiah(row.cells[1]);
        if (!ptkp[index]) {
            *error = rowError(fileName, row, u"PTKP \"%1\" bukan angka rupiah."_s.arg(row.cells[1].toString()));
            return false;
        }
        const QStringView name = row.cells[2];
        if (name == u"A")
            category[index] = TerCategory::A;
        else if (name == u"B")
            category[index] = TerCategory::B;
        else if (name == u"C")
            category[index] = TerCategory::C;
        else {
            *error = rowError(fileName, row, u"kategori \"%1\" tidak dikenal (A, B atau C)."_s.arg(name.toString()));
            return false;
        }
    }
    // All eight statuses must appear, because tables.ptkp has no empty entry to fall back on.
    for (int i = 0; i < PtkpStatusCount; ++i) {
        if (!ptkp[size_t(i)]) {
            *error = u"%1: status %2 tidak ada."_s.arg(fileName, ptkpStatusText(PtkpStatus(i)));
            return false;
        }
    }
    // This is written only after the whole file has passed, as in readTer.
    for (int i = 0; i < PtkpStatusCount; ++i)
        tables.ptkp[size_t(i)] = *ptkp[size_t(i)];
    tables.category = category;
    return true;
}

bool readPasal17(QStringView text, const QString& fileName, Tables& tables, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    std::vector<Row> rows;
    if (!splitRows(text, fileName, u"batas_atas,tarif_persen", rows, error))
        return false;
    std::vector<Bracket> brackets;
    for (const Row& row : rows) {
        Bracket bracket;
        if (!checkColumns(fileName, row, 2, error) || !readBracket(row, 0, fileName, bracket, error)
            || !appendBracket(brackets, bracket, fileName, row, error))
            return false;
    }
    // An empty file, or one whose last layer still has a bound, is refused here.
    if (!checkClosed(brackets, fileName, u"lapisan tarif"_s, error))
        return false;
    tables.pasal17 = std::move(brackets);
    return true;
}

bool readBpjs(QStringView text, const QString& fileName, Tables& tables, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    std::vector<Row> rows;
    if (!splitRows(text, fileName, u"komponen,mulai_berlaku,nilai", rows, error))
        return false;
    std::array<std::vector<DatedValue>, BpjsItemCount> bpjs;
    for (const Row& row : rows) {
        if (!checkColumns(fileName, row, 3, error))
            return false;
        const auto name = std::find_if(BpjsItemNames.begin(), BpjsItemNames.end(),
            [&](const char16_t* known) { return row.cells[0] == QStringView(known); });
        if (name == BpjsItemNames.end()) {
            *error = rowError(fileName, row, u"komponen \"%1\" tidak dikenal."_s.arg(row.cells[0].toString()));
            return false;
        }
        // The position of the matching name is the enum value, which follows from BpjsItemNames
        // keeping the enum's order.
        const auto item = BpjsItem(name - BpjsItemNames.begin());
        const std::optional<int> from = readMonth(row.cells[1]);
        if (!from) {
            *error = rowError(fileName, row,
                u"mulai berlaku \"%1\" bukan tahun-bulan seperti 2025-03."_s.arg(row.cells[1].toString()));
            return false;
        }
        // Ceilings are read as whole rupiah and every other item as a percent in thousandths. Both
        // are kept as qint64 in the same dated list.
        const std::optional<qint64> value = isCeiling(item) ? readRupiah(row.cells[2]) : readPercent(row.cells[2]);
        if (!value) {
            *error = rowError(fileName, row,
                isCeiling(item) ? u"batas upah \"%1\" bukan angka rupiah."_s.arg(row.cells[2].toString())
                                : u"tarif \"%1\" bukan persen (0 sampai 100, paling banyak tiga angka desimal)."_s.arg(
                                    row.cells[2].toString()));
            return false;
        }
        std::vector<DatedValue>& values = bpjs[size_t(item)];
        // Each item's starting months must rise strictly, which bpjsValue relies on to pick the
        // latest value in force. A repeated month is refused.
        if (!values.empty() && values.back().fromMonth >= *from) {
            *error = rowError(fileName, row,
                u"%1 harus mulai berlaku sesudah baris sebelumnya untuk komponen yang sama."_s.arg(
                    row.cells[0].toString()));
            return false;
        }
        values.push_back({*from, *value});
    }
    // Every component needs at least one row. Otherwise bpjsValue would give none for every month.
    for (int i = 0; i < BpjsItemCount; ++i) {
        if (bpjs[size_t(i)].empty()) {
            *error = u"%1: komponen %2 tidak ada."_s.arg(fileName, QString::fromUtf16(BpjsItemNames[size_t(i)]));
            return false;
        }
    }
    tables.bpjs = std::move(bpjs);
    return true;
}

std::optional<Tables> loadTables(QString* error, const QString& directory)
{
    initStatutoryResources();
    using Reader = bool (*)(QStringView, const QString&, Tables&, QString*);
    // Each reader fills its own part of one Tables, so the four files together make a complete
    // set.
    const std::array<std::pair<QString, Reader>, 4> files = {{
        {u"ter_bulanan.csv"_s, &readTer},
        {u"ptkp.csv"_s, &readPtkp},
        {u"tarif_pasal17.csv"_s, &readPasal17},
        {u"bpjs.csv"_s, &readBpjs},
    }};
    Tables tables;
    // The first file that cannot be opened or is refused stops the load. Its reason is passed on
    // and no partial tables are returned.
    for (const auto& [name, reader] : files) {
        QString readError;
        const QString text = readFile(directory + u'/' + name, &readError);
        // A failed open is seen through its non-empty reason, since readFile returns empty text
        // both for that and for an empty file.
        if (!readError.isEmpty() || !reader(text, name, tables, &readError)) {
            if (error)
                *error = readError;
            return std::nullopt;
        }
    }
    return tables;
}

} // namespace pg::payroll::statutory
