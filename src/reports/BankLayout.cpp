// Reading bank layouts from JSON with their checks, and the layouts the program ships.

#include "reports/BankLayout.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

// Resources of a static library are registered by hand; the macro cannot stand in a namespace.
static void initBankFileResources()
{
    Q_INIT_RESOURCE(bankfile);
}

namespace pg::reports::bankfile {

namespace {

// Enabled from warnings up by default, so layouts that fail to read are reported without extra
// logging rules.
Q_LOGGING_CATEGORY(lcLayout, "penggajian.bankfile", QtWarningMsg)

const QStringList CommonSources = {u"teks"_s, u"tanggal"_s, u"rekeningDebet"_s, u"namaDebet"_s, u"kodePerusahaan"_s,
    u"periode"_s, u"jumlahBaris"_s, u"total"_s};
// Each source listed here has its branch in the writer's valueOf(). DetailSources also decides
// which sources header and trailer may not hold.
const QStringList DetailSources = {u"no"_s, u"rekening"_s, u"namaRekening"_s, u"namaPegawai"_s, u"jumlah"_s, u"nip"_s,
    u"bank"_s, u"kantor"_s, u"keterangan"_s};
const QStringList Encodings = {u"UTF-8"_s, u"ISO-8859-1"_s, u"ASCII"_s};

std::optional<Record> recordOf(const QJsonValue& value, Kind kind, bool detail, const QString& part, QString* error)
{
    // A missing or non-array "fields" reads as empty and refuses the record, so every record has
    // at least one field.
    const QJsonArray fields = value.toObject().value(u"fields"_s).toArray();
    if (fields.isEmpty()) {
        *error = u"%1 tanpa kolom"_s.arg(part);
        return std::nullopt;
    }
    Record record;
    for (const QJsonValue& item : fields) {
        const QJsonObject object = item.toObject();
        Field field;
        field.source = object.value(u"source"_s).toString();
        field.value = object.value(u"value"_s).toString();
        // A missing width reads as 0, which only fixed width refuses; a delimited layout ignores
        // widths.
        field.width = object.value(u"width"_s).toInt(0);
        const QString pad = object.value(u"pad"_s).toString(u" "_s);
        const QString align = object.value(u"align"_s).toString(u"left"_s);
        const QString amount = object.value(u"amount"_s).toString(u"rupiah"_s);
        // Fields are counted from 1 for messages: the third header field gives "header, kolom 3".
        const QString where = u"%1, kolom %2"_s.arg(part).arg(record.fields.size() + 1);
        // A field that is not an object has an empty source and is refused here as unknown.
        if (!CommonSources.contains(field.source) && !DetailSources.contains(field.source)) {
            *error = u"%1: sumber \"%2\" tidak dikenal"_s.arg(where, field.source);
            return std::nullopt;
        }
        if (!detail && DetailSources.contains(field.source)) {
            *error = u"%1: sumber \"%2\" hanya untuk baris rincian"_s.arg(where, field.source);
            return std::nullopt;
        }
        if (kind == Kind::FixedWidth && field.width <= 0) {
            *error = u"%1: lebar kolom tidak diisi"_s.arg(where);
            return std::nullopt;
        }
        // An absent pad defaults to a blank. An empty or longer pad such as "00" is refused, as
        // padding takes one character.
        if (pad.size() != 1) {
            *error = u"%1: pengisi harus satu huruf"_s.arg(where);
            return std::nullopt;
        }
        field.pad = pad.front();
        if (align == u"left"_s)
            field.align = Align::Left;
        else if (align == u"right"_s)
            field.align = Align::Right;
        else {
            *error = u"%1: rata \"%2\" tidak dikenal"_s.arg(where, align);
            return std::nullopt;
        }
        // The amount style is read and checked for every field but used only by "jumlah" and
        // "total".
        if (amount == u"rupiah"_s)
            field.amount = AmountStyle::Rupiah;
        else if (amount == u"sen"_s)
            field.amount = AmountStyle::Cents;
        else if (amount == u"desimal"_s)
            field.amount = AmountStyle::Decimal;
        else {
            *error = u"%1: bentuk jumlah \"%2\" tidak dikenal"_s.arg(where, amount);
            return std::nullopt;
        }
        record.fields.append(field);
    }
    return record;
}

} // namespace

bool isNumber(const QString& source)
{
    return source == u"rekening"_s || source == u"rekeningDebet"_s || source == u"jumlah"_s || source == u"total"_s
        || source == u"jumlahBaris"_s || source == u"no"_s;
}

bool isDetailSource(const QString& source)
{
    return DetailSources.contains(source);
}

std::optional<Layout> parse(const QString& name, const QByteArray& json, QString* error)
{
    // Errors are written through error everywhere, including in recordOf(), so a null pointer is
    // redirected to a local string.
    QString ignored;
    if (!error)
        error = &ignored;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Only a JSON object is a layout; an array or unreadable text is refused.
    if (!document.isObject()) {
        *error = u"bukan JSON: %1"_s.arg(parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    Layout layout;
    layout.name = name;
    // Without "title" the screen shows the name.
    layout.title = object.value(u"title"_s).toString(name);
    const QString kind = object.value(u"kind"_s).toString();
    if (kind == u"delimited"_s)
        layout.kind = Kind::Delimited;
    else if (kind == u"fixed"_s)
        layout.kind = Kind::FixedWidth;
    else {
        *error = u"jenis \"%1\" tidak dikenal (delimited atau fixed)"_s.arg(kind);
        return std::nullopt;
    }
    // Each missing key keeps the default of Layout's member, e.g. separator "," and encoding
    // "UTF-8".
    layout.separator = object.value(u"separator"_s).toString(layout.separator);
    layout.dateFormat = object.value(u"dateFormat"_s).toString(layout.dateFormat);
    layout.encoding = object.value(u"encoding"_s).toString(layout.encoding);
    layout.extension = object.value(u"extension"_s).toString(layout.extension);
    layout.remark = object.value(u"remark"_s).toString(layout.remark);
    // Only the names CRLF and LF are accepted; the member receives the actual characters.
    const QString lineEnding = object.value(u"lineEnding"_s).toString(u"CRLF"_s);
    if (lineEnding == u"CRLF"_s)
        layout.lineEnding = u"\r\n"_s;
    else if (lineEnding == u"LF"_s)
        layout.lineEnding = u"\n"_s;
    else {
        *error = u"akhir baris \"%1\" tidak dikenal (CRLF atau LF)"_s.arg(lineEnding);
        return std::nullopt;
    }
    // Checked after the default is applied, so a missing encoding passes as UTF-8.
    if (!Encodings.contains(layout.encoding)) {
        *error = u"encoding \"%1\" tidak dikenal (%2)"_s.arg(layout.encoding, Encodings.join(u", "_s));
        return std::nullopt;
    }
    // A width counts characters; the bank counts bytes.
    if (layout.kind == Kind::FixedWidth && layout.encoding == u"UTF-8"_s) {
        *error = u"lebar tetap memerlukan encoding satu byte (ISO-8859-1 atau ASCII)"_s;
        return std::nullopt;
    }
    // Fixed width never joins by the separator, so only a delimited layout needs one.
    if (layout.kind == Kind::Delimited && layout.separator.isEmpty()) {
        *error = u"pemisah kosong"_s;
        return std::nullopt;
    }
    // A "header" key that is present but null or empty is refused, not treated as absent.
    if (object.contains(u"header"_s)) {
        layout.header = recordOf(object.value(u"header"_s), layout.kind, false, u"header"_s, error);
        if (!layout.header)
            return std::nullopt;
    }
    // The detail is required: without a "detail" key recordOf() sees no fields and refuses.
    const std::optional<Record> detail = recordOf(object.value(u"detail"_s), layout.kind, true, u"detail"_s, error);
    if (!detail)
        return std::nullopt;
    layout.detail = *detail;
    if (object.contains(u"trailer"_s)) {
        layout.trailer = recordOf(object.value(u"trailer"_s), layout.kind, false, u"trailer"_s, error);
        if (!layout.trailer)
            return std::nullopt;
    }
    return layout;
}

QList<Layout> layouts()
{
    // Registers the library's resources before ":/bankfile" is listed.
    initBankFileResources();
    QList<Layout> list;
    const QDir folder(u":/bankfile"_s);
    // Files are read in name order, so the list and layoutNames() follow file names.
    for (const QString& file : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile json(folder.filePath(file));
        QString error;
        std::optional<Layout> layout;
        if (json.open(QIODevice::ReadOnly))
            layout = parse(file.chopped(5), json.readAll(), &error);
        if (layout)
            list.append(*layout);
        else
            qCWarning(lcLayout, "Layout %s: %s", qPrintable(file), qPrintable(error));
    }
    return list;
}

// Reads and parses every shipped layout again, and returns the first with that name in file order.
std::optional<Layout> layoutNamed(const QString& name)
{
    for (const Layout& layout : layouts()) {
        if (layout.name == name)
            return layout;
    }
    return std::nullopt;
}

// Also rereads and parses all layouts on each call.
QStringList layoutNames()
{
    QStringList names;
    for (const Layout& layout : layouts())
        names.append(layout.name);
    return names;
}

} // namespace pg::reports::bankfile
