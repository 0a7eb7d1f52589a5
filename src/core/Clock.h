// The one source of today and now, which tests can fix.

#pragma once

#include <QDate>
#include <QDateTime>

namespace pg {

// The one source of "today" and "now". Every date the program shows or stores comes from
// here, so tests can fix the day.
class Clock
{
public:
    static QDateTime now();
    static QDate today();
    // Fixes the clock at the given moment; an invalid moment goes back to the system clock.
    static void setFixed(const QDateTime& moment);
    static void reset();
};

} // namespace pg
