/*
 * Checks the report engine's selection formulas end to end. Formula::parse turns a formula's text
 * into a tree, or throws a ReportError whose text names a 1-based position.
 * SqlCondition::fromFormula then turns that tree into SQL with one "?" per literal and asks a
 * lookup for each field's quoted identifier. The lookup here, knownField, stands for one report's
 * field list, so an unknown field is refused at translation, after parsing has succeeded.
 * Formula::quote is checked to give text that parses back to the same value, and
 * QueryJoin::fromText to read the two sides of an inner join while refusing other query texts.
 */
#include "TestRegistry.h"

#include "reports/engine/Formula.h"
#include "reports/engine/QueryText.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/SqlCondition.h"

#include <QHash>
#include <QTest>

using namespace pg::reports;
using namespace Qt::StringLiterals;

namespace {

// The fields the report screens' formulas name, each as a quoted identifier spelt as the
// database spells it.
std::optional<QString> knownField(const FieldRef& field)
{
    // The list is built once, on the first call, and is shared by every test that passes
    // knownField.
    static const QStringList known = {u"QGaji.Kantor"_s, u"QGaji.Periode"_s, u"QGaji.Tahun"_s, u"QPegawai.NamaKantor"_s,
        u"QPegawai.StatusPegawai"_s, u"Mutasi_Peg.Cab_Mut_1"_s, u"Mutasi_Peg.Tgl_Mut_1"_s, u"Pinjaman.Sisa_Pinjaman"_s,
        u"Pinjaman.Jml_Angsuran"_s, u"Pinjaman.Periode"_s, u"Pinjaman.Tahun"_s, u"Kantor.NamaKantor"_s,
        u"Pot_Pinjaman.Periode"_s, u"Pot_Pinjaman.Tahun"_s, u"THR.Tahun"_s};
    // Matches by FieldRef equality, which fieldsInOrder shows ignores letter case, and answers
    // with this list's spelling, not the formula's: "{Qpegawai.NamaKantor}" comes out as
    // "QPegawai"."NamaKantor". A field not in the list gives nullopt, which fromFormula reports as
    // "Field {...} tidak dikenal pada laporan ini."
    for (const QString& name : known) {
        // Each name in the list must keep the Table.Field form, since the parsed result is
        // dereferenced without a check.
        const FieldRef ref = *FieldRef::parse(name);
        if (ref == field)
            return u"\"%1\".\"%2\""_s.arg(ref.table, ref.field);
    }
    return std::nullopt;
}

// Runs the work and returns the text of the ReportError it throws, or an empty string when it
// returns normally; other exception types are not caught. Callers compare against a non-empty
// message, so work that succeeds when it should not shows up as a mismatch against the empty
// string.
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

class TestFormula : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a formula, the SQL it must become and the values bound to its placeholders in
    // order of appearance. The expected SQL shows the output's shape: a lone comparison stands
    // bare, each and/or group gets one pair of brackets, NOT brackets its operand, and redundant
    // brackets from the formula disappear, as in "brackets".
    void toSql_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");

