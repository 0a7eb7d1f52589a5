// The overtime entries table: its columns, reads by employee and month, and its writes.

#include "db/Overtime.h"

#include "db/Engine.h"
#include "db/Batch.h"
#include "db/Sql.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::db::lembur {

const Table<Lembur>& table()
{
    using R = Lembur;
    // The columns are listed in the order select() gives them, which ofEmployees reads by index 0
    // to 3, so a new column goes at the end or those indexes move with it. The key (NIP, Tanggal)
    // is what find, update and remove name, and the UNIQUE constraint keeps to one entry per
    // employee and day.
    static const Table<R> table(u"Lembur"_s,
        {{u"NIP"_s, ColumnType::Text, &R::nip}, {u"Tanggal"_s, ColumnType::Date, &R::tanggal},
            {u"Jam"_s, ColumnType::Count, &R::jam}, {u"JenisHari"_s, ColumnType::Text, &R::jenisHari}},
        {u"NIP"_s, u"Tanggal"_s}, {u"UNIQUE (NIP, Tanggal)"_s});
    return table;
}

std::optional<Lembur> find(const QString& nip, const QDate& tanggal)
{
    // Every bound date here goes through dateValue with ColumnType::Date, so it compares with the
    // stored Tanggal in the same form.
    return table().find({nip, dateValue(tanggal, ColumnType::Date)});
}

void insert(const Lembur& row)
{
    table().insert(row);
}

void update(const Lembur& row)
{
    table().update(row);
}

void remove(const QString& nip, const QDate& tanggal)
{
    table().remove({nip, dateValue(tanggal, ColumnType::Date)});
}

namespace {

// The one condition that ofEmployee runs and ofEmployeeRead asks for ahead. Both bounds are
// included: from = to reads that single day.
const QString OfEmployee = u"NIP = ? AND Tanggal >= ? AND Tanggal <= ?"_s;

QVariantList ofEmployeeValues(const QString& nip, const QDate& from, const QDate& to)
{
    return {nip, dateValue(from, ColumnType::Date), dateValue(to, ColumnType::Date)};
}

} // namespace

engine::Read ofEmployeeRead(const QString& nip, const QDate& from, const QDate& to)
{
    // It is ordered by Tanggal, as ofEmployee orders, so the text matches the one ofEmployee runs.
    return {table().whereText(OfEmployee, {u"Tanggal"_s}), ofEmployeeValues(nip, from, to)};
}

QList<Lembur> ofEmployee(const QString& nip, const QDate& from, const QDate& to)
{
    return table().where(OfEmployee, ofEmployeeValues(nip, from, to), {u"Tanggal"_s});
}

QList<engine::Read> ofEmployeesReads(const QStringList& nips, const QDate& from, const QDate& to)
{
    // This is the same statement text and the same values as ofEmployees, built here without
    // running it.
    return batch::selectInReads(table().select() + u"WHERE Tanggal >= ? AND Tanggal <= ? AND NIP"_s, {},
        {dateValue(from, ColumnType::Date), dateValue(to, ColumnType::Date)}, batch::distinctKeys(nips), {});
}

QList<Lembur> ofEmployees(const QStringList& nips, const QDate& from, const QDate& to)
{
    QList<Lembur> rows;
    // The columns in table order, as select() lists them.
    batch::selectIn(table().select() + u"WHERE Tanggal >= ? AND Tanggal <= ? AND NIP"_s, {},
        {dateValue(from, ColumnType::Date), dateValue(to, ColumnType::Date)}, batch::distinctKeys(nips), {},
        [&rows](const RowView& row) {
            Lembur entry;
            entry.nip = row.value(0).toString();
            entry.tanggal = dateOf(row.value(1), ColumnType::Date);
            entry.jam = row.value(2).toInt();
            entry.jenisHari = row.value(3).toString();
            rows.append(entry);
        });
    // The rows are sorted here because the statement has no ORDER BY. NIPs are compared without
    // regard to case, then by date: "a01" on the 5th comes before "A01" on the 9th, which comes
    // before "A02".
    std::sort(rows.begin(), rows.end(), [](const Lembur& a, const Lembur& b) {
        const int byNip = a.nip.compare(b.nip, Qt::CaseInsensitive);
        return byNip != 0 ? byNip < 0 : a.tanggal < b.tanggal;
    });
    return rows;
}

void insertAll(const QList<Lembur>& rows)
{
    // Nothing to insert means no statement at all.
    if (rows.isEmpty())
        return;
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const Lembur& row : rows)
        values.append(table().values(row));
    batch::insertRows(table().name(), table().columnNames(), values);
}

} // namespace pg::db::lembur
