// A salary's month (Periode): stored as month name and year, compared as dates are.

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <compare>

namespace pg::payroll {

// A salary's month: the month and year a salary, an instalment or a THR is booked to. Stored as
// the month's name and the year's digits ("Maret", "2024"); compared as dates are, so that
// the latest salary of an employee can be told.
struct Periode
{
    int year = 0;
    int month = 0; // 1 = January

    // The month's name as the period list shows it, "Januari" .. "Desember".
    QString bulan() const;
    // The four-digit year.
    QString tahun() const;
    bool isValid() const { return year > 0 && month >= 1 && month <= 12; }

    // The month and year of a date: what the period lists show until the user picks another.
    static Periode of(const QDate& date);
    // The month and year as the period lists and the tables write them; invalid when the name
    // is no month's name or the year is no number.
    static Periode fromText(const QString& bulan, const QString& tahun);

    // The twelve month names of the month list, January first.
    static QStringList daftarBulan();
    // The years of the year list: two years back up to today's year, oldest first.
    static QStringList daftarTahun(const QDate& today);

    // Year first, then month: earlier periods compare less.
    friend auto operator<=>(const Periode&, const Periode&) = default;
};

} // namespace pg::payroll
