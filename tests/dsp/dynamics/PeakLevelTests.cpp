/*
 * Checks two DynamicsBlock routines against plain reference forms, comparing bit patterns instead
 * of values. The block peak is set beside framework(), which searches for minimum and maximum and
 * then uses the same dB conversion, so a difference points to the search. The detector fold is set
 * beside a per-sample maximum. Both tests repeat with flush-to-zero off and on, and with lengths
 * from 0 to 35 so that whole vectors and leftover samples both occur.
 */
#include "dsp/dynamics/DynamicsBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

// The block peak in dB beside the framework's min and max search it stands for, over
// blocks of every length up to a few vectors, with zeros of both signs, subnormals,
// infinities and NaNs, with and without flush-to-zero.
namespace
{
float floatOf (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// Comparing as integers tells 0.0f from -0.0f, which compare equal as floats, and lets two
// identical NaNs match, which as floats never do.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float framework (const juce::dsp::AudioBlock<float>& block)
{
    // An empty block has no minimum or maximum, so its level is fixed at -100 dB. The length 0
    // cases hold peakLevelDb to the same answer.
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return -100.0f;
    const auto range = block.findMinAndMax();
    // The largest magnitude may be on either side of zero: a range of -3 to 0.7 has a peak of 3.
    return DynamicsBlock::levelDbOfPeak (juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd())));
}
} // namespace

TEST (PeakLevel, MatchesTheFrameworkSearchBitForBit)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const float specials[] = { 0.0f, -0.0f, floatOf (1u), floatOf (0x807fffffu), 1.0e-30f, -0.25f, 0.7f, -3.0f,
                               infinity, -infinity, std::numeric_limits<float>::quiet_NaN(), 1.0e38f };
    // The seed is fixed, so a failure repeats, and it is not reset between cases, so the noise
    // differs from one to the next.
    std::uint32_t seed = 99u;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, so the
        // noise runs from -0.5 to just below 0.5.
        return (float) ((double) (seed >> 8) / 16777216.0 - 0.5);
    };

    for (const bool flushToZero : { false, true })
    {
        // The optional keeps the flush-to-zero mode on until the end of this pass, and its
        // destructor then restores the former mode.
        std::optional<juce::ScopedNoDenormals> noDenormals;
        if (flushToZero)
            noDenormals.emplace();
        // Special -1 means noise alone. Loud noise can hide a special value such as -0.25, but
        // quiet noise stays within 0.0005, so there that value must be found as the peak.
        for (const int channels : { 1, 2, 3 })
            for (int length = 0; length <= 35; ++length)
                for (int special = -1; special < (int) std::size (specials); ++special)
                    for (const bool quiet : { false, true })
                    {
                        juce::AudioBuffer<float> buffer (channels, juce::jmax (1, length));
                        for (int c = 0; c < channels; ++c)
                            for (int i = 0; i < length; ++i)
                                buffer.setSample (c, i, (quiet ? 1.0e-3f : 1.0f) * noise());
                        // The special value somewhere in the last channel.
                        if (special >= 0 && length > 0)
                            buffer.setSample (channels - 1, (int) (seed % (std::uint32_t) length), specials[special]);
                        // The buffer holds at least one sample, so length 0 is made here, as an
                        // empty view of it.
                        const auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) length);
                        SCOPED_TRACE (testing::Message() << channels << " channels, " << length << " samples, special "
                                                         << special << (flushToZero ? ", flush to zero" : ""));
                        ASSERT_EQ (bitsOf (DynamicsBlock::peakLevelDb (block)), bitsOf (framework (block)));
                    }
    }
}

// The detector fold beside its per-sample form, jmax of the detector and the magnitude,
// over the same special values and lengths around the vector width.
TEST (PeakLevel, DetectorFoldMatchesThePerSampleFormBitForBit)
{
    const float specials[] = { 0.0f, -0.0f, floatOf (1u), floatOf (0x807fffffu), -0.25f, 0.7f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::quiet_NaN() };
    const auto count = (int) std::size (specials);
    for (const bool flushToZero : { false, true })
    {
        std::optional<juce::ScopedNoDenormals> noDenormals;
        if (flushToZero)
            noDenormals.emplace();
        for (int length = 0; length <= 35; ++length)
        {
            std::vector<float> first ((size_t) length), second ((size_t) length);
            for (int i = 0; i < length; ++i)
            {
                first[(size_t) i] = specials[i % count];
                // The step of three and the shift by one after each run of nine vary the pairs.
                // Sample 4 pairs -0.25 with a subnormal, sample 5 pairs 0.7 with infinity.
                second[(size_t) i] = specials[(i / count + 3 * i) % count];
            }
            std::vector<float> folded ((size_t) length), expected ((size_t) length);
            // The first call passes true and must leave the plain magnitudes of the first channel.
            // The second passes false and must combine its magnitudes with those already there.
            DynamicsBlock::foldPeak (folded.data(), first.data(), length, true);
            DynamicsBlock::foldPeak (folded.data(), second.data(), length, false);
            for (int i = 0; i < length; ++i)
                expected[(size_t) i] = juce::jmax (std::abs (first[(size_t) i]), std::abs (second[(size_t) i]));
            // The expected values put the detector first in jmax. That order matters when one side
            // is a NaN, because comparisons with it are false.
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (bitsOf (folded[(size_t) i]), bitsOf (expected[(size_t) i]))
                    << length << " samples, sample " << i << (flushToZero ? ", flush to zero" : "");
        }
    }
}
