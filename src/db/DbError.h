// The failures of the data store: DbError, Conflict (run again) and Refused (the data forbids it).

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

// The engine gave up the transaction so that another connection's could go on (a deadlock, a
// serialization failure on the server). Nothing of it is stored; the same work run again from its
// start may well succeed (db::retrying does that).
class Conflict : public DbError
{
public:
    using DbError::DbError;
};

// A write that the data does not allow, found inside the write's own transaction: another copy
// of the program on the same database may have changed the data since the screen checked it and
// asked its question. Nothing of the write is stored.
class Refused : public DbError
{
public:
    enum class Reason
    {
        // A row with the same key exists: a code, an NIP, a salary of that month, a THR of that year.
        KeyTaken,
        // The only user left with the level "Menejer" would lose it.
        LastManager,
        // A delete that would take away records other rows still need; text() says which.
        InUse,
        // The write falls into a pay period (or a THR year) a manager has closed; text() says
        // which and by whom.
        PeriodClosed,
    };

    Refused(Reason reason, QString key, const QString& what)
        : DbError(what)
        , m_reason(reason)
        , m_key(std::move(key))
    { }
    // A refusal whose words the data layer gives, as the screens show them to the user. The
    // DbError text is the same words: a screen that shows the text of whatever it caught must not
    // put a developer's prefix before the user's Indonesian.
    explicit Refused(const QString& text, Reason reason = Reason::InUse, QString key = {})
        : DbError(text)
        , m_reason(reason)
        , m_key(std::move(key))
        , m_text(text)
    { }
    Reason reason() const { return m_reason; }
    // The key of the row refused, as the caller gave it.
    const QString& key() const { return m_key; }
    // The user's words for the refusal, when the data layer gave them; empty otherwise.
    const QString& text() const { return m_text; }

private:
    Reason m_reason;
    QString m_key;
    QString m_text;
};

} // namespace pg::db
