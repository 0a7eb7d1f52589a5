// Reading report definitions strictly: unknown keys refused, joins, columns, amounts by catalogue.

#include "reports/engine/ReportDefinition.h"

#include "reports/engine/ReportError.h"

#include "core/SalaryAmounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

// The company name used when a definition gives none.
const QString DefaultCompany = u"PT. QLV"_s;

// Reads one JSON object and refuses keys it was not asked for, so that a misspelt key in a
// definition is an error rather than a setting silently ignored.
class ObjectReader
{
public:
    // A value that is not an object fails at once, so every reader holds an object. `where` and
    // `file` go into every error message.
    ObjectReader(const QJsonValue& value, const QString& where, const QString& file)
        : m_where(where)
        , m_file(file)
    {
        if (!value.isObject())
            fail(u"bukan objek"_s);
        m_object = value.toObject();
    }

    // Always throws. Callers rely on [[noreturn]], for example choice() ending without a return.
    [[noreturn]] void fail(const QString& reason) const
    {
        throw ReportError(u"Definisi laporan \"%1\" salah: %2 %3."_s.arg(m_file, m_where, reason));
    }

    // Marks the key as used even when it is absent, so finish() accepts it. A missing key gives an
    // undefined value.
    QJsonValue take(const QString& key)
    {
        m_used.insert(key);
        return m_object.value(key);
    }

    // Does not mark the key. A key checked here must still be taken later, or finish() refuses it.
    bool has(const QString& key) const { return m_object.contains(key); }

    // A missing key is an error when required and gives `fallback` otherwise. A present key
    // holding anything but a string, null included, always fails, required or not.
    QString text(const QString& key, bool required, const QString& fallback = {})
    {
        const QJsonValue value = take(key);
        if (value.isUndefined()) {
            if (required)
                fail(u"tidak memiliki \"%1\""_s.arg(key));
            return fallback;
        }
        if (!value.isString())
            fail(u"\"%1\" bukan teks"_s.arg(key));
        return value.toString();
    }

    FieldRef field(const QString& key) { return fieldOf(text(key, true), key); }

    // Takes no key. `key` only names the setting in the error message for a text that
    // FieldRef::parse refuses.
    FieldRef fieldOf(const QString& text, const QString& key) const
    {
        const auto ref = FieldRef::parse(text);
        if (!ref)
            fail(u"\"%1\" bukan field berbentuk Tabel.Field: \"%2\""_s.arg(key, text));
        return *ref;
    }

    // A missing key gives no fields. Each item is either an amount set, expanded to one field per
    // catalogue amount in the set's table, or a plain Table.Field.
    QList<FieldRef> fields(const QString& key)
    {
        QList<FieldRef> refs;
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return refs;
        if (!value.isArray())
            fail(u"\"%1\" bukan daftar"_s.arg(key));
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                fail(u"\"%1\" berisi yang bukan teks"_s.arg(key));
            if (const std::optional<AmountSet> set = amountSet(item.toString(), key)) {
                for (const SalaryAmountInfo* amount : set->amounts)
                    refs.append({set->table, amount->column.toString()});
            } else {
                refs.append(fieldOf(item.toString(), key));
            }
        }
        return refs;
    }

    // "QGaji.@pendapatan" or "QGaji.@potongan": the salary's income or deduction amounts as
    // the catalogue lists them, in columns of that table; none for a plain field.
    struct AmountSet
    {
        QString table;
        QList<const SalaryAmountInfo*> amounts;
    };
    // A text without ".@" gives nullopt, so the caller reads it as a plain field. With ".@" but a
    // bad table name or a name other than the two, it fails instead. For example,
    // "QGaji.@potongan" gives table "QGaji" and every Deduction amount in catalogue order.
    std::optional<AmountSet> amountSet(const QString& text, const QString& key) const
    {
        const qsizetype at = text.indexOf(u".@"_s);
        if (at < 0)
            return std::nullopt;
        AmountSet set;
        set.table = text.left(at);
        const QString name = text.mid(at + 2);
        if (!FieldRef::isIdentifier(set.table) || (name != u"pendapatan"_s && name != u"potongan"_s))
            fail(u"\"%1\" bukan kumpulan Tabel.@pendapatan atau Tabel.@potongan: \"%2\""_s.arg(key, text));
        const SalarySide side = name == u"pendapatan"_s ? SalarySide::Income : SalarySide::Deduction;
        for (const SalaryAmountInfo& amount : salaryCatalogue) {
            if (amount.side == side)
                set.amounts.append(&amount);
        }
        return set;
    }

    // Required. A non-number fails the isDouble check, and comparing with int(number) refuses
    // fractions such as 2.5. Both bounds are allowed, so width 200 passes and 201 fails.
    int integer(const QString& key, int minimum, int maximum)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            fail(u"tidak memiliki \"%1\""_s.arg(key));
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number != double(int(number)) || number < minimum || number > maximum)
            fail(u"\"%1\" harus bilangan bulat %2 sampai %3"_s.arg(key).arg(minimum).arg(maximum));
        return int(number);
    }

    // Missing means false. Only JSON true or false is accepted, not 0 or 1.
    bool flag(const QString& key)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return false;
        if (!value.isBool())
            fail(u"\"%1\" harus true atau false"_s.arg(key));
        return value.toBool();
    }

    // A missing, not required array is empty.
    QJsonArray array(const QString& key, bool required)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined()) {
            if (required)
                fail(u"tidak memiliki \"%1\""_s.arg(key));
            return {};
        }
        if (!value.isArray())
            fail(u"\"%1\" bukan daftar"_s.arg(key));
        return value.toArray();
    }

    // Called once everything known was read.
    void finish() const
    {
        for (const QString& key : m_object.keys())
            if (!m_used.contains(key))
                fail(u"memiliki kunci \"%1\" yang tidak dikenal"_s.arg(key));
    }

    const QString& file() const { return m_file; }

