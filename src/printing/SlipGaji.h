// Everything a salary slip shows, and its printing.

#pragma once

#include "core/SalaryAmounts.h"

#include <QDate>
#include <QString>

namespace pg {

class LinePrinter;

// Everything a salary slip shows, as the screen that prints it already holds it. Amounts are
// whole rupiah; the totals and the net are printed as given, not recomputed.
struct SlipGaji : SalaryAmounts
{
    static inline const QString DefaultPerusahaan = QStringLiteral("PT. QLV");
    static inline const QString DefaultKota = QStringLiteral("BANDUNG");
    static inline const QString DefaultTempat = QStringLiteral("Bandung, ");

    // The heading and the place of signing ("Bandung, " before the date).
    QString perusahaan = DefaultPerusahaan;
    QString kota = DefaultKota;
    QString tempat = DefaultTempat;

    QString nip;
    QString nama; // printed in upper case whatever its case
    QString golongan; // the grade's code
    QString jabatan;
    QString bagian;
    QString kantor; // the office's name
    QString periode; // "Januari" .. "Desember"
    QString tahun;

    qint64 jumlahPendapatan = 0;
    qint64 jumlahPotongan = 0;
    qint64 gajiBersih = 0;
    QString terbilang; // the net in words, in any case

    // The loan and vehicle-loan balances after this salary's instalments, as its instalment
    // rows record them (they keep the fraction of the instalment); 0 prints as blanks.
    double sisaPinjaman = 0;
    double sisaKendaraan = 0;

    QDate tanggal; // the date of signing

    // "Dibayar 10 dari 22 hari" for a joiner's or leaver's part month; empty for a whole month.
    QString hariDibayar;

    // Whether the company computes BPJS and PPh 21: the statutory amounts then stand on the slip
    // even when 0. Otherwise only one the salary holds does, and a slip without them is printed
    // as it always was.
    bool statutory = false;
};

// Prints the salary slip as one document: one page of the printer's target. False when the
// page could not be begun; the target's error tells why.
bool printSlip(LinePrinter& printer, const SlipGaji& slip);

} // namespace pg
