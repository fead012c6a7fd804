#pragma once

#include <juce_core/juce_core.h>

// The read-outs the section views' looks draw, as pure functions of a slider's value and range.
namespace SliderValueText
{
// Position within [minimum, maximum] as a whole percentage, truncated: "49%".
juce::String percentOfRange (double value, double minimum, double maximum);

// The value mapped linearly from the range onto [displayMinimum, displayMaximum], truncated toward
// zero, with the suffix attached: "1250Hz", "-1dB".
juce::String mappedValue (double value, double minimum, double maximum, float displayMinimum, float displayMaximum,
                          const juce::String& suffix);

// Whole decibels, truncated toward zero: "-12dB".
juce::String wholeDecibels (double value);

// The delay's tempo-synced rate by choice index ("1/4d", "1/8t"); the index is clamped to the table.
juce::String delayRate (double value);

// A duck amount as its name, ": " and the negated whole value: "DUCK: 12dB".
juce::String duckAmount (const juce::String& name, double value);

// The harmony interval of a whole-numbered position 0..5, empty for any other value.
juce::String voiceInterval (double value);

// The general knob's read-out, its unit chosen from the range.
juce::String generalKnob (double value, double minimum, double maximum);
} // namespace SliderValueText
