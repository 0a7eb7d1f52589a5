// The regional settings read from and written to the settings file, with their defaults.

#include "core/RegionalSettings.h"

#include "core/SettingsStore.h"

#include <algorithm>
#include <optional>

namespace pg {

namespace {
// The group that read and save both use for every regional key.
const QString Group = QStringLiteral("Regional");

std::optional<RegionalSettings>& loaded()
{
    // Empty until current(), save() or setCurrent() fills it; reload() empties it so that the next
    // current() reads the file again.
    static std::optional<RegionalSettings> settings;
    return settings;
}

RegionalSettings readFile()
{
    RegionalSettings s;
    const QVariantMap file = SettingsStore::read(Group);
    // Each key falls back to its default when missing, and a value that fails its own limit (a
    // format over 32 characters, a separator that is not exactly one character, a month list that
    // is not 12 names of at most 20 characters) keeps the default while the other keys are still
    // taken.
    const QString format = file.value(QStringLiteral("ShortDate"), s.shortDateFormat).toString();
    if (format.size() <= RegionalSettings::MaxShortDateLength)
        s.shortDateFormat = format;
    const QString sep = file.value(QStringLiteral("ThousandsSeparator"), QString(s.thousandsSeparator)).toString();
    if (sep.size() == 1)
        s.thousandsSeparator = sep.at(0);
    const QStringList months = file.value(QStringLiteral("MonthNames")).toStringList();
    if (months.size() == 12 && std::all_of(months.cbegin(), months.cend(), [](const QString& name) {
            return name.size() <= RegionalSettings::MaxMonthNameLength;
        }))
        s.monthNames = months;
    // A hand-edited file that would break amounts or dates counts as no file.
    return s.isValid() ? s : RegionalSettings();
}
} // namespace

QStringList RegionalSettings::defaultMonthNames()
{
    return {QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"), QStringLiteral("April"),
        QStringLiteral("Mei"), QStringLiteral("Juni"), QStringLiteral("Juli"), QStringLiteral("Agustus"),
        QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};
}

const RegionalSettings& RegionalSettings::current()
{
    // The file is read only on the first call; later calls return the same object until reload,
    // save or setCurrent changes it.
    if (!loaded())
        loaded() = readFile();
    return *loaded();
}

bool RegionalSettings::save(const RegionalSettings& settings)
{
    if (!settings.isValid())
        return false;
    const bool written = SettingsStore::write(Group,
        {{QStringLiteral("ShortDate"), settings.shortDateFormat},
            {QStringLiteral("ThousandsSeparator"), QString(settings.thousandsSeparator)},
            {QStringLiteral("MonthNames"), settings.monthNames}});
    if (!written)
        return false;
    // The settings take effect only after the file was written, so a failed save leaves the
    // settings in force as they were.
    loaded() = settings;
    return true;
}

void RegionalSettings::reload()
{
    loaded().reset();
}

void RegionalSettings::setCurrent(const RegionalSettings& settings)
{
    loaded() = settings;
}

QString RegionalSettings::shortDate(const QDate& date) const
{
    // QDate::toString would use the host's month names for MMMM; ours come from the settings.
    QString format = shortDateFormat;
    // An invalid date gets no month name, and QStringList::value gives an empty string for an
    // index out of range.
    const QString month = date.isValid() ? monthNames.value(date.month() - 1) : QString();
    // MMMM becomes a quoted literal holding the 0x01 character, which toString copies through
    // unchanged and which a typed format will not contain; that character is then replaced by the
    // month name from the settings, so with "dd MMMM" a date in month 3 shows monthNames[2],
    // "Maret" by default.
    const QString placeholder = QStringLiteral("'\x01'");
    format.replace(QStringLiteral("MMMM"), placeholder);
    QString text = date.toString(format);
    return text.replace(QChar(0x01), month);
}

// Checks the same limits readFile applies to each key, and also requires a format that is not
// blank, no empty month name and a separator that is set.
bool RegionalSettings::isValid() const
{
    // A digit or a minus sign as separator would make amount texts ambiguous.
    return !shortDateFormat.trimmed().isEmpty() && shortDateFormat.size() <= MaxShortDateLength
        && monthNames.size() == 12 && !monthNames.contains(QString())
        && std::all_of(monthNames.cbegin(), monthNames.cend(),
            [](const QString& name) { return name.size() <= MaxMonthNameLength; })
        && !thousandsSeparator.isNull() && !thousandsSeparator.isDigit() && thousandsSeparator != QLatin1Char('-');
}

} // namespace pg
