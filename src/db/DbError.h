#pragma once

#include <QString>

#include <stdexcept>

namespace pg::db {

// Every failure of the data store (a connection that cannot be opened, a statement the
// engine rejects, an amount text that is no amount) is thrown as a DbError. Screens catch
// it and show their own message; the text is for developers and tests, never shown.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& what)
        : std::runtime_error(what.toStdString())
        , m_text(what)
    { }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace pg::db
