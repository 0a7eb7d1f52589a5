// Copying every table to another database in one transaction, its figures compared before commit.

#include "db/CopyTables.h"

#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pg::db::transfer {

namespace {

QStringList columnList(const TableInfo& table)
{
    QStringList names;
    for (const Column& column : table.columns)
        names << quoted(column.name);
    return names;
}

// The counts and sums come back as the engine's widest integer; a sum beyond it fails its
// statement on both engines, and the copy does not go on.
qint64 sumOf(const QVariant& value, const QString& where)
{
    if (value.isNull())
        return 0;
    bool read = false;
    const qint64 sum = value.toString().toLongLong(&read);
    if (!read)
        throw DbError(u"sum of %1 is not a whole number: %2"_s.arg(where, value.toString()));
    return sum;
}

void copyTable(const QSqlDatabase& source, const QSqlDatabase& target, const TableInfo& table)
{
    const QStringList columns = columnList(table);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    // The schema may seed rows of its own (the BPJS rates); the source's rows take their place.
    execOn(target, u"DELETE FROM "_s + quoted(table.name));
    QSqlQuery insert(target);
    if (!insert.prepare(
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoted(table.name), columns.join(u", "_s), marks.join(u", "_s))))
        throw DbError(u"%1: %2"_s.arg(table.name, insert.lastError().text()));
    QSqlQuery rows = execOn(source, u"SELECT %1 FROM %2"_s.arg(columns.join(u", "_s), quoted(table.name)));
    while (rows.next()) {
        for (int i = 0; i < int(columns.size()); ++i)
            insert.bindValue(i, rows.value(i));
        if (!insert.exec())
            throw DbError(u"%1: %2"_s.arg(table.name, insert.lastError().text()));
    }
}

QString describe(const TableFigures& source, const TableFigures& copy)
{
    if (source.rows != copy.rows)
        return u"tabel %1: %2 baris di database asal, %3 baris di salinan"_s.arg(source.table)
            .arg(source.rows)
            .arg(copy.rows);
    for (qsizetype i = 0; i < source.sums.size() && i < copy.sums.size(); ++i) {
        if (source.sums.at(i) != copy.sums.at(i))
            return u"tabel %1, kolom %2: jumlah %3 di database asal, %4 di salinan"_s
                .arg(source.table, source.sums.at(i).first)
                .arg(source.sums.at(i).second)
                .arg(copy.sums.at(i).second);
    }
    return u"tabel %1 berbeda"_s.arg(source.table);
}

} // namespace

QList<TableFigures> figures(const QSqlDatabase& db, const QList<TableInfo>& tables)
{
    QList<TableFigures> result;
    for (const TableInfo& table : tables) {
        TableFigures figures;
        figures.table = table.name;
        QStringList parts{u"COUNT(*)"_s};
        for (const Column& column : table.columns) {
            if (column.type == ColumnType::Amount) {
                // As a whole number on both engines: PostgreSQL adds big integers up as decimals,
                // which its driver would hand over as a double, rounded beyond 15 digits.
                parts << u"CAST(SUM(%1) AS BIGINT)"_s.arg(quoted(column.name));
                figures.sums.append({column.name, 0});
            }
        }
        // Read exactly: the server's numeric sums would otherwise come back as doubles, whose
        // text ("7e+06") is no whole number.
        engine::sendHeldStatements(db);
        QSqlQuery query(db);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.exec(u"SELECT %1 FROM %2"_s.arg(parts.join(u", "_s), quoted(table.name))))
            throw DbError(u"%1: %2"_s.arg(table.name, query.lastError().text()));
        if (!query.next())
            throw DbError(u"no count of %1"_s.arg(table.name));
        figures.rows = sumOf(query.value(0), table.name);
        for (qsizetype i = 0; i < figures.sums.size(); ++i)
            figures.sums[i].second = sumOf(query.value(int(i) + 1), table.name + u'.' + figures.sums.at(i).first);
        result.append(figures);
    }
    return result;
}

CopyResult copyTables(const QSqlDatabase& source, const QSqlDatabase& target, const QList<TableInfo>& tables,
    const std::function<void(const QSqlDatabase&)>& createSchema)
{
    CopyResult result;
    if (!target.tables().isEmpty()) {
        result.outcome = CopyResult::Outcome::TargetNotEmpty;
        result.reason = u"database tujuan tidak kosong (sudah berisi %1 tabel); salinan hanya dibuat ke database "
                        u"yang kosong."_s.arg(target.tables().size());
        return result;
    }
    try {
        const Transaction reading(source, Transaction::Access::Read);
        const QList<TableFigures> expected = figures(source, tables);
        const audit::ChainCheck sourceChain = audit::verifyChain(source);

        Transaction writing(target);
        createSchema(target);
        for (const TableInfo& table : tables)
            copyTable(source, target, table);

        const QList<TableFigures> copied = figures(target, tables);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected.at(i) != copied.value(i)) {
                result.outcome = CopyResult::Outcome::Differs;
                result.reason = u"salinan tidak sama dengan database asal: "_s
                    + describe(expected.at(i), copied.value(i)) + u"; tidak ada yang disimpan di server."_s;
                return result;
            }
        }
        const audit::ChainCheck chain = audit::verifyChain(target);
        // A chain already broken in the source is no fault of the copy; one that breaks on the
        // way is.
        if (chain.entries != sourceChain.entries || (chain.fault && !sourceChain.fault)) {
            result.outcome = CopyResult::Outcome::Differs;
            result.reason
                = (chain.fault ? u"jejak audit di salinan tidak utuh (entri %1 tidak cocok)"_s.arg(chain.fault->id)
                               : u"jejak audit di salinan berbeda jumlah entrinya"_s)
                + u"; tidak ada yang disimpan di server."_s;
            return result;
        }
        writing.commit();
        result.outcome = CopyResult::Outcome::Copied;
        result.tables = copied;
        result.auditEntries = chain.entries;
    } catch (const DbError& e) {
        result.outcome = CopyResult::Outcome::Failed;
        result.reason = u"salinan gagal; tidak ada yang disimpan di server."_s;
        result.detail = e.text();
    }
    return result;
}

} // namespace pg::db::transfer
