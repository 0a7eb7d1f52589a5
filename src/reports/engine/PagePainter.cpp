// The page painter: fonts sized for the device, glyphs placed by advances, misfits, measuring.

#include "reports/engine/PagePainter.h"

#include "reports/engine/PageGeometry.h"
#include "reports/engine/PageText.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportPage.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace pg::reports::PagePainter {

namespace {

using Kind = ReportLayout::Line::Kind;

// The family shipped with the program's dependencies, so that every machine lays out the
// same text.
const QString Family = u"DejaVu Sans"_s;
// The title is drawn bold at 1.35 times the body size.
constexpr qreal TitleScale = 1.35;
// The ellipsis character that ends a cut text.
const QChar Ellipsis(0x2026);

// A font at the size the device draws it, with the glyphs and advances of the printable
// ASCII characters at hand. Cells are placed glyph by glyph from these advances rather than
// shaped one by one: a report page holds a thousand cells, a long report hundreds of pages.
class Face
{
public:
    Face(const QString& family, qreal pixels, bool bold)
    {
        QFont font(family);
        font.setBold(bold);
        // Kerning is off so that the per-character advances, added up, match where drawGlyphRun
        // puts the glyphs.
        font.setKerning(false);
        m_raw = QRawFont::fromFont(font);
        // The pixel size is kept above zero, so even a collapsed target yields a usable font.
        m_raw.setPixelSize(std::max(pixels, 0.1));
        // The 95 printable ASCII characters, 32 to 126, in code order, so index i holds character
        // 32 + i.
        const QString ascii = [] {
            QString text;
            for (char16_t c = 32; c <= 126; ++c)
                text.append(QChar(c));
            return text;
        }();
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(ascii);
        const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
        // Bounded by the glyphs returned as well as by the 95 slots, leaving any missing slot at
        // zero.
        for (int i = 0; i < 95 && i < glyphs.size(); ++i) {
            m_glyphs[i] = glyphs.at(i);
            m_advances[i] = advances.at(i).x();
        }
        const QList<quint32> ellipsis = m_raw.glyphIndexesForString(QString(Ellipsis));
        m_ellipsis = ellipsis.value(0);
        m_ellipsisAdvance = m_raw.advancesForGlyphIndexes({m_ellipsis}).value(0).x();
    }

    const QRawFont& raw() const { return m_raw; }
    qreal ascent() const { return m_raw.ascent(); }
    qreal descent() const { return m_raw.descent(); }
    quint32 ellipsis() const { return m_ellipsis; }
    qreal ellipsisAdvance() const { return m_ellipsisAdvance; }

    // The fast path applies only when every character is printable ASCII: 'A' (65) reads slot 33.
    // Any other character sends the whole text through the raw font's lookup.
    void glyphsOf(const QString& text, QList<quint32>& glyphs, QList<qreal>& advances) const
    {
        glyphs.clear();
        advances.clear();
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() >= 32 && c.unicode() <= 126;
        if (ascii) {
            for (const QChar c : text) {
                glyphs.append(m_glyphs[c.unicode() - 32]);
                advances.append(m_advances[c.unicode() - 32]);
            }
            return;
        }
        glyphs = m_raw.glyphIndexesForString(text);
        for (const QPointF& advance : m_raw.advancesForGlyphIndexes(glyphs))
            advances.append(advance.x());
    }

private:
    QRawFont m_raw;
    std::array<quint32, 95> m_glyphs{};
    std::array<qreal, 95> m_advances{};
    quint32 m_ellipsis = 0;
    qreal m_ellipsisAdvance = 0;
};

// Maps the page's points to the painter's coordinates by hand rather than through the
// painter's transform, so that fonts are sized for the device (crisp on screen, exact in a
// PDF). Glyphs are gathered per font and drawn in one run each when the page is done.
class Canvas
{
public:
    // The smaller of the two ratios fits the whole page inside the target, centred on the other
    // axis: a 600 by 1000 target for a 595 by 842 page scales by about 1.008 and leaves about 75
    // pixels above and below.
    Canvas(QPainter& painter, const PageGeometry& geometry, const QRectF& target, QList<Misfit>* misfits)
        : m_painter(painter)
        , m_misfits(misfits)
    {
        m_scale = std::min(target.width() / geometry.page.width(), target.height() / geometry.page.height());
        m_origin = target.topLeft()
            + QPointF((target.width() - geometry.page.width() * m_scale) / 2,
                (target.height() - geometry.page.height() * m_scale) / 2);
    }

    QRectF map(const QRectF& points) const
    {
        return QRectF(m_origin + points.topLeft() * m_scale, points.size() * m_scale);
    }