private:
    QJsonObject m_object;
    QString m_where;
    QString m_file;
    // The keys taken so far, checked by finish().
    QSet<QString> m_used;
};

template <typename Enum>
Enum choice(ObjectReader& reader, const QString& key, const QList<QPair<QString, Enum>>& options)
{
    // A missing key takes the first option's name, so the list's order sets the default. A text
    // matching no option fails.
    const QString text = reader.text(key, false, options.front().first);
    for (const auto& [name, value] : options)
        if (name == text)
            return value;
    reader.fail(u"\"%1\" tidak mengenal \"%2\""_s.arg(key, text));
}

// The join type defaults to left.
ReportJoin readJoin(const QJsonValue& value, const QString& file, int index)
{
    ObjectReader reader(value, u"join ke-%1"_s.arg(index + 1), file);
    ReportJoin join;
    join.table = reader.text(u"table"_s, true);
    if (!FieldRef::isIdentifier(join.table))
        reader.fail(u"nama tabel \"%1\" tidak sah"_s.arg(join.table));
    join.type = choice<ReportJoin::Type>(
        reader, u"type"_s, {{u"left"_s, ReportJoin::Type::Left}, {u"inner"_s, ReportJoin::Type::Inner}});
    // The "on" text must hold exactly one "=", for example "A.x=B.y". Each side is parsed as a
    // field on its own.
    const QStringList sides = reader.text(u"on"_s, true).split(u'=');
    if (sides.size() != 2)
        reader.fail(u"\"on\" harus berbentuk Tabel.Field = Tabel.Field"_s);
    join.left = reader.fieldOf(sides[0], u"on"_s);
    join.right = reader.fieldOf(sides[1], u"on"_s);
    reader.finish();
    return join;
}

