#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace pg::test {

// Another copy of the program on the same database file (a second clerk on another PC): a
// connection of its own, opened as the program opens its connections, that writes and commits
// on its own while the shared connection is in the middle of its work. Closed when it goes.
class SecondCopy
{
public:
    explicit SecondCopy(const QString& databaseFile);
    ~SecondCopy();
    SecondCopy(const SecondCopy&) = delete;
    SecondCopy& operator=(const SecondCopy&) = delete;

    // Runs one statement with its values, committed at once; the rows it changed.
    int run(const QString& statement, const QVariantList& values = {});

private:
    QString m_name;
};

} // namespace pg::test
