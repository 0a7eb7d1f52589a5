#pragma once

#include <QString>
#include <QStringList>

namespace pg::test {

// The pages of a PDF file as pdftotext reads them, each line with its blanks run together so
// that words can be compared whatever room the text extraction leaves between them. Fails the
// running test (and gives nothing) when the tool is missing or reads no PDF.
QStringList pdfPages(const QString& path);
// The same of a file locked with a user password, which pdftotext is given to open it.
QStringList pdfPages(const QString& path, const QString& userPassword);

} // namespace pg::test
