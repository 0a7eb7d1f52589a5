// The bank file: salaries read with accounts, records composed and encoded, written whole.

#include "reports/BankFile.h"

#include "core/Amount.h"
#include "core/SalaryAmounts.h"
#include "db/Employees.h"
#include "db/RowReader.h"
#include "payroll/calc/Salary.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace pg::reports::bankfile {

namespace {

// A text as the file's characters can carry it: line breaks and tabs become blanks (they would
// break a record), and in a one-byte encoding a letter with a mark loses the mark ("É" to "E")
// while any other character it lacks becomes "?".
QString carried(const QString& text, const QString& encoding)
{
    QString plain = text;
    for (QChar& c : plain) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    if (encoding == u"UTF-8"_s)
        return plain;
    // ASCII keeps code points up to 0x7F and ISO-8859-1 up to 0xFF; anything higher is replaced
    // below.
    const char16_t highest = encoding == u"ASCII"_s ? 0x7F : 0xFF;
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        if (c.unicode() <= highest) {
            out.append(c);
            continue;
        }
        // Form D splits "É" into "E" and a combining mark. The first part is kept only when it
        // fits the range and differs from the original, so "€", which does not split, becomes "?".
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        if (!decomposed.isEmpty() && decomposed.front().unicode() <= highest && decomposed.front() != c)
            out.append(decomposed.front());
        else
            out.append(u'?');
    }
    return out;
}

QByteArray encoded(const QString& text, const QString& encoding)
{
    // carried() left only characters the encoding holds.
    return encoding == u"UTF-8"_s ? text.toUtf8() : text.toLatin1();
}

QString amountText(qint64 value, AmountStyle style)
{
    const QString digits = QString::number(value);
    switch (style) {
    case AmountStyle::Rupiah:
        break;
    case AmountStyle::Cents:
        return digits + u"00"_s;
    case AmountStyle::Decimal:
        return digits + u".00"_s;
    }
    return digits;
}

// The records of one file being written.
class Writer
{
public:
    // Holds references, so the layout and context must outlive the writer. The count and total are
    // fixed before any record is written so that a header can carry them.
    Writer(const Layout& layout, const Context& context, qsizetype count, qint64 total)
        : m_layout(layout)
        , m_context(context)
        , m_count(count)
        , m_total(total)
    { }

    // Appends a record; false with the reason when a number does not fit its field.
    bool add(const Record& record, const Transfer* transfer, qsizetype number)
    {
        QStringList values;
        for (const Field& field : record.fields) {
            QString value = carried(valueOf(field, transfer, number), m_layout.encoding);
            if (m_layout.kind == Kind::FixedWidth) {
                // The parser allows fixed width only in a one-byte encoding, so this character
                // count is also the byte count.
                if (value.size() > field.width) {
                    // A number too long refuses the record instead of being cut, since a cut
                    // account number or amount would pay a different account or sum.
                    if (isNumber(field.source)) {
                        m_refusal = u"Nilai %1 (%2) lebih panjang dari kolomnya di layout %3 (%4 karakter); file "
                                    u"tidak dibuat.."_s.arg(value, field.source, m_layout.name)
                                        .arg(field.width);
                        return false;
                    }
                    // Texts are cut: "SITI AMINAH" in a width-4 field becomes "SITI".
                    value.truncate(field.width);
                }
                // Right alignment with pad "0" turns "1500000" in width 10 into "0001500000".
                value = field.align == Align::Left ? value.leftJustified(field.width, field.pad)
                                                   : value.rightJustified(field.width, field.pad);
            } else if (value.contains(m_layout.separator) || value.contains(u'"')) {
                value = u'"' + QString(value).replace(u"\""_s, u"\"\""_s) + u'"';
            }
            values.append(value);
        }
        const QString line
            = values.join(m_layout.kind == Kind::Delimited ? m_layout.separator : QString()) + m_layout.lineEnding;
        // A refused record returns before this line, so the content holds only whole records.
        m_content += encoded(line, m_layout.encoding);
        return true;
    }

