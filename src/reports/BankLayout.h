// How a bank wants its payroll upload written, read from a small JSON description.

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// How a bank wants its payroll upload written, read from a small JSON description: the program
// knows the fields it can fill, a layout says which of them go where. The layouts the program
// ships are in resources/bankfile; a new bank's layout is one more file there (see README).
// Widget-free.
namespace pg::reports::bankfile {

enum class Kind
{
    Delimited, // fields joined by a separator, one record a line
    FixedWidth, // every field padded or cut to its width, one record a line
};

enum class Align
{
    Left,
    Right,
};

// How an amount is written: whole rupiah as digits, or with the two decimals some banks want
// ("150000000" or "1500000.00" for Rp 1.500.000). Always exact: the decimals are zeros.
enum class AmountStyle
{
    Rupiah,
    Cents,
    Decimal,
};

// One field of a record. `source` names what fills it:
//   every record: "teks" (the text `value`), "tanggal" (the transfer date in the layout's date
//   format), "rekeningDebet", "namaDebet", "kodePerusahaan" (the company's settings), "periode"
//   (the month and year, "JANUARI 2025"), "jumlahBaris" (the detail records), "total" (their
//   amounts' sum);
//   detail records only: "no" (1, 2, ...), "rekening", "namaRekening" (the holder's name, or the
//   employee's when none is recorded), "namaPegawai", "jumlah" (the net pay), "nip", "bank",
//   "kantor", "keterangan" (the layout's remark).
struct Field
{
    QString source;
    QString value; // the text of "teks"
    int width = 0; // fixed width: the field's characters
    QChar pad = u' ';
    Align align = Align::Left;
    AmountStyle amount = AmountStyle::Rupiah; // "jumlah" and "total"
};

struct Record
{
    QList<Field> fields;
};

struct Layout
{
    QString name; // the file's name without ".json": what --layout takes
    QString title; // what the screen lists
    Kind kind = Kind::Delimited;
    QString separator = QStringLiteral(","); // delimited only
    QString dateFormat = QStringLiteral("dd/MM/yyyy"); // QDate::toString's letters
    QString encoding = QStringLiteral("UTF-8"); // "UTF-8", "ISO-8859-1" or "ASCII"
    QString lineEnding = QStringLiteral("\r\n");
    QString extension = QStringLiteral("csv"); // the file name the screen proposes
    // The remark of each detail ("keterangan"): {periode} and {tahun} stand for the month and year.
    QString remark = QStringLiteral("GAJI {periode} {tahun}");
    std::optional<Record> header;
    Record detail;
    std::optional<Record> trailer;
};

// Whether a source is a number the bank reads (never cut: a value wider than its field refuses
// the file) rather than a text (cut to its field's width).
bool isNumber(const QString& source);
// Whether a source belongs to one salary, so that only a detail record may hold it.
bool isDetailSource(const QString& source);

// Reads a layout from its JSON; the reason when it is not one: an unknown kind, source,
// encoding or alignment, a fixed-width field without a width, a fixed-width layout in UTF-8
// (whose characters are not all one byte), a detail without fields, a detail source in the
// header or trailer.
std::optional<Layout> parse(const QString& name, const QByteArray& json, QString* error);

// The layouts the program ships, by name. A layout that does not read is left out with a warning
// (the tests read every one of them).
QList<Layout> layouts();
std::optional<Layout> layoutNamed(const QString& name);
// The names of layouts(), for messages and the command's help.
QStringList layoutNames();

} // namespace pg::reports::bankfile
