// The next running code after the greatest in use ("BAG" -> "BAG001").

#pragma once

#include <QString>

namespace pg {

// The next running code after the greatest one in use: the last `digits` characters of `last`
// plus one, kept to `digits` digits (so 999 wraps to 000), behind the prefix. No code in use
// gives the first one ("BAG" -> "BAG001"); a counter that is no number counts as 0.
QString nextCode(const QString& prefix, const QString& last, int digits = 3);

} // namespace pg
