// Table access of THR: the lists of the slips, the import's check and an employee's delete.

#include "db/Thr.h"

#include "db/Audit.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace thr {

const Table<Thr>& table()
{
    // Built once on the first call and shared after it. The second list is the key, so find()
    // takes its values in the order NIP, Tahun.
    static const Table<Thr> table(u"THR"_s,
        {{u"NIP"_s, ColumnType::Text, &Thr::nip}, {u"NamaPegawai"_s, ColumnType::Text, &Thr::namaPegawai},
            {u"IDGolongan"_s, ColumnType::Text, &Thr::idGolongan}, {u"Jabatan"_s, ColumnType::Text, &Thr::jabatan},
            {u"Bagian"_s, ColumnType::Text, &Thr::bagian}, {u"Kantor"_s, ColumnType::Text, &Thr::kantor},
            {u"GajiPokok"_s, ColumnType::Amount, &Thr::gajiPokok}, {u"THR"_s, ColumnType::Amount, &Thr::thr},
            {u"Periode"_s, ColumnType::Text, &Thr::periode}, {u"Tahun"_s, ColumnType::Text, &Thr::tahun},
            {u"LamaKerja"_s, ColumnType::Count, &Thr::lamaKerja}},
        {u"NIP"_s, u"Tahun"_s});
    return table;
}

// The delete of an employee's allowances holds the employee's money, as a salary's write does,
// and is run again from its start when the server gives its transaction up for another's
// (db::retried).

void remove(const QString& nip)
{
    // The transaction is opened inside the lambda, so each run after a Conflict begins afresh and
    // reads the rows again.
    retried([&] {
        Transaction transaction;
        // Held before anything is read, so this delete takes its locks in the order the money
        // writes share.
        holdMoneyOf(nip);
        // Read before the delete, so each removed year can be audited. An employee with no
        // allowances gives an empty list, no entries and a commit of nothing.
        const QList<Thr> rows = table().where(u"NIP = ?"_s, {nip});
        exec(u"DELETE FROM THR WHERE NIP = ?"_s, {nip});
        // One entry per deleted year, with no value after.
        for (const Thr& row : rows)
            audit::recordRow<Thr>(audit::Action::Delete, table(), nip, row, std::nullopt);
        transaction.commit();
    });
}

std::optional<Thr> find(const QString& nip, const QString& tahun)
{
    return table().find({nip, tahun});
}

std::optional<Thr> findOfPeriod(const QString& nip, const QString& periode, const QString& tahun)
{
    // NIP and Tahun are the key, so at most one row can match.
    const QList<Thr> rows = table().where(u"NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<Thr> listOfOffice(const QString& tahun, const QString& kantor)
{
    // Sorted by NIP, as the slip list shows it.
    return table().where(u"Tahun = ? AND Kantor = ?"_s, {tahun, kantor}, {u"NIP"_s});
}

QList<Thr> listOfEmployee(const QString& nip, const QString& tahun, const QString& kantor)
{
    return table().where(u"NIP = ? AND Tahun = ? AND Kantor = ?"_s, {nip, tahun, kantor}, {u"NIP"_s});
}

QStringList offices()
{
    // DISTINCT with ORDER BY gives each office name once, in order.
    QSqlQuery query = exec(u"SELECT DISTINCT Kantor FROM THR ORDER BY Kantor"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool existsInPeriod(const QString& periode, const QString& tahun)
{
    // LIMIT 1 lets the server stop at the first match. next() is true only when a row came back.
    return exec(u"SELECT 1 FROM THR WHERE Periode = ? AND Tahun = ? LIMIT 1"_s, {periode, tahun}).next();
}

Import::Import()
    : m_exists(table(), {u"NIP"_s, u"Tahun"_s})
{ }

bool Import::exists(const QString& nip, const QString& tahun)
{
    // The key values go in the column order given to m_exists: NIP, then Tahun.
    return m_exists.holds({nip, tahun});
}

} // namespace thr

} // namespace pg::db
