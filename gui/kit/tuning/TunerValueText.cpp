/*
 * Formats plain numbers for display; barText alone takes ready-made text for small ranges.
 */
#include "gui/kit/tuning/TunerValueText.h"

#include <cmath>

namespace TunerValueText
{
juce::String milliseconds (double valueMs)
{
    return juce::String (valueMs, 1) + "ms";
}

juce::String percentOfRange (double value, double minimum, double maximum)
{
    const auto span = maximum - minimum;
    // Written as a negation so that a NaN span also ends here, along with an empty or reversed
    // range.
    if (! (span > 0.0) || ! std::isfinite (value))
        return "0%";
    return juce::String (static_cast<int> ((value - minimum) * 100.0 / span)) + "%";
}

juce::String barText (double value, double maximum, const juce::String& ownText, const juce::String& suffix)
{
    if (maximum > 100.0)
        return juce::String (juce::roundToInt (value)) + suffix;
    return ownText + suffix;
}
} // namespace TunerValueText
