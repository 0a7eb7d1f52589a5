// A font as the slips ask for it: face, size in points, bold and italic.

#pragma once

#include <QHashFunctions>
#include <QString>

namespace pg {

// A font as the slips ask for it: a face name, a size in points and the two style switches.
// The face is kept as asked ("Best Report"); which installed family draws it is the font
// cache's business, so that captured output reads the same on every machine.
struct PrintFont
{
    QString face;
    qreal size = 12;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

inline size_t qHash(const PrintFont& font, size_t seed = 0)
{
    return qHashMulti(seed, font.face, qRound(font.size * 20), font.bold, font.italic);
}

} // namespace pg