ReportColumn readColumn(const QJsonValue& value, const QString& file, int index)
{
    ObjectReader reader(value, u"kolom ke-%1"_s.arg(index + 1), file);
    ReportColumn column;
    column.heading = reader.text(u"heading"_s, true);
    column.width = reader.integer(u"width"_s, 1, 200);
    const bool counter = reader.flag(u"counter"_s);
    // has() rather than take() here: the branch below takes the key of the kind it reads.
    const bool hasField = reader.has(u"field"_s);
    const bool hasSum = reader.has(u"plus"_s) || reader.has(u"minus"_s);
    const bool hasChange = reader.has(u"change"_s);
    // Exactly one kind must be present. For example, "field" with "counter" counts 2 and fails,
    // and no kind at all counts 0 and fails.
    if (int(counter) + int(hasField) + int(hasSum) + int(hasChange) != 1)
        reader.fail(u"harus memiliki tepat satu dari \"field\", \"plus\"/\"minus\", \"counter\" atau \"change\""_s);
    if (counter) {
        column.kind = ReportColumn::Kind::Counter;
    } else if (hasChange) {
        // "change": "column", "before" or "after", of the change kept in the fields "before" and
        // "after".
        column.kind = ReportColumn::Kind::Change;
        column.part = choice<ReportColumn::ChangePart>(reader, u"change"_s,
            {{u"column"_s, ReportColumn::ChangePart::Column}, {u"before"_s, ReportColumn::ChangePart::Before},
                {u"after"_s, ReportColumn::ChangePart::After}});
        // A change column needs both "before" and "after". `field` holds the before value.
        column.field = reader.field(u"before"_s);
        column.after = reader.field(u"after"_s);
    } else if (hasField) {
        column.kind = ReportColumn::Kind::Field;
        column.field = reader.field(u"field"_s);
    } else {
        column.kind = ReportColumn::Kind::Sum;
        // One of "plus" and "minus" may be missing, but not both, nor both empty.
        column.plus = reader.fields(u"plus"_s);
        column.minus = reader.fields(u"minus"_s);
        if (column.plus.isEmpty() && column.minus.isEmpty())
            reader.fail(u"\"plus\" dan \"minus\" kosong"_s);
    }

    const QString format = reader.text(u"format"_s, false, u"text"_s);
    if (format == u"text"_s) {
        column.format = ReportColumn::Format::Text;
    } else if (format == u"date"_s) {
        column.format = ReportColumn::Format::Date;
    } else {
        column.format = ReportColumn::Format::Amount;
        bool known = false;
        // Any format other than text or date must equal a mask's text. The loop does not stop at a
        // match, so the last mask that matches sets `mask`.
        for (const Mask mask : {Mask::Grouped, Mask::List, Mask::Slip, Mask::SlipBlank, Mask::Count}) {
            if (Format::maskText(mask) == format) {
                column.mask = mask;
                known = true;
            }
        }
        if (!known)
            reader.fail(u"format \"%1\" tidak dikenal"_s.arg(format));
    }
    // A sum is always an amount, and a change always plain text.
    if (column.kind == ReportColumn::Kind::Sum && column.format != ReportColumn::Format::Amount)
        reader.fail(u"kolom jumlah harus memakai format angka"_s);
    if (column.kind == ReportColumn::Kind::Change && column.format != ReportColumn::Format::Text)
        reader.fail(u"kolom perubahan tidak memakai format"_s);

    const bool numeric = column.format == ReportColumn::Format::Amount || column.kind == ReportColumn::Kind::Counter;
    // The default alignment is right for numbers and left otherwise, because choice() takes the
    // first option when "align" is missing.
    column.align = choice<ReportColumn::Align>(reader, u"align"_s,
        {{numeric ? u"right"_s : u"left"_s, numeric ? ReportColumn::Align::Right : ReportColumn::Align::Left},
            {u"left"_s, ReportColumn::Align::Left}, {u"right"_s, ReportColumn::Align::Right},
            {u"center"_s, ReportColumn::Align::Center}});
    column.total = reader.flag(u"total"_s);
    // A counter column has Text format unless one is given, so it cannot be totalled without an
    // amount format.
    if (column.total && column.format != ReportColumn::Format::Amount)
        reader.fail(u"hanya kolom angka yang dapat dijumlahkan"_s);
    // Runs after every key above is taken, so only unknown keys fail here.
    reader.finish();
    return column;
}

