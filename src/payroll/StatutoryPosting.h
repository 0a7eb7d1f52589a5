// The statutory posting: a salary's BPJS and PPh 21 decided from what is read, written with it.

#pragma once

#include "db/Payroll.h"
#include "db/Thr.h"
#include "payroll/calc/StatutorySalary.h"

#include <QDate>

#include <functional>
#include <memory>
#include <optional>

// The statutory deductions of a salary as the posting writes them: what the company decided
// (Pengaturan), the employee's tax data, the THR of the month, the leaving month and what the
// earlier salaries of the year decided (Gaji_Statutory) are read, the computation decides
// (payroll/calc/StatutorySalary.h), and the posting writes the salary's amounts and the row of
// Gaji_Statutory in the salary's own transaction. Widget-free; failures throw db::DbError, data
// that keeps the computation from running db::Refused with the clerk's words.

namespace pg::payroll {

// What every salary of a save or a run computes with.
struct StatutorySetting
{
    bool otomatis = false;
    int kelasRisiko = 0;
    // The program's tables with the database's BPJS lines; only while otomatis.
    std::shared_ptr<const statutory::Tables> tables;

    // The company's setting as the database holds it now, and the tables to go with it.
    static StatutorySetting read();
};

// What a salary's statutory computation decided.
struct StatutoryDecision
{
    // The salary's amounts with JPK, BPJS Ketenagakerjaan, PPh 21 and its refund computed.
    SalaryAmounts amounts;
    db::GajiStatutory row;
};

// The decision for the salary from the data as it is read now; none while the setting is off.
// The year-to-date is that of the salaries of the year's earlier months, whatever was saved for
// later months. Throws db::Refused with the reason when the employee's tax data is incomplete or
// the computation refuses the figures.
std::optional<StatutoryDecision> decideStatutory(const db::Gaji& salary, const StatutorySetting& setting);

// The row of the salary replaced by the decision's, or removed when there is none.
void writeStatutory(const db::Gaji& salary, const std::optional<StatutoryDecision>& decision);

// The row of a THR paid in a month without a salary, taxed on its own: the THR is the month's
// income, there are no contributions, and the month counts with the year's income and tax but
// not as a month worked. None while the setting is off. Throws as decideStatutory does.
std::optional<db::GajiStatutory> decideThrAlone(const db::Thr& thr, const StatutorySetting& setting);

// The employee's month computed again after what it is decided from changed (its THR, the
// employee's leaving), in the caller's transaction, which holds the employee's money
// (db::holdMoneyOf): the salary of the month with its statutory amounts, its row of
// Gaji_Statutory and its audit entry; or, in a month without a salary, the row of its THR taxed
// on its own, or none when the THR went. Later months keep what they decided, as they do when a
// salary is edited. A salary saved while the setting was off (it has no row of
// Gaji_Statutory) is left as it is, as is every salary while the setting is off.
// Refused (PeriodClosed) when the month is closed for the salary's office (the THR's without a
// salary), in the words `alasanDitutup` makes of the closure's. Returns the salary as stored when
// it was computed again.
std::optional<db::Gaji> recomputeMonth(const QString& nip, const QString& periode, const QString& tahun,
    const StatutorySetting& setting, const std::function<QString(const QString& ditutup)>& alasanDitutup);

// A resignation recorded (db::pegawai::resign) with what it does to the employee's tax year, in
// one transaction: the last month paid from the leaving month on (payroll/calc/StatutorySalary.h)
// becomes the year's last and is computed again with the reconciliation. Refused, and nothing
// recorded, when that month is closed: it is to be reopened first.
void recordResignation(const QString& nip, const QString& statusPegawai, const QDate& tglKeluar, const QString& alasan);

// What a salary on a screen would come to: its amounts as the save would compute them, or, when
// the save would refuse it, with the computed amounts 0 (statutory::tanpaHitungan) and the words
// of the refusal.
struct StatutoryPreview
{
    SalaryAmounts amounts;
    QString refusal; // empty: the save computes the amounts shown
};

// The preview of a salary, read in a transaction of its own that only reads: the screen shows it,
// the save decides again inside its own transaction. None while the setting is off. Data that
// cannot be read is a refusal too: the save then refuses or fails with the same words.
std::optional<StatutoryPreview> previewStatutory(const db::Gaji& salary);

} // namespace pg::payroll
