/*
 * Measures an EQ and computes what it should give, so that tests can compare the two in dB. On the
 * measured side an impulse runs through the EQ in blocks and the Fourier sum of the output is
 * evaluated at one frequency. On the model side a band description becomes sections, each designed
 * as a double-precision biquad, and their complex responses are multiplied. worstDeviationDb joins
 * both sides over a logarithmic grid. The helpers share no state, but impulseResponse changes the
 * EQ it is given by preparing it and running audio through it.
 */
#include "tests/dsp/eq/EqTestSupport.h"

#include "tests/support/SectionHarness.h"

#include <cmath>
#include <complex>

namespace EqTest
{
namespace
{
using Complex = std::complex<double>;

struct Coefficients
{
    // a0 is not divided out: modelDb evaluates the whole fraction, so a common scale cancels.
    double b0, b1, b2, a0, a1, a2;
};

// Biquads after the audio-EQ cookbook (bilinear transform with pre-warping).
Coefficients designSection (const Section& section, double sampleRate)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * section.frequencyHz / sampleRate;
    const auto cosW = std::cos (w);
    const auto alpha = std::sin (w) / (2.0 * section.q);
    // A is the square root of the linear gain, since it widens the numerator and narrows the
    // denominator alike: at the centre of a peak the response is A * A. For 12 dB, A = 10^0.3 =
    // 1.995 and A * A = 3.98, which is 12 dB again.
    const auto A = std::pow (10.0, section.gainDb / 40.0);

    switch (section.kind)
    {
        case Section::peak:
            return { 1.0 + alpha * A, -2.0 * cosW, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cosW, 1.0 - alpha / A };
        case Section::lowShelf:
        {
            const auto k = 2.0 * std::sqrt (A) * alpha;
            return { A * ((A + 1) - (A - 1) * cosW + k), 2 * A * ((A - 1) - (A + 1) * cosW),
                     A * ((A + 1) - (A - 1) * cosW - k), (A + 1) + (A - 1) * cosW + k,
                     -2 * ((A - 1) + (A + 1) * cosW),    (A + 1) + (A - 1) * cosW - k };
        }
        case Section::highShelf:
        {
            const auto k = 2.0 * std::sqrt (A) * alpha;
            return { A * ((A + 1) + (A - 1) * cosW + k), -2 * A * ((A - 1) + (A + 1) * cosW),
                     A * ((A + 1) + (A - 1) * cosW - k), (A + 1) - (A - 1) * cosW + k,
                     2 * ((A - 1) - (A + 1) * cosW),     (A + 1) - (A - 1) * cosW - k };
        }
        case Section::highPass:
            return { (1 + cosW) / 2, -(1 + cosW), (1 + cosW) / 2, 1 + alpha, -2 * cosW, 1 - alpha };
        case Section::lowPass:
        default:
            return { (1 - cosW) / 2, 1 - cosW, (1 - cosW) / 2, 1 + alpha, -2 * cosW, 1 - alpha };
    }
}
} // namespace

std::vector<float> impulseResponse (EQ& eq, double sampleRate, int length, int blockSize)
{
    eq.prepare (SectionHarness::spec (sampleRate, blockSize, 1));
    juce::AudioBuffer<float> impulse (1, length);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    const auto output = SectionHarness::processInBlocks (eq, impulse, blockSize);
    // Pointers don't convert to float, so the braces pick the iterator-range constructor, which
    // copies the samples before output is destroyed.
    return { output.getReadPointer (0), output.getReadPointer (0) + length };
}

double magnitudeDb (const std::vector<float>& response, double frequencyHz, double sampleRate)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * frequencyHz / sampleRate;
    const Complex step = std::polar (1.0, -w);
    Complex rotation = 1.0, sum = 0.0;
    for (size_t n = 0; n < response.size(); ++n)
    {
        sum += (double) response[n] * rotation;
        rotation *= step;
        if ((n & 1023) == 1023) // keep the rotation on the unit circle
            rotation /= std::abs (rotation);
    }
    // A silent or empty response sums to 0; the floor turns that into -240 dB instead of minus
    // infinity.
    return 20.0 * std::log10 (std::max (std::abs (sum), 1.0e-12));
}

double modelDb (const std::vector<Section>& sections, double frequencyHz, double sampleRate)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * frequencyHz / sampleRate;
    const Complex z1 = std::polar (1.0, -w), z2 = z1 * z1;
    // A peak or shelf at 0 dB has A = 1 and multiplies by 1, and an empty list gives 0 dB.
    Complex total = 1.0;
    for (const auto& section : sections)
    {
        const auto c = designSection (section, sampleRate);
        total *= (c.b0 + c.b1 * z1 + c.b2 * z2) / (c.a0 + c.a1 * z1 + c.a2 * z2);
    }
    return 20.0 * std::log10 (std::abs (total));
}

std::vector<double> frequencyGrid (double sampleRate, int pointsPerOctave)
{
    std::vector<double> grid;
    // At 48 kHz and 6 points per octave this gives 61 points: the last is 20480 Hz, as the next,
    // 22988 Hz, is past the limit of 21600 Hz.
    for (auto f = 20.0; f < 0.45 * sampleRate; f *= std::pow (2.0, 1.0 / pointsPerOctave))
        grid.push_back (f);
    return grid;
}

double worstDeviationDb (const std::vector<float>& response, const std::vector<Section>& model, double sampleRate)
{
    // The bound is 36.75 Hz at 44.1 kHz and 80 Hz at 96 kHz.
    const auto lowest = 40.0 * sampleRate / 48000.0;
    double worst = 0.0;
    for (const auto f : frequencyGrid (sampleRate))
        if (f >= lowest)
            worst = std::max (worst, std::abs (magnitudeDb (response, f, sampleRate) - modelDb (model, f, sampleRate)));
    return worst;
}

std::vector<Section> sectionModel (const Bands& b)
{
    return {
        { Section::highPass, b.lowCutHz },
        { Section::peak, b.lowPeakHz, b.lowPeakQ, b.lowPeakDb },
        { Section::peak, b.styleBand1Hz, b.styleBandQ, b.styleBand1Db },
        { Section::peak, b.lowMidHz, b.lowMidQ, b.lowMidDb },
        { Section::peak, b.midHighHz, b.midHighQ, b.midHighDb },
        { Section::peak, b.styleBand2Hz, b.styleBandQ, b.styleBand2Db },
        { Section::highShelf, b.highShelfHz, 0.71, b.highShelfDb },
    };
}
} // namespace EqTest