// A column of the definition; for "amounts": "QGaji.@potongan" the columns the catalogue gives
// the salary report for those amounts, one per heading (amounts next to one another under one
// heading share a column that sums them), each with the entry's width, format and total.
QList<ReportColumn> readColumns(const QJsonValue& value, const QString& file, int index)
{
    const QJsonObject object = value.toObject();
    // A value without "amounts", a non-object included, is read as a single column. readColumn
    // reports a non-object.
    if (!value.isObject() || !object.contains(u"amounts"_s))
        return {readColumn(value, file, index)};
    ObjectReader reader(value, u"kolom ke-%1"_s.arg(index + 1), file);
    // These are set per heading from the catalogue. An entry giving them is refused rather than
    // having them overridden.
    for (const QString& key : {u"heading"_s, u"field"_s, u"plus"_s, u"minus"_s, u"counter"_s}) {
        if (object.contains(key))
            reader.fail(u"dengan \"amounts\" tidak memakai \"%1\": judul dan field dari daftar jumlah gaji"_s.arg(key));
    }
    // nullopt, meaning a text without ".@", is turned into an error here. A plain field is not
    // allowed.
    const std::optional<ObjectReader::AmountSet> set = reader.amountSet(reader.text(u"amounts"_s, true), u"amounts"_s);
    if (!set)
        reader.fail(u"\"amounts\" harus berbentuk Tabel.@pendapatan atau Tabel.@potongan"_s);

    struct Heading
    {
        QString text;
        QJsonArray fields;
        // Starts true and stays true only while every amount under the heading is statutory or
        // reported when used.
        bool statutory = true;
    };
    QList<Heading> headings;
    for (const SalaryAmountInfo* amount : set->amounts) {
        const QString heading = amount->reportHeading.toString();
        // Only neighbouring amounts with equal headings share a column. For example, headings A,
        // A, B, A give three columns: A with two fields, B, and A.
        if (headings.isEmpty() || headings.constLast().text != heading)
            headings.append({heading, {}});
        // Rebuilt as "Table.column" text, so readColumn parses it like a field written by hand.
        headings.last().fields.append(QString(set->table + u'.' + amount->column.toString()));
        const bool whenUsed = amount->statutory || amount->reportWhenUsed;
        headings.last().statutory = headings.last().statutory && whenUsed;
    }
    QList<ReportColumn> columns;
    for (const Heading& heading : std::as_const(headings)) {
        // A copy of the entry, so its width, format, total and align reach every column. "amounts"
        // is removed, or readColumn's finish() would refuse it.
        QJsonObject column = object;
        column.remove(u"amounts"_s);
        column.insert(u"heading"_s, heading.text);
        // One field makes a Field column; several make a Sum column over "plus", which readColumn
        // then requires to have an amount format.
        if (heading.fields.size() == 1)
            column.insert(u"field"_s, heading.fields.first());
        else
            column.insert(u"plus"_s, heading.fields);
        // Every column from one entry keeps the entry's index, so errors name the entry as
        // written.
        ReportColumn read = readColumn(column, file, index);
        // A statutory amount is 0 in every salary saved while the company does not compute
        // them, and the overtime pay in every salary of a company that keeps no overtime: such a
        // column is left out of a report whose salaries all hold 0, and the others get the room.
        read.onlyWhenUsed = heading.statutory;
        columns.append(read);
    }
    return columns;
}

} // namespace

QString ReportDefinition::find(const QString& dir, const QString& name)
{
    // Leading slashes and backslashes are stripped after trimming. For example, "\gaji.json"
    // becomes "gaji.json".
    QString wanted = name.trimmed();
    while (wanted.startsWith(u'\\') || wanted.startsWith(u'/'))
        wanted.remove(0, 1);
    // The name comes from a screen, but only a bare file name may pick a definition: nothing
    // may lead the lookup out of the program's folder.
    if (wanted.isEmpty() || wanted.contains(u'/') || wanted.contains(u'\\') || wanted == u"."_s || wanted == u".."_s)
        throw ReportError(u"Nama file laporan \"%1\" tidak sah."_s.arg(name));

    // Files only, sorted by name. A missing folder gives an empty list and so the not-found error.
    const QStringList entries = QDir(dir).entryList(QDir::Files, QDir::Name);
    QString found;
    for (const QString& entry : entries) {
        // An exact match wins at once. Failing that, the first case-insensitive match in name
        // order is used.
        if (entry == wanted)
            return QDir(dir).filePath(entry);
        if (found.isEmpty() && entry.compare(wanted, Qt::CaseInsensitive) == 0)
            found = entry;
    }
    if (found.isEmpty())
        throw ReportError(u"File laporan \"%1\" tidak ditemukan."_s.arg(wanted));
    return QDir(dir).filePath(found);
}

ReportDefinition ReportDefinition::load(const QString& path)
{
    QFile file(path);
    // Errors and the definition's name use the file name alone, not the full path.
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(u"File laporan \"%1\" tidak dapat dibaca."_s.arg(name));
    return fromJson(file.readAll(), name);
}

