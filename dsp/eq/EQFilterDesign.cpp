/*
 * Turns frequency, Q and decibel gain into the six coefficients of one EQ stage. The peak is
 * worked out here in double precision and narrowed to float at the end, while shelves and cuts go
 * to the JUCE array designs. Each design first passes its frequency through clampFrequency, and
 * those that take a Q pass it through positiveQ.
 */
#include "dsp/eq/EQFilterDesign.h"

#include "dsp/common/DesignUnits.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace EQFilterDesign
{
namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

constexpr float lowestFrequencyHz = 2.0f;
constexpr float butterworthQ = 0.70710678f;

// The framework's shelf designs assert a positive Q.
float positiveQ (float q)
{
    // fmax returns the other argument when one is NaN, so a NaN Q becomes 0.001, as zero and
    // negative values do.
    return std::fmax (q, 1.0e-3f);
}

float clampFrequency (float frequencyHz, double sampleRate)
{
    return DesignUnits::clampDesignFrequency (frequencyHz, sampleRate, lowestFrequencyHz);
}
} // namespace

Biquad peak (float frequencyHz, float q, float gainDb, double sampleRate)
{
    // A multiplies alpha in the numerator and divides it in the denominator, hence the square root
    // of the gain. At 0 dB A is 1 and both halves match, so the stage changes nothing. The floor
    // keeps alpha / A finite when the gain is zero.
    const auto A = std::sqrt (std::max ((double) DesignUnits::gainFromDecibels (gainDb), 1.0e-15));
    const auto w = juce::MathConstants<double>::twoPi * (double) clampFrequency (frequencyHz, sampleRate) / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * (double) positiveQ (q));
    const auto c2 = -2.0 * std::cos (w);
    return { (float) (1.0 + alpha * A), (float) c2, (float) (1.0 - alpha * A),
             (float) (1.0 + alpha / A), (float) c2, (float) (1.0 - alpha / A) };
}

Biquad lowShelf (float frequencyHz, float q, float gainDb, double sampleRate)
{
    return Designs::makeLowShelf (sampleRate, clampFrequency (frequencyHz, sampleRate), positiveQ (q),
                                  DesignUnits::gainFromDecibels (gainDb));
}

Biquad highShelf (float frequencyHz, float q, float gainDb, double sampleRate)
{
    return Designs::makeHighShelf (sampleRate, clampFrequency (frequencyHz, sampleRate), positiveQ (q),
                                   DesignUnits::gainFromDecibels (gainDb));
}

Biquad butterworthHighPass (float frequencyHz, double sampleRate)
{
    return Designs::makeHighPass (sampleRate, clampFrequency (frequencyHz, sampleRate), butterworthQ);
}

Biquad butterworthLowPass (float frequencyHz, double sampleRate)
{
    return Designs::makeLowPass (sampleRate, clampFrequency (frequencyHz, sampleRate), butterworthQ);
}
} // namespace EQFilterDesign
