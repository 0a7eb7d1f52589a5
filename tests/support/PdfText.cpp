#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pg::test {

QStringList pdfPages(const QString& path)
{
    return pdfPages(path, QString());
}

QStringList pdfPages(const QString& path, const QString& userPassword)
{
    const QString program = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (program.isEmpty()) {
        QTest::qFail("pdftotext is missing: scripts/install-deps installs poppler-utils", __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    QStringList arguments{u"-layout"_s};
    if (!userPassword.isEmpty())
        arguments << u"-upw"_s << userPassword;
    process.start(program, arguments << path << u"-"_s);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(
            qPrintable(u"pdftotext cannot read %1: %2"_s.arg(path, QString::fromUtf8(process.readAllStandardError()))),
            __FILE__, __LINE__);
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // Every page ends with a form feed, so the last piece is what follows the last page.
    pages.removeLast();
    for (QString& page : pages) {
        QStringList lines = page.split(u'\n');
        for (QString& line : lines)
            line = line.simplified();
        lines.removeAll(QString());
        page = lines.join(u'\n');
    }
    return pages;
}

} // namespace pg::test
