#pragma once

#include <algorithm>
#include <cmath>

namespace ZELaudio
{
// A whole period refined to a fraction of a sample: the squared difference of the last
// period against the one before, at the lags around it, fitted by a parabola. sampleAtAge (k)
// reads the history k samples back. A stretch whose difference at the period exceeds
// periodicShare of its energy does not repeat and keeps the whole period. Audio thread,
// no allocation.
template <typename SampleAtAge>
double refinePeriodFromHistory (const SampleAtAge& sampleAtAge, int period, int maximumPeriod,
                                double periodicShare) noexcept
{
    const auto width = period;
    const auto differenceAt = [&] (int lag)
    {
        double sum = 0.0;
        for (int k = 0; k < width; ++k)
        {
            const auto d = sampleAtAge (k) - sampleAtAge (k + lag);
            sum += (double) d * (double) d;
        }
        return sum;
    };

    // The energy and the differences at the period and either side of it in one pass,
    // each sum in its own order, as the one-lag loop adds it.
    double energy = 0.0, differenceBelow = 0.0, differenceHere = 0.0, differenceAbove = 0.0;
    for (int k = 0; k < width; ++k)
    {
        const auto a = sampleAtAge (k), b = sampleAtAge (k + period);
        const auto before = sampleAtAge (k + period - 1), after = sampleAtAge (k + period + 1);
        energy += (double) a * a + (double) b * b;
        const auto dBelow = a - before, dHere = a - b, dAbove = a - after;
        differenceBelow += (double) dBelow * (double) dBelow;
        differenceHere += (double) dHere * (double) dHere;
        differenceAbove += (double) dAbove * (double) dAbove;
    }
    auto centre = period;
    auto here = differenceHere;
    auto below = period - 1 >= 2 ? differenceBelow : here;
    auto above = period + 1 <= maximumPeriod ? differenceAbove : here;
    if (below < here && period - 2 >= 2)
    {
        centre = period - 1;
        above = here;
        here = below;
        below = differenceAt (period - 2);
    }
    else if (above < here && period + 2 <= maximumPeriod)
    {
        centre = period + 1;
        below = here;
        here = above;
        above = differenceAt (period + 2);
    }
    if (! (energy > 0.0) || here > periodicShare * energy || here > below || here > above)
        return (double) period;

    const auto curvature = below - 2.0 * here + above;
    if (! (curvature > 0.0))
        return (double) centre;
    const auto shift = std::clamp (0.5 * (below - above) / curvature, -0.5, 0.5);
    // A shift within rounding noise keeps an exact whole period exact.
    return (double) centre + (std::abs (shift) < 1.0e-4 ? 0.0 : shift);
}
} // namespace ZELaudio
