#include "dsp/dynamics/CompressorGainComputer.h"
#include "dsp/dynamics/DecibelLanes.h"
#include "dsp/dynamics/DecibelMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

// The gain computer's output bits pinned to what it gave before runs that stay below the
// knee from a rest were given a shortcut: quiet stretches, stretches whose loudest sample
// sits a few steps either side of the knee's lower edge, loud bursts and the decay back to
// rest, zeros of both signs, subnormals, infinities and NaNs, with and without
// flush-to-zero, for both output forms and with the crest analysis beside them.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockLengths[] = { 512, 509, 3, 1, 130, 64, 7 };
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Settings
{
    float threshold, knee, ratio, range, makeup;
    float attack, release;
};

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float floatOf (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// The float `steps` representable values above (or below) a positive one.
float stepped (float value, int steps)
{
    return floatOf ((std::uint32_t) ((std::int64_t) bitsOf (value) + steps));
}

// Blocks of test signal, one after another: each a kind of stretch.
std::vector<std::vector<float>> blocksFor (const Settings& s)
{
    std::uint32_t seed = 12345u;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) ((double) (seed >> 8) / 16777216.0 * 2.0 - 1.0);
    };
    // The magnitude whose level lies on the knee's lower edge, by the exact form.
    const auto edge = (float) std::pow (10.0, ((double) s.threshold - 0.5 * (double) s.knee) / 20.0);

    std::vector<std::vector<float>> blocks;
    int k = 0;
    const auto next = [&] { return blockLengths[k++ % (int) std::size (blockLengths)]; };
    const auto quiet = [&] (float peak)
    {
        std::vector<float> block ((size_t) next());
        for (auto& x : block)
            x = 0.5f * peak * noise();
        block[block.size() / 2] = (block.size() % 2 == 0 ? -1.0f : 1.0f) * peak;
        blocks.push_back (block);
    };

    for (int i = 0; i < 9; ++i)
        quiet (0.25f * edge); // from rest, below the knee
    for (int steps = -4; steps <= 4; ++steps)
        quiet (stepped (edge, steps));
    for (int i = 0; i < 6; ++i)
    {
        std::vector<float> loud ((size_t) next());
        for (auto& x : loud)
            x = 4.0f * edge * noise();
        blocks.push_back (loud);
    }
    // The decay back to rest, with the stretches around the edge once more.
    for (int i = 0; i < 60; ++i)
        quiet (0.1f * edge);
    for (int steps = -2; steps <= 2; ++steps)
        quiet (stepped (edge, steps));

    const std::vector<float> specials[] = {
        { 0.0f, -0.0f, 0.0f },
        { floatOf (1u), floatOf (0x807fffffu), floatOf (0x00400000u), 0.0f, -0.0f },
        { 0.0f, 0.001f * edge, infinity, 0.0f },
        { 0.0f, -infinity, 0.0f, 0.0f, 0.0f },
        { 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.001f * edge, 0.0f },
        std::vector<float> (37, 0.0f),
    };
    for (const auto& block : specials)
    {
        blocks.push_back (block);
        for (int i = 0; i < 40; ++i)
            quiet (0.1f * edge);
    }
    return blocks;
}

std::uint64_t hashOf (const Settings& s, bool toLinear, bool withCrest, bool flushToZero)
{
    CompressorGainComputer computer;
    computer.setThreshold (s.threshold);
    computer.setKnee (s.knee);
    computer.setRatio (s.ratio);
    computer.setRange (s.range);
    computer.setMakeup (s.makeup);
    computer.setAttackTime (s.attack);
    computer.setReleaseTime (s.release);
    computer.prepare (rate);
    CrestFactorAnalyzer crest;
    crest.prepare (rate);

    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash] (std::uint64_t bits) { hash = (hash ^ bits) * 1099511628211ull; };
    const auto mixDouble = [&mix] (double value)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        mix (bits);
    };

    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (flushToZero)
        noDenormals.emplace();
    for (const auto& block : blocksFor (s))
    {
        std::vector<float> output (block.size());
        const auto n = (int) block.size();
        if (toLinear && withCrest)
            computer.computeLinearGain (block.data(), output.data(), n, crest);
        else if (toLinear)
            computer.computeLinearGain (block.data(), output.data(), n);
        else if (withCrest)
            computer.computeGainInDecibels (block.data(), output.data(), n, crest);
        else
            computer.computeGainInDecibels (block.data(), output.data(), n);
        for (const auto value : output)
            mix (bitsOf (value));
        mix (bitsOf (computer.maxInputLevel.load()));
        mix (bitsOf (computer.maxGainReduction.load()));
        if (withCrest)
        {
            mixDouble (crest.getAttackTime());
            mixDouble (crest.getReleaseTime());
        }
    }
    return hash;
}
} // namespace

