#include "RefuseWrites.h"

#include "db/Database.h"
#include "db/Engine.h"
#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::test {

void refuseWrites(const QString& table, const QString& event, const QString& when)
{
    const QSqlDatabase db = db::connection();
    const QString name = u"tolak_%1_%2"_s.arg(table, event).toLower();
    if (db::engine::Engine::of(db).kind() == db::engine::Engine::Kind::Sqlite) {
        db::execOn(db,
            u"CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(
                name, event, table, when.isEmpty() ? QString() : u"WHEN "_s + when));
        return;
    }
    db::execOn(db,
        u"CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
        u"RAISE EXCEPTION 'refused'; END $body$"_s.arg(name));
    db::execOn(db,
        u"CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1()"_s.arg(
            name, event, table, when.isEmpty() ? QString() : u"WHEN (%1)"_s.arg(when)));
}

} // namespace pg::test
