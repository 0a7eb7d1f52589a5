// The slip of a salary as both salary screens print it, and a saved salary read for its slip.

#pragma once

#include "db/Payroll.h"
#include "payroll/calc/Salary.h"
#include "printing/SlipGaji.h"

#include <QDate>
#include <QString>

#include <optional>

// The salary slip of a salary, as both salary screens print it: the one that saves a salary and
// the one that prints an office's slips. Widget-free.

namespace pg::payroll {

// Who a slip is of and which month, as the screen shows it.
struct SlipPerson
{
    QString nip;
    QString nama;
    QString golongan; // the grade's code
    QString jabatan;
    QString bagian;
    QString kantor; // the office the salary is booked to
    QString periode;
    QString tahun;
};

// The slip of a salary: its fourteen amounts, and the totals, net and words the salary
// computation gives them (all eight deductions, so that the slip and the screens show one net),
// the loan and vehicle-loan balances left after this salary, signed on that date in the town
// the company settings name for the salary slip.
SlipGaji salarySlip(
    const SlipPerson& person, const Salary& salary, qint64 sisaPinjaman, qint64 sisaKendaraan, const QDate& signing);

// A saved salary as the slip screen reads it: the salary with the employee's current data (the
// view QGaji), and the instalment rows that salary wrote.
struct SavedSalary
{
    db::GajiLengkap gaji;
    std::optional<db::Potongan> pinjaman;
    std::optional<db::Potongan> kendaraan;
    // The salary was computed with the statutory deductions (it has its Gaji_Statutory row): the
    // slip shows their lines even when 0.
    bool statutory = false;
    // The city of the office the salary is booked to (db::kantor::kotaUntuk), heading the slip and
    // naming the place of signing; empty leaves the company settings' town.
    QString kota;

    Salary salary() const;
    SlipPerson person() const;
    // The balances after this salary as its instalment rows recorded them; 0 without a row, so
    // a reprint of an old month shows what it showed then.
    qint64 sisaPinjaman() const;
    qint64 sisaKendaraan() const;
    SlipGaji slip(const QDate& signing) const;
};

// The saved salary of the employee and month; none when there is none or its employee is no
// longer on record. Throws db::DbError.
std::optional<SavedSalary> findSavedSalary(const QString& nip, const QString& periode, const QString& tahun);

} // namespace pg::payroll