    // Faces are cached per pixel size, to eight significant digits, and weight; each is held by
    // pointer, so the references returned and the Run keys in m_runs stay valid as long as the
    // canvas does.
    const Face& face(qreal points, bool bold)
    {
        const qreal pixels = points * m_scale;
        const QString key = u"%1/%2"_s.arg(pixels, 0, 'g', 8).arg(bold);
        auto found = m_faces.find(key);
        if (found == m_faces.end())
            found = m_faces.emplace(key, std::make_unique<Face>(Family, pixels, bold)).first;
        return *found->second;
    }

    // One text in a cell. Too long a number is drawn smaller, never cut; too long a text is
    // cut with an ellipsis.
    void text(const QRectF& points, const QString& text, ReportColumn::Align align, const Face& face,
        bool number = false, bool bold = false)
    {
        // Nothing is measured, recorded or drawn for an empty text.
        if (text.isEmpty())
            return;
        const QRectF rect = map(points);
        const Face* used = &face;
        face.glyphsOf(text, m_glyphs, m_advances);
        qreal width = sum(m_advances);
        if (width > rect.width()) {
            // Each misfit records the text's width and the cell's width in points, before it is
            // shrunk or cut.
            if (m_misfits)
                m_misfits->append({text, number, width / m_scale, rect.width() / m_scale});
            if (number) {
                // The pixel size is scaled by room over width: a 60 pixel wide number in a 40
                // pixel cell at 12 pixels is redrawn at 8 pixels; face() takes points, hence the
                // division by the scale.
                const qreal pixels = face.raw().pixelSize() * rect.width() / width;
                used = &this->face(pixels / m_scale, bold);
                used->glyphsOf(text, m_glyphs, m_advances);
                width = sum(m_advances);
            } else {
                // Keep what fits before the ellipsis.
                qreal kept = 0;
                qsizetype count = 0;
                // If not even one glyph fits beside the ellipsis, only the ellipsis is drawn.
                while (
                    count < m_advances.size() && kept + m_advances.at(count) + face.ellipsisAdvance() <= rect.width())
                    kept += m_advances.at(count++);
                m_glyphs.resize(count);
                m_advances.resize(count);
                m_glyphs.append(face.ellipsis());
                m_advances.append(face.ellipsisAdvance());
                width = kept + face.ellipsisAdvance();
            }
        }
        qreal x = rect.left();
        if (align == ReportColumn::Align::Right)
            x = rect.right() - width;
        else if (align == ReportColumn::Align::Center)
            x = rect.left() + (rect.width() - width) / 2;
        // The baseline centres the face's ascent plus descent within the line's height.
        const qreal baseline = rect.top() + (rect.height() - used->ascent() - used->descent()) / 2 + used->ascent();

        // Glyphs are only collected here; nothing appears until flush.
        Run& run = m_runs[used];
        for (qsizetype i = 0; i < m_glyphs.size(); ++i) {
            run.glyphs.append(m_glyphs.at(i));
            run.positions.append(QPointF(x, baseline));
            x += m_advances.at(i);
        }
    }

    // Whether a text fits the width of a cell in the face.
    bool fits(const QRectF& points, const QString& text, const Face& face)
    {
        // Uses the same scratch lists as text, so it must not be called while a text is being laid
        // out.
        face.glyphsOf(text, m_glyphs, m_advances);
        return sum(m_advances) <= map(points).width();
    }

    void line(const QPointF& from, const QPointF& to, qreal points)
    {
        // The width is scaled to the device and never negative; a width of 0 gives a cosmetic pen
        // one device pixel wide.
        m_painter.setPen(QPen(Qt::black, std::max(points * m_scale, 0.0)));
        m_painter.drawLine(m_origin + from * m_scale, m_origin + to * m_scale);
    }

    void fill(const QRectF& points, const QColor& colour) { m_painter.fillRect(map(points), colour); }

    // Draws the gathered glyphs.
    void flush()
    {
        // One glyph run per face; positions are already in device coordinates, hence the zero
        // offset.
        m_painter.setPen(Qt::black);
        for (auto it = m_runs.begin(); it != m_runs.end(); ++it) {
            QGlyphRun run;
            run.setRawFont(it.key()->raw());
            run.setGlyphIndexes(it->glyphs);
            run.setPositions(it->positions);
            m_painter.drawGlyphRun(QPointF(0, 0), run);
        }
        // Clearing the runs means a second flush draws nothing twice.
        m_runs.clear();
    }

private:
    struct Run
    {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    static qreal sum(const QList<qreal>& values)
    {
        qreal total = 0;
        for (qreal value : values)
            total += value;
        return total;
    }

