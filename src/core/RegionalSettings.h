#pragma once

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

    // The settings in force; loaded from the settings file on first use.
    static const RegionalSettings& current();
    // Writes the settings to the settings file and puts them in force. Settings that are not
    // valid, or a file that cannot be written, change nothing and give false.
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
