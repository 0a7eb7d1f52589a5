#pragma once

#include <QString>
#include <QTemporaryDir>

namespace pg::test {

// A fresh data directory for one test: the program's data directory points at it, the
// regional and company settings are the defaults, and (unless asked otherwise) it holds a new
// empty database opened as the shared connection. Everything is dropped when it goes away.
class TempDataDir
{
public:
    enum Content { WithDatabase, Empty };
    explicit TempDataDir(Content content = WithDatabase);
    ~TempDataDir();

    QString path() const { return m_dir.path(); }
    QString databaseFile() const;

private:
    QTemporaryDir m_dir;
};

} // namespace pg::test
