/*
 * Holds the per-style tables and the arithmetic that turns a master amount or a band's boost into
 * decibels. The lookups index the tables directly, so a style has to pass isStyle first. Nothing
 * here keeps state.
 */
#include "dsp/eq/EQStyles.h"

#include <juce_core/juce_core.h>

namespace EQStyles
{
namespace
{
constexpr Frequencies frequencyRows[numStyles] = {
    { 80.0f, 210.0f, 1000.0f, 4000.0f, 11000.0f },
    { 60.0f, 150.0f, 495.0f, 2000.0f, 11000.0f },
    { 90.0f, 200.0f, 6000.0f, 14000.0f, 11000.0f },
    { 140.0f, 180.0f, 1500.0f, 4300.0f, 8000.0f },
};

constexpr Shape shapeRows[numStyles] = {
    { 0.3f, 0.56f, 0.42f, false, 0.0f, 0.0f, 0.0f },
    { 0.3f, 0.6f, 0.3f, true, 120.0f, 7400.0f, 6.0f },
    { 1.2f, 0.3f, 0.45f, false, 0.0f, 0.0f, 0.0f },
    { 0.2f, 0.6f, 0.3f, true, 220.0f, 5000.0f, 6.0f },
};

// Gain of each band at a master amount of 100 %.
constexpr MasterGains fullAmountRows[numStyles] = {
    { 2.0f, -4.0f, 3.0f, 10.0f },
    { 2.0f, -2.0f, 4.0f, 10.0f },
    { -2.0f, 2.0f, 4.0f, 10.0f },
    { -1.0f, 0.0f, 5.0f, 4.0f },
};
} // namespace

bool isStyle (int style)
{
    return style >= 0 && style < numStyles;
}

const Frequencies& frequencies (int style)
{
    return frequencyRows[style];
}

const Shape& shape (int style)
{
    return shapeRows[style];
}

// Scales linearly in decibels without limiting the amount: style 0 at 50 % gives 1, -2, 1.5 and 5
// dB.
MasterGains masterGains (int style, float amountPercent)
{
    const auto& row = fullAmountRows[style];
    const auto scale = [amountPercent] (float fullDb) { return fullDb * amountPercent / 100.0f; };
    return { scale (row.lowPeak), scale (row.lowMid), scale (row.midHigh), scale (row.highShelf) };
}

bool compensates (int style)
{
    // The same two styles have setsStyleBands true in shapeRows, so the two places must change
    // together.
    return style == 1 || style == 3;
}

float styleBand1GainDb (float lowPeakGainDb)
{
    // A boost of 12 dB gives -9 dB and one of 24 dB reaches the -18 dB limit; a cut would come out
    // positive and is held at 0.
    return juce::jlimit (-18.0f, 0.0f, -(lowPeakGainDb * 18.0f / 24.0f));
}

float styleBand2GainDb (float midHighGainDb)
{
    // Same rule with a smaller range: 12 dB of boost gives -5 dB.
    return juce::jlimit (-10.0f, 0.0f, -(midHighGainDb * 10.0f / 24.0f));
}
} // namespace EQStyles
