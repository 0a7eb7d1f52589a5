// Timed pauses scaled through one factor, so that tests can shorten them all.

#pragma once

namespace pg {

// Timed pauses (splash steps, animation and progress windows) go through here, so that
// tests can shorten all of them at once. The scale defaults to 1 and can be set with the
// environment variable PENGGAJIAN_TIME_SCALE (for example 0.01).
class Timing
{
public:
    static double scale();
    static void setScale(double scale);
    // A duration in milliseconds after scaling; never below 0.
    static int ms(int milliseconds);
};

} // namespace pg
