// Counting the uses of a record and telling them as a sentence.

#include "db/Usage.h"

#include "db/DbError.h"
#include "db/Sql.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::db {

QList<Use> countUses(const QString& statement, const QVariantList& bound, const QStringList& what)
{
    QList<Use> uses;
    // Column i of each row is paired with what[i].
    select(statement, bound, [&uses, &what](const QSqlQuery& query) {
        for (qsizetype i = 0; i < what.size(); ++i)
            uses.append({query.value(int(i)).toInt(), what.at(i)});
    });
    // No row leaves uses empty, and a second row doubles it. Both differ from what.size() and
    // throw.
    if (uses.size() != what.size())
        throw DbError(u"The count of uses gave no row: %1"_s.arg(statement));
    return uses;
}

bool anyUse(const QList<Use>& uses)
{
    return std::any_of(uses.cbegin(), uses.cend(), [](const Use& use) { return use.rows > 0; });
}

QString usesText(const QList<Use>& uses)
{
    QStringList parts;
    for (const Use& use : uses) {
        if (use.rows > 0)
            parts.append(u"%1 %2"_s.arg(use.rows).arg(use.what));
    }
    // No counted use gives an empty text, and one gives its part alone.
    if (parts.size() < 2)
        return parts.join(QString());
    // For example, the parts "2 data gaji" and "1 data THR" become "2 data gaji dan 1 data THR".
    const QString last = parts.takeLast();
    return parts.join(u", "_s) + u" dan "_s + last;
}

} // namespace pg::db
