// What a press of "&Tampilkan" asks of the report engine, decided from the screen's boxes.

#pragma once

#include "db/Loans.h"
#include "reports/engine/ReportQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What a press of "&Tampilkan" on a report screen asks for, decided from the screen's boxes
// without any widget: the test that the report has rows, and the request for the engine.
namespace pg::reports {

// The texts that stand for "everything". They are recognised by exact comparison, letter case
// included: "Semua Kantor" typed by hand is taken as an office's name.
inline const QString SemuaKantor = QStringLiteral("SEMUA KANTOR");
inline const QString SemuaStatus = QStringLiteral("SEMUA STATUS");
inline const QString Semua = QStringLiteral("SEMUA");
// The status of employees who have left; their report has a layout of its own.
inline const QString StatusKeluar = QStringLiteral("Keluar");

struct ReportChoice
{
    // A statement that finds some row of the report's data ("SELECT 1 FROM ... WHERE ..."),
    // with the values for its "?". When it finds none the report is not produced.
    Statement existence;
    QString reportFile;
    QString queryText; // empty when the report needs none
    QString formula; // empty for no filter
};

namespace choice {

// The employee report, by office K and employment status S.
ReportChoice pegawai(const QString& kantor, const QString& status);
// The transfer report, by office.
ReportChoice mutasiPegawai(const QString& kantor);
// The salary and THR reports of one month; none when the month or the year is empty.
std::optional<ReportChoice> gaji(const QString& kantor, const QString& periode, const QString& tahun);
std::optional<ReportChoice> thr(const QString& kantor, const QString& periode, const QString& tahun);
// The BPJS contributions and PPh 21 of the salaries of one month; none when the month or the
// year is empty.
std::optional<ReportChoice> bpjsPph21(const QString& kantor, const QString& periode, const QString& tahun);
// The month's BPJS contributions per programme, the employer's and the employees' shares and
// what the company pays, per employee with his NIK and membership numbers.
std::optional<ReportChoice> totalBpjs(const QString& kantor, const QString& periode, const QString& tahun);

// The criteria of the loan report screens: "POTONGAN PINJAMAN", "PINJAMAN", "KASBON" for the
// loans and advances, "POTONGAN KENDARAAN", "KENDARAAN" for the vehicle loans.
QStringList criteria(db::JenisPinjaman jenis);
// The loan, advance and instalment reports. None when the criterion is not one of the screen's
// or when only one of month and year is "SEMUA": they are chosen together or not at all.
std::optional<ReportChoice> pinjaman(db::JenisPinjaman jenis, const QString& kriteria, const QString& kantor,
    const QString& periode, const QString& tahun);

// The audit trail's entries from day `dari` to day `sampai`, both included, of a user, an
// employee and an action; "SEMUA" (or an empty text) for user and action, and an empty NIP, do
// not filter. None when `dari` is after `sampai`.
std::optional<ReportChoice> logPerubahan(
    const QDate& dari, const QDate& sampai, const QString& user, const QString& nip, const QString& aksi);

} // namespace choice

// Whether the choice's existence test finds a row. Throws DbError.
bool exists(const ReportChoice& choice);

} // namespace pg::reports
