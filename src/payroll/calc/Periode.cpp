// Periode: its month name and year, made from a date or from the stored texts.

#include "payroll/calc/Periode.h"

#include "core/Format.h"

namespace pg::payroll {

QString Periode::bulan() const
{
    return Format::namaBulan(month);
}

QString Periode::tahun() const
{
    return QString::number(year);
}

Periode Periode::of(const QDate& date)
{
    return {date.year(), date.month()};
}

Periode Periode::fromText(const QString& bulan, const QString& tahun)
{
    bool ok = false;
    const int year = tahun.trimmed().toInt(&ok);
    if (!ok || year <= 0)
        return {};
    // Month names compare as the tables compare text: without regard to letter case.
    const QStringList names = daftarBulan();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(bulan.trimmed(), Qt::CaseInsensitive) == 0)
            return {year, i + 1};
    }
    return {};
}

QStringList Periode::daftarBulan()
{
    return Format::daftarBulan();
}

QStringList Periode::daftarTahun(const QDate& today)
{
    return Format::daftarTahun(today);
}

} // namespace pg::payroll
