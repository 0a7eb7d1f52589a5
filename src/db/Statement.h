// A statement prepared once and run many times with other values (db::Statement).

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace pg::db {

namespace engine {
class Prepared;
}

// A statement prepared once and run many times with other values, for work that repeats the
// same statement for every row of a list (an import of thousands of lines): preparing it anew
// each time, as exec() does, costs more than running it.
//
//     db::Statement known(u"SELECT 1 FROM Pegawai WHERE NIP = ?"_s);
//     for (const QString& nip : nips)
//         if (!known.hasRow({nip})) ...
//
// Values bind as exec() binds them: a null QString as the empty text, an invalid QVariant as
// NULL. It lives on the connection it was prepared on, so prepare it after BukaKoneksi and keep
// it no longer than the work. Every failure throws DbError with the statement and the engine's
// text; a failed write has changed nothing.
class Statement
{
public:
    // On the shared connection.
    explicit Statement(const QString& statement);
    Statement(const QSqlDatabase& db, const QString& statement);
    ~Statement();
    Q_DISABLE_COPY_MOVE(Statement)

    // Runs a write and returns how many rows it changed.
    int write(const QVariantList& values);
    // A write's values bound one by one, the first at 1, then run(): for a write repeated for
    // thousands of rows, without a QVariant for each value. Bind every parameter before each run.
    void bindValue(int at, const QVariant& value);
    void bindInteger(int at, qint64 value);
    void bindReal(int at, double value);
    void bindText(int at, QStringView text);
    // Runs the write with the values bound; how many rows it changed.
    int run();
    // The same write, held on a server connection until the next statement waited for (see
    // engine::Prepared::sendBound); `check` gets how many rows it changed and throws to refuse.
    void runLater(std::function<void(int changed)> check);
    // Runs a query and tells whether it gave at least one row.
    bool hasRow(const QVariantList& values);
    // Runs a query: the first column of its first row, none when it gave no row.
    std::optional<QVariant> firstValue(const QVariantList& values);

    const QString& text() const { return m_text; }

private:
    QString m_text;
    std::unique_ptr<engine::Prepared> m_prepared;
};

} // namespace pg::db
