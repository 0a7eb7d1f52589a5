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

// A write refused because it would break a rule the data must keep (a delete that would take
// away records other rows still need). The rule is checked again inside the write's own
// transaction, so a second copy of the program that changed the data after the screen asked its
// question is caught here. reason() says why in the words the screens show the user.
class Refused : public DbError
{
public:
    explicit Refused(const QString& reason)
        : DbError(QStringLiteral("Refused: ") + reason)
        , m_reason(reason)
    { }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace pg::db
