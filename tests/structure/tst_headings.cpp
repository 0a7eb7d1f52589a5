#include "TestRegistry.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The project's line limit, which the heading keeps to on its own.
constexpr int LineLimit = 100;

// What is wrong with a source file's first line as its heading, or nothing. A heading is one
// `//` line saying in words what the file holds; a licence, a ruler of dashes or a line of code
// tells a newcomer nothing about the file.
std::optional<QString> headingFault(QString line)
{
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    if (!line.startsWith(u"//"_s))
        return line.trimmed().isEmpty() ? u"the first line is empty, not a // line saying what the file holds"_s
                                        : u"the first line is not a // line saying what the file holds: %1"_s.arg(line);
    if (line.size() > LineLimit)
        return u"the first line has %1 characters, more than %2"_s.arg(line.size()).arg(LineLimit);

    static const QRegularExpression marks(u"^/+[!<]?"_s);
    const QString text = QString(line).remove(marks).trimmed();
    static const QRegularExpression word(u"\\p{L}{2,}"_s);
    if (!word.match(text).hasMatch())
        return u"the first line says nothing: %1"_s.arg(line);
    static const QRegularExpression licence(
        u"^(copyright\\b|\\(c\\)|©|spdx-license-identifier|licen[cs]ed under)|all rights reserved"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (licence.match(text).hasMatch())
        return u"the first line is a licence, not what the file holds: %1"_s.arg(line);
    static const QRegularExpression code(u"^(#\\s*\\w+|(namespace|class|struct|using|return)\\b)|[;{}]$"_s);
    if (code.match(text).hasMatch())
        return u"the first line is code put out of use, not what the file holds: %1"_s.arg(line);
    static const QRegularExpression note(
        u"^((todo|fixme|xxx|hack|note|nolint\\w*|clang-format)\\b|-\\*-)"_s, QRegularExpression::CaseInsensitiveOption);
    if (note.match(text).hasMatch())
        return u"the first line is a note or a tool's mark, not what the file holds: %1"_s.arg(line);
    return std::nullopt;
}

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"(cannot be read: %1)"_s.arg(file.errorString());
    return QString::fromUtf8(file.readLine());
}

} // namespace

// The first line of every source tells a newcomer what the file holds.
class TestHeadings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heading_data()
    {
        QTest::addColumn<QString>("line");
        // Empty when the line is a heading; else a part of the fault's text.
        QTest::addColumn<QString>("fault");

        const auto row
            = [](const char* name, const QString& line, const QString& fault) { QTest::newRow(name) << line << fault; };
        row("a heading", u"// The single salary screen (FrmGaji): gathers a month's amounts.\n"_s, {});
        row("the first of a block", u"// What both engines share: the engine of a connection, the\n"_s, {});
        row("a short heading", u"// Terbilang: amounts in words."_s, {});
        row("Windows line end", u"// The period picker.\r\n"_s, {});
        row("after a byte order mark", u"\uFEFF// The period picker.\n"_s, {});
        row("a heading naming a licence", u"// The licence key of the company, checked at startup.\n"_s, {});
        row("a heading ending in brackets", u"// The slips (SlipGaji, SlipTHR).\n"_s, {});
        row("at the limit", u"// "_s + QString(97, u'x'), {});

        row("pragma", u"#pragma once\n"_s, u"not a // line"_s);
        row("include", u"#include \"db/Sql.h\"\n"_s, u"not a // line"_s);
        row("a block comment", u"/* The period picker. */\n"_s, u"not a // line"_s);
        row("an empty line", u"\n"_s, u"the first line is empty"_s);
        row("an empty file", QString(), u"the first line is empty"_s);
        row("an empty comment", u"//\n"_s, u"says nothing"_s);
        row("spaces only", u"//    \n"_s, u"says nothing"_s);
        row("a ruler of dashes", u"// -----------------------------\n"_s, u"says nothing"_s);
        row("a ruler of slashes", u"////////////////////////////////\n"_s, u"says nothing"_s);
        row("copyright", u"// Copyright (c) 2024 The company\n"_s, u"a licence"_s);
        row("spdx", u"// SPDX-License-Identifier: GPL-3.0-or-later\n"_s, u"a licence"_s);
        row("rights reserved", u"// (c) The company. All rights reserved.\n"_s, u"a licence"_s);
        row("commented out pragma", u"// #pragma once\n"_s, u"code put out of use"_s);
        row("commented out statement", u"// int total = 0;\n"_s, u"code put out of use"_s);
        row("commented out namespace", u"// namespace db {\n"_s, u"code put out of use"_s);
        row("a note to self", u"// TODO split this file\n"_s, u"a note"_s);
        row("a formatter's mark", u"// clang-format off\n"_s, u"a tool's mark"_s);
        row("an editor's mark", u"// -*- mode: c++ -*-\n"_s, u"a tool's mark"_s);
        row("over the limit", u"// "_s + QString(98, u'x'), u"101 characters, more than 100"_s);
    }
    // Each kind of first line on a fixture of that line alone.
    void heading()
    {
        QFETCH(QString, line);
        QFETCH(QString, fault);
        const std::optional<QString> found = headingFault(line);
        if (fault.isEmpty()) {
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
            return;
        }
        QVERIFY2(found, qPrintable(line));
        QVERIFY2(found->contains(fault), qPrintable(*found));
    }

    // The program's sources as they are: the fault names each file without a heading.
    void sourcesStartWithAHeading()
    {
        const QDir src(QStringLiteral(PENGGAJIAN_SOURCE_DIR));
        QDirIterator it(src.path(), {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
        QStringList faults;
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            if (const std::optional<QString> fault = headingFault(firstLine(path)))
                faults << src.relativeFilePath(path) + u": "_s + *fault;
        }
        faults.sort();
        // One line each: the test's own message would cut a long list short.
        for (const QString& fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(files > 0, qPrintable(src.path()));
        QVERIFY2(faults.isEmpty(),
            qPrintable(
                u"%1 of %2 files do not start with a heading, each named above"_s.arg(faults.size()).arg(files)));
    }
};

PG_TEST(TestHeadings)
#include "tst_headings.moc"
