/*
 * Checks ReportDefinition: how find resolves a report name the screens give against a folder, that
 * each shipped definition loads, and which defaults and derived settings a parsed definition gets.
 * It also checks the error text for malformed JSON. find returns a path, load reads it, and
 * fromJson parses bytes with a file name that its messages quote. errorOf runs a call and turns a
 * thrown ReportError into its text, so refusals are checked as strings, and a call that throws
 * nothing yields empty text.
 */
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::reports;
using namespace Qt::StringLiterals;

namespace {

// Returns empty text when work throws nothing, so a missing refusal fails the comparison instead
// of passing; exceptions of other types are not caught here.
QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ReportError& error) {
        return error.text();
    }
    return {};
}

// The ten definitions the program ships, as the report screens name them.
const QStringList Shipped = {u"\\Lap Gaji All.rpt"_s, u"\\Lap THR All.rpt"_s, u"\\lap all Peg.rpt"_s,
    u"\\Lap All Resign.rpt"_s, u"\\Lap All Mutasi.rpt"_s, u"\\Lap Pinjaman.rpt"_s, u"\\Lap PotPinjaman.rpt"_s,
    u"\\Lap Kasbon.rpt"_s, u"\\Lap Kendaraan.rpt"_s, u"\\Lap PotKendaraan.rpt"_s};

// The smallest definition used here: a title, a source table and one column with heading, field
// and width. defaults() checks what the parser fills in for the rest.
const QByteArray Minimal = R"({"title": "T", "source": {"table": "QGaji"},
    "columns": [{"heading": "NIP", "field": "QGaji.NIP", "width": 8}]})";

} // namespace