    QPainter& m_painter;
    QList<Misfit>* m_misfits = nullptr;
    qreal m_scale = 1;
    QPointF m_origin;
    std::map<QString, std::unique_ptr<Face>> m_faces;
    QHash<const Face*, Run> m_runs;
    QList<quint32> m_glyphs;
    QList<qreal> m_advances;
};

} // namespace

void render(const ReportPage& page, const ReportDefinition& definition, const PageGeometry& geometry, QPainter& painter,
    const QRectF& target, QList<Misfit>* misfits)
{
    // The painter's state is saved so that the pen and render hints set here do not leak to the
    // caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Canvas canvas(painter, geometry, target, misfits);
    // The white fill covers the whole paper, margins included, before any rule or glyph.
    canvas.fill(QRectF(QPointF(0, 0), geometry.page), Qt::white);

    const Face& body = canvas.face(geometry.fontSize, false);
    const Face& bold = canvas.face(geometry.fontSize, true);
    const Face& title = canvas.face(geometry.fontSize * TitleScale, true);
    const int width = geometry.textWidth;
    const qreal left = geometry.margin;
    const qreal right = geometry.page.width() - geometry.margin;
    using Align = ReportColumn::Align;

    canvas.text(geometry.cell(0, 0, width), page.company, Align::Left, bold);
    canvas.text(geometry.cell(0, 0, width), page.printedOn, Align::Right, body);
    canvas.text(geometry.cell(1, 0, width), page.title, Align::Center, title);
    canvas.text(geometry.cell(2, 0, width), page.filter, Align::Center, body);

    const qreal headingTop = geometry.cell(4, 0, width).top();
    const qreal headingBottom = geometry.cell(4, 0, width).bottom();
    canvas.line({left, headingTop}, {right, headingTop}, 1.0);
    for (int i = 0; i < definition.columns.size(); ++i) {
        const ReportColumn& column = definition.columns.at(i);
        canvas.text(geometry.column(4, i, definition), column.heading, column.align, bold);
    }
    canvas.line({left, headingBottom}, {right, headingBottom}, 0.5);

    const int labelWidth = PageText::labelWidth(definition, geometry);
    // The body begins below the six header lines.
    int lineNumber = PageGeometry::HeaderLines;
    for (const PageLine& line : page.lines) {
        const bool isTotal = line.kind == Kind::GroupTotal || line.kind == Kind::GrandTotal;
        // A row shows line.height lines when that is set, never more than the definition's
        // rowLines; 0 or less means the full rowLines.
        const int rowHeight = line.height > 0 ? std::min(line.height, definition.rowLines) : definition.rowLines;
        switch (line.kind) {
        case Kind::GroupHeading:
        case Kind::GroupContinued:
            canvas.text(geometry.cell(lineNumber, 0, width), line.label, Align::Left, bold);
            break;
        case Kind::Row:
        case Kind::GroupTotal:
        case Kind::GrandTotal: {
            const Face& face = isTotal ? bold : body;
            // The label is wrapped between words over at most PageText::labelLines lines, each
            // tested against the label's room in the line's face.
            if (!line.label.isEmpty()) {
                const QRectF room = geometry.cell(lineNumber, 0, labelWidth);
                const QStringList parts = PageText::wrap(line.label, PageText::labelLines(geometry),
                    [&](const QString& text) { return canvas.fits(room, text, face); });
                for (qsizetype k = 0; k < parts.size(); ++k)
                    canvas.text(geometry.cell(lineNumber + int(k), 0, labelWidth), parts.at(k), Align::Left, face);
            }
            // A row's lines as a whole, of which this page shows rowHeight from line.skip on.
            const QList<QStringList> wrapped = isTotal
                ? QList<QStringList>()
                : PageText::rowLines(definition, line.cells, definition.rowLines, [&](int i, const QString& text) {
                      return canvas.fits(geometry.column(lineNumber, i, definition), text, face);
                  });
            for (int i = 0; i < definition.columns.size() && i < line.cells.size(); ++i) {
                const ReportColumn& column = definition.columns.at(i);
                QRectF cell = geometry.column(lineNumber, i, definition);
                // The rule above a total spans only the column itself, drawn before the cell is
                // moved to its staggered place.
                if (isTotal && column.total) {
                    canvas.line(cell.topLeft(), cell.topRight(), line.kind == Kind::GrandTotal ? 1.0 : 0.5);
                    const PageGeometry::TotalCell total = geometry.totalCell(lineNumber, i, definition);
                    cell = geometry.cell(total.line, total.first, total.count);
                }
                // A running number is a number too: drawn smaller when too long, never cut.
                const bool number
                    = column.format == ReportColumn::Format::Amount || column.kind == ReportColumn::Kind::Counter;
                // A wrapping column shows rowHeight of its lines, starting at the first one
                // PageText::shownFrom picks from line.skip, so a row split over two pages
                // continues where it stopped.
                if (!isTotal && PageText::wraps(definition, i)) {
                    const QStringList& parts = wrapped.at(i);
                    const qsizetype from = PageText::shownFrom(parts, line.skip);
                    for (qsizetype k = from; k < parts.size() && k < from + rowHeight; ++k)
                        canvas.text(geometry.column(lineNumber + int(k - from), i, definition), parts.at(k),
                            column.align, face);
                    continue;
                }
                canvas.text(cell, line.cells.at(i), column.align, face, number, isTotal);
            }
            break;
        }
        }
        // A total line takes totalLines, a row its rowHeight, a group heading one line.
        lineNumber += isTotal ? geometry.totalLines : (line.kind == Kind::Row ? rowHeight : 1);
    }

    // The page number stands on the last line; the rule runs through the middle of the line above
    // it.
    const QRectF footer = geometry.cell(geometry.lines - 1, 0, width);
    const qreal footerRule = geometry.cell(geometry.lines - 2, 0, width).center().y();
    canvas.line({left, footerRule}, {right, footerRule}, 0.5);
    canvas.text(footer, page.pageLabel, Align::Right, body);
    canvas.text(footer, page.title, Align::Left, body);
    canvas.text(footer, page.anchorLabel, Align::Center, body);
    // All gathered glyphs are drawn last, over the white fill and the rules, before the painter's
    // state is restored.
    canvas.flush();
    painter.restore();
}

// Measured at four device pixels a point, finer than a screen, as a printer is; a text fits
// its place here only with a little room to spare, so that a row measured to one line never
// needs a second one on a device that rounds its glyphs otherwise.
constexpr qreal MeasureScale = 4.0;
constexpr qreal MeasureSlack = 0.99;

// A regular face at four times the body size, independent of any device, so row heights are the
// same for screen, printer and PDF.
struct RowHeights::Measure
{
    Measure(const ReportDefinition& definition, const PageGeometry& geometry)
        : definition(definition)
        , geometry(geometry)
        , face(Family, geometry.fontSize * MeasureScale, false)
    { }
    const ReportDefinition& definition;
    const PageGeometry& geometry;
    Face face;
    mutable QList<quint32> glyphs;
    mutable QList<qreal> advances;
};

// Bold, as total lines are drawn bold.
struct TotalFit::Measure
{
    explicit Measure(const PageGeometry& geometry)
        : charWidth(geometry.charWidth)
        , face(Family, geometry.fontSize * MeasureScale, true)
    { }
    qreal charWidth;
    Face face;
    mutable QList<quint32> glyphs;
    mutable QList<qreal> advances;
};

TotalFit::TotalFit(const PageGeometry& geometry)
    : m_measure(std::make_unique<Measure>(geometry))
{ }

TotalFit::~TotalFit() = default;

// A text longer than the column's characters fails at once, as it would in plain text; otherwise
// its width must fit characters times charWidth, scaled up by four and shrunk by 1%: 10 characters
// of 5.5 points leave 217.8 pixels.
bool TotalFit::operator()(const QString& text, int characters) const
{
    if (text.size() > characters)
        return false;
    m_measure->face.glyphsOf(text, m_measure->glyphs, m_measure->advances);
    qreal width = 0;
    for (qreal advance : std::as_const(m_measure->advances))
        width += advance;
    return width <= characters * m_measure->charWidth * MeasureScale * MeasureSlack;
}

RowHeights::RowHeights(const ReportDefinition& definition, const PageGeometry& geometry)
    : m_measure(std::make_unique<Measure>(definition, geometry))
{ }

RowHeights::~RowHeights() = default;

// The height is the larger of the wrapping by painted width and by character count, so the painted
// and text renderings give a row the same lines; it is then held between 1 and rowLines.
int RowHeights::of(const QStringList& cells) const
{
    const ReportDefinition& definition = m_measure->definition;
    const auto painted = [&](int column, const QString& text) {
        const qreal room
            = definition.columns.at(column).width * m_measure->geometry.charWidth * MeasureScale * MeasureSlack;
        m_measure->face.glyphsOf(text, m_measure->glyphs, m_measure->advances);
        qreal width = 0;
        for (qreal advance : std::as_const(m_measure->advances))
            width += advance;
        return width <= room;
    };
    const auto typed
        = [&](int column, const QString& text) { return text.size() <= definition.columns.at(column).width; };
    const int height = std::max(PageText::heightOf(PageText::rowLines(definition, cells, definition.rowLines, painted)),
        PageText::heightOf(PageText::rowLines(definition, cells, definition.rowLines, typed)));
    return std::clamp(height, 1, definition.rowLines);
}

} // namespace pg::reports::PagePainter
