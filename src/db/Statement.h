#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace pg::db {

// A statement prepared once and run many times with other values, for work that repeats the
// same statement for every row of a list (an import of thousands of lines): preparing it anew
// each time, as exec() does, costs more than running it.
//
//     db::Statement exists(u"SELECT 1 FROM Pegawai WHERE NIP = ?"_s);
//     for (const QString& nip : nips)
//         if (!exists.hasRow({nip})) ...
//
// It lives on the connection it was prepared on; reopening the shared connection (BukaKoneksi)
// leaves it unusable, so prepare it after that and keep it no longer than the work. Every
// failure throws DbError with the statement and the engine's text.
class Statement
{
public:
    // On the shared connection.
    explicit Statement(const QString& statement);
    Statement(const QSqlDatabase& db, const QString& statement);
    ~Statement();
    Q_DISABLE_COPY_MOVE(Statement)

    // Binds the values in order (a null QString as the empty text, as exec() does) and runs the
    // statement. The rows it gives are read from the returned query until the next run.
    QSqlQuery& run(const QVariantList& values);
    // Runs a query and tells whether it gave at least one row; the rest is not read.
    bool hasRow(const QVariantList& values);
    // Runs a write and returns how many rows it changed.
    int write(const QVariantList& values);

    const QString& text() const { return m_text; }

private:
    QString m_text;
    QSqlQuery m_query;
};

} // namespace pg::db
