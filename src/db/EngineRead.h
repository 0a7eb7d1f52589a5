// A read the program is about to run, named ahead of time (engine::readAhead).

#pragma once

#include <QString>
#include <QVariantList>

namespace pg::db::engine {

// A statement that reads and the values it binds, as the read will be run.
struct Read
{
    QString statement;
    QVariantList values;
};

} // namespace pg::db::engine
