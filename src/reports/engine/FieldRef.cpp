// Parsing a field reference and checking its names are identifiers.

#include "reports/engine/FieldRef.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pg::reports {

bool FieldRef::isIdentifier(const QString& name)
{
    // Only ASCII letters, digits and underscore are allowed, and a digit may not come first;
    // isLetterOrNumber alone would also accept letters outside ASCII.
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        const bool ascii = c.unicode() < 128;
        if (!ascii || !(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}

std::optional<FieldRef> FieldRef::parse(const QString& text)
{
    // There must be exactly one dot after trimming. "a.b.c" or "ab" gives nullopt, and blanks
    // around the dot make a part fail as an identifier.
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 2 || !isIdentifier(parts[0]) || !isIdentifier(parts[1]))
        return std::nullopt;
    return FieldRef{parts[0], parts[1]};
}

} // namespace pg::reports
