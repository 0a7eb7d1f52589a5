// The slip password rules: their codes and names, and the password made from birth date or NIK.

#include "core/SlipPassword.h"

#include "core/NomorPajak.h"

using namespace Qt::StringLiterals;

namespace pg::slipPassword {

namespace {

// Day, month and four-digit year with no separators: 17 August 1990 gives "17081990".
QString ddmmyyyy(const QDate& date)
{
    return date.toString(u"ddMMyyyy"_s);
}

} // namespace

const QList<Keterangan>& daftar()
{
    // Built once, on the first call. kode(), nama() and dariKode() all scan this list, so a rule
    // without a row here gets an empty code and caption and can never be read back from the
    // settings.
    static const QList<Keterangan> rules{
        {Aturan::TanggalLahir, u"tanggal-lahir"_s, u"Tanggal lahir (ddmmyyyy)"_s},
        {Aturan::Nip, u"nip"_s, u"NIP pegawai"_s},
        {Aturan::TanggalLahirNik, u"tanggal-lahir-nik"_s, u"Tanggal lahir (ddmmyyyy) + 4 digit terakhir NIK"_s},
    };
    return rules;
}

QString kode(Aturan aturan)
{
    for (const Keterangan& rule : daftar()) {
        if (rule.aturan == aturan)
            return rule.kode;
    }
    // Empty only for an Aturan value that has no row in daftar().
    return {};
}

QString nama(Aturan aturan)
{
    for (const Keterangan& rule : daftar()) {
        if (rule.aturan == aturan)
            return rule.nama;
    }
    return {};
}

std::optional<Aturan> dariKode(const QString& value)
{
    // Trimmed and lowercased first, so " NIP " finds the rule "nip". This works because every
    // stored code is lowercase.
    const QString wanted = value.trimmed().toLower();
    for (const Keterangan& rule : daftar()) {
        if (rule.kode == wanted)
            return rule.aturan;
    }
    return std::nullopt;
}

// Each rule checks its inputs before it makes anything. A failure gives an empty password with a
// reason, so ok() is false.
Hasil buat(Aturan aturan, const Pemilik& pemilik)
{
    switch (aturan) {
    case Aturan::Nip: {
        const QString nip = pemilik.nip.trimmed();
        if (nip.isEmpty())
            return {{}, u"NIP kosong"_s};
        return {nip, {}};
    }
    case Aturan::TanggalLahir:
        if (!pemilik.tanggalLahir.isValid())
            return {{}, u"Tanggal lahir belum diisi"_s};
        return {ddmmyyyy(pemilik.tanggalLahir), {}};
    case Aturan::TanggalLahirNik: {
        if (!pemilik.tanggalLahir.isValid())
            return {{}, u"Tanggal lahir belum diisi"_s};
        // Checked on the trimmed text before parsing, so a NIK of blanks gets "belum diisi" rather
        // than "tidak benar".
        if (pemilik.nik.trimmed().isEmpty())
            return {{}, u"NIK belum diisi"_s};
        // Four digits of a mistyped NIK would be a password the employee cannot work out.
        const pajak::Nomor nik = pajak::nik(QString(pemilik.nik).remove(u' '));
        if (!nik.ok() || nik.digits.size() < 4)
            return {{}, u"NIK tidak benar (harus 16 digit)"_s};
        // Born 17 August 1990 with a NIK ending 3456, this gives "170819903456".
        return {ddmmyyyy(pemilik.tanggalLahir) + nik.digits.right(4), {}};
    }
    }
    return {{}, u"Aturan password tidak dikenal"_s};
}

} // namespace pg::slipPassword
