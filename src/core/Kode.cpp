// nextCode: the counter behind the prefix, one up and kept to its digits.

#include "core/Kode.h"

namespace pg {

QString nextCode(const QString& prefix, const QString& last, int digits)
{
    const int next = last.isEmpty() ? 1 : last.right(digits).toInt() + 1;
    return prefix + QString::number(next).rightJustified(digits, u'0').right(digits);
}

} // namespace pg
