// What NPWP, NIK, NITKU and PTKP status must look like, checked alike by screens and table access.

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What an employee's tax and social-security identifiers must look like: the tax number NPWP,
// the national identity number NIK as the tax office accepts it in place of an NPWP, and the
// PTKP status. The employee screen checks them before a save and the table access checks them
// again before it writes, with the same words.

namespace pg::pajak {

// The PTKP statuses as the tax office writes them, in the order the screens list them.
const QStringList& statusPtkp();
bool isStatusPtkp(const QString& text);

// A typed identifier: as it is stored (digits only), or why it is refused.
struct Nomor
{
    QString digits;
    QString error; // empty when the number is accepted
    bool ok() const { return error.isEmpty(); }
};

// NPWP: 15 digits (the older form, 99.999.999.9-999.999) or 16 digits, typed with or without its
// dots and dashes. An empty box is no NPWP and is accepted as empty; a number of zeros only (the
// placeholder some forms carry for "none") is refused, as it would pass for a tax number.
Nomor npwp(const QString& typed);

// An NPWP as stored (digits) written as the tax office writes it: 15 digits as
// 99.999.999.9-999.999, 16 digits (the NIK form) as they are; any other text as it is.
QString npwpTertulis(const QString& digits);

// NIK: 16 digits, whose 7th to 12th give the day (plus 40 for women), month and year of birth.
// An empty box is accepted as empty.
Nomor nik(const QString& typed);

// The employer's NPWP as Coretax takes it: 16 digits (an older 15-digit number is written with a
// leading 0, as the tax office converted them), typed with or without dots and dashes. An empty
// box is accepted as empty.
Nomor npwpPemberiKerja(const QString& typed);

// An office's NITKU (nomor identitas tempat kegiatan usaha): the company's 16-digit NPWP and a
// 6-digit place code, 000000 for the head office; 22 digits, typed with or without blanks, dots
// and dashes. An empty box is accepted as empty.
Nomor nitku(const QString& typed);

// An NPWP as stored (15 or 16 digits) in the 16-digit form Coretax files carry; other text as it is.
QString npwp16(const QString& digits);

} // namespace pg::pajak