    const QString& refusal() const { return m_refusal; }
    // Moves the bytes out; call it once, after the last add.
    QByteArray take() { return std::move(m_content); }

private:
    QString valueOf(const Field& field, const Transfer* t, qsizetype number) const
    {
        const QString& s = field.source;
        if (s == u"teks"_s)
            return field.value;
        if (s == u"tanggal"_s)
            return m_context.tanggal.toString(m_layout.dateFormat);
        if (s == u"rekeningDebet"_s)
            return m_context.debet.noRekening;
        if (s == u"namaDebet"_s)
            return m_context.debet.namaRekening;
        if (s == u"kodePerusahaan"_s)
            return m_context.debet.kodePerusahaan;
        if (s == u"periode"_s)
            return u"%1 %2"_s.arg(m_context.periode.toUpper(), m_context.tahun);
        if (s == u"jumlahBaris"_s)
            return QString::number(m_count);
        if (s == u"total"_s)
            return amountText(m_total, field.amount);
        // Header and trailer pass no transfer. Since parse() refuses detail sources there, the
        // sources below are reached only for details.
        if (!t)
            return {};
        if (s == u"no"_s)
            return QString::number(number);
        if (s == u"rekening"_s)
            return t->noRekening;
        if (s == u"namaRekening"_s)
            return t->namaRekening.isEmpty() ? t->namaPegawai : t->namaRekening;
        if (s == u"namaPegawai"_s)
            return t->namaPegawai;
        if (s == u"jumlah"_s)
            return amountText(t->jumlah, field.amount);
        if (s == u"nip"_s)
            return t->nip;
        if (s == u"bank"_s)
            return t->bank;
        if (s == u"kantor"_s)
            return t->kantor;
        // With remark "GAJI {periode} {tahun}", periode "Januari" and tahun "2025" this gives
        // "GAJI JANUARI 2025".
        if (s == u"keterangan"_s)
            return QString(m_layout.remark)
                .replace(u"{periode}"_s, m_context.periode.toUpper())
                .replace(u"{tahun}"_s, m_context.tahun);
        return {};
    }

    const Layout& m_layout;
    const Context& m_context;
    qsizetype m_count;
    qint64 m_total;
    QByteArray m_content;
    QString m_refusal;
};

// Whether any record of the layout takes the source.
bool uses(const Layout& layout, const QString& source)
{
    // The detail is always searched; header and trailer only when the layout has them.
    QList<const Record*> records{&layout.detail};
    if (layout.header)
        records.append(&*layout.header);
    if (layout.trailer)
        records.append(&*layout.trailer);
    for (const Record* record : records) {
        for (const Field& field : record->fields) {
            if (field.source == source)
                return true;
        }
    }
    return false;
}

} // namespace

QList<Transfer> read(const std::optional<QString>& kantor, const QString& periode, const QString& tahun)
{
    // The salary report's rows (QGaji, which holds only salaries of employees on record) with the
    // account beside each, in one read by position: a month of every office is thousands of rows.
    QStringList columns{
        u"g.NIP"_s, u"g.NamaPegawai"_s, u"g.Kantor"_s, u"p.Bank"_s, u"p.NoRekening"_s, u"p.NamaRekening"_s};
    // The six text columns above take indices 0 to 5; adding one means moving this start.
    constexpr int FirstAmount = 6;
    for (const SalaryAmountInfo& amount : salaryCatalogue)
        columns.append(u"g."_s + amount.column.toString());
    QString sql
        = u"SELECT %1 FROM QGaji g INNER JOIN Pegawai p ON p.NIP = g.NIP WHERE g.Periode = ? AND g.Tahun = ?"_s.arg(
            columns.join(u", "_s));
    QVariantList values{periode, tahun};
    if (kantor) {
        sql += u" AND g.Kantor = ?"_s;
        values.append(*kantor);
    }
    sql += u" ORDER BY g.Kantor, g.NIP"_s;
    QList<Transfer> transfers;
    db::forEachRow(sql, values, [&transfers](const db::RowView& row) {
        SalaryAmounts amounts;
        // Walks the catalogue in the same order the columns were listed, filling each member
        // through its pointer to member from the next column.
        int column = FirstAmount;
        for (const SalaryAmountInfo& amount : salaryCatalogue)
            amounts.*amount.member = row.integer(column++);
        // The net as every screen, slip and report derives it.
        payroll::Salary salary;
        salary.setAmounts(amounts);
        transfers.append({row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5), salary.net()});
    });
    return transfers;
}

