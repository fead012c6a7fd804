#include "pitch/shift/GrainShaper.h"
#include "tests/pitch/SpectrumMeasures.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace
{
// The raised cosine the grains are windowed with, written out independently:
// sin^2 rising over the left part, cos^2 falling over the right.
std::vector<float> expectedWindow (int left, int right)
{
    std::vector<float> window ((size_t) (left + right));
    const auto pi = 3.14159265358979323846;
    for (int k = 0; k < left; ++k)
        window[(size_t) k] = (float) std::pow (std::sin (pi * k / (2.0 * left)), 2.0);
    for (int k = 0; k < right; ++k)
        window[(size_t) (left + k)] = (float) std::pow (std::cos (pi * k / (2.0 * right)), 2.0);
    return window;
}

std::vector<float> voiceGrain (int length, double frequencyHz, float peak = 0.5f)
{
    const auto voice = TestSignals::voiceLikeSteady (frequencyHz, 48000.0, length + 1000, peak);
    return { voice.getReadPointer (0, 1000), voice.getReadPointer (0, 1000) + length };
}

double energy (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto x : samples)
        sum += (double) x * x;
    return sum;
}
} // namespace

// The transform size follows the capacity, and forward and inverse agree with a direct
// DFT.
TEST (GrainShaper, TransformMatchesADirectTransform)
{
    struct Case
    {
        int capacity, expectedSize;
    };
    const Case cases[] = { { 1, 64 }, { 32, 64 }, { 33, 128 }, { 200, 512 }, { 1536, 4096 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.capacity);
        ZELaudio::GrainShaper shaper (c.capacity);
        const auto size = shaper.getTransformSize();
        ASSERT_EQ (size, c.expectedSize);

        juce::Random random (c.capacity);
        std::vector<std::complex<float>> signal ((size_t) size);
        for (auto& value : signal)
            value = { random.nextFloat() - 0.5f, random.nextFloat() - 0.5f };

        for (const auto inverse : { false, true })
        {
            SCOPED_TRACE (inverse ? "inverse" : "forward");
            auto transformed = signal;
            shaper.transform (transformed.data(), inverse);
            double largestError = 0.0;
            for (int k = 0; k < size; k += juce::jmax (1, size / 128)) // a sample of the bins
            {
                std::complex<double> direct;
                for (int i = 0; i < size; ++i)
                    direct += std::complex<double> (signal[(size_t) i]) *
                              std::polar (1.0, (inverse ? 2.0 : -2.0) * 3.14159265358979323846 * k * i / size);
                if (inverse)
                    direct /= (double) size;
                largestError =
                    std::max (largestError, std::abs (direct - std::complex<double> (transformed[(size_t) k])));
            }
            EXPECT_LT (largestError, (inverse ? 1.0 / size : 1.0) * 1.0e-4 * std::sqrt ((double) size));
        }
    }
}

// A ratio of 1 (within 0.0001), a ratio that is not positive, a grain under four samples
// or beyond the capacity, and a grain too quiet to reshape are only windowed.
TEST (GrainShaper, OnlyWindowsWhenThereIsNothingToReshape)
{
    struct Case
    {
        const char* name;
        int left, right;
        float ratio, peak;
    };
    const Case cases[] = {
        { "ratio 1", 218, 218, 1.0f, 0.5f },
        { "ratio 1.00009", 218, 206, 1.00009f, 0.5f },
        { "ratio 0", 218, 218, 0.0f, 0.5f },
        { "negative ratio", 218, 218, -1.2f, 0.5f },
        { "three samples", 1, 2, 1.3f, 0.5f },
        { "beyond the capacity", 300, 301, 1.3f, 0.5f },
        { "below the energy floor", 218, 218, 1.3f, 1.0e-9f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::GrainShaper shaper (600);
        const auto input = voiceGrain (c.left + c.right, 220.0, c.peak);
        std::vector<float> output ((size_t) (c.left + c.right), 99.0f);
        shaper.shape (input.data(), c.left, c.right, c.ratio, (float) c.left, output.data());

        const auto window = expectedWindow (c.left, c.right);
        for (size_t k = 0; k < output.size(); ++k)
            ASSERT_NEAR (output[k], window[k] * input[k], 1.0e-6f * c.peak) << k;
    }
}

// A ratio moves the spectral envelope by that ratio and keeps the grain's energy.
TEST (GrainShaper, MovesTheEnvelopeByTheRatio)
{
    constexpr int period = 240; // 200 Hz
    const auto input = voiceGrain (2 * period, 48000.0 / period);
    const auto window = expectedWindow (period, period);
    std::vector<float> windowed (input.size());
    for (size_t k = 0; k < input.size(); ++k)
        windowed[k] = window[k] * input[k];

    // The envelope measured on the grain padded to a fine spectrum.
    const auto centroid = [] (const std::vector<float>& grain)
    {
        std::vector<float> padded (8192, 0.0f);
        std::copy (grain.begin(), grain.end(), padded.begin() + 4096 - (int) grain.size() / 2);
        return SpectrumMeasures::centroidHz (padded.data(), 13, 48000.0, 100.0, 6000.0);
    };
    const auto windowedCentroid = centroid (windowed);

    for (const auto ratio : { 0.8f, 1.25f, 1.5f })
    {
        SCOPED_TRACE (ratio);
        ZELaudio::GrainShaper shaper (2 * period);
        std::vector<float> output (input.size());
        shaper.shape (input.data(), period, period, ratio, (float) period, output.data());
        EXPECT_NEAR (centroid (output) / windowedCentroid, ratio, 0.06 * ratio);
        EXPECT_NEAR (10.0 * std::log10 (energy (output) / energy (windowed)), 0.0, 0.01);
    }
}

// The window kept from the last grain serves the next one of the same shape whether that
// one is reshaped or only windowed: every grain of a run of mixed ratios matches, bit for
// bit, the same grain through a shaper that has kept nothing.
TEST (GrainShaper, KeptWindowServesReshapedAndPlainGrainsAlike)
{
    constexpr int capacity = 600;
    struct Grain
    {
        double centre, left, right;
        float ratio;
    };
    const Grain run[] = {
        { 218.4, 218.4, 205.7, 1.0f },  { 218.4, 218.4, 205.7, 1.3f },  { 218.4, 218.4, 205.7, 1.0f },
        { 218.4, 218.4, 205.7, 0.8f },  { 210.25, 210.0, 212.5, 1.0f }, { 210.25, 210.0, 212.5, 1.0f },
        { 210.25, 210.0, 212.5, 1.25f }, { 210.25, 210.0, 212.5, 1.25f },
    };
    ZELaudio::GrainShaper kept (capacity);
    int index = 0;
    for (const auto& g : run)
    {
        SCOPED_TRACE (testing::Message() << "grain " << index++ << ", ratio " << g.ratio);
        const auto count = (int) std::ceil (g.centre + g.right);
        const auto input = voiceGrain (count, 220.0);
        std::vector<float> got ((size_t) count), expected ((size_t) count);
        kept.shapeAround (input.data(), count, g.centre, g.left, g.right, g.ratio, (float) g.left, got.data());
        ZELaudio::GrainShaper fresh (capacity);
        fresh.shapeAround (input.data(), count, g.centre, g.left, g.right, g.ratio, (float) g.left,
                           expected.data());
        EXPECT_EQ (std::memcmp (got.data(), expected.data(), got.size() * sizeof (float)), 0);
    }
}
