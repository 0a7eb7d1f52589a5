#include "db/Thr.h"

#include "db/Audit.h"
#include "db/Payroll.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace thr {

const Table<Thr>& table()
{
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

// Every write of a THR reads and decides under the employee's lock, as a salary's does, and is run
// again from its start when the server gives its transaction up for another's (db::retried).

void insert(const Thr& row)
{
    retried([&] {
        Transaction transaction;
        holdMoneyOf(row.nip);
        tutup::ensureThrOpen(row.tahun, row.kantor);
        table().insert(row);
        audit::recordRow<Thr>(audit::Action::Save, table(), row.nip, std::nullopt, row);
        transaction.commit();
    });
}

void update(const Thr& row)
{
    retried([&] {
        Transaction transaction;
        holdMoneyOf(row.nip);
        const std::optional<Thr> before = table().find(table().keyValues(row));
        if (before)
            tutup::ensureThrOpen(before->tahun, before->kantor);
        tutup::ensureThrOpen(row.tahun, row.kantor);
        table().update(row);
        audit::recordRow<Thr>(audit::Action::Edit, table(), row.nip, before, row);
        transaction.commit();
    });
}

void remove(const QString& nip)
{
    retried([&] {
        Transaction transaction;
        holdMoneyOf(nip);
        const QList<Thr> rows = table().where(u"NIP = ?"_s, {nip});
        exec(u"DELETE FROM THR WHERE NIP = ?"_s, {nip});
        for (const Thr& row : rows)
            audit::recordRow<Thr>(audit::Action::Delete, table(), nip, row, std::nullopt);
        transaction.commit();
    });
}

void removeOfYear(const QString& nip, const QString& tahun)
{
    retried([&] {
        Transaction transaction;
        holdMoneyOf(nip);
        const std::optional<Thr> before = table().find({nip, tahun});
        if (before)
            tutup::ensureThrOpen(before->tahun, before->kantor);
        table().remove({nip, tahun});
        audit::recordRow<Thr>(audit::Action::Delete, table(), nip, before, std::nullopt);
        transaction.commit();
    });
}

std::optional<Thr> find(const QString& nip, const QString& tahun)
{
    return table().find({nip, tahun});
}

std::optional<Thr> findOfPeriod(const QString& nip, const QString& periode, const QString& tahun)
{
    const QList<Thr> rows = table().where(u"NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<Thr> listOfOffice(const QString& tahun, const QString& kantor)
{
    return table().where(u"Tahun = ? AND Kantor = ?"_s, {tahun, kantor}, {u"NIP"_s});
}

QList<Thr> listOfEmployee(const QString& nip, const QString& tahun, const QString& kantor)
{
    return table().where(u"NIP = ? AND Tahun = ? AND Kantor = ?"_s, {nip, tahun, kantor}, {u"NIP"_s});
}

QStringList offices()
{
    QSqlQuery query = exec(u"SELECT DISTINCT Kantor FROM THR ORDER BY Kantor"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool existsInPeriod(const QString& periode, const QString& tahun)
{
    return exec(u"SELECT 1 FROM THR WHERE Periode = ? AND Tahun = ? LIMIT 1"_s, {periode, tahun}).next();
}

Import::Import()
    : m_exists(table(), {u"NIP"_s, u"Tahun"_s})
    , m_insert(table())
{ }

bool Import::exists(const QString& nip, const QString& tahun)
{
    return m_exists.holds({nip, tahun});
}

void Import::insert(const Thr& row)
{
    const OwnTransaction transaction;
    m_open.ensureThrOpen(row.tahun, row.kantor);
    m_insert.insert(row);
    audit::recordRow<Thr>(audit::Action::Import, table(), row.nip, std::nullopt, row);
    transaction.commit();
}

} // namespace thr

} // namespace pg::db