Outcome compose(const Layout& layout, const QList<Transfer>& salaries, const Context& context)
{
    Outcome outcome;
    amount::Sum total;
    QStringList badAccounts;
    for (const Transfer& salary : salaries) {
        // A net of zero or less is set aside first, so it needs no account and adds nothing to the
        // total.
        if (salary.jumlah <= 0) {
            outcome.leftOut.append(salary);
            continue;
        }
        if (salary.noRekening.trimmed().isEmpty()) {
            outcome.withoutAccount.append(salary);
            continue;
        }
        // An invalid number is noted, but the salary is still paid and summed, so that every
        // invalid number is listed in one message.
        if (const std::optional<QString> refusal = db::pegawai::rekeningRefusal(salary.noRekening))
            badAccounts.append(u"%1 %2: %3"_s.arg(salary.nip, salary.namaPegawai, *refusal));
        outcome.paid.append(salary);
        total += salary.jumlah;
    }
    // Missing accounts refuse before invalid ones. Any refusal leaves the three lists filled for
    // the caller and the content empty.
    if (!outcome.withoutAccount.isEmpty()) {
        outcome.refusal = u"Sebanyak %1 pegawai belum mempunyai nomor rekening; file tidak dibuat:\n"_s.arg(
                              outcome.withoutAccount.size())
            + listed(outcome.withoutAccount);
        return outcome;
    }
    if (!badAccounts.isEmpty()) {
        outcome.refusal = u"Nomor rekening berikut tidak sah; file tidak dibuat:\n"_s + badAccounts.join(u'\n');
        return outcome;
    }
    if (outcome.paid.isEmpty()) {
        outcome.refusal = u"Tidak ada gaji yang dapat ditransfer untuk periode %1 %2; file tidak dibuat.."_s.arg(
            context.periode, context.tahun);
        return outcome;
    }
    // An empty value() means the nets could not be summed, and the file is refused rather than
    // carrying a wrong total.
    if (!total.value()) {
        outcome.refusal = u"Total gaji bersih terlalu besar untuk dijumlahkan; file tidak dibuat.."_s;
        return outcome;
    }
    outcome.total = *total.value();
    // The debit account and company code are required only when some record of the layout prints
    // them.
    if (uses(layout, u"rekeningDebet"_s) && context.debet.noRekening.isEmpty()) {
        outcome.refusal = u"Rekening debet perusahaan belum diisi; file tidak dibuat.."_s;
        return outcome;
    }
    if (uses(layout, u"kodePerusahaan"_s) && context.debet.kodePerusahaan.isEmpty()) {
        outcome.refusal = u"Kode perusahaan dari bank belum diisi; file tidak dibuat.."_s;
        return outcome;
    }
    Writer writer(layout, context, outcome.paid.size(), outcome.total);
    // No header counts as fitting. Each later add runs only while everything before it fitted, so
    // the first refused field ends writing with its reason.
    bool fits = !layout.header || writer.add(*layout.header, nullptr, 0);
    // Details are numbered from 1 in paid order; header and trailer take number 0.
    for (qsizetype i = 0; fits && i < outcome.paid.size(); ++i)
        fits = writer.add(layout.detail, &outcome.paid.at(i), i + 1);
    if (fits && layout.trailer)
        fits = writer.add(*layout.trailer, nullptr, 0);
    if (!fits) {
        outcome.refusal = writer.refusal();
        return outcome;
    }
    outcome.content = writer.take();
    return outcome;
}

Outcome write(const Layout& layout, const std::optional<QString>& kantor, const QString& periode, const QString& tahun,
    const QDate& tanggal, const QString& path)
{
    const Context context{periode, tahun, tanggal, db::pengaturan::rekeningDebet()};
    Outcome outcome = compose(layout, read(kantor, periode, tahun), context);
    // A refused file never touches the disk, so an existing file at path stays as it was.
    if (!outcome.made())
        return outcome;
    QSaveFile file(path);
    // QSaveFile writes a temporary file and commit() renames it over path. A failed open, a short
    // write or a failed commit skips the rest, and an uncommitted QSaveFile discards its temporary
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(outcome.content) != outcome.content.size() || !file.commit()) {
        outcome.writeFailed = true;
        outcome.refusal = u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path));
    }
    return outcome;
}

QString fileName(
    const Layout& layout, const std::optional<QString>& kantor, const QString& periode, const QString& tahun)
{
    // simplified() trims and collapses blanks, so an empty periode leaves one blank between office
    // and year, not two.
    QString name = u"Transfer Gaji %1 %2 %3"_s.arg(kantor.value_or(u"SEMUA KANTOR"_s), periode, tahun).simplified();
    for (QChar& c : name) {
        // Control characters and the characters Windows forbids become "_": office "CABANG A/B"
        // gives "Transfer Gaji CABANG A_B Januari 2025".
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    // Windows drops trailing dots and blanks from file names, so they are removed before the
    // extension is added.
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name + u'.' + layout.extension;
}

QString listed(const QList<Transfer>& transfers)
{
    QStringList lines;
    for (const Transfer& t : transfers)
        lines.append(u"%1 %2 (%3)"_s.arg(t.nip, t.namaPegawai, t.kantor));
    return lines.join(u'\n');
}

} // namespace pg::reports::bankfile