ReportDefinition ReportDefinition::fromJson(const QByteArray& json, const QString& name)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The error gives the parser's message and the byte offset where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        throw ReportError(
            u"Definisi laporan \"%1\" salah: %2 pada posisi %3."_s.arg(name, error.errorString()).arg(error.offset));

    // A document that is not an object is passed as undefined, so the reader fails with "bukan
    // objek".
    ObjectReader reader(document.isObject() ? QJsonValue(document.object()) : QJsonValue(), u"laporan"_s, name);
    ReportDefinition definition;
    definition.name = name;
    definition.company = reader.text(u"company"_s, false, DefaultCompany);
    definition.title = reader.text(u"title"_s, true);
    definition.orientation = choice<Orientation>(
        reader, u"orientation"_s, {{u"portrait"_s, Orientation::Portrait}, {u"landscape"_s, Orientation::Landscape}});
    definition.paper = choice<Paper>(reader, u"paper"_s, {{u"A4"_s, Paper::A4}, {u"Folio"_s, Paper::Folio}});
    // Read only when present. Otherwise rowLines keeps the value ReportDefinition starts with. The
    // allowed range is 1 to MaxRowLines.
    if (reader.has(u"rowLines"_s))
        definition.rowLines = reader.integer(u"rowLines"_s, 1, MaxRowLines);

    // A missing "source" takes as undefined and fails as not an object, so a source is required.
    ObjectReader source(reader.take(u"source"_s), u"sumber data"_s, name);
    definition.table = source.text(u"table"_s, true);
    if (!FieldRef::isIdentifier(definition.table))
        source.fail(u"nama tabel \"%1\" tidak sah"_s.arg(definition.table));
    const QJsonArray joins = source.array(u"joins"_s, false);
    for (qsizetype i = 0; i < joins.size(); ++i)
        definition.joins.append(readJoin(joins.at(i), name, int(i)));
    const QJsonValue aliases = source.take(u"aliases"_s);
    // Each key and value must be a Table.Field text. The pairs are kept in the order the JSON
    // object iterates them.
    if (!aliases.isUndefined()) {
        if (!aliases.isObject())
            source.fail(u"\"aliases\" bukan objek"_s);
        const QJsonObject object = aliases.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                source.fail(u"\"aliases\" berisi yang bukan teks"_s);
            definition.aliases.append(
                {source.fieldOf(it.key(), u"aliases"_s), source.fieldOf(it.value().toString(), u"aliases"_s)});
        }
    }
    // The source's unknown keys fail before the rest of the definition is read.
    source.finish();

    if (reader.has(u"group"_s)) {
        // The group is optional. has() checks it and take() marks it used.
        ObjectReader group(reader.take(u"group"_s), u"grup"_s, name);
        ReportGroup g;
        g.field = group.field(u"field"_s);
        g.heading = group.text(u"heading"_s, true);
        g.footer = group.text(u"footer"_s, false, u"Sub Total {key} ({count} data)"_s);
        g.empty = group.text(u"empty"_s, false, u"-"_s);
        group.finish();
        definition.group = g;
    }

    const QJsonArray sort = reader.array(u"sort"_s, false);
    for (qsizetype i = 0; i < sort.size(); ++i) {
        ObjectReader key(sort.at(i), u"urutan ke-%1"_s.arg(i + 1), name);
        SortKey sortKey;
        sortKey.field = key.field(u"field"_s);
        // Descending defaults to false. Sort keys keep their listed order.
        sortKey.descending = key.flag(u"descending"_s);
        key.finish();
        definition.sort.append(sortKey);
    }

    const QJsonArray columns = reader.array(u"columns"_s, true);
    // At least one entry is needed. One "amounts" entry may expand to several columns.
    if (columns.isEmpty())
        reader.fail(u"tidak memiliki kolom"_s);
    for (qsizetype i = 0; i < columns.size(); ++i)
        definition.columns += readColumns(columns.at(i), name, int(i));

    const QJsonArray filters = reader.array(u"filters"_s, false);
    for (qsizetype i = 0; i < filters.size(); ++i) {
        ObjectReader filter(filters.at(i), u"filter ke-%1"_s.arg(i + 1), name);
        FilterLabel label;
        label.field = filter.field(u"field"_s);
        label.label = filter.text(u"label"_s, true);
        // "all" is optional and falls back to the default QString.
        label.all = filter.text(u"all"_s, false);
        filter.finish();
        definition.filters.append(label);
    }
    definition.grandTotal = reader.text(u"grandTotal"_s, false, u"TOTAL ({count} data)"_s);
    definition.auditAnchor = reader.flag(u"auditAnchor"_s);
    // Runs last, so a misspelt top-level key fails only after the sections above have read without
    // error.
    reader.finish();
    return definition;
}

QStringList ReportDefinition::tables() const
{
    // The main table comes first, then each joined table in join order. Repeats are kept.
    QStringList names{table};
    for (const ReportJoin& join : joins)
        names.append(join.table);
    return names;
}

bool ReportDefinition::hasTotals() const
{
    // False when no column is summed, and for an empty column list.
    return std::any_of(columns.cbegin(), columns.cend(), [](const ReportColumn& c) { return c.total; });
}

} // namespace pg::reports
