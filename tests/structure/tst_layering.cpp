#include "TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The floors of src/, from the bottom up. A file may include its own folder and the folders on
// lower floors; on the subsystems' floor also the other subsystems, for their widget-free parts
// (a posting, a rule), never for their screens. Subfolders are floors of their own: the deepest
// folder that holds a file counts, so payroll/calc is not payroll.
struct FolderFloor
{
    QString folder;
    int floor;
};

// Finer floors inside one folder, by file name: a file of `folder` whose name matches the
// wildcard `pattern` takes `floor`, the folder's other files the folder's own floor; includes
// between the folder's files then run downward too. The first matching pattern counts.
struct FileFloor
{
    QString folder;
    QString pattern;
    int floor;
};

struct Layout
{
    QList<FolderFloor> folders;
    QList<FileFloor> files;
    // The floor of the subsystems, which share their widget-free parts but neither their
    // screens nor the shell.
    int subsystems = 0;
    QString shell;
};

constexpr int SubsystemFloor = 50;

Layout programLayout()
{
    Layout layout;
    layout.subsystems = SubsystemFloor;
    layout.shell = u"shell"_s;
    layout.folders = {
        {u"core"_s, 0},
        // Widget-free on core alone: tests and benchmarks run them without a window or database.
        {u"printing"_s, 10},
        {u"workbook"_s, 10},
        {u"payroll/calc"_s, 10},
        {u"loans/calc"_s, 10},
        {u"db"_s, 22},
        // Widget-free on the database.
        {u"loans/posting"_s, 30},
        {u"reports/engine"_s, 30},
        {u"screens"_s, 40},
        // The shell opens the subsystems' screens by name through the main window, never by an
        // include; the subsystems never include the shell either (a rule of its own).
        {u"shell"_s, 45},
        {u"setup"_s, SubsystemFloor},
        {u"employees"_s, SubsystemFloor},
        {u"loans"_s, SubsystemFloor},
        {u"payroll"_s, SubsystemFloor},
        {u"thr"_s, SubsystemFloor},
        {u"slips"_s, SubsystemFloor},
        {u"import"_s, SubsystemFloor},
        {u"reports"_s, SubsystemFloor},
        {u"backup"_s, SubsystemFloor},
        {u"app"_s, 60},
    };
    // src/db from the bottom up: the engine layer (the engines, their prepared statements and
    // rows, a statement on a given connection, the server's connection); the statements, rows,
    // tables, batches and transactions on the shared connection; the table access (the folder's
    // own floor, which a new file of it takes); the schema, its upgrade steps and opening a
    // database. The first pattern a file's name matches counts.
    const QString db = u"db"_s;
    layout.files = {
        {db, u"DbError.h"_s, 20},
        {db, u"ConnectionSettings.*"_s, 20},
        {db, u"Password.*"_s, 20},
        {db, u"RowView.*"_s, 20},
        {db, u"Engine*"_s, 20},
        {db, u"Prepared.*"_s, 20},
        {db, u"Exec.*"_s, 20},
        {db, u"ServerConnection.*"_s, 20},
        {db, u"Connection.*"_s, 21},
        {db, u"Sql.*"_s, 21},
        {db, u"Statement.*"_s, 21},
        {db, u"RowReader.*"_s, 21},
        {db, u"TextRows.*"_s, 21},
        {db, u"Usage.*"_s, 21},
        {db, u"Transaction.*"_s, 21},
        {db, u"Table.*"_s, 21},
        {db, u"Batch.*"_s, 21},
        {db, u"KeySet.*"_s, 21},
        {db, u"Schema.*"_s, 23},
        {db, u"DemoData.*"_s, 23},
        {db, u"Database.*"_s, 23},
    };
    return layout;
}

// The only files that may include a header of the operating system: the implementations of
// core/Platform.h, one per system.
const QString PlatformFiles = u"core/Platform?*.cpp"_s;

