// The annual withholding statements (1721-A1) as PDF files, one for all or one each.

#pragma once

#include "printing/BuktiPotong.h"
#include "reports/StatutoryReports.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The annual withholding statements (form 1721-A1) as PDF files: made from an employee's tax
// year and the company's withholder settings, and written one file for all or one file each.
// Widget-free.
namespace pg::reports::buktiPotong {

// Who withholds and signs, from the company settings.
struct Pemotong
{
    QString npwp;
    QString nama;
    QString penandatangan;
    QString tempat; // where a statement is signed when its employee's office has no city
};
Pemotong pemotongDariPengaturan();

// The statement of a year that has its last month's reconciliation (check masalah() first):
// `urut` is its running number among the year's statements, dated `tanggal`.
BuktiPotong dari(
    const statutory::TahunPajak& year, int tahun, int urut, const Pemotong& pemotong, const QDate& tanggal);

// "BuktiPotong_1721A1_2024_07230001.pdf"
QString namaFile(const BuktiPotong& bukti);

// Every statement in one PDF, a page each. False, and the reason in Indonesian, when the file
// cannot be written.
bool tulisSatuFile(const QString& path, const QList<BuktiPotong>& statements, QString* error = nullptr);
// Every statement in a file of its own in `folder`, named by namaFile(); the files written go
// to `written`. False, and the reason, at the first that cannot be written.
bool tulisPerPegawai(const QString& folder, const QList<BuktiPotong>& statements, QStringList* written = nullptr,
    QString* error = nullptr);

} // namespace pg::reports::buktiPotong
