#include "TestRegistry.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/ReportQuery.h"

#include <QTest>

using namespace pg::reports;
using namespace Qt::StringLiterals;

namespace {

// The columns the statements below read, as a database would report them.
const ReportQuery::Catalog Catalog = {
    {u"pegawai"_s, {u"NIP"_s, u"NamaPegawai"_s, u"IDKantor"_s}},
    {u"kantor"_s, {u"IDKantor"_s, u"NamaKantor"_s}},
    {u"kasbon"_s, {u"NIP"_s, u"Tgl_Kasbon"_s, u"Periode"_s, u"Tahun"_s, u"Jml_Kasbon"_s}},
};

const QByteArray Advances = R"({
    "title": "KASBON",
    "source": {"table": "Kasbon", "joins": [
        {"table": "Pegawai", "type": "left", "on": "Kasbon.NIP = Pegawai.NIP"},
        {"table": "Kantor", "type": "left", "on": "Pegawai.IDKantor = Kantor.IDKantor"}]},
    "group": {"field": "Kantor.NamaKantor", "heading": "Kantor"},
    "sort": [{"field": "kasbon.tgl_kasbon", "descending": true}],
    "columns": [
        {"heading": "No", "counter": true, "width": 3},
        {"heading": "NIP", "field": "Kasbon.NIP", "width": 8},
        {"heading": "Nama", "field": "Pegawai.NamaPegawai", "width": 20},
        {"heading": "Jumlah", "field": "Kasbon.Jml_Kasbon", "width": 12, "format": "#,###,##0", "total": true},
        {"heading": "Sisa", "plus": ["Kasbon.Jml_Kasbon"], "minus": ["Kasbon.Jml_Kasbon"], "width": 12,
            "format": "#,###,##0", "total": true}]
})";

const QString From = u"Kasbon LEFT JOIN Pegawai ON Kasbon.NIP = Pegawai.NIP "
                     "LEFT JOIN Kantor ON Pegawai.IDKantor = Kantor.IDKantor"_s;

QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ReportError& error) {
        return error.text();
    }
    return {};
}

} // namespace

class TestReportQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The groups are counted in the order the rows are read, and the rows of a page come in
    // one fixed order: by group, the definition's sort, then every shown field.
    void statements()
    {
        const ReportDefinition definition = ReportDefinition::fromJson(Advances, u"k.rpt"_s);
        const Formula formula = Formula::parse(u"{Kasbon.Jml_Kasbon}>0 and {KANTOR.NAMAKANTOR}='CABANG MEDAN'"_s);
        const ReportQuery query(definition, std::nullopt, formula, Catalog);
        const QString where = u" WHERE (Kasbon.Jml_Kasbon > ? AND Kantor.NamaKantor = ?)"_s;
        const QVariantList values{qint64(0), u"CABANG MEDAN"_s};

        const Statement rows = query.rows(40, 20);
        QCOMPARE(rows.sql,
            u"SELECT Kasbon.NIP, Pegawai.NamaPegawai, Kasbon.Jml_Kasbon, "
            "(COALESCE(Kasbon.Jml_Kasbon, 0) - COALESCE(Kasbon.Jml_Kasbon, 0)) FROM "_s
                + From + where
                + u" ORDER BY Kantor.NamaKantor, Kasbon.Tgl_Kasbon DESC, Kasbon.NIP, "
                  "Pegawai.NamaPegawai, Kasbon.Jml_Kasbon LIMIT ? OFFSET ?"_s);
        QCOMPARE(rows.values, (values + QVariantList{qint64(20), qint64(40)}));
        QCOMPARE(query.resultIndex(0), -1);
        QCOMPARE(query.resultIndex(1), 0);
        QCOMPARE(query.resultIndex(4), 3);

        const Statement groups = query.groups();
        QCOMPARE(groups.sql,
            u"SELECT Kantor.NamaKantor, COUNT(*), SUM(Kasbon.Jml_Kasbon), "
            "SUM((COALESCE(Kasbon.Jml_Kasbon, 0) - COALESCE(Kasbon.Jml_Kasbon, 0))) FROM "_s
                + From + where + u" GROUP BY Kantor.NamaKantor ORDER BY Kantor.NamaKantor"_s);
        QCOMPARE(groups.values, values);
    }

    void queryTextMakesItsJoinInner()
    {
        const ReportDefinition definition = ReportDefinition::fromJson(Advances, u"k.rpt"_s);
        const QueryJoin office = QueryJoin::fromText(
            u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s);
        const ReportQuery query(definition, office, std::nullopt, Catalog);
        QCOMPARE(query.from(),
            u"Kasbon LEFT JOIN Pegawai ON Kasbon.NIP = Pegawai.NIP "
            "INNER JOIN Kantor ON Pegawai.IDKantor = Kantor.IDKantor"_s);
    }

    // A source that reads one of the two tables gets the other joined.
    void queryTextAddsTheTableItNames()
    {
        const ReportDefinition definition = ReportDefinition::fromJson(
            R"({"title": "T", "source": {"table": "Pegawai"},
                "columns": [{"heading": "NIP", "field": "Pegawai.NIP", "width": 8}]})",
            u"p.rpt"_s);
        const QueryJoin office = QueryJoin::fromText(
            u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s);
        const ReportQuery query(definition, office, Formula::parse(u"{Kantor.NamaKantor}='CABANG MEDAN'"_s), Catalog);
        QCOMPARE(query.from(), u"Pegawai INNER JOIN Kantor ON Kantor.IDKantor = Pegawai.IDKantor"_s);
        QCOMPARE(ReportQuery::tablesRead(definition, office), (QStringList{u"Pegawai"_s, u"Kantor"_s}));
        // Without the query text the report does not read Kantor, and the formula may not name it.
        QCOMPARE(errorOf([&] {
            ReportQuery(definition, std::nullopt, Formula::parse(u"{Kantor.NamaKantor}='X'"_s), Catalog);
        }),
            u"Field {Kantor.NamaKantor} tidak dikenal pada laporan ini."_s);
    }

    void aliasMayNotHideAField()
    {
        const ReportDefinition definition = ReportDefinition::fromJson(
            R"({"title": "T", "source": {"table": "Pegawai", "aliases": {"Pegawai.NamaPegawai": "Pegawai.NIP"}},
                "columns": [{"heading": "NIP", "field": "Pegawai.NIP", "width": 8}]})",
            u"p.rpt"_s);
        QCOMPARE(errorOf([&] { ReportQuery(definition, std::nullopt, std::nullopt, Catalog); }),
            u"Definisi laporan \"p.rpt\" salah: alias Pegawai.NamaPegawai menutupi field yang ada."_s);
    }
};

PG_TEST(TestReportQuery)
#include "tst_reportquery.moc"
