// Everything a THR slip shows, and its printing.

#pragma once

#include <QDate>
#include <QString>

namespace pg {

class LinePrinter;

// Everything a THR slip shows, as the screen that prints it already holds it.
struct SlipThr
{
    static inline const QString DefaultTempat = QStringLiteral("Bogor, ");

    // The place of signing, before the date.
    QString tempat = DefaultTempat;

    QString nip;
    QString nama;
    QString golongan; // the grade's code
    QString jabatan;
    QString bagian;
    QString kantor; // the office's name
    QString periode; // "Januari" .. "Desember"
    QString tahun;

    qint64 gajiPokok = 0;
    int lamaKerja = 0; // months of service; 0 prints as blanks
    qint64 thr = 0;
    QString terbilang; // the allowance in words, in any case

    QDate tanggal; // the date of signing
};

// Prints the THR slip as one document: one page of the printer's target. False when the page
// could not be begun; the target's error tells why.
bool printSlip(LinePrinter& printer, const SlipThr& slip);

} // namespace pg
