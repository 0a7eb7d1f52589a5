#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace pg::test {

// Salary rows for employees first .. first+count-1 of January 2024, written on `db`.
void addSalaries(const QSqlDatabase& db, int first, int count);

// Every row of a table of the database file, each as its values joined, in the order stored.
// Read on a connection of its own, which is gone afterwards.
QStringList rowsOf(const QString& path, const QString& table);

// A second connection to a database file, as another copy of the program would hold; dropped with
// this object.
class OtherConnection
{
public:
    explicit OtherConnection(const QString& path);
    ~OtherConnection();
    QSqlDatabase db() const;

private:
    Q_DISABLE_COPY_MOVE(OtherConnection)
    QString m_name;
};

// A folder under `base` that no file can be written into. The permissions do not bind root, for
// whom /proc is used instead: no one creates files there.
QString readOnlyFolder(const QString& base);

// The names in a folder, hidden ones included.
QStringList entriesOf(const QString& folder);

// Whether only the owner may read and write the file.
bool ownerOnly(const QString& path);

} // namespace pg::test
