// The names and captions of overtime day kinds and work weeks, and the article each rule rests on.

#include "payroll/calc/OvertimeRules.h"

using namespace Qt::StringLiterals;

namespace pg::payroll::overtime {

namespace {

// The names follow DayKind's order, because dayKindName and dayKindFromName convert by index;
// changing either order breaks both.
constexpr std::array<QStringView, DayKindCount> Names = {u"kerja", u"istirahat", u"libur", u"libur-pendek"};

} // namespace

QString article(WorkWeek week, DayKind kind)
{
    // A working day cites Pasal 26 ayat (1), whose limits refuse it. On a five-day week every
    // other kind, libur-pendek included, cites Pasal 31 ayat (3), just as FiveDayRestBands treats
    // them alike.
    if (kind == DayKind::Kerja)
        return u"PP 35/2021 Pasal 26 ayat (1)"_s;
    if (week == WorkWeek::FiveDays)
        return u"PP 35/2021 Pasal 31 ayat (3)"_s;
    return kind == DayKind::LiburPendek ? u"PP 35/2021 Pasal 31 ayat (2) huruf b"_s
                                        : u"PP 35/2021 Pasal 31 ayat (2) huruf a"_s;
}

QString dayKindName(DayKind kind)
{
    return Names[std::size_t(kind)].toString();
}

std::optional<DayKind> dayKindFromName(QStringView text)
{
    const QStringView name = text.trimmed();
    for (std::size_t i = 0; i < Names.size(); ++i) {
        // The match ignores case on trimmed text, so " Libur-Pendek " gives LiburPendek.
        if (name.compare(Names[i], Qt::CaseInsensitive) == 0)
            return DayKind(i);
    }
    return std::nullopt;
}

QString dayKindCaption(DayKind kind)
{
    switch (kind) {
    case DayKind::Kerja:
        return u"hari kerja"_s;
    case DayKind::Istirahat:
        return u"hari istirahat mingguan"_s;
    case DayKind::Libur:
        return u"hari libur resmi"_s;
    case DayKind::LiburPendek:
        return u"hari libur resmi pada hari kerja terpendek"_s;
    }
    // Reached only for a value outside the enum, and then the caption is empty.
    return {};
}

QString workWeekCaption(WorkWeek week)
{
    // Any week other than SixDays is captioned as five days.
    return week == WorkWeek::SixDays ? u"6 hari kerja seminggu"_s : u"5 hari kerja seminggu"_s;
}

} // namespace pg::payroll::overtime
