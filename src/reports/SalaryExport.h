#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The salary export of the salary report screen, without widgets: the rows of a month, the
// workbook's file name and its columns. The workbook itself is written by SalaryWorkbook.
namespace pg::reports {

// One processed salary as the export lists it.
struct SalaryExportRow
{
    QString nip;
    QString namaPegawai;
    QString jabatan;
    QString bagian;
    QString idGolongan;
    QString kantor;
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
    qint64 insentif = 0;
    qint64 bonus = 0; // BonusKWS
    qint64 masukLain = 0;
    qint64 pinjaman = 0;
    qint64 kasbon = 0;
    qint64 absensi = 0;
    qint64 keluarLain = 0;
};

namespace salaryExport {

// The headings of the workbook's first row, column 1 to 17.
QStringList headings();
// Of the 17 columns, the first that holds an amount (GajiPokok) from 0; every later one does too.
inline constexpr int FirstAmountColumn = 7;
// The amounts of a row in column order, GajiPokok to KeluarLain.
QList<qint64> amounts(const SalaryExportRow& row);

// The processed salaries of a month (QGaji), of one office or, without one, of every office;
// by office, then NIP. Throws DbError.
QList<SalaryExportRow> read(const std::optional<QString>& kantor, const QString& periode, const QString& tahun);

// The file name a workbook of that office and month is saved under, without a number:
// "Gaji CABANG BANDUNG Januari 2024.xlsx". Characters that no file name may hold are
// replaced, so that an office's name never points to another folder.
QString fileName(const QString& kantor, const QString& periode, const QString& tahun);
// Creates a new empty file in `folder` (created when missing) under fileName(), or under
// "... (2).xlsx", "... (3).xlsx" when that name is taken, and returns its path. A file that
// exists is never opened for writing. Empty (and the reason in Indonesian) when no file can
// be created.
QString reserveFile(const QString& folder, const QString& kantor, const QString& periode, const QString& tahun,
    QString* error = nullptr);

} // namespace salaryExport

} // namespace pg::reports
