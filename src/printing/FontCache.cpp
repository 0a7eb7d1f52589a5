// The font cache: faces mapped to installed families with a monospaced fallback, under a lock.

#include "printing/FontCache.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMutexLocker>

#include <algorithm>

namespace pg {

qreal ResolvedFont::advance(const QString& text) const
{
    if (fixedAdvance > 0) {
        const bool plain = std::all_of(
            text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
        if (plain)
            return text.size() * fixedAdvance;
    }
    return metrics.horizontalAdvance(text);
}

FontCache& FontCache::shared()
{
    static FontCache cache;
    return cache;
}

QString FontCache::family(const QString& face)
{
    QMutexLocker lock(&m_mutex);
    return familyLocked(face);
}

QString FontCache::familyLocked(const QString& face)
{
    const auto known = m_families.constFind(face);
    if (known != m_families.constEnd())
        return *known;
    QString family;
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        family = face;
    else if (QFontDatabase::hasFamily(FallbackFamily))
        family = FallbackFamily;
    else
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    m_families.insert(face, family);
    return family;
}

const ResolvedFont& FontCache::resolve(const PrintFont& font)
{
    QMutexLocker lock(&m_mutex);
    const auto known = m_fonts.constFind(font);
    if (known != m_fonts.constEnd())
        return **known;

    auto resolved = std::make_shared<ResolvedFont>();
    QFont& qfont = resolved->font;
    qfont.setFamily(familyLocked(font.face));
    qfont.setStyleHint(QFont::TypeWriter);
    qfont.setPixelSize(qMax(1, qRound(font.size * 20)));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    // Unhinted metrics are the design metrics a PDF or printer draws with; hinted ones are
    // rounded per glyph and would let a long line drift from the column grid.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setKerning(false);
    resolved->metrics = QFontMetricsF(qfont);
    resolved->columnWidth = resolved->metrics.averageCharWidth();
    resolved->lineHeight = resolved->metrics.lineSpacing();
    resolved->ascent = resolved->metrics.ascent();
    if (QFontInfo(qfont).fixedPitch()) {
        const qreal advance = resolved->metrics.horizontalAdvance(u'0');
        // A family that calls itself fixed but is not gets measured item by item.
        if (qFuzzyCompare(resolved->metrics.horizontalAdvance(u'W'), advance)
            && qFuzzyCompare(resolved->metrics.horizontalAdvance(u'i'), advance))
            resolved->fixedAdvance = advance;
    }

    const ResolvedFont& result = *resolved;
    m_fonts.insert(font, std::move(resolved));
    return result;
}

} // namespace pg
