// Checking tax identifiers as typed: digits only, lengths, dates inside a NIK, the written forms.

#include "core/NomorPajak.h"

using namespace Qt::StringLiterals;

namespace pg::pajak {

namespace {

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        // Only the ASCII digits pass; digits of other scripts are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool allZeros(QStringView text)
{
    for (const QChar c : text) {
        if (c != u'0')
            return false;
    }
    return true;
}

} // namespace

const QStringList& statusPtkp()
{
    static const QStringList list{u"TK/0"_s, u"TK/1"_s, u"TK/2"_s, u"TK/3"_s, u"K/0"_s, u"K/1"_s, u"K/2"_s, u"K/3"_s};
    return list;
}

bool isStatusPtkp(const QString& text)
{
    return statusPtkp().contains(text);
}

Nomor npwp(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    QString digits;
    digits.reserve(trimmed.size());
    // Blanks are kept, so "12 345" fails the digit check; nitku drops them instead.
    for (const QChar c : trimmed) {
        // The printed form groups the digits with dots and one dash; blanks are not part of it.
        if (c == u'.' || c == u'-')
            continue;
        digits.append(c);
    }
    // A box of only dots and dashes is not empty here: it leaves no digits and gets the length
    // error.
    if (trimmed.isEmpty())
        return {};
    if (!allDigits(digits))
        return {{}, u"NPWP %1 hanya boleh berisi angka, titik dan tanda hubung.."_s.arg(trimmed)};
    if (digits.size() != 15 && digits.size() != 16)
        return {{}, u"NPWP harus 15 atau 16 angka (tertulis %1 angka).."_s.arg(digits.size())};
    if (allZeros(digits))
        return {{}, u"NPWP %1 bukan nomor pajak; kosongkan NPWP bila pegawai tidak mempunyai NPWP.."_s.arg(trimmed)};
    return {digits, {}};
}

QString npwpTertulis(const QString& digits)
{
    // Any length but 15, or any text other than digits, comes back unchanged, the 16-digit form
    // included.
    if (digits.size() != 15 || !allDigits(digits))
        return digits;
    return u"%1.%2.%3.%4-%5.%6"_s.arg(
        digits.mid(0, 2), digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 1), digits.mid(9, 3), digits.mid(12, 3));
}

Nomor nik(const QString& typed)
{
    const QString digits = typed.trimmed();
    if (digits.isEmpty())
        return {};
    if (!allDigits(digits) || digits.size() != 16)
        return {{}, u"NIK harus 16 angka.."_s};
    // Digits 7 and 8 are the day and 9 and 10 the month; the year is not checked, and day 31
    // passes in any month.
    const int day = QStringView(digits).mid(6, 2).toInt();
    const int month = QStringView(digits).mid(8, 2).toInt();
    // Days 41 to 71 are the women's days, 1 to 31 plus 40.
    const bool dayOk = (day >= 1 && day <= 31) || (day >= 41 && day <= 71);
    if (!dayOk || month < 1 || month > 12)
        return {{}, u"NIK %1 tidak sesuai: angka ke-7 sampai ke-12 harus tanggal lahir (ddmmyy).."_s.arg(digits)};
    return {digits, {}};
}

Nomor npwpPemberiKerja(const QString& typed)
{
    const Nomor nomor = npwp(typed);
    // A refusal, or an empty box, passes through unchanged; only an accepted number is brought to
    // 16 digits.
    if (!nomor.ok() || nomor.digits.isEmpty())
        return nomor;
    return {npwp16(nomor.digits), {}};
}

Nomor nitku(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString digits;
    for (const QChar c : trimmed) {
        if (c == u'.' || c == u'-' || c == u' ')
            continue;
        digits.append(c);
    }
    if (!allDigits(digits))
        return {{}, u"NITKU %1 hanya boleh berisi angka.."_s.arg(trimmed)};
    if (digits.size() != 22)
        return {{},
            u"NITKU harus 22 angka: NPWP perusahaan (16 angka) dan kode tempat usaha (6 angka, 000000 "
            "untuk kantor pusat); tertulis %1 angka.."_s.arg(digits.size())};
    // Only the company's NPWP part must not be all zeros; a place code of 000000 is the head
    // office and passes.
    if (allZeros(QStringView(digits).left(16)))
        return {{}, u"NITKU %1 tidak diawali NPWP perusahaan.."_s.arg(trimmed)};
    return {digits, {}};
}

QString npwp16(const QString& digits)
{
    // A leading 0 turns 15 digits into 16; 16 digits and any other text come back as given.
    if (digits.size() == 15 && allDigits(digits))
        return u'0' + digits;
    return digits;
}

} // namespace pg::pajak
