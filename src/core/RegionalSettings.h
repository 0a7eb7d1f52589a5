// The program's own regional settings: short date format, thousands separator, month names.

#pragma once

#include "core/SettingsStore.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

namespace pg {

// The program's own regional settings: short date format, thousands separator and month
// names. They are kept in the settings file beside the database, never taken from the host,
// whose Indonesian locale writes short dates as dd/MM/yy.
struct RegionalSettings
{
    // Qt date format of the short date; the program requires the day-month-year form with dashes.
    QString shortDateFormat = QStringLiteral("dd-MM-yyyy");
    QChar thousandsSeparator = QLatin1Char('.');
    QStringList monthNames = defaultMonthNames();

    static QStringList defaultMonthNames();
    static inline const QString RequiredDateFormat = QStringLiteral("dd-MM-yyyy");
    // Longer values are no settings anyone typed: formatting a date with a format of a few
    // hundred kilobytes takes minutes. A file or a value beyond these counts as none.
    static inline constexpr int MaxShortDateLength = 32;
    static inline constexpr int MaxMonthNameLength = 20;
    static inline constexpr qint64 MaxFileSize = SettingsStore::MaxFileSize;

    // The settings in force; loaded from the settings file on first use.
    static const RegionalSettings& current();
    // Writes the settings to the settings file (readable by its owner only) and puts them in
    // force. Settings that are not valid, or a file that cannot be written, change nothing and
    // give false.
    static bool save(const RegionalSettings& settings);
    // Reads the settings file again (after the data directory changed).
    static void reload();
    // Replaces the settings in force without writing them (tests).
    static void setCurrent(const RegionalSettings& settings);

    // Today's date in the short date format, as the host would show it.
    QString shortDate(const QDate& date) const;
    bool isValid() const;
};

} // namespace pg
