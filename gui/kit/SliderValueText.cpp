/*
 * Formats slider values as text for display. The percentage, mapped, decibel and duck read-outs
 * share truncated(), so they drop fractions alike and show a NaN or infinite result as 0. The
 * delay and interval read-outs look up fixed tables instead, and generalKnob picks a unit from the
 * range.
 */
#include "gui/kit/SliderValueText.h"

#include <cmath>

namespace SliderValueText
{
namespace
{
juce::String truncated (double v)
{
    // Truncation toward zero never shows "-0".
    const auto whole = static_cast<long long> (std::trunc (std::isfinite (v) ? v : 0.0));
    return juce::String (whole);
}
} // namespace

juce::String percentOfRange (double value, double minimum, double maximum)
{
    const auto span = maximum - minimum;
    return truncated (span != 0.0 ? (value - minimum) * 100.0 / span : 0.0) + "%";
}

juce::String mappedValue (double value, double minimum, double maximum, float displayMinimum, float displayMaximum,
                          const juce::String& suffix)
{
    const auto span = maximum - minimum;
    const auto position = span != 0.0 ? (value - minimum) / span : 0.0;
    // For example, 0.5 in 0..1 shown on 20..20000 gives 0.5 * 19980 + 20 = 10010.
    const auto v = position * (static_cast<double> (displayMaximum) - displayMinimum) + displayMinimum;
    return truncated (v) + suffix;
}

juce::String wholeDecibels (double value)
{
    return truncated (value) + "dB";
}

juce::String delayRate (double value)
{
    static const char* const notes[] = { "1/2", "1/4", "1/8", "1/16" };
    static const char* const marks[] = { "", "d", "t" };
    // The value is limited before the cast because converting an out-of-range double to int is
    // undefined.
    const auto i = juce::jlimit (
        0, 11, static_cast<int> (std::isfinite (value) ? std::trunc (juce::jlimit (-1.0e6, 1.0e6, value)) : 0.0));
    // Three marks per note: index 4 gives 4 / 3 = 1 and 4 % 3 = 1, so "1/4d".
    return juce::String (notes[i / 3]) + marks[i % 3];
}

juce::String duckAmount (const juce::String& name, double value)
{
    return name + ": " + truncated (-value) + "dB";
}

juce::String voiceInterval (double value)
{
    static const char* const names[] = { "- 6ths", "- 5ths", "- 3rds", "+ 3rds", " +5ths", "+ 6ths" };
    // The match is exact, so 2.5 finds no name.
    for (int i = 0; i < 6; ++i)
        if (value == static_cast<double> (i))
            return names[i];
    return {};
}

juce::String generalKnob (double value, double minimum, double maximum)
{
    if (maximum > 72.0 && maximum < 2000.0)
        return juce::String (value, 1) + " ms";
    // Has to come before the dB test, which a maximum of 1 would also pass.
    if (maximum <= 1.0 && minimum >= -1.0)
        return juce::String (value * 100.0) + "%";
    if (maximum <= 72.0)
        return juce::String (value, 1) + " dB";
    if (maximum > 2000.0)
        return juce::String (value) + " Hz";
    return juce::String (value, 1);
}
} // namespace SliderValueText
