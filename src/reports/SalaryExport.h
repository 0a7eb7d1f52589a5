// The salary export without widgets: a month's rows, the workbook's columns and file name.

#pragma once

#include "core/SalaryAmounts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The salary export of the salary report screen, without widgets: the rows of a month, the
// workbook's file name and its columns. The workbook itself is written by SalaryWorkbook.
namespace pg::reports {

// One processed salary as the export lists it; its bonus is the view's BonusKWS.
struct SalaryExportRow : SalaryAmounts
{
    QString nip;
    QString namaPegawai;
    QString jabatan;
    QString bagian;
    QString idGolongan;
    QString kantor;
};

namespace salaryExport {

// The headings of the workbook's first row: the employee's seven columns, every income, every
// deduction, then the net pay, so that each row sums to what the employee got. The amounts stand
// under the catalogue's export headings, on the side the catalogue gives them, each side in its
// export order (the export's long-standing columns first).
QStringList headings();
// The first column that holds an amount (GajiPokok) from 0; every later one does too.
inline constexpr int FirstAmountColumn = 7;
// The net pay of a row: its income less all its deductions.
qint64 gajiBersih(const SalaryExportRow& row);
// The amounts of a row in column order, GajiPokok to GajiBersih.
QList<qint64> amounts(const SalaryExportRow& row);

// The processed salaries of a month (QGaji), of one office or, without one, of every office;
// by office, then NIP. Throws DbError.
QList<SalaryExportRow> read(const std::optional<QString>& kantor, const QString& periode, const QString& tahun);

// The file name a workbook of that office and month is saved under, without a number:
// "Gaji CABANG BANDUNG Januari 2024.xlsx". Characters that no file name may hold are
// replaced, so that an office's name never points to another folder.
QString fileName(const QString& kantor, const QString& periode, const QString& tahun);
// The path the save dialog proposes in `folder`: fileName(), or "... (2).xlsx", "... (3).xlsx"
// when that name is taken, so that accepting the proposal never replaces an earlier export.
// Nothing is created.
QString freeFile(const QString& folder, const QString& kantor, const QString& periode, const QString& tahun);

} // namespace salaryExport

} // namespace pg::reports
