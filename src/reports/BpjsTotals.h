// What the company pays BPJS for a month, per programme and per employee, as workbook or PDF.

#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// What the company pays BPJS for a month, from the statutory figures each salary keeps
// (Gaji_Statutory): per programme (JHT, JP, JKK, JKM, Kesehatan) the employer's and the
// employees' shares and their sum, and per employee the same with his NIK and membership
// numbers. Widget-free; every read throws db::DbError. The preview and its PDF are the report
// "Lap Total BPJS.rpt" of the same rows.
namespace pg::reports::bpjs {

enum Program
{
    Jht,
    Jp,
    Jkk,
    Jkm,
    Kesehatan,
    ProgramCount
};

// "JHT", "JP", "JKK", "JKM", "Kesehatan".
QString namaProgram(int program);

struct Iuran
{
    qint64 pemberi = 0;
    qint64 pekerja = 0;
    qint64 jumlah() const { return pemberi + pekerja; }
};

struct PerPegawai
{
    QString nip;
    QString nama;
    QString kantor;
    QString nik;
    QString noKesehatan;
    QString noKetenagakerjaan;
    std::array<Iuran, ProgramCount> iuran;
    Iuran total() const;
};

struct Rekap
{
    QList<PerPegawai> pegawai; // by office and NIP
    std::array<Iuran, ProgramCount> program;
    Iuran total() const;
};

// The month of one office (by name; none: every office).
Rekap rekap(const std::optional<QString>& kantor, const QString& periode, const QString& tahun);

// The per-employee rows and the total row as a workbook. False, and the reason in Indonesian,
// when the file cannot be written.
bool tulisXlsx(const QString& path, const Rekap& rekap, const QString& title, QString* error = nullptr);
// The report as a PDF, as the preview saves it. False, and the reason, when there is nothing to
// report or the file cannot be written.
bool tulisPdf(
    const QString& path, const QString& kantor, const QString& periode, const QString& tahun, QString* error = nullptr);

} // namespace pg::reports::bpjs