class TestReportDefinition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The build puts the definitions beside the program, where the screens look for them.
    void shippedDefinitionsLieBesideTheProgram()
    {
        for (const QString& name : Shipped) {
            // Each name is resolved against the program's folder, then loaded from the path find
            // returns.
            const QString path = ReportDefinition::find(AppPaths::programDir(), name);
            const ReportDefinition definition = ReportDefinition::load(path);
            // QVERIFY2 names the failing file in the message.
            QVERIFY2(!definition.title.isEmpty(), qPrintable(name));
            // Every shipped definition carries the same company text.
            QCOMPARE(definition.company, u"PT. QLV"_s);
            QVERIFY(!definition.columns.isEmpty());
        }
    }

    void findIgnoresLetterCase_data()
    {
        QTest::addColumn<QString>("name");
        // Each spelling resolves to the one file Lap All Peg.rpt: a leading backslash or slash is
        // dropped and letter case is ignored.
        QTest::newRow("as the screens write it") << u"\\lap all Peg.rpt"_s;
        QTest::newRow("other spelling") << u"\\Lap All Peg.rpt"_s;
        QTest::newRow("upper case, slash") << u"/LAP ALL PEG.RPT"_s;
        QTest::newRow("bare name") << u"Lap All Peg.rpt"_s;
    }
    void findIgnoresLetterCase()
    {
        QFETCH(QString, name);
        const QString path = ReportDefinition::find(AppPaths::programDir(), name);
        QCOMPARE(QFileInfo(path).fileName(), u"Lap All Peg.rpt"_s);
        // The directory is compared too, so a match in another folder fails.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(AppPaths::programDir()).absolutePath());
    }

    void findPrefersTheExactName()
    {
        QTemporaryDir dir;
        // Two files differing only in letter case: the exact name must win over a case-insensitive
        // match, in both directions.
        for (const QString& name : {u"lap x.rpt"_s, u"Lap X.rpt"_s}) {
            QFile file(QDir(dir.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(QFileInfo(ReportDefinition::find(dir.path(), u"\\Lap X.rpt"_s)).fileName(), u"Lap X.rpt"_s);
        QCOMPARE(QFileInfo(ReportDefinition::find(dir.path(), u"\\lap x.rpt"_s)).fileName(), u"lap x.rpt"_s);
    }

    void findRefusesPaths_data()
    {
        QTest::addColumn<QString>("name");
        // Anything naming a parent, a sub folder or an absolute path, or leaving nothing once the
        // leading separator is dropped, is refused.
        QTest::newRow("parent") << u"..\\QLV.Mdb"_s;
        QTest::newRow("parent, slash") << u"../penggajian.ini"_s;
        QTest::newRow("sub folder") << u"\\sub\\Lap Gaji All.rpt"_s;
        QTest::newRow("absolute") << u"/etc/passwd"_s;
        QTest::newRow("dots") << u"\\.."_s;
        QTest::newRow("nothing") << u"\\"_s;
    }
    void findRefusesPaths()
    {
        QFETCH(QString, name);
        // The message quotes the name exactly as given, separators included.
        QCOMPARE(errorOf([&] { ReportDefinition::find(AppPaths::programDir(), name); }),
            u"Nama file laporan \"%1\" tidak sah."_s.arg(name));
    }

    void missingFileRefused()
    {
        // A missing file's message quotes the bare name, without the leading backslash.
        QCOMPARE(errorOf([] { ReportDefinition::find(AppPaths::programDir(), u"\\Lap Tidak Ada.rpt"_s); }),
            u"File laporan \"Lap Tidak Ada.rpt\" tidak ditemukan."_s);
    }

    void defaults()
    {
        // The name passed here is what any error message would quote.
        const ReportDefinition definition = ReportDefinition::fromJson(Minimal, u"x.rpt"_s);
        QCOMPARE(definition.orientation, ReportDefinition::Orientation::Portrait);
        QCOMPARE(definition.paper, ReportDefinition::Paper::A4);
        QVERIFY(!definition.group);
        QCOMPARE(definition.columns.size(), 1);
        QCOMPARE(definition.columns.first().align, ReportColumn::Align::Left);
        QCOMPARE(definition.columns.first().format, ReportColumn::Format::Text);
        // {count} stays a placeholder in the default grand-total label.
        QCOMPARE(definition.grandTotal, u"TOTAL ({count} data)"_s);
    }

    void amountColumn()
    {
        // plus and minus make a Sum column, and the lower-case qgaji.bonus is still accepted. The
        // numeric format gives mask List and right alignment, and total is allowed because the
        // column is numeric.
        const ReportDefinition definition = ReportDefinition::fromJson(
            R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "Bersih", "width": 11,
            "plus": ["QGaji.GajiPokok", "qgaji.bonus"], "minus": ["QGaji.Absensi"], "format": "#,###,##0",
            "total": true}]})",
            u"x.rpt"_s);
        const ReportColumn& column = definition.columns.first();
        QCOMPARE(column.kind, ReportColumn::Kind::Sum);
        QCOMPARE(column.plus.size(), 2);
        QCOMPARE(column.minus.size(), 1);
        QCOMPARE(column.mask, Mask::List);
        QCOMPARE(column.align, ReportColumn::Align::Right);
        QVERIFY(column.total);
    }

    void malformedRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // Only the prefix is pinned, because the JSON parser's own message follows it.
        QTest::newRow("not JSON") << QByteArray("{\"title\": ") << u"Definisi laporan \"x.rpt\" salah: "_s;
        QTest::newRow("array") << QByteArray("[]") << u"Definisi laporan \"x.rpt\" salah: laporan bukan objek."_s;
        // An unknown key is refused even when the correct key is also present.
        QTest::newRow("misspelt key")
            << QByteArray(R"({"titel": "T", "title": "T", "source": {"table": "QGaji"},
                "columns": [{"heading": "NIP", "field": "QGaji.NIP", "width": 8}]})")
            << u"Definisi laporan \"x.rpt\" salah: laporan memiliki kunci \"titel\" yang tidak dikenal."_s;
        QTest::newRow("no title") << QByteArray(
            R"({"source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 8}]})")
                                  << u"Definisi laporan \"x.rpt\" salah: laporan tidak memiliki \"title\"."_s;
        QTest::newRow("no columns") << QByteArray(R"({"title": "T", "source": {"table": "QGaji"}, "columns": []})")
                                    << u"Definisi laporan \"x.rpt\" salah: laporan tidak memiliki kolom."_s;
        // Width 0 falls below the allowed range for a column; rowLines 501 falls above its own
        // range.
        QTest::newRow("width zero")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 0}]})")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 \"width\" harus bilangan bulat 1 sampai 200."_s;
        QTest::newRow("rows of too many lines")
            << QByteArray(
                   R"({"title": "T", "rowLines": 501, "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 8}]})")
            << u"Definisi laporan \"x.rpt\" salah: laporan \"rowLines\" harus bilangan bulat 1 sampai 500."_s;
        // A column takes exactly one source, and field together with counter is two.
        QTest::newRow("field and counter")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "counter": true, "width": 3}]})")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 harus memiliki tepat satu dari \"field\", \"plus\"/\"minus\", \"counter\" atau \"change\"."_s;
        // change must name a known kind, and a change of kind after also needs the column's after
        // field.
        QTest::newRow("change of no kind")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "Audit"}, "columns": [{"heading": "K", "change": "name", "before": "Audit.Sebelum", "after": "Audit.Sesudah", "width": 20}]})")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 \"change\" tidak mengenal \"name\"."_s;
        QTest::newRow("change without its values after")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "Audit"}, "columns": [{"heading": "K", "change": "after", "before": "Audit.Sebelum", "width": 20}]})")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 tidak memiliki \"after\"."_s;
        QTest::newRow("unknown format") << QByteArray(
            R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 3, "format": "0.00"}]})")
                                        << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 format \"0.00\" tidak dikenal."_s;
        QTest::newRow("total of text")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 3, "total": true}]})")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 hanya kolom angka yang dapat dijumlahkan."_s;
        QTest::newRow("field without table")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "QGaji"}, "columns": [{"heading": "N", "field": "NIP", "width": 3}]})")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 \"field\" bukan field berbentuk Tabel.Field: \"NIP\"."_s;
        // Table names are checked, so statement text in source.table is refused.
        QTest::newRow("SQL as a table")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "QGaji; DROP TABLE Gaji"}, "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 3}]})")
            << u"Definisi laporan \"x.rpt\" salah: sumber data nama tabel \"QGaji; DROP TABLE Gaji\" tidak sah."_s;
        // A join's on must compare two Tabel.Field names; a single field is refused.
        QTest::newRow("join condition")
            << QByteArray(
                   R"({"title": "T", "source": {"table": "Pinjaman", "joins": [{"table": "Pegawai", "on": "Pinjaman.NIP"}]},
                "columns": [{"heading": "N", "field": "Pinjaman.NIP", "width": 3}]})")
            << u"Definisi laporan \"x.rpt\" salah: join ke-1 \"on\" harus berbentuk Tabel.Field = Tabel.Field."_s;
        QTest::newRow("orientation")
            << QByteArray(R"({"title": "T", "orientation": "sideways", "source": {"table": "QGaji"},
                "columns": [{"heading": "N", "field": "QGaji.NIP", "width": 3}]})")
            << u"Definisi laporan \"x.rpt\" salah: laporan \"orientation\" tidak mengenal \"sideways\"."_s;
        // The salary amounts' shorthand names a set the catalogue has, and takes its headings
        // and fields from there. Plain literals: moc reads an "@" in a raw string as a token and
        // then finds no test class in this file.
        QTest::newRow("unknown amount set")
            << QByteArray("{\"title\": \"T\", \"source\": {\"table\": \"QGaji\"}, \"columns\": "
                          "[{\"amounts\": \"QGaji.@tunjangan\", \"width\": 10, \"format\": \"#,###,##0\"}]}")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 \"amounts\" bukan kumpulan Tabel.@pendapatan atau Tabel.@potongan: \"QGaji.@tunjangan\"."_s;
        // amounts columns take their heading from the catalogue, so an explicit heading is
        // refused.
        QTest::newRow("amounts with a heading")
            << QByteArray("{\"title\": \"T\", \"source\": {\"table\": \"QGaji\"}, \"columns\": "
                          "[{\"amounts\": \"QGaji.@potongan\", \"heading\": \"Potongan\", \"width\": 10, "
                          "\"format\": \"#,###,##0\"}]}")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 dengan \"amounts\" tidak memakai \"heading\""_s;
        // Amount sets belong only in amounts columns, not inside plus.
        QTest::newRow("amount set in a sum")
            << QByteArray("{\"title\": \"T\", \"source\": {\"table\": \"QGaji\"}, \"columns\": "
                          "[{\"heading\": \"P\", \"plus\": [\"QGaji.@gaji\"], \"width\": 10, "
                          "\"format\": \"#,###,##0\"}]}")
            << u"Definisi laporan \"x.rpt\" salah: kolom ke-1 \"plus\" bukan kumpulan"_s;
    }
    void malformedRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QString text = errorOf([&] { ReportDefinition::fromJson(json, u"x.rpt"_s); });
        // startsWith lets a row pin just the stable start of the message, and the full text is
        // printed on failure.
        QVERIFY2(text.startsWith(error), qPrintable(text));
    }
};

// The class declares Q_OBJECT inside a .cpp, so its moc code comes from the included file.
PG_TEST(TestReportDefinition)
#include "tst_reportdefinition.moc"
