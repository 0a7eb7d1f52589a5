// Print fonts resolved to installed fonts and their metrics in twips, once for the program.

#pragma once

#include "printing/PrintFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>

#include <memory>

namespace pg {

// An installed font standing in for a PrintFont, measured in twips (1/1440 inch). Its pixel
// size is the point size in twips, so a painter whose unit is the twip draws it at its size.
struct ResolvedFont
{
    qreal advance(const QString& text) const;

    QFont font;
    QFontMetricsF metrics{QFont()};
    qreal columnWidth = 0; // the average character width: one print column
    // The advance of every printable ASCII character when the font is monospaced, else 0. Measuring
    // text shapes it, which costs as much as drawing it; a monospaced font needs no shaping.
    qreal fixedAdvance = 0;
    qreal lineHeight = 0;
    qreal ascent = 0;
};

// Turns PrintFonts into installed fonts and their metrics, once per font state for the whole
// program: a slip switches fonts a dozen times, and asking the font database each time would
// cost more than drawing the text. Entries are never dropped, so the references handed out
// stay valid.
class FontCache
{
public:
    // A face that is not installed ("Best Report" on most machines) is drawn with this
    // monospaced family so that the columns line up.
    static inline const QString FallbackFamily = QStringLiteral("DejaVu Sans Mono");

    static FontCache& shared();

    const ResolvedFont& resolve(const PrintFont& font);
    // The installed family that draws the face.
    QString family(const QString& face);

private:
    QString familyLocked(const QString& face);

    QMutex m_mutex;
    QHash<QString, QString> m_families;
    QHash<PrintFont, std::shared_ptr<const ResolvedFont>> m_fonts;
};

} // namespace pg
