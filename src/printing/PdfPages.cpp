// The PDF splitter: objects and references read from Qt's plain layout, each page renumbered.

#include "printing/PdfPages.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg {

namespace {

// An indirect object as written: its number, the dictionary (or whatever value it holds) where
// its references stand, and a stream's data with the end of the object.
struct PdfObject
{
    QByteArray dictionary;
    QByteArray tail; // "stream ... endstream endobj", or empty when the dictionary ends the object
    QList<int> references;
};

class Failure
{
public:
    explicit Failure(QString reason)
        : reason(std::move(reason))
    { }
    QString reason;
};

// A whole number at `at`, after blanks; the position moves past it.
std::optional<qint64> readNumber(const QByteArray& text, qsizetype& at)
{
    while (at < text.size() && QChar::isSpace(uchar(text[at])))
        ++at;
    const qsizetype start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == start || at - start > 18)
        return std::nullopt;
    return text.mid(start, at - start).toLongLong();
}

bool isDelimiter(char c)
{
    return QChar::isSpace(uchar(c)) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{'
        || c == '}' || c == '/' || c == '%';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Walks a dictionary (or any value) and finds its references "N G R", skipping what strings
// and comments hold. Each reference is handed to `found`; the text comes back with every
// reference to N written as a reference to renumber(N).
QByteArray scanReferences(
    const QByteArray& text, const std::function<void(int)>& found, const std::function<int(int)>& renumber = {})
{
    QByteArray out;
    if (renumber)
        out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto copy = [&](qsizetype from, qsizetype to) {
        if (renumber)
            out.append(text.constData() + from, to - from);
    };
    while (i < n) {
        const char c = text[i];
        if (c == '(') {
            // A literal string, with escapes and balanced parentheses.
            const qsizetype from = i;
            int depth = 0;
            for (; i < n; ++i) {
                if (text[i] == '\\') {
                    ++i;
                } else if (text[i] == '(') {
                    ++depth;
                } else if (text[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            copy(from, std::min(i, n));
            continue;
        }
        if (c == '%') {
            const qsizetype from = i;
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
            copy(from, i);
            continue;
        }
        if (isDigit(c) && (i == 0 || isDelimiter(text[i - 1]))) {
            // "N G R": two whole numbers and R, each apart.
            qsizetype j = i;
            while (j < n && isDigit(text[j]))
                ++j;
            const qsizetype numberEnd = j;
            qsizetype k = j;
            while (k < n && QChar::isSpace(uchar(text[k])))
                ++k;
            const qsizetype generationStart = k;
            while (k < n && isDigit(text[k]))
                ++k;
            const qsizetype generationEnd = k;
            while (k < n && QChar::isSpace(uchar(text[k])))
                ++k;
            if (numberEnd - i <= 9 && generationStart > numberEnd && generationEnd > generationStart
                && k > generationEnd && k < n && text[k] == 'R' && (k + 1 == n || isDelimiter(text[k + 1]))) {
                const int number = text.mid(i, numberEnd - i).toInt();
                found(number);
                if (renumber) {
                    out += QByteArray::number(renumber(number));
                    copy(numberEnd, k + 1);
                }
                i = k + 1;
                continue;
            }
            copy(i, numberEnd);
            i = numberEnd;
            continue;
        }
        if (renumber)
            out += c;
        ++i;
    }
    return out;
}

// The object number of a reference of `name` in the dictionary ("/Root 2 0 R" gives 2).
std::optional<int> referenceOf(const QByteArray& dictionary, const QByteArray& name)
{
    for (qsizetype at = dictionary.indexOf(name); at >= 0; at = dictionary.indexOf(name, at + 1)) {
        const qsizetype after = at + name.size();
        if (after < dictionary.size() && !isDelimiter(dictionary[after]))
            continue; // a longer name
        std::optional<int> first;
        const QByteArray rest = dictionary.mid(after, 40);
        // Only a reference right after the name counts.
        scanReferences(rest.left(rest.indexOf('R') + 1), [&first](int number) {
            if (!first)
                first = number;
        });
        return first;
    }
    return std::nullopt;
}

// The references of the array after `name` ("/Kids [6 0 R 19 0 R]").
QList<int> referencesInArray(const QByteArray& dictionary, const QByteArray& name)
{
    const qsizetype at = dictionary.indexOf(name);
    const qsizetype open = at < 0 ? -1 : dictionary.indexOf('[', at);
    const qsizetype close = open < 0 ? -1 : dictionary.indexOf(']', open);
    QList<int> result;
    if (close > open)
        scanReferences(dictionary.mid(open, close - open + 1), [&result](int number) { result.append(number); });
    return result;
}

class Reader
{
public:
    explicit Reader(const QByteArray& pdf)
        : m_pdf(pdf)
    {
        readCrossReferences();
        // An object runs from its offset to the next object's, or to the cross-reference table.
        QList<std::pair<qint64, int>> starts;
        for (const auto& [number, offset] : m_offsets)
            starts.append({offset, number});
        std::sort(starts.begin(), starts.end());
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const qint64 end = i + 1 < starts.size() ? starts[i + 1].first : m_xref;
            m_objects.insert(starts[i].second, readObject(starts[i].second, starts[i].first, end));
        }
        const std::optional<int> root = referenceOf(m_trailer, "/Root");
        if (!root || !m_objects.contains(*root))
            throw Failure(u"no document catalog"_s);
        m_root = *root;
        m_info = referenceOf(m_trailer, "/Info");
        const std::optional<int> pages = referenceOf(object(m_root).dictionary, "/Pages");
        if (!pages)
            throw Failure(u"no page tree"_s);
        m_pages = *pages;
        readPageTree();
    }

    QList<QByteArray> split() const
    {
        QList<QByteArray> documents;
        documents.reserve(m_pageList.size());
        for (int page : m_pageList)
            documents.append(documentOf(page));
        return documents;
    }

private:
    const PdfObject& object(int number) const
    {
        const auto found = m_objects.constFind(number);
        if (found == m_objects.cend())
            throw Failure(u"object %1 is missing"_s.arg(number));
        return *found;
    }

    void readCrossReferences()
    {
        const qsizetype mark = m_pdf.lastIndexOf("startxref");
        if (mark < 0)
            throw Failure(u"no cross-reference table"_s);
        qsizetype at = mark + 9;
        const std::optional<qint64> xref = readNumber(m_pdf, at);
        if (!xref || *xref <= 0 || *xref >= mark || !m_pdf.mid(*xref, 4).startsWith("xref"))
            throw Failure(u"the cross-reference table is not where the file says"_s);
        m_xref = *xref;
        at = *xref + 4;
        // Subsections of "first count" and count lines of "offset generation n|f".
        while (true) {
            qsizetype probe = at;
            const std::optional<qint64> first = readNumber(m_pdf, probe);
            if (!first)
                break;
            const std::optional<qint64> count = readNumber(m_pdf, probe);
            if (!count || *count < 0 || *count > 10'000'000)
                throw Failure(u"a broken cross-reference subsection"_s);
            at = probe;
            for (qint64 i = 0; i < *count; ++i) {
                const std::optional<qint64> offset = readNumber(m_pdf, at);
                const std::optional<qint64> generation = readNumber(m_pdf, at);
                while (at < m_pdf.size() && QChar::isSpace(uchar(m_pdf[at])))
                    ++at;
                if (!offset || !generation || at >= m_pdf.size())
                    throw Failure(u"a broken cross-reference entry"_s);
                const char kind = m_pdf[at++];
                if (kind == 'n') {
                    if (*generation != 0 || *offset <= 0 || *offset >= m_xref)
                        throw Failure(u"an object this reader does not know"_s);
                    m_offsets[int(*first + i)] = *offset;
                } else if (kind != 'f') {
                    throw Failure(u"a broken cross-reference entry"_s);
                }
            }
        }
        while (at < m_pdf.size() && QChar::isSpace(uchar(m_pdf[at])))
            ++at;
        if (!m_pdf.mid(at, 7).startsWith("trailer"))
            throw Failure(u"no trailer after the cross-reference table"_s);
        m_trailer = m_pdf.mid(at, mark - at);
        if (m_trailer.contains("/Prev") || m_trailer.contains("/Encrypt"))
            throw Failure(u"an updated or encrypted file"_s);
        if (m_offsets.empty())
            throw Failure(u"a file without objects"_s);
        qint64 first = m_xref;
        for (const auto& [number, offset] : m_offsets)
            first = std::min(first, offset);
        m_header = m_pdf.left(first);
        if (!m_header.startsWith("%PDF-"))
            throw Failure(u"not a PDF file"_s);
    }

    PdfObject readObject(int number, qint64 offset, qint64 end) const
    {
        const QByteArray head = QByteArray::number(number) + " 0 obj";
        const QByteArray raw = m_pdf.mid(offset, end - offset).trimmed();
        if (!raw.startsWith(head))
            throw Failure(u"object %1 is not at its offset"_s.arg(number));
        if (!raw.endsWith("endobj"))
            throw Failure(u"object %1 does not end"_s.arg(number));
        // A stream's data may hold anything; references stand only in its dictionary.
        qsizetype stream = -1;
        for (qsizetype at = raw.indexOf("stream"); at >= 0; at = raw.indexOf("stream", at + 6)) {
            const qsizetype after = at + 6;
            if (after < raw.size() && (raw[after] == '\n' || raw[after] == '\r') && isDelimiter(raw[at - 1])) {
                stream = at;
                break;
            }
        }
        PdfObject result;
        result.dictionary = raw.mid(head.size(), stream < 0 ? -1 : stream - head.size());
        result.tail = stream < 0 ? QByteArray() : raw.mid(stream);
        scanReferences(result.dictionary, [&result](int reference) { result.references.append(reference); });
        return result;
    }

    void readPageTree()
    {
        const QByteArray& tree = object(m_pages).dictionary;
        m_pageList = referencesInArray(tree, "/Kids");
        if (m_pageList.isEmpty())
            throw Failure(u"a page tree without pages"_s);
        for (int page : std::as_const(m_pageList)) {
            const QByteArray& dictionary = object(page).dictionary;
            // A flat tree only: a page whose parent is the root of the tree.
            if (!dictionary.contains("/Type /Page") || dictionary.contains("/Type /Pages")
                || referenceOf(dictionary, "/Parent") != m_pages)
                throw Failure(u"a page tree of several levels"_s);
        }
    }

    // The objects a document of the page needs: the catalog, the information, the page with
    // everything it refers to, but not the page tree the page names as its parent, which is
    // written anew with that page alone.
    QSet<int> closureOf(int page) const
    {
        QSet<int> needed;
        QList<int> queue{m_root, page};
        if (m_info)
            queue.append(*m_info);
        while (!queue.isEmpty()) {
            const int number = queue.takeLast();
            if (number == m_pages || needed.contains(number))
                continue;
            needed.insert(number);
            for (int reference : object(number).references)
                queue.append(reference);
        }
        return needed;
    }

    // The page tree of a document of one page: the tree's other entries (its procedure sets)
    // stay, its pages become that one.
    QByteArray treeOf(int page) const
    {
        QByteArray tree = object(m_pages).dictionary;
        const qsizetype kids = tree.indexOf("/Kids");
        const qsizetype open = tree.indexOf('[', kids);
        const qsizetype close = tree.indexOf(']', open);
        tree.replace(open, close - open + 1, QByteArray("[" + QByteArray::number(page) + " 0 R]"));
        const qsizetype count = tree.indexOf("/Count");
        if (count >= 0) {
            qsizetype at = count + 6;
            while (at < tree.size() && QChar::isSpace(uchar(tree[at])))
                ++at;
            qsizetype end = at;
            while (end < tree.size() && isDigit(tree[end]))
                ++end;
            tree.replace(at, end - at, "1");
        }
        return tree;
    }

    QByteArray documentOf(int page) const
    {
        // Numbered afresh from 1 in the order of the original numbers, so the table lists only
        // what the file holds.
        QList<int> numbers = closureOf(page).values();
        numbers.append(m_pages);
        std::sort(numbers.begin(), numbers.end());
        QHash<int, int> renumbered;
        renumbered.reserve(numbers.size());
        for (qsizetype i = 0; i < numbers.size(); ++i)
            renumbered.insert(numbers[i], int(i + 1));
        const auto renumber = [&renumbered](int number) { return renumbered.value(number); };
        const auto ignore = [](int) {};

        QByteArray out = m_header;
        QList<qsizetype> offsets;
        offsets.reserve(numbers.size());
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const int number = numbers[i];
            offsets.append(out.size());
            out += QByteArray::number(i + 1) + " 0 obj";
            if (number == m_pages) {
                out += scanReferences(treeOf(page), ignore, renumber);
            } else {
                const PdfObject& written = object(number);
                out += scanReferences(written.dictionary, ignore, renumber);
                out += written.tail;
            }
            if (!out.endsWith("endobj"))
                out += "\nendobj";
            out += '\n';
        }
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(numbers.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : std::as_const(offsets))
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<<\n/Size " + QByteArray::number(numbers.size() + 1) + "\n/Root "
            + QByteArray::number(renumber(m_root)) + " 0 R\n";
        if (m_info)
            out += "/Info " + QByteArray::number(renumber(*m_info)) + " 0 R\n";
        out += ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

    const QByteArray& m_pdf;
    QByteArray m_header;
    QByteArray m_trailer;
    qint64 m_xref = 0;
    std::map<int, qint64> m_offsets;
    QHash<int, PdfObject> m_objects;
    int m_root = 0;
    std::optional<int> m_info;
    int m_pages = 0;
    QList<int> m_pageList;
};

} // namespace

QList<QByteArray> splitPdfPages(const QByteArray& pdf, QString* error)
{
    try {
        return Reader(pdf).split();
    } catch (const Failure& failure) {
        if (error)
            *error = failure.reason;
        return {};
    }
}

} // namespace pg