TEST (GainComputerRest, KeepsItsOutputBitsAroundTheKneeAndAtRest)
{
    struct Case
    {
        const char* name;
        Settings settings;
        std::uint64_t hashes[8]; // linear, linear + crest, dB, dB + crest; without then with flush-to-zero
    };
    // Short releases, so the decays reach rest within the test.
    const Case cases[] = {
        { "de-esser", { -30.0f, 1.0f, 30.0f, -10.0f, 0.0f, 0.005f, 0.0001f },
          { 0x55c6af4156df75full, 0xd45fb1dec5e98657ull, 0x3cf47ad6a26e6f87ull, 0x681bb12b84bb07bfull,
            0x506e0a412da769f1ull, 0x7a00e6049a7f5be9ull, 0xe9bb153d3a8c178bull, 0xd7c86733d5aef163ull } },
        { "wide knee, make-up", { -12.0f, 32.0f, 6.0f, -20.0f, 4.5f, 0.002f, 0.00005f },
          { 0x5d92ced5042ee17eull, 0x863795403f1fbc7eull, 0xef5708fafd2a57f5ull, 0xfbecff045704d025ull,
            0x6ab7216df431dfedull, 0xf98d5ff3aa18f46dull, 0x6494862421450a45ull, 0x121dbcb116194425ull } },
        { "hard knee, no floor", { -40.0f, 0.0f, 4.0f, -infinity, -3.0f, 0.0f, 0.0f },
          { 0xfd9f64651b8838c5ull, 0x43a8f48fe64fbfc5ull, 0x3a609d05a08e636cull, 0x2a056a841fb2a6dcull,
            0xa51ba04561fc572full, 0x41690a98347debcfull, 0x2b8048d86b643392ull, 0x645fbc27f1157422ull } },
        { "floor at zero", { -20.0f, 6.0f, 10.0f, 0.0f, 0.0f, 0.001f, 0.0002f },
          { 0x320c68198b84ae1ull, 0x28a945d969e70521ull, 0x1462c00538384ae1ull, 0xf28375d9a2670521ull,
            0x66b058500d4e3f5full, 0x32377debaf7e77afull, 0xd4d4a25072ce3f5full, 0x657f99761efe77afull } },
        { "floor at minus zero", { -20.0f, 6.0f, 10.0f, -0.0f, 1.0f, 0.001f, 0.0002f },
          { 0x12b09d69390fa9daull, 0x1ece02ee0d2c1812ull, 0x1462c00538384ae1ull, 0xf28375d9a2670521ull,
            0x202c109a184ff898ull, 0x47a25964671da530ull, 0xd4d4a25072ce3f5full, 0x657f99761efe77afull } },
        { "floor above zero", { -20.0f, 6.0f, 10.0f, 2.0f, 0.0f, 0.001f, 0.0002f },
          { 0x9d6c090d235d52a3ull, 0x9cf3b843a8409403ull, 0x65c76aebd4ab08e8ull, 0xcfd8f05f8803f610ull,
            0xfbdb0cd7f797c275ull, 0xac645b809aba7e95ull, 0xf930a2c19c8345e2ull, 0xecba5280dc80e60aull } },
        { "expanding slope", { -20.0f, 4.0f, 0.5f, -10.0f, 0.0f, 0.001f, 0.0002f },
          { 0x883213c2097e9b8aull, 0x9dd48c39dc0114f2ull, 0xe00f7313c954e6d6ull, 0x45565ab669b25826ull,
            0xef12ddf74e49b0c8ull, 0x6d89fbf0eb1dba0ull, 0x28ea55369806f345ull, 0xdc1c1687e2329acdull } },
        { "threshold at full scale", { 0.0f, 24.0f, 8.0f, -20.0f, 0.0f, 0.001f, 0.0003f },
          { 0x837d3d945180e129ull, 0x7e846fb7b165c44cull, 0xfbea4d1ae12ea008ull, 0x731e1242d94c0281ull,
            0x37d6591dae17f144ull, 0x829b7c9a5c00a1f5ull, 0xc0a3c10694d4b063ull, 0x92de51bb7195dc12ull } },
    };
    for (const auto& c : cases)
    {
        int i = 0;
        for (const bool flushToZero : { false, true })
            for (const bool toLinear : { true, false })
                for (const bool withCrest : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << c.name << (toLinear ? ", linear" : ", dB")
                                                     << (withCrest ? ", crest" : "")
                                                     << (flushToZero ? ", flush to zero" : ""));
                    const auto hash = hashOf (c.settings, toLinear, withCrest, flushToZero);
                    EXPECT_EQ (hash, c.hashes[i]) << std::hex << "0x" << hash << "ull";
                    ++i;
                }
    }
}

