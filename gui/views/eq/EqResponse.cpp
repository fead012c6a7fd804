/*
 * Computes the EQ curve by designing each active stage from its settings and multiplying the
 * stages' magnitudes at one frequency. buildPath asks levelDb for one frequency per pixel column
 * and yForLevel for its height, so a rebuild designs the filters anew for each column. No state is
 * kept between calls.
 */
#include "gui/views/eq/EqResponse.h"

#include "dsp/eq/EQFilterDesign.h"

#include <cmath>
#include <complex>

namespace
{
constexpr int labelStripHeight = 19;

// Evaluates the transfer function on the unit circle. c holds the three numerator coefficients,
// then the three denominator ones; at 0 Hz both delays are 1 and the result is the ratio of the
// two sums.
double magnitude (const EQFilterDesign::Biquad& c, double frequencyHz, double sampleRate)
{
    const auto w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    const auto numerator = (double) c[0] + (double) c[1] * z1 + (double) c[2] * z2;
    const auto denominator = (double) c[3] + (double) c[4] * z1 + (double) c[5] * z2;
    return std::abs (numerator / denominator);
}
} // namespace

namespace EqResponse
{
double levelDb (const EQSettings& settings, double frequencyHz)
{
    // Keeps the designs defined when no rate is set.
    const auto rate = settings.sampleRate > 0.0 ? settings.sampleRate : 48000.0;
    const auto& stages = settings.stages;
    // A bypassed stage leaves the product as it is, so with all bypassed the curve is flat at 0
    // dB.
    auto m = 1.0;
    for (const auto index : { lowPeakStage, lowMidStage, midHighStage })
    {
        const auto& stage = stages[(size_t) index];
        if (! stage.bypassed)
            m *= magnitude (EQFilterDesign::peak (stage.frequency, stage.q, stage.gainDb, rate), frequencyHz, rate);
    }
    const auto& shelf = stages[highShelfStage];
    if (! shelf.bypassed)
        m *= magnitude (EQFilterDesign::highShelf (shelf.frequency, shelf.q, shelf.gainDb, rate), frequencyHz, rate);
    // The low cut runs one section (12 dB per octave).
    const auto& cut = stages[lowCutStage];
    if (! cut.bypassed)
        m *= magnitude (EQFilterDesign::butterworthHighPass (cut.frequency, rate), frequencyHz, rate);

    // Written as a negation so that NaN ends here too, along with zero.
    if (! (m > 0.0))
        return -100.0;
    return juce::jmax (-100.0, 20.0 * std::log10 (m));
}

float yForLevel (double level, int height)
{
    const auto baseline = (double) (height - juce::jmin (height, labelStripHeight));
    // At height 105 the baseline is 86, so 0 dB lies at 43 and +24 dB at 0. Levels beyond the
    // range are not clamped and fall outside the panel.
    return (float) (baseline + (level + 24.0) * (0.0 - baseline) / 48.0);
}

void buildPath (const EQSettings& settings, int width, int height, juce::Path& path)
{
    path.clear();
    const auto low = std::log10 (20.0), high = std::log10 (20000.0);
    for (int i = 0; i < width; ++i)
    {
        // Equal steps in x are equal ratios in frequency: at width 159, column 53 is a third of
        // the way and gives 200 Hz. The last column stays just short of 20 kHz.
        const auto frequency = std::pow (10.0, low + ((double) i / width) * (high - low));
        const auto y = yForLevel (levelDb (settings, frequency), height);
        if (i == 0)
            path.startNewSubPath (0.0f, y);
        else
            path.lineTo ((float) i, y);
    }
}
} // namespace EqResponse
