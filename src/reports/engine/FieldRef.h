// A field as formulas and report definitions name it ("{QGaji.Periode}").

#pragma once

#include <QString>

#include <optional>

namespace pg::reports {

// A field as formulas and definitions name it: "{QGaji.Periode}" in a formula, "QGaji.Periode"
// in a definition. Names compare without regard to letter case, as the formulas are written.
struct FieldRef
{
    QString table;
    QString field;

    QString text() const { return table + QLatin1Char('.') + field; }
    // The lookup key: both names in lower case.
    QString key() const { return text().toLower(); }
    bool operator==(const FieldRef& other) const { return key() == other.key(); }

    // "Table.Field" with both parts plain identifiers (letters, digits, underscores, not
    // starting with a digit); anything else gives none.
    static std::optional<FieldRef> parse(const QString& text);
    static bool isIdentifier(const QString& name);
};

} // namespace pg::reports
