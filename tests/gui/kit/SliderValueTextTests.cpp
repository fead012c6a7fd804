/*
 * Compares the text that the read-out functions return with literal strings, covering truncation,
 * units, and values outside a table or between its entries. The functions run while a case table
 * is being built, so the loops merely compare finished strings and name the failing case.
 */
#include "gui/kit/SliderValueText.h"

#include <gtest/gtest.h>

// The looks' read-outs, family by family.
TEST (SliderValueText, KnobPercentAndMappedValuesTruncateTowardZero)
{
    struct Case
    {
        const char* name;
        juce::String text, expected;
    };
    using namespace SliderValueText;
    // Values are mapped first and truncated afterwards: 0.9 on a -2 to 2 dB knob is -2 + 0.9 * 4 =
    // 1.6, shown as 1, and 0.1 gives -1.6, shown as -1. Rounding down instead would show -2. A
    // range of no width must yield 0% instead of a division by zero.
    const Case cases[] = {
        { "medium held just under half", percentOfRange (0.499, 0.0, 1.0), "49%" },
        { "percent of an offset range", percentOfRange (-6.0, -12.0, 0.0), "50%" },
        { "percent at the maximum", percentOfRange (1.0, 0.0, 1.0), "100%" },
        { "small dB knob up", mappedValue (0.9, 0.0, 1.0, -2.0f, 2.0f, "dB"), "1dB" },
        { "small dB knob down", mappedValue (0.1, 0.0, 1.0, -2.0f, 2.0f, "dB"), "-1dB" },
        { "small percent knob", mappedValue (0.456, 0.0, 1.0, 0.0f, 100.0f, "%"), "45%" },
        { "frequency on its own range", mappedValue (1250.7, 300.0, 15000.0, 300.0f, 15000.0f, "Hz"), "1250Hz" },
        { "just below zero shows 0", mappedValue (-0.4, -100.0, 100.0, -100.0f, 100.0f, "%"), "0%" },
        { "a range of no width", percentOfRange (3.0, 3.0, 3.0), "0%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.text, c.expected);
    }
}

TEST (SliderValueText, TimeFieldsShowDecibelsRatesAndDuckAmounts)
{
    struct Case
    {
        const char* name;
        juce::String text, expected;
    };
    using namespace SliderValueText;
    // Rates are truncated to a table index and held within 0 to 11, so 5.9 reads entry 5 and 40
    // reads entry 11. Whole decibels drop the sign once they reach zero: -0.9 is "0dB", not
    // "-0dB". Duck amounts are shown negated, so -12.7 becomes 12 and 3 becomes -3.
    const Case cases[] = {
        { "scrolling text", wholeDecibels (-12.7), "-12dB" },
        { "scrolling text just above 0", wholeDecibels (0.9), "0dB" },
        { "scrolling text just below 0", wholeDecibels (-0.9), "0dB" },
        { "rate 0", delayRate (0.0), "1/2" },
        { "rate dotted quarter", delayRate (4.0), "1/4d" },
        { "rate triplet eighth", delayRate (8.0), "1/8t" },
        { "rate plain sixteenth", delayRate (9.0), "1/16" },
        { "rate last", delayRate (11.0), "1/16t" },
        { "rate between choices", delayRate (5.9), "1/4t" },
        { "rate past the table is clamped", delayRate (40.0), "1/16t" },
        { "rate below the table is clamped", delayRate (-3.0), "1/2" },
        { "duck", duckAmount ("DUCK", -12.7), "DUCK: 12dB" },
        { "duck above 0", duckAmount ("Duck", 3.0), "Duck: -3dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.text, c.expected);
    }
}

TEST (SliderValueText, IntervalNamesAndTheGeneralKnobsUnits)
{
    struct Case
    {
        const char* name;
        juce::String text, expected;
    };
    using namespace SliderValueText;
    // Interval names need an exact position: 2.5 and 6 give an empty text, where a delay rate
    // would be truncated or clamped. The general knob picks its unit from the range and not from
    // the value, so 1500 on a range ending at exactly 2000 stays without one.
    const Case cases[] = {
        { "interval 0", voiceInterval (0.0), "- 6ths" },
        { "interval 2", voiceInterval (2.0), "- 3rds" },
        { "interval 4 keeps its leading blank", voiceInterval (4.0), " +5ths" },
        { "interval 5", voiceInterval (5.0), "+ 6ths" },
        { "interval between positions", voiceInterval (2.5), "" },
        { "interval past the end", voiceInterval (6.0), "" },
        { "decibel range", generalKnob (-12.5, -60.0, 0.0), "-12.5 dB" },
        { "unit range", generalKnob (0.45, 0.0, 1.0), "45%" },
        { "milliseconds", generalKnob (120.5, 1.0, 1000.0), "120.5 ms" },
        { "hertz", generalKnob (250.0, 20.0, 20000.0), "250 Hz" },
        { "exactly 2000 has no unit", generalKnob (1500.0, 0.0, 2000.0), "1500.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.text, c.expected);
    }
}
