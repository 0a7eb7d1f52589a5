/*
 * Tests the XmlPart tokenizer against expat through the reference helpers, for documents fed in
 * chunks of many sizes. Every data row first checks that expat agrees with the row's expected
 * acceptance, so the expectation itself is verified. Then, for each chunk size, the tokens from
 * XmlPart must match expat's, and reading with skipped elements must match reading token by token.
 * Two direct tests pin the faults: a document type declaration gives Dtd, and a tag over
 * MaxTokenBytes gives TooLarge, while text of that length is read whole through readText.
 */
#include "TestRegistry.h"
#include "XmlReference.h"

#include "workbook/XmlPart.h"

#include <QTest>

using namespace pg::workbook;

namespace {

// Every way the tokenizer may meet a chunk's end: at each byte, and in whole documents.
const qsizetype ChunkSizes[] = {1, 2, 3, 5, 7, 13, 64 * 1024};

// Tags of `shapes` kinds, each kind its own attribute, in turn `rounds` times: more kinds than
// the tokenizer keeps shapes of, so that kept ones are dropped and made again.
QByteArray shapesInTurn(int shapes, int rounds)
{
    // For example, shapesInTurn(2, 2) gives <r><c a0="0"/><c a1="0"/><c a0="1"/><c a1="1"/></r>,
    // so each kind comes back once every shapes tags.
    QByteArray document = "<r>";
    for (int round = 0; round < rounds; ++round) {
        for (int shape = 0; shape < shapes; ++shape)
            document += "<c a" + QByteArray::number(shape) + "=\"" + QByteArray::number(round) + "\"/>";
    }
    return document + "</r>";
}

} // namespace

