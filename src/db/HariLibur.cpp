// The public holidays read by year, and their guarded, audited writes.

#include "db/HariLibur.h"

#include "core/Format.h"
#include "db/Audit.h"
#include "db/Transaction.h"
#include "db/Users.h"

using namespace Qt::StringLiterals;

namespace pg::db::hariLibur {

namespace {

// Read inside the write's transaction: another manager may have taken the level since the screen
// opened.
void requireManager(const QString& userName)
{
    // A user name with no account is refused just as a level other than manager is.
    const std::optional<User> user = login::find(userName);
    if (!user || user->level != LevelManager)
        throw Refused(u"Hari libur hanya dapat diubah oleh user dengan level %1.."_s.arg(LevelManager));
}

std::optional<HariLibur> find(const QDate& tanggal)
{
    // Looks the row up by its key column, with the date bound as the table stores a date.
    return table().find({dateValue(tanggal, ColumnType::Date)});
}

} // namespace

const Table<HariLibur>& table()
{
    // Built once on first use; the date is the key, so the table holds at most one holiday per
    // day.
    static const Table<HariLibur> table(u"Hari_Libur"_s,
        {{u"Tanggal"_s, ColumnType::Date, &HariLibur::tanggal},
            {u"Keterangan"_s, ColumnType::Text, &HariLibur::keterangan}},
        {u"Tanggal"_s}, {u"PRIMARY KEY (Tanggal)"_s});
    return table;
}

QList<HariLibur> ofYear(int tahun)
{
    // Both ends are included and the rows come ordered by date: for 2024 that is 2024-01-01
    // through 2024-12-31.
    return table().where(u"Tanggal >= ? AND Tanggal <= ?"_s,
        {dateValue(QDate(tahun, 1, 1), ColumnType::Date), dateValue(QDate(tahun, 12, 31), ColumnType::Date)},
        {u"Tanggal"_s});
}

std::optional<QString> refusal(const HariLibur& row)
{
    // The date is checked before the description, so an invalid date is reported even when the
    // description is empty too.
    if (!row.tanggal.isValid())
        return u"Tanggal hari libur tidak valid.."_s;
    if (row.keterangan.trimmed().isEmpty())
        return u"Keterangan hari libur %1 tidak boleh kosong.."_s.arg(Format::textDate(row.tanggal));
    return std::nullopt;
}

void save(const HariLibur& given, const QString& userName)
{
    HariLibur row = given;
    // Trimmed before the check, so a description of only spaces is refused and a kept one is
    // stored without its outer spaces.
    row.keterangan = row.keterangan.trimmed();
    if (const std::optional<QString> reason = refusal(row))
        throw Refused(*reason);
    Transaction transaction;
    requireManager(userName);
    // The earlier row decides both update or insert and the audit action, Edit or Save.
    const std::optional<HariLibur> before = find(row.tanggal);
    if (before)
        table().update(row);
    else
        table().insert(row);
    audit::recordRow<HariLibur>(before ? audit::Action::Edit : audit::Action::Save, table(), QString(), before, row);
    transaction.commit();
}

void remove(const QDate& tanggal, const QString& userName)
{
    Transaction transaction;
    requireManager(userName);
    const std::optional<HariLibur> before = find(tanggal);
    // The refusal is thrown before `commit`, so nothing is written or audited.
    if (!before)
        throw Refused(u"Tanggal %1 bukan hari libur.."_s.arg(Format::textDate(tanggal)));
    table().remove({dateValue(tanggal, ColumnType::Date)});
    audit::recordRow<HariLibur>(audit::Action::Delete, table(), QString(), before, std::nullopt);
    transaction.commit();
}

} // namespace pg::db::hariLibur
