#include "TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

QDir project()
{
    return QDir(QStringLiteral(PENGGAJIAN_PROJECT_DIR));
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

// A caption as the menu shows it: without the accelerator marks.
QString caption(QString text)
{
    text.replace(u"&&"_s, u"\x01"_s);
    text.remove(u'&');
    text.replace(u"\x01"_s, u"&"_s);
    return text.trimmed();
}

// Every entry of the main window's menu bar as "Menu > Entry", and the entries on the bar
// itself by their own caption; separators are no entries.
QStringList menuPaths(const QString& formFile)
{
    QFile file(formFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QHash<QString, QString> actionText; // action name -> caption
    QHash<QString, QString> menuTitle; // menu name -> caption
    QHash<QString, QStringList> menuActions; // menu name -> its entries, in order
    QStringList barEntries; // what the menu bar holds, in order
    QStringList open; // the widgets and actions being read, innermost last
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString element = xml.name().toString();
            const QString name = xml.attributes().value(u"name"_s).toString();
            if (element == u"widget"_s || element == u"action"_s) {
                open << (element == u"action"_s ? u"action:"_s : xml.attributes().value(u"class"_s).toString() + u':')
                        + name;
            } else if (element == u"property"_s) {
                property = name;
            } else if (element == u"string"_s && !open.isEmpty()) {
                const QString text = xml.readElementText();
                const QString owner = open.last();
                if (owner.startsWith(u"action:"_s) && property == u"text"_s)
                    actionText.insert(owner.mid(7), caption(text));
                else if (owner.startsWith(u"QMenu:"_s) && property == u"title"_s)
                    menuTitle.insert(owner.mid(6), caption(text));
            } else if (element == u"addaction"_s && !open.isEmpty()) {
                if (open.last().startsWith(u"QMenu:"_s))
                    menuActions[open.last().mid(6)] << name;
                else if (open.last().startsWith(u"QMenuBar:"_s))
                    barEntries << name;
            }
        } else if (xml.isEndElement()) {
            const QString element = xml.name().toString();
            if ((element == u"widget"_s || element == u"action"_s) && !open.isEmpty())
                open.removeLast();
        }
    }
    QStringList paths;
    for (const QString& entry : std::as_const(barEntries)) {
        if (menuTitle.contains(entry)) {
            for (const QString& action : menuActions.value(entry)) {
                if (action != u"separator"_s)
                    paths << menuTitle.value(entry) + u" > "_s + actionText.value(action, action);
            }
        } else {
            paths << actionText.value(entry, entry);
        }
    }
    return paths;
}

// The rows of the README's table that follows `heading`, each as its cells.
QList<QStringList> tableAfter(const QString& readme, const QString& heading)
{
    QList<QStringList> rows;
    const qsizetype start = readme.indexOf(heading);
    if (start < 0)
        return rows;
    bool inTable = false;
    for (const QString& line : readme.mid(start).split(u'\n')) {
        if (line.startsWith(u'|')) {
            inTable = true;
            QStringList cells = line.split(u'|');
            cells.removeFirst();
            cells.removeLast();
            for (QString& cell : cells)
                cell = cell.trimmed();
            if (!cells.isEmpty() && !cells.first().startsWith(u"---"_s))
                rows << cells;
        } else if (inTable) {
            break;
        }
    }
    if (!rows.isEmpty())
        rows.removeFirst(); // the heading row
    return rows;
}

const QString MenuHeading = u"## The main menu, entry by entry"_s;
const QString FolderHeading = u"## Folder layout"_s;

} // namespace

// The README's maps of the code stay true to it: a newcomer follows them.
class TestReadme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each entry of the menu has its row, in the menu's order, and no row names an entry the
    // menu does not have. A row's caption may carry a note in brackets ("(Menejer)").
    void menuMapListsEveryEntry()
    {
        const QStringList menu = menuPaths(project().filePath(u"src/shell/FrmUtama.ui"_s));
        QVERIFY(!menu.isEmpty());
        static const QRegularExpression note(u"\\s*\\([^)]*\\)$"_s);
        QStringList mapped;
        for (const QStringList& row : tableAfter(readText(project().filePath(u"README.md"_s)), MenuHeading))
            mapped << QString(row.first()).remove(note);
        QCOMPARE(mapped, menu);
    }

    // The files the menu's map names exist.
    void menuMapNamesFilesThatExist()
    {
        const QList<QStringList> rows = tableAfter(readText(project().filePath(u"README.md"_s)), MenuHeading);
        QVERIFY(!rows.isEmpty());
        static const QRegularExpression path(u"`(src/[^`]+)`"_s);
        QStringList missing;
        int named = 0;
        for (const QStringList& row : rows) {
            for (auto it = path.globalMatch(row.last()); it.hasNext();) {
                const QString file = it.next().captured(1);
                ++named;
                if (!QFileInfo::exists(project().filePath(file)))
                    missing << row.first() + u": "_s + file;
            }
        }
        QVERIFY(named >= rows.size());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // Every folder of src/ with sources has its row in the folder table, and every row names a
    // folder that is there.
    void folderTableMatchesTheTree()
    {
        const QList<QStringList> rows = tableAfter(readText(project().filePath(u"README.md"_s)), FolderHeading);
        QSet<QString> listed;
        for (const QStringList& row : rows)
            listed << QString(row.first()).remove(u'`');
        QStringList faults;
        for (const QString& folder : std::as_const(listed)) {
            if (!QFileInfo(project().filePath(folder)).isDir())
                faults << u"the table names %1, which is no folder"_s.arg(folder);
        }
        QDirIterator it(
            project().filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        QSet<QString> withSources;
        while (it.hasNext())
            withSources << project().relativeFilePath(QFileInfo(it.next()).absolutePath());
        for (const QString& folder : std::as_const(withSources)) {
            if (!listed.contains(folder))
                faults << u"%1 holds sources but has no row"_s.arg(folder);
        }
        QVERIFY(!withSources.isEmpty());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

PG_TEST(TestReadme)
#include "tst_readme.moc"