// The shortcut above rests on the level conversion never falling as the magnitude rises.
// A level is (exponent + q) x 20 log10 2, rounded at each step, where q depends on the
// mantissa alone and the exponent takes one more when the mantissa folds: rounding keeps
// order, so it is enough that q rises over each fold segment and that the level does not
// fall where a segment ends, in every binade.
TEST (GainComputerRest, LevelsNeverFallAsTheMagnitudeRises)
{
    const auto fold = bitsOf (1.41421356f) & 0x007fffffu;
    const auto lane = [] (float x)
    {
#if ZEL_DECIBEL_LANES
        return _mm_cvtss_f32 (DecibelLanes::gainToDecibels (_mm_set1_ps (x)));
#else
        return DecibelMath::gainToDecibels (x);
#endif
    };

    // q of every mantissa, with the exponent that leaves it unrounded: the folded mantissas
    // from the binade below 1, the others from the binade at 1.
    auto previous = -infinity;
    std::uint32_t falls = 0;
    for (auto bits = 0x3f000000u | (fold + 1); bits <= (0x3f800000u | fold); ++bits)
    {
        const auto q = DecibelMath::fastLog2 (floatOf (bits));
#if ZEL_DECIBEL_LANES
        ASSERT_EQ (bitsOf (q), bitsOf (_mm_cvtss_f32 (DecibelLanes::log2 (_mm_set1_ps (floatOf (bits))))))
            << std::hex << bits;
#endif
        falls += q < previous ? 1u : 0u;
        previous = q;
    }
    EXPECT_EQ (falls, 0u);

    // Where the segments meet, in every binade from the subnormals up.
    for (std::uint32_t binade = 0; binade < 255; ++binade)
    {
        SCOPED_TRACE (binade);
        const auto at = [binade] (std::uint32_t mantissa) { return floatOf ((binade << 23) | mantissa); };
        EXPECT_LE (DecibelMath::gainToDecibels (at (fold)), DecibelMath::gainToDecibels (at (fold + 1)));
        EXPECT_LE (lane (at (fold)), lane (at (fold + 1)));
        EXPECT_EQ (bitsOf (DecibelMath::gainToDecibels (at (fold + 1))), bitsOf (lane (at (fold + 1))));
        if (binade < 254)
        {
            const auto next = floatOf ((binade + 1) << 23);
            EXPECT_LE (DecibelMath::gainToDecibels (at (0x007fffffu)), DecibelMath::gainToDecibels (next));
            EXPECT_LE (lane (at (0x007fffffu)), lane (next));
        }
    }
}