// Headers of the operating system, as opposed to the C and C++ standard library, Qt and the
// libraries the program links.
const QRegularExpression SystemHeader(
    u"^((unistd|fcntl|pwd|grp|dlfcn|dirent|poll|termios|spawn|syslog|netdb|windows|winbase|winsock2|ws2tcpip|io|direct|"
    u"shlobj|aclapi)\\.h|(sys|arpa|netinet|linux|mach)/.+)$"_s);

// A screen: a window of its own, its generated form or its form file.
const QRegularExpression ScreenFile(u"^((Frm|frm|Tampil|ui_).*|.*\\.ui)$"_s);

struct Include
{
    int line = 0;
    QString path;
    bool system = false; // <...> rather than "..."
};

QString folderOf(const QString& file)
{
    const qsizetype slash = file.lastIndexOf(u'/');
    return slash < 0 ? QString() : file.left(slash);
}

QString nameOf(const QString& file)
{
    return file.mid(file.lastIndexOf(u'/') + 1);
}

// The deepest folder of the layout that holds `file` (a path under src/), or none.
const FolderFloor* folderFloor(const Layout& layout, const QString& file)
{
    const FolderFloor* found = nullptr;
    for (const FolderFloor& entry : layout.folders) {
        if (file.startsWith(entry.folder + u'/') && (!found || entry.folder.size() > found->folder.size()))
            found = &entry;
    }
    return found;
}

int fileFloor(const Layout& layout, const FolderFloor& folder, const QString& file)
{
    // Only the folder's own files: a subfolder is a floor of its own.
    if (folderOf(file) == folder.folder) {
        for (const FileFloor& entry : layout.files) {
            if (entry.folder == folder.folder
                && QRegularExpression::fromWildcard(entry.pattern, Qt::CaseSensitive).match(nameOf(file)).hasMatch())
                return entry.floor;
        }
    }
    return folder.floor;
}

// What is wrong with one include of `file` (a path under src/), or nothing.
std::optional<QString> checkInclude(const Layout& layout, const QString& file, const Include& include)
{
    const QString where = u"%1:%2: #include %3"_s.arg(file)
                              .arg(include.line)
                              .arg(include.system ? u'<' + include.path + u'>' : u'"' + include.path + u'"');
    if (include.system) {
        if (SystemHeader.match(include.path).hasMatch()
            && !QRegularExpression::fromWildcard(PlatformFiles, Qt::CaseSensitive).match(file).hasMatch())
            return where
                + u": a header of the operating system outside core/Platform*.cpp; add what is needed to core/Platform.h"_s;
        return std::nullopt;
    }
    const FolderFloor* from = folderFloor(layout, file);
    if (!from)
        return where + u": the folder %1 has no floor in the layering table"_s.arg(folderOf(file));
    // An include without a folder is a file beside the includer (its form, its moc file).
    const QString target = include.path.contains(u'/') ? include.path : folderOf(file) + u'/' + include.path;
    const FolderFloor* to = folderFloor(layout, target);
    if (!to)
        return where + u": the folder %1 has no floor in the layering table"_s.arg(folderOf(target));

    const int fromFloor = fileFloor(layout, *from, file);
    const int toFloor = fileFloor(layout, *to, target);
    const bool sameFolder = from == to;
    if (toFloor > fromFloor || (toFloor == fromFloor && !sameFolder && fromFloor != layout.subsystems))
        return where
            + u": %1 (floor %2) may not include %3 (floor %4)"_s.arg(from->folder)
                  .arg(fromFloor)
                  .arg(to->folder)
                  .arg(toFloor);
    if (from->floor == layout.subsystems) {
        if (to->folder == layout.shell)
            return where
                + u": a subsystem never includes the shell; it reaches the main window through screens/MainFrame.h"_s;
        if (!sameFolder && to->floor == layout.subsystems && ScreenFile.match(nameOf(target)).hasMatch())
            return where + u": a screen of another subsystem; it is opened by its name through screens/MainFrame.h"_s;
    }
    return std::nullopt;
}

