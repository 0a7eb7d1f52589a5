// Every failure of the report engine, in Indonesian words a report screen shows as they stand.

#pragma once

#include <QString>

#include <stdexcept>

namespace pg::reports {

// Every failure of the report engine: a definition file that is missing or malformed, a
// selection formula or query text outside what the engine understands, a field the report
// does not read. The text is Indonesian, so that a report screen can show it as it stands.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& what)
        : std::runtime_error(what.toStdString())
        , m_text(what)
    { }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace pg::reports