class TestXmlPart : public QObject
{
    Q_OBJECT

private slots:
    // The reader and expat give the same tokens for what both read, and refuse the same
    // documents, however the bytes arrive.
    void sameAsConformingParser_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("wellFormed");
        const auto row = [](const char* name, const QByteArray& document, bool wellFormed) {
            QTest::newRow(name) << document << wellFormed;
        };
        // Read.
        row("sheet row",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            "\r\n<worksheet xmlns=\"http://x\" xmlns:r=\"http://r\"><sheetData><row r=\"2\" spans=\"1:3\">"
            "<c r=\"A2\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B2\"><f>1+2</f><v>3</v></c><c r=\"C2\"/></row>"
            "</sheetData></worksheet>",
            true);
        row("prefixed names",
            "<office:doc xmlns:office=\"o\"><table:table-cell table:number-columns-repeated=\"3\" "
            "office:value='5'/></office:doc>",
            true);
        // Predefined entities in an attribute and in text, plus decimal and hexadecimal character
        // references, one of them beyond the Basic Multilingual Plane.
        row("entities", "<a t=\"&lt;&amp;&gt;&quot;&apos;\">x &amp; y &lt;z&gt; &#65;&#x42;&#x1F600;</a>", true);
        row("line ends", "<a v=\"1\r\n2\r3\n4\t5\">l1\r\nl2\rl3\n</a>", true);
        // Line ends and tabs written as character references are kept in the value, unlike the
        // literal ones in the row above, which XML normalizes.
        row("references keep line ends", "<a v=\"&#13;&#10;&#9;\">&#13;&#10;</a>", true);
        row("cdata", "<a>x<![CDATA[<b>&amp;]]]><![CDATA[]]>y<![CDATA[\r\n]]]]></a>", true);
        row("comments and pi", "<!-- c --><?pi data?><a><!----><?t?>t<!-- - --></a><!-- after --> <?x y?>\n", true);
        row("byte order mark", "\xEF\xBB\xBF<?xml version='1.0'?><a/>", true);
        row("declaration forms", "<?xml version=\"1.0\" standalone='no' ?><a/>", true);
        // Names starting or ending with a colon are accepted, so the compare is of XML
        // well-formedness and not of namespace rules.
        row("names starting with a colon", "<:a :c=\"2\" d:=\"3\"><:b/><:/>x</:a>", true);
        row("spaces in tags", "<a  b = \"1\"\n\tc='2' ></a >", true);
        // ]] and > on their own are allowed in text; only the three together are refused, as the
        // cdata end in text row shows.
        row("text with ]] and >", "<a>]] > ]>]</a>", true);
        row("utf8 text and attribute", "<a n=\"\xC3\xA9\xE2\x82\xAC\">\xF0\x9F\x98\x80 caf\xC3\xA9</a>", true);
        // The text is longer than every chunk size but the last, and its long run of ] ends at <
        // and not >, so no CDATA end may be found across a chunk boundary.
        row("long text", "<a>" + QByteArray(20000, 'x') + "&amp;" + QByteArray(9000, ']') + "</a>", true);
        // A start tag of the bytes of one read before but for its values is read by its shape:
        // the values are still read in full, and what a shape cannot vouch for still counts.
        row("tags of one shape",
            "<r><c a=\"1\" b=\"x\"/><c a=\"22\" b=\"\"/><c a=\"&amp;\" b=\"y\"/><c a=\"1\t2\" b=\"z\"/>"
            "<c a='3' b=\"w\"/><c a=\"it's\" b=\"&gt;\">t</c><c a=\">\" b=\"\xC3\xA9\"/><c a=\"1\" b=\"x\"/></r>",
            true);
        row("shapes in turn", shapesInTurn(12, 3), true);
        row("long tags of one shape",
            "<r>" + QByteArray("<c a=\"1\"" + QByteArray(3000, ' ') + "b=\"2\"/>").repeated(3) + "</r>", true);
        row("second root of a shape", "<a x=\"1\"/><a x=\"2\"/>", false);
        row("lt in a value of a shape", "<r><c a=\"1\"/><c a=\"<\"/></r>", false);
        row("control character in a value of a shape", "<r><c a=\"1\"/><c a=\"\x01\"/></r>", false);
        row("non-character in a value of a shape", "<r><c a=\"1\"/><c a=\"\xEF\xBF\xBE\"/></r>", false);
        row("bad reference in a value of a shape", "<r><c a=\"1\"/><c a=\"&x;\"/></r>", false);
        // The second tag matches the first's shape up to the value 2 but then lacks a space and
        // repeats b, so it must still be refused.
        row("value of a shape closed early", "<r><c a=\"1\" b=\"2\"/><c a=\"1\" b=\"2\"b=\"3\"/></r>", false);
        row("shape cut short", "<r><c a=\"1\"/><c a=\"1\"", false);
        // Valid tags of many shapes, then a second root after the root element has closed.
        row("shape after the last of its kind", shapesInTurn(12, 3) + "<x/>", false);
        // Refused.
        row("empty", "", false);
        row("only a declaration", "<?xml version=\"1.0\"?>", false);
        row("unclosed", "<a><b></b>", false);
        row("mismatched", "<a><b></a></b>", false);
        row("two roots", "<a/><b/>", false);
        row("text after root", "<a/>x", false);
        row("text before root", "x<a/>", false);
        row("duplicate attribute", "<a b=\"1\" b=\"2\"/>", false);
        row("attribute without space", "<a b=\"1\"c=\"2\"/>", false);
        row("attribute without quotes", "<a b=1/>", false);
        row("lt in attribute", "<a b=\"<\"/>", false);
        row("unknown entity", "<a>&nbsp;</a>", false);
        row("bare ampersand", "<a>a & b</a>", false);
        row("reference to nul", "<a>&#0;</a>", false);
        row("reference past unicode", "<a>&#x110000;</a>", false);
        row("reference to surrogate", "<a>&#xD800;</a>", false);
        row("cdata end in text", "<a>]]></a>", false);
        row("control character", "<a>\x01</a>", false);
        row("non-character", "<a>\xEF\xBF\xBF</a>", false);
        row("double hyphen in comment", "<a><!-- a -- b --></a>", false);
        row("comment ending in hyphen", "<a><!-- a ---></a>", false);
        // The XML declaration must come first; even one leading space makes it a misplaced
        // processing instruction.
        row("late declaration", " <?xml version=\"1.0\"?><a/>", false);
        row("declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", false);
        row("reserved pi target", "<a><?XML x?></a>", false);
        row("cdata outside root", "<![CDATA[x]]><a/>", false);
        row("doctype", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false);
        row("doctype after root", "<a/><!DOCTYPE a>", false);
        row("declaration inside", "<a><!ELEMENT a ANY></a>", false);
        row("invalid utf8", "<a>\xC3\x28</a>", false);
        row("bad name start", "<1a/>", false);
        row("end tag before root", "</a>", false);
    }

    void sameAsConformingParser()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, wellFormed);
        // A view over the QByteArray's bytes, used both by expat and by the chunked reads.
        const std::string_view bytes(document.constData(), size_t(document.size()));
        QCOMPARE(reference::expatTokens(bytes).accepted, wellFormed);
        for (const qsizetype chunk : ChunkSizes) {
            // An empty difference means the tokens agree for this chunk size; the failure message
            // names the chunk size.
            const std::string difference = reference::difference(bytes, chunk);
            QVERIFY2(difference.empty(), (std::to_string(chunk) + "-byte chunks: " + difference).c_str());
        }
    }

    // Skipping an element reads on exactly as its tokens do, also where it takes a child of plain
    // text without a token each: the same refusals, and the same place after it.
    void skipSameAsTokens_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("wellFormed");
        auto row = [](const char* name, const char* document, bool wellFormed) {
            QTest::newRow(name) << QByteArray(document) << wellFormed;
        };
        row("plain children", "<r><c a=\"1\"><t:p>1500000</t:p><t:p></t:p></c><c><p>x</p></c></r>", true);
        row("text after the child", "<r><c><p>1</p>tail<p>2</p></c>end</r>", true);
        row("child with attributes", "<r><c><p x=\"1\">1</p></c></r>", true);
        row("child with a reference", "<r><c><p>1 &amp; 2</p></c></r>", true);
        row("child with a line end", "<r><c><p>1\r\n2\t3</p></c></r>", true);
        row("child nested", "<r><c><p><s>1</s></p></c></r>", true);
        row("end tag with a blank", "<r><c><p>1</p ></c></r>", true);
        // A name that starts with a non-ASCII UTF-8 letter must be skipped the same way as an
        // ASCII one.
        row("name past ascii", "<r><c><\xC3\xA9>1</\xC3\xA9></c></r>", true);
        row("empty element", "<r><c/><c><p/></c></r>", true);
        row("other end tag", "<r><c><p>1</q></c></r>", false);
        // The end tag must match the start tag's full name, neither longer nor shorter.
        row("end tag of a longer name", "<r><c><p>1</pp></c></r>", false);
        row("end tag of a shorter name", "<r><c><pp>1</p></c></r>", false);
        row("prefixed end tag", "<r><c><t:p>1</p></c></r>", false);
        row("cdata end in text", "<r><c><p>1]]>2</p></c></r>", false);
        row("control character", "<r><c><p>1\x01</p></c></r>", false);
        row("lone ampersand", "<r><c><p>1 & 2</p></c></r>", false);
        row("child never closed", "<r><c><p>1</c></r>", false);
        row("bad name start", "<r><c><1>1</1></c></r>", false);
        row("no name", "<r><c><>1</></c></r>", false);
        row("cut at the end", "<r><c><p>1</p", false);
        row("noncharacter", "<r><c><p>\xEF\xBF\xBF</p></c></r>", false);
    }

    void skipSameAsTokens()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, wellFormed);
        const std::string_view bytes(document.constData(), size_t(document.size()));
        QCOMPARE(reference::expatTokens(bytes).accepted, wellFormed);
        for (const qsizetype chunk : ChunkSizes) {
            // With each chunk size, reading with skipped elements must accept or refuse as expat
            // does, and skipDifference must report no difference.
            QCOMPARE(reference::skippedTokens(bytes, chunk, true).accepted, wellFormed);
            const std::string difference = reference::skipDifference(bytes, chunk);
            QVERIFY2(difference.empty(), (std::to_string(chunk) + "-byte chunks: " + difference).c_str());
        }
    }

    // A document type declaration is refused as such, before the root and whatever it holds.
    void doctypeRefusedAsSuch()
    {
        // The refusal comes at the declaration, so the fault is Dtd rather than one about the
        // undeclared entity reference &a; later in the document.
        const QByteArray document = "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaa\">]><lol>&a;</lol>";
        XmlPart part;
        part.openData(document, 7);
        QCOMPARE(part.next(), XmlToken::Invalid);
        QCOMPARE(part.fault(), Fault::Dtd);
    }

    // A tag that never ends is refused at the limit, not held in memory to the end of the part;
    // text as long is handed out in pieces for its reader to limit.
    void longMarkup()
    {
        // A single attribute value MaxTokenBytes + 10 bytes long makes the tag too large even when
        // read in 64 KiB chunks.
        const QByteArray tag = "<a b=\"" + QByteArray(XmlPart::MaxTokenBytes + 10, 'x') + "\"/>";
        XmlPart part;
        part.openData(tag, 64 * 1024);
        QCOMPARE(part.next(), XmlToken::Invalid);
        QCOMPARE(part.fault(), Fault::TooLarge);

        // Text of the same length is no fault: readText returns all MaxTokenBytes + 10 bytes, and
        // the next token is EndDocument.
        const QByteArray text = "<a>" + QByteArray(XmlPart::MaxTokenBytes + 10, 'x') + "</a>";
        part.openData(text, 64 * 1024);
        QCOMPARE(part.next(), XmlToken::StartElement);
        std::string read;
        qsizetype units = 0;
        QVERIFY(part.readText(read, units, XmlPart::MaxTokenBytes + 10));
        QCOMPARE(qsizetype(read.size()), XmlPart::MaxTokenBytes + 10);
        QCOMPARE(part.next(), XmlToken::EndDocument);
    }
};

PG_TEST(TestXmlPart)
#include "tst_xmlpart.moc"
