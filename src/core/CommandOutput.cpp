// The commands' shared output and argument readers.
#include "core/CommandOutput.h"

#include "core/Format.h"

namespace pg::command {

void say(std::FILE* stream, const QString& text)
{
    // Only a line for another stream flushes standard output first, so anything still buffered
    // there is written before this line.
    if (stream != stdout)
        std::fflush(stdout);
    std::fprintf(stream, "%s\n", qPrintable(text));
}

std::optional<QString> monthName(const QString& text)
{
    bool number = false;
    const int month = text.trimmed().toInt(&number);
    // A number outside 1 to 12, such as "13", gives none and never falls through to the name
    // search.
    if (number)
        return month >= 1 && month <= 12 ? std::optional(Format::namaBulan(month)) : std::nullopt;
    for (const QString& name : Format::daftarBulan()) {
        if (name.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return name;
    }
    return std::nullopt;
}

bool isYear(const QString& text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    // The length check also refuses "01999", which toInt reads as 1999, so only 1900 to 9999 pass.
    return ok && text.size() == 4 && year >= 1900;
}

bool givesOption(const QStringList& arguments, const QStringList& names)
{
    // The first argument is the program's name and is skipped.
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            continue;
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        // With no "=", indexOf gives -1 and left(-1) keeps the whole name; "--month=3" gives
        // "month".
        name = name.left(name.indexOf(u'='));
        if (names.contains(name))
            return true;
    }
    return false;
}

} // namespace pg::command