QStringList check(const Layout& layout, const QString& file, const QList<Include>& includes)
{
    QStringList faults;
    for (const Include& include : includes) {
        if (const std::optional<QString> fault = checkInclude(layout, file, include))
            faults << *fault;
    }
    return faults;
}

// The includes of a source file; of a form file, the headers of the widgets it promotes, which
// its generated header includes.
QList<Include> readIncludes(const QString& path)
{
    static const QRegularExpression directive(u"^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"_s);
    static const QRegularExpression header(u"<header>([^<]+)</header>"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const bool form = path.endsWith(u".ui"_s);
    QList<Include> includes;
    int number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        ++number;
        if (form) {
            if (const QRegularExpressionMatch match = header.match(line); match.hasMatch())
                includes.append({number, match.captured(1).trimmed(), false});
        } else if (const QRegularExpressionMatch match = directive.match(line); match.hasMatch()) {
            includes.append({number, match.captured(2).trimmed(), match.captured(1) == u"<"_s});
        }
    }
    return includes;
}

QList<Include> includes(const QStringList& lines)
{
    QList<Include> list;
    for (const QString& line : lines) {
        const bool system = line.startsWith(u'<');
        list.append({int(list.size()) + 1, line.mid(1, line.size() - 2), system});
    }
    return list;
}

} // namespace

