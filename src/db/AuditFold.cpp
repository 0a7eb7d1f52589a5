// The audit trail played into claims per table and key, then compared with the tables' rows.

#include "db/AuditFold.h"

#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "db/Thr.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QSqlQuery>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace pg::db::audit {

namespace {

// What the trail last said of a row.
struct Claim
{
    bool gone = false;
    QMap<QString, QJsonValue> columns;
    qint64 entry = 0;
};

// A table's rows by the key the entries name them with, each row's values in table order.
struct Snapshot
{
    QStringList columns;
    QHash<QString, QVariantList> rows;
};

template <typename Row> Snapshot snapshotOf(const QSqlDatabase& db, const Table<Row>& table)
{
    Snapshot snapshot;
    for (const auto& field : table.fields())
        snapshot.columns.append(field.name);
    for (const Row& row : table.readAll(execOn(db, table.select()))) {
        QStringList key;
        for (const QVariant& value : table.keyValues(row))
            key.append(value.toString());
        snapshot.rows.insert(keyText(key), table.values(row));
    }
    return snapshot;
}

// The tables and how to read each, by the name the entries give it.
const QMap<QString, std::function<Snapshot(const QSqlDatabase&)>>& readers()
{
    static const QMap<QString, std::function<Snapshot(const QSqlDatabase&)>> all = [] {
        QMap<QString, std::function<Snapshot(const QSqlDatabase&)>> map;
        const auto add = [&map](const auto& table) {
            map.insert(table.name(), [&table](const QSqlDatabase& db) { return snapshotOf(db, table); });
        };
        add(gaji::table());
        add(gajiTemp::table());
        add(loans::table(JenisPinjaman::Pinjaman));
        add(loans::table(JenisPinjaman::Kendaraan));
        add(potongan::table(JenisPinjaman::Pinjaman));
        add(potongan::table(JenisPinjaman::Kendaraan));
        add(kasbon::table());
        add(potKasbon::table());
        add(thr::table());
        add(pegawai::table());
        return map;
    }();
    return all;
}

// A value as one text, the same whether it came from the entry's JSON or from the table: a
// null and an empty text are one, as the tables store both as "", and a whole number reads
// without a fraction.
QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 17);
}

QString textOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

QString textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return value.toString();
    }
}

using Claims = QMap<QString, QMap<QString, Claim>>; // by table, then key

// A member "Table[key]" of a side names another row the same write changed.
bool splitRowName(const QString& name, QString& table, QString& key)
{
    const qsizetype open = name.indexOf(u'[');
    if (open <= 0 || !name.endsWith(u']'))
        return false;
    table = name.left(open);
    key = name.mid(open + 1, name.size() - open - 2);
    return true;
}

void apply(Claims& claims, const QString& table, const QString& key, const QJsonObject& before,
    const QJsonObject& after, qint64 entry)
{
    if (!readers().contains(table) || (before.isEmpty() && after.isEmpty()))
        return;
    Claim& claim = claims[table][key];
    claim.entry = entry;
    if (after.isEmpty()) {
        claim.gone = true;
        claim.columns.clear();
        return;
    }
    // A new row: what was said of a row of that key before is over.
    if (before.isEmpty())
        claim.columns.clear();
    claim.gone = false;
    for (auto it = after.begin(); it != after.end(); ++it)
        claim.columns.insert(it.key(), it.value());
}

QJsonObject objectOf(const QString& text)
{
    if (text.isEmpty())
        return {};
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A side's own columns, and the other rows it names.
void splitSide(const QJsonObject& side, QJsonObject& own, QMap<QString, QJsonObject>& others)
{
    for (auto it = side.begin(); it != side.end(); ++it) {
        QString table;
        QString key;
        if (it.value().isObject() && splitRowName(it.key(), table, key))
            others.insert(it.key(), it.value().toObject());
        else
            own.insert(it.key(), it.value());
    }
}

Claims claimsOf(const QSqlDatabase& db)
{
    Claims claims;
    QSqlQuery query = execOn(db, u"SELECT Id, Tabel, Kunci, Sebelum, Sesudah FROM Audit ORDER BY Id"_s);
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        QJsonObject ownBefore;
        QJsonObject ownAfter;
        QMap<QString, QJsonObject> before;
        QMap<QString, QJsonObject> after;
        splitSide(objectOf(query.value(3).toString()), ownBefore, before);
        splitSide(objectOf(query.value(4).toString()), ownAfter, after);
        apply(claims, query.value(1).toString(), query.value(2).toString(), ownBefore, ownAfter, id);
        QStringList names = before.keys() + after.keys();
        names.removeDuplicates();
        for (const QString& name : std::as_const(names)) {
            QString table;
            QString key;
            splitRowName(name, table, key);
            apply(claims, table, key, before.value(name), after.value(name), id);
        }
    }
    return claims;
}

// Staged lines leave their table when a mass run takes them, with no entry of their own: a line
// the trail has and the table no longer has is not missing.
bool goesWithoutEntry(const QString& table)
{
    return table == gajiTemp::table().name();
}

} // namespace

QStringList foldedTables()
{
    return readers().keys();
}

QList<RowDifference> compareWithTables(const QSqlDatabase& db)
{
    QList<RowDifference> differences;
    const Claims claims = claimsOf(db);
    for (auto table = claims.cbegin(); table != claims.cend(); ++table) {
        const Snapshot snapshot = readers().value(table.key())(db);
        for (auto row = table->cbegin(); row != table->cend(); ++row) {
            const Claim& claim = row.value();
            const auto stored = snapshot.rows.constFind(row.key());
            RowDifference difference;
            difference.table = table.key();
            difference.key = row.key();
            difference.entry = claim.entry;
            if (claim.gone) {
                if (stored != snapshot.rows.cend()) {
                    difference.kind = RowDifference::Kind::Present;
                    differences.append(difference);
                }
                continue;
            }
            if (stored == snapshot.rows.cend()) {
                if (!goesWithoutEntry(table.key())) {
                    difference.kind = RowDifference::Kind::Missing;
                    differences.append(difference);
                }
                continue;
            }
            for (auto column = claim.columns.cbegin(); column != claim.columns.cend(); ++column) {
                const qsizetype at = snapshot.columns.indexOf(column.key());
                if (at < 0)
                    continue;
                const QString recorded = textOf(column.value());
                const QString now = textOf(stored->at(at));
                if (recorded == now)
                    continue;
                difference.kind = RowDifference::Kind::Value;
                difference.column = column.key();
                difference.recorded = recorded;
                difference.stored = now;
                differences.append(difference);
            }
        }
    }
    return differences;
}

TrailCheck checkTrail(const QSqlDatabase& db, const QByteArray& key)
{
    TrailCheck check;
    check.chain = verifyChain(db);
    check.anchors = verifyAnchors(db);
    check.rows = compareWithTables(db);
    if (!key.isEmpty())
        check.seals = verifySeals(db, key);
    return check;
}

} // namespace pg::db::audit
