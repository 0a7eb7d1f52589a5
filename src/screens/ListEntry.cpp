// Reference list entries made from ID and name, and read back into them.

#include "screens/ListEntry.h"

using namespace Qt::StringLiterals;

namespace pg::screens::listEntry {

namespace {
const QString Separator = u" | "_s;
} // namespace

QString make(const QString& id, const QString& name)
{
    return id + Separator + name;
}

QString idOf(const QString& entry)
{
    return entry.left(IdLength);
}

QString nameOf(const QString& entry)
{
    return entry.mid(IdLength + Separator.size());
}

} // namespace pg::screens::listEntry
