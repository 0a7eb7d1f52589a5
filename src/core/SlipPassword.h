// The password of a slip sent by e-mail, made by the company's rule from the employee's data.

#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The password of a slip sent by e-mail, made from what the company already knows of its
// employee, so that no password has to be handed out or kept: the company chooses the rule once
// (a setting every clerk shares), and each employee can work out his own. A slip whose employee
// lacks what the rule needs gets no password, and is then not written at all rather than
// unlocked.

namespace pg::slipPassword {

enum class Aturan
{
    TanggalLahir, // the birth date as ddmmyyyy: "17081990"
    Nip, // the employee's number as it stands: "03150007"
    TanggalLahirNik, // the birth date, then the last four digits of the NIK: "170819903456"
};

// The rule of a company that never chose one.
inline constexpr Aturan Bawaan = Aturan::TanggalLahir;

// A rule as the settings store it and the screens and the command line offer it.
struct Keterangan
{
    Aturan aturan;
    QString kode; // the stored value: "tanggal-lahir", "nip", "tanggal-lahir-nik"
    QString nama; // the caption: "Tanggal lahir (ddmmyyyy)"
};
// Every rule, in the order the screens list them.
const QList<Keterangan>& daftar();
QString kode(Aturan aturan);
QString nama(Aturan aturan);
// The rule of a stored value; none for a value no rule has.
std::optional<Aturan> dariKode(const QString& kode);

// What a password can be made of.
struct Pemilik
{
    QString nip;
    QDate tanggalLahir; // invalid when not recorded
    QString nik; // as typed (16 digits, maybe with blanks); empty when not recorded
};

// The password, or why the employee's slip can have none (in Indonesian, for the list of slips
// not written). The reason never holds the password or any part of it.
struct Hasil
{
    QString password;
    QString alasan;
    bool ok() const { return alasan.isEmpty(); }
};
Hasil buat(Aturan aturan, const Pemilik& pemilik);

} // namespace pg::slipPassword