// Includes run one way, from the program down to core, and only the platform seam speaks to
// the operating system.
class TestLayering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        // Empty when the include is allowed; else a part of the fault's text.
        QTest::addColumn<QString>("fault");

        const auto row = [](const char* name, const QString& file, const QString& include, const QString& fault) {
            QTest::newRow(name) << file << include << fault;
        };
        row("down to db", u"screens/ListEntry.cpp"_s, u"\"db/Sql.h\""_s, {});
        row("down to a widget-free part", u"payroll/FrmGaji.cpp"_s, u"\"payroll/calc/Salary.h\""_s, {});
        row("beside itself", u"payroll/FrmGaji.cpp"_s, u"\"ui_FrmGaji.h\""_s, {});
        row("the program includes every screen", u"app/main.cpp"_s, u"\"payroll/FrmGaji.h\""_s, {});
        row("a subsystem's own screen", u"loans/LoanScreens.cpp"_s, u"\"loans/FrmKasbon.h\""_s, {});
        row("another subsystem's posting", u"thr/FrmTHR.cpp"_s, u"\"payroll/ThrPosting.h\""_s, {});
        row("the standard library and Qt", u"db/Engine.cpp"_s, u"<cstdio>"_s, {});
        row("Qt", u"db/Engine.cpp"_s, u"<QFile>"_s, {});
        row("the platform seam", u"core/PlatformPosix.cpp"_s, u"<sys/stat.h>"_s, {});

        row("core up to db", u"core/Format.cpp"_s, u"\"db/Sql.h\""_s,
            u"core (floor 0) may not include db (floor 21)"_s);
        row("db up to screens", u"db/Engine.cpp"_s, u"\"screens/DialogService.h\""_s, u"may not include screens"_s);
        row("printing to db", u"printing/SlipGaji.cpp"_s, u"\"db/Sql.h\""_s, u"may not include db"_s);
        row("a widget-free part to its screens", u"payroll/calc/Salary.cpp"_s, u"\"payroll/SalaryPosting.h\""_s,
            u"payroll/calc (floor 10) may not include payroll (floor 50)"_s);
        row("two widget-free parts side by side", u"printing/SlipGaji.cpp"_s, u"\"workbook/Cell.h\""_s,
            u"may not include workbook"_s);
        row("the shell to a subsystem", u"shell/FrmUtama.cpp"_s, u"\"payroll/FrmGaji.h\""_s,
            u"shell (floor 45) may not include payroll"_s);
        row("a subsystem to the shell's window", u"setup/FrmUser.cpp"_s, u"\"shell/FrmUtama.h\""_s,
            u"never includes the shell"_s);
        row("a subsystem to the shell's helpers", u"setup/FrmUser.cpp"_s, u"\"shell/AppInfo.h\""_s,
            u"never includes the shell"_s);
        row("another subsystem's screen", u"thr/FrmTHR.cpp"_s, u"\"payroll/FrmGaji.h\""_s,
            u"a screen of another subsystem"_s);
        row("another subsystem's list screen", u"employees/frmPegawai.cpp"_s, u"\"reports/TampilGaji.h\""_s,
            u"a screen of another subsystem"_s);
        row("another subsystem's form", u"thr/FrmTHR.cpp"_s, u"\"payroll/ui_FrmGaji.h\""_s,
            u"a screen of another subsystem"_s);
        row("a widget promoted from another subsystem", u"thr/FrmTHR.ui"_s, u"\"payroll/FrmPrint.h\""_s,
            u"a screen of another subsystem"_s);
        row("unistd outside the seam", u"backup/Copy.cpp"_s, u"<unistd.h>"_s, u"a header of the operating system"_s);
        row("sys/ outside the seam", u"shell/CekAplikasi.cpp"_s, u"<sys/stat.h>"_s,
            u"a header of the operating system"_s);
        row("windows.h in the seam's header", u"core/Platform.h"_s, u"<windows.h>"_s,
            u"a header of the operating system"_s);
        row("a folder without a floor", u"rekap/Rekap.cpp"_s, u"\"core/Format.h\""_s,
            u"the folder rekap has no floor"_s);
        row("into a folder without a floor", u"screens/ListEntry.cpp"_s, u"\"rekap/Rekap.h\""_s,
            u"the folder rekap has no floor"_s);

        row("db's tables down to the engine", u"db/Table.cpp"_s, u"\"db/Engine.h\""_s, {});
        row("db's table access down to the tables", u"db/Payroll.cpp"_s, u"\"db/Table.h\""_s, {});
        row("db's table access beside itself", u"db/Loans.cpp"_s, u"\"db/Audit.h\""_s, {});
        row("db's schema down to the tables, beside it", u"db/Schema.cpp"_s, u"\"Table.h\""_s, {});
        row("db's engine up to the schema", u"db/Engine.cpp"_s, u"\"db/Schema.h\""_s,
            u"db (floor 20) may not include db (floor 23)"_s);
        row("db's engine up to the statements, beside it", u"db/EngineSqlite.cpp"_s, u"\"Sql.h\""_s,
            u"db (floor 20) may not include db (floor 21)"_s);
        row("db's tables up to the table access", u"db/Table.cpp"_s, u"\"db/Employees.h\""_s,
            u"db (floor 21) may not include db (floor 22)"_s);
        row("a new file of db's table access", u"db/Lembur.cpp"_s, u"\"db/Audit.h\""_s, {});
        row("screens over db's sub-floors", u"screens/ListEntry.cpp"_s, u"\"db/Schema.h\""_s, {});
    }
    // Each rule on a fixture of one include, with the file and the include named in the fault.
    void rules()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(QString, fault);
        const QStringList faults = check(programLayout(), file, includes({include}));
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().contains(fault), qPrintable(faults.first()));
        QVERIFY2(faults.first().startsWith(file + u":1: #include "_s + include), qPrintable(faults.first()));
    }

    // The program's sources as they are.
    void sourcesKeepTheLayers()
    {
        const QDir src(QStringLiteral(PENGGAJIAN_SOURCE_DIR));
        QDirIterator it(src.path(), {u"*.h"_s, u"*.cpp"_s, u"*.ui"_s}, QDir::Files, QDirIterator::Subdirectories);
        QStringList faults;
        int files = 0;
        int read = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QList<Include> found = readIncludes(path);
            ++files;
            read += int(found.size());
            faults << check(programLayout(), src.relativeFilePath(path), found);
        }
        QVERIFY2(files > 0 && read > 0, qPrintable(src.path()));
        QVERIFY2(faults.isEmpty(), qPrintable(u'\n' + faults.join(u'\n')));
    }
};

PG_TEST(TestLayering)
#include "tst_layering.moc"
