// Timing: the scale from PENGGAJIAN_TIME_SCALE or set, and pauses scaled by it.

#include "core/Timing.h"

#include <QString>
#include <QtGlobal>

#include <cmath>

namespace pg {

namespace {
double& currentScale()
{
    static double scale = [] {
        bool ok = false;
        const double fromEnv = qEnvironmentVariable("PENGGAJIAN_TIME_SCALE").toDouble(&ok);
        return ok && fromEnv >= 0.0 ? fromEnv : 1.0;
    }();
    return scale;
}
} // namespace

double Timing::scale()
{
    return currentScale();
}

void Timing::setScale(double scale)
{
    currentScale() = scale < 0.0 ? 0.0 : scale;
}

int Timing::ms(int milliseconds)
{
    return qMax(0, static_cast<int>(std::lround(milliseconds * currentScale())));
}

} // namespace pg