        QTest::newRow("salary, all offices")
            << u"{QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s
            << u"(\"QGaji\".\"Periode\" = ? AND \"QGaji\".\"Tahun\" = ?)"_s << QVariantList{u"Januari"_s, u"2024"_s};
        // Three comparisons joined by "and" flatten into one bracketed group rather than nested
        // pairs.
        QTest::newRow("salary, one office")
            << u"{QGaji.Kantor}='CABANG BANDUNG' and {QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'"_s
            << u"(\"QGaji\".\"Kantor\" = ? AND \"QGaji\".\"Periode\" = ? AND \"QGaji\".\"Tahun\" = ?)"_s
            << QVariantList{u"CABANG BANDUNG"_s, u"Januari"_s, u"2024"_s};
        // The table name's letter case differs from knownField's list, and the output takes the
        // list's spelling.
        QTest::newRow("field in another letter case")
            << u"{Qpegawai.NamaKantor}='CABANG MEDAN'"_s << u"\"QPegawai\".\"NamaKantor\" = ?"_s
            << QVariantList{u"CABANG MEDAN"_s};
        // Each empty literal still gets its own placeholder, bound to empty text.
        QTest::newRow("transfers of one office")
            << u"{QPegawai.NamaKantor}='X' And ({Mutasi_Peg.Cab_Mut_1}<>'' Or {Mutasi_Peg.Tgl_Mut_1}<>'')"_s
            << u"(\"QPegawai\".\"NamaKantor\" = ? AND (\"Mutasi_Peg\".\"Cab_Mut_1\" <> ? OR "
               "\"Mutasi_Peg\".\"Tgl_Mut_1\" <> ?))"_s
            << QVariantList{u"X"_s, u""_s, u""_s};
        // Whole numbers are expected as qint64 values; decimals, in "decimal", as double.
        QTest::newRow("number") << u"{Pinjaman.Sisa_Pinjaman}>0"_s << u"\"Pinjaman\".\"Sisa_Pinjaman\" > ?"_s
                                << QVariantList{qint64(0)};
        QTest::newRow("blank before the quote")
            << u"{Kantor.NamaKantor}= 'X' and {Pot_Pinjaman.Periode}='Mei' and {Pot_Pinjaman.Tahun}='2024'"_s
            << u"(\"Kantor\".\"NamaKantor\" = ? AND \"Pot_Pinjaman\".\"Periode\" = ? AND \"Pot_Pinjaman\".\"Tahun\" = ?)"_s
            << QVariantList{u"X"_s, u"Mei"_s, u"2024"_s};
        // NOT takes only the comparison after it, and that comparison appears in brackets.
        QTest::newRow("not") << u"not {THR.Tahun} = '2023'"_s << u"NOT (\"THR\".\"Tahun\" = ?)"_s
                             << QVariantList{u"2023"_s};
        // Each NOT gets its own brackets, so two of them nest.
        QTest::newRow("not not") << u"NOT NOT {THR.Tahun} = '2023'"_s << u"NOT (NOT (\"THR\".\"Tahun\" = ?))"_s
                                 << QVariantList{u"2023"_s};
        // When NOT applies to a bracketed or-group, the group's brackets serve as NOT's, so no
        // second pair appears.
        QTest::newRow("not of a bracket")
            << u"not ({THR.Tahun}='2023' or {THR.Tahun}='2024')"_s
            << u"NOT (\"THR\".\"Tahun\" = ? OR \"THR\".\"Tahun\" = ?)"_s << QVariantList{u"2023"_s, u"2024"_s};
        QTest::newRow("decimal") << u"{Pinjaman.Jml_Angsuran} >= 1.5"_s << u"\"Pinjaman\".\"Jml_Angsuran\" >= ?"_s
                                 << QVariantList{1.5};
        // A minus directly before digits is part of the number; a lone "-" is refused in
        // refused_data.
        QTest::newRow("negative number") << u"{Pinjaman.Sisa_Pinjaman}<=-100"_s
                                         << u"\"Pinjaman\".\"Sisa_Pinjaman\" <= ?"_s << QVariantList{qint64(-100)};
        QTest::newRow("less, greater") << u"{THR.Tahun}<'2024' or {THR.Tahun}>'2020'"_s
                                       << u"(\"THR\".\"Tahun\" < ? OR \"THR\".\"Tahun\" > ?)"_s
                                       << QVariantList{u"2024"_s, u"2020"_s};
        // AND binds first and forms an inner group inside the OR, although no bracket in the
        // formula asks for it.
        QTest::newRow("and binds tighter than or")
            << u"{QGaji.Tahun} < '2024' OR {QGaji.Tahun} > '2025' AND {QGaji.Periode} <> 'Mei'"_s
            << u"(\"QGaji\".\"Tahun\" < ? OR (\"QGaji\".\"Tahun\" > ? AND \"QGaji\".\"Periode\" <> ?))"_s
            << QVariantList{u"2024"_s, u"2025"_s, u"Mei"_s};
        QTest::newRow("brackets") << u"(({QGaji.Tahun}='2024'))"_s << u"\"QGaji\".\"Tahun\" = ?"_s
                                  << QVariantList{u"2024"_s};
        // A literal may stand on the left, and the two sides keep their order.
        QTest::newRow("literal first") << u"'2024'={QGaji.Tahun}"_s << u"? = \"QGaji\".\"Tahun\""_s
                                       << QVariantList{u"2024"_s};
        // Two single quotes inside a single-quoted literal stand for one, and the bound value has
        // them collapsed.
        QTest::newRow("doubled quote") << u"{QGaji.Kantor}='O''BRIEN'"_s << u"\"QGaji\".\"Kantor\" = ?"_s
                                       << QVariantList{u"O'BRIEN"_s};
        // Double-quoted text works the same way: a doubled double quote stands for one, and single
        // quotes inside it are plain characters.
        QTest::newRow("double quotes") << u"{QGaji.Kantor}=\"A\"\"B 'C'\""_s << u"\"QGaji\".\"Kantor\" = ?"_s
                                       << QVariantList{u"A\"B 'C'"_s};
        // What looks like SQL inside a literal stays the literal's text.
        QTest::newRow("SQL in a literal")
            << u"{QGaji.Kantor}='x'' OR 1=1 --'"_s << u"\"QGaji\".\"Kantor\" = ?"_s << QVariantList{u"x' OR 1=1 --"_s};
        // Line breaks and tabs count as blanks between tokens and at both ends.
        QTest::newRow("blanks and line breaks")
            << u"  {QGaji.Tahun}\n=\t'2024'  "_s << u"\"QGaji\".\"Tahun\" = ?"_s << QVariantList{u"2024"_s};
    }
    // Parsing and translation run together, so a ReportError from either step escapes and fails
    // the row.
    void toSql()
    {
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        const SqlCondition condition = SqlCondition::fromFormula(Formula::parse(formula), knownField);
        QCOMPARE(condition.sql, sql);
        QCOMPARE(condition.values, values);
        // An empty literal binds as empty text, never as NULL, or "<> ''" would drop every row.
        for (const QVariant& value : std::as_const(condition.values))
            QVERIFY(!value.isNull());
    }

    // Each row pairs a formula that Formula::parse must refuse with the whole message. Positions
    // are 1-based offsets of the offending token; at the end of the text the position is its
    // length plus one. So the three blanks of "blank" report 4, and the 13 characters of
    // "{QGaji.Tahun}" report 14.
    void refused_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("error");

        auto why = [](int position, const QString& reason) {
            return u"Rumus seleksi tidak sah pada posisi %1: %2."_s.arg(position).arg(reason);
        };
        QTest::newRow("empty") << u""_s << why(1, u"rumus kosong"_s);
        QTest::newRow("blank") << u"   "_s << why(4, u"rumus kosong"_s);
        QTest::newRow("field alone") << u"{QGaji.Tahun}"_s << why(14, u"diharapkan pembanding (=, <>, <, >, <=, >=)"_s);
        // The 20 characters before ";" make it position 21, so the second statement is refused by
        // the tokenizer and never reaches the SQL.
        QTest::newRow("statement after") << u"{QGaji.Tahun}='2024'; DROP TABLE Gaji"_s
                                         << why(21, u"tanda \";\" tidak dikenal"_s);
        // Position 22 is the first "-", after the blank at 21; a SQL comment marker is not a
        // token.
        QTest::newRow("SQL comment") << u"{QGaji.Tahun}='2024' -- x"_s << why(22, u"tanda \"-\" tidak dikenal"_s);
        QTest::newRow("like") << u"{QGaji.Periode} LIKE 'J%'"_s << why(17, u"kata \"LIKE\" tidak dikenal"_s);
        QTest::newRow("in") << u"{QGaji.Tahun} in ['2024']"_s << why(15, u"kata \"in\" tidak dikenal"_s);
        QTest::newRow("function") << u"UpperCase({QGaji.Periode})='X'"_s
                                  << why(1, u"kata \"UpperCase\" tidak dikenal"_s);
        // A column name without braces is read as a word and refused, because fields need the
        // {Table.Field} form.
        QTest::newRow("bare column") << u"Tahun='2024'"_s << why(1, u"kata \"Tahun\" tidak dikenal"_s);
        QTest::newRow("boolean word") << u"{QGaji.Tahun}=TRUE"_s << why(15, u"kata \"TRUE\" tidak dikenal"_s);
        // An unclosed literal is reported at its opening quote, 17, not at the end of the text.
        QTest::newRow("open text") << u"{QGaji.Periode}='Januari"_s << why(17, u"teks tanpa tanda kutip penutup"_s);
        // An unclosed brace is reported at the brace itself.
        QTest::newRow("open field") << u"{QGaji.Periode='x'"_s
                                    << why(1, u"kurung kurawal \"}\" penutup field tidak ada"_s);
        QTest::newRow("field without table")
            << u"{Periode}='x'"_s << why(1, u"field \"{Periode}\" tidak berbentuk {Tabel.Field}"_s);
        QTest::newRow("field with three parts")
            << u"{QGaji.Periode.X}='x'"_s << why(1, u"field \"{QGaji.Periode.X}\" tidak berbentuk {Tabel.Field}"_s);
        QTest::newRow("quote in a field")
            << u"{QGaji.Pe\"riode}='x'"_s << why(1, u"field \"{QGaji.Pe\"riode}\" tidak berbentuk {Tabel.Field}"_s);
        QTest::newRow("blank in a field")
            << u"{QGaji.Per iode}='x'"_s << why(1, u"field \"{QGaji.Per iode}\" tidak berbentuk {Tabel.Field}"_s);
        // The missing ")" is reported just past the 21 characters, at 22.
        QTest::newRow("open bracket") << u"({QGaji.Tahun}='2024'"_s << why(22, u"diharapkan \")\""_s);
        QTest::newRow("extra bracket") << u"{QGaji.Tahun}='2024')"_s
                                       << why(21, u"diharapkan and, or atau akhir rumus"_s);
        QTest::newRow("and at the end") << u"{QGaji.Tahun}='2024' and"_s
                                        << why(25, u"diharapkan field, teks atau angka"_s);
        QTest::newRow("missing and") << u"{QGaji.Tahun}='2024' {QGaji.Periode}='Mei'"_s
                                     << why(22, u"diharapkan and, or atau akhir rumus"_s);
        QTest::newRow("double equals") << u"{QGaji.Tahun}=='2024'"_s << why(15, u"diharapkan field, teks atau angka"_s);
        QTest::newRow("chained comparison")
            << u"{QGaji.Tahun}='2024'='2025'"_s << why(21, u"diharapkan and, or atau akhir rumus"_s);
        QTest::newRow("exclamation") << u"{QGaji.Tahun}!='2024'"_s << why(14, u"tanda \"!\" tidak dikenal"_s);
        QTest::newRow("arithmetic") << u"{QGaji.Tahun}+1>2"_s << why(14, u"tanda \"+\" tidak dikenal"_s);
        QTest::newRow("parameter") << u"{QGaji.Tahun}=@p"_s << why(15, u"tanda \"@\" tidak dikenal"_s);
        // Letters joined to digits are reported at the first letter, 19, not at the number's
        // start.
        QTest::newRow("number with letters") << u"{QGaji.Tahun}=2024abc"_s << why(19, u"angka tidak sah"_s);
        // Twenty nines exceed the qint64 range, and this error points at the number's start, 15.
        QTest::newRow("number too large")
            << u"{QGaji.Tahun}=99999999999999999999"_s << why(15, u"angka terlalu besar"_s);
        QTest::newRow("not alone") << u"not"_s << why(4, u"diharapkan field, teks atau angka"_s);
        // With 100 opening brackets the error sits at the 65th, so 64 levels of nesting are
        // accepted and the next one is refused.
        QTest::newRow("too deep") << QString(100, u'(') + u"{QGaji.Tahun}='2024'"_s + QString(100, u')')
                                  << why(65, u"rumus terlalu bersarang"_s);
    }
    // Only Formula::parse runs here: these formulas fail before any field lookup.
    void refused()
    {
        QFETCH(QString, formula);
        QFETCH(QString, error);
        QCOMPARE(errorOf([&] { Formula::parse(formula); }), error);
    }

    // Only fields of the report's list reach the SQL, whatever the formula names.
    void unknownFieldRefused_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("field");
        QTest::newRow("other table") << u"{Login.password}='x'"_s << u"Login.password"_s;
        QTest::newRow("other column") << u"{QGaji.NIP}='x'"_s << u"QGaji.NIP"_s;
        QTest::newRow("right side") << u"{QGaji.Tahun}={QGaji.Gaji}"_s << u"QGaji.Gaji"_s;
        QTest::newRow("inside not") << u"not ({QGaji.Tahun}='1' or {sqlite_master.sql}<>'')"_s
                                    << u"sqlite_master.sql"_s;
    }
    void unknownFieldRefused()
    {
        QFETCH(QString, formula);
        QFETCH(QString, field);
        // The formula parses; the refusal comes from fromFormula when knownField answers nullopt,
        // and the message names the field as the formula wrote it. The rows show that fields on
        // the right side of a comparison and fields inside NOT are looked up too.
        const Formula parsed = Formula::parse(formula);
        QCOMPARE(errorOf([&] { SqlCondition::fromFormula(parsed, knownField); }),
            u"Field {%1} tidak dikenal pada laporan ini."_s.arg(field));
    }

    // Formula::fields lists every field in order of appearance, keeping duplicates and the
    // formula's own spelling. Even so, "kantor.namakantor" compares equal to "Kantor.NamaKantor".
    void fieldsInOrder()
    {
        const Formula formula = Formula::parse(
            u"{Kantor.NamaKantor}='A' and ({Pinjaman.Periode}='Mei' or not {kantor.namakantor}='B')"_s);
        const QList<FieldRef> fields = formula.fields();
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0).text(), u"Kantor.NamaKantor"_s);
        QCOMPARE(fields.at(1).text(), u"Pinjaman.Periode"_s);
        QCOMPARE(fields.at(2).text(), u"kantor.namakantor"_s);
        QVERIFY(fields.at(0) == fields.at(2));
    }

    // The texts cover quotes, quotes alone, no text at all, and brace syntax that must stay text
    // rather than become a field.
    void quoteRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"CABANG BANDUNG"_s;
        QTest::newRow("apostrophe") << u"JL. D'ANGELO"_s;
        QTest::newRow("quotes only") << u"''"_s;
        QTest::newRow("empty") << u""_s;
        QTest::newRow("braces") << u"{QGaji.Tahun}"_s;
    }
    void quoteRoundTrips()
    {
        QFETCH(QString, text);
        // Formula::quote must produce a literal that parses back to the same value and is bound
        // unchanged by fromFormula.
        const Formula formula = Formula::parse(u"{QGaji.Kantor}="_s + Formula::quote(text));
        const SqlCondition condition = SqlCondition::fromFormula(formula, knownField);
        QCOMPARE(condition.values, QVariantList{text});
    }

    // Each row is a query text and the two sides of its ON condition as written there; keyword
    // case and extra blanks do not matter.
    void queryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("office of the employee")
            << u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s
            << u"Kantor.IDKantor"_s << u"Pegawai.IDKantor"_s;
        QTest::newRow("transfers")
            << u"Select QPegawai.NamaKantor From QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP=Mutasi_Peg.NIP"_s
            << u"QPegawai.NIP"_s << u"Mutasi_Peg.NIP"_s;
        QTest::newRow("other case and blanks")
            << u"  select kantor.namakantor  from Kantor inner join Pegawai on Kantor.IDKantor = Pegawai.IDKantor "_s
            << u"Kantor.IDKantor"_s << u"Pegawai.IDKantor"_s;
    }
    void queryText()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(QString, right);
        const QueryJoin join = QueryJoin::fromText(text);
        QCOMPARE(join.left.text(), left);
        QCOMPARE(join.right.text(), right);
    }

    // A plain select, a join followed by a second statement, and a join on other columns are all
    // refused with the same message prefix.
    void otherQueryTextRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("any select") << u"Select * From Login"_s;
        QTest::newRow("statement appended")
            << u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor; "
               "DELETE FROM Gaji"_s;
        QTest::newRow("other condition")
            << u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.NIP"_s;
    }
    void otherQueryTextRefused()
    {
        QFETCH(QString, text);
        QVERIFY(errorOf([&] { QueryJoin::fromText(text); }).startsWith(u"Teks query laporan tidak dikenal"_s));
    }
};

PG_TEST(TestFormula)
#include "tst_formula.moc"
