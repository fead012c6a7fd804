#pragma once

#include <juce_core/juce_core.h>

// The value read-outs of the tuning panel's knobs and bars. Pure functions, any thread.
namespace TunerValueText
{
// A time knob: one decimal and "ms" ("15.0ms").
juce::String milliseconds (double valueMs);

// A knob's place in its range as a whole percentage, truncated ("99%" for 99.9 of 0..100);
// "0%" for an empty range.
juce::String percentOfRange (double value, double minimum, double maximum);

// A bar: the value rounded to a whole number when the range ends above 100, otherwise the
// parameter's own text; then the suffix without a space ("440Hz", "12.0ct").
juce::String barText (double value, double maximum, const juce::String& ownText, const juce::String& suffix);
} // namespace TunerValueText
