// The monthly BPJS and PPh 21 report, the year's statements and BPJS totals as workbooks.

#pragma once

#include "reports/BpjsTotals.h"
#include "reports/StatutoryReports.h"

#include <QList>
#include <QString>

// The monthly BPJS and PPh 21 report and the year's list of the annual statements as workbooks,
// laid out as the salary export is: a bold heading row that stays in view, NIP, NPWP and NIK as
// text (their leading zeros kept), the amounts as numbers shown "#,##0", a total row that sums
// every amount column, the columns as wide as their contents, on "Sheet1".
namespace pg::reports::statutoryWorkbook {

// False, and the reason in Indonesian, when the file cannot be written or a column's total does
// not fit 64 bits (nothing is written then).
bool tulisBulan(
    const QString& path, const QList<statutory::BulanRow>& rows, const QString& title, QString* error = nullptr);
// One line per employee; an employee whose year has no statement yet has its annual figures
// empty and the reason under "Keterangan".
bool tulisTahun(
    const QString& path, const QList<statutory::TahunPajak>& years, const QString& title, QString* error = nullptr);

// The month's BPJS contributions: per employee his NIK, membership numbers and each programme's
// shares of employer and employee, what he and the company pay; the total row is per programme.
bool tulisBpjs(const QString& path, const bpjs::Rekap& rekap, const QString& title, QString* error = nullptr);

} // namespace pg::reports::statutoryWorkbook
