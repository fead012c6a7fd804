/*
 * Checks that processing two filter chains together gives bit for bit what processing each alone
 * gives. Two sets of chains and states receive the same designs and state clears before every
 * step; one set goes through processPair, the other through process, each on its own copy of the
 * same input. States carry over from step to step, so the order of the table matters: a step's
 * glide starts from the designs of the step before it. The paired call must also make no
 * allocation.
 */
#include "dsp/eq/EQ.h"
#include "dsp/eq/FilterChainOps.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double rate = 48000.0;

// What one channel's chain is set to before a block.
struct Bands
{
    float lowPeakDb, lowMidDb, midHighDb, highShelfDb;
    bool midHighBypassed;
    // The default keeps both cuts in the pass for the rows that give only five values; a sixth
    // value of true takes them out, which is how the table gets down to two biquads.
    bool cutsBypassed = false;
};

// Writes a complete set of designs, so nothing of an earlier step's settings lingers in a chain.
// The low shelf is bypassed in every step, and style band 2 stays at -3 dB, so it counts as a
// running biquad even in the flat steps.
void load (FilterChain& chain, const Bands& bands)
{
    using namespace EQFilterDesign;
    // Only the first of the four entries is given a design.
    const std::array<Biquad, 4> lowCut { butterworthHighPass (80.0f, rate) };
    const std::array<Biquad, 4> highCut { butterworthLowPass (15000.0f, rate) };
    chain.setBypassed<lowCutStage> (bands.cutsBypassed);
    EQ::updateCutFilter (chain.get<lowCutStage>(), lowCut, 0);
    chain.setBypassed<lowShelfStage> (true);
    *chain.get<lowShelfStage>().coefficients = lowShelf (60.0f, 0.71f, 0.0f, rate);
    *chain.get<lowPeakStage>().coefficients = peak (250.0f, 0.7f, bands.lowPeakDb, rate);
    *chain.get<styleBand1Stage>().coefficients = peak (120.0f, 6.0f, 0.0f, rate);
    *chain.get<lowMidStage>().coefficients = peak (900.0f, 0.5f, bands.lowMidDb, rate);
    chain.setBypassed<midHighStage> (bands.midHighBypassed);
    *chain.get<midHighStage>().coefficients = peak (3000.0f, 0.4f, bands.midHighDb, rate);
    *chain.get<styleBand2Stage>().coefficients = peak (7400.0f, 6.0f, -3.0f, rate);
    chain.setBypassed<highCutStage> (bands.cutsBypassed);
    EQ::updateCutFilter (chain.get<highCutStage>(), highCut, 0);
    *chain.get<highShelfStage>().coefficients = highShelf (11000.0f, 0.71f, bands.highShelfDb, rate);
}

bool sameBits (float a, float b)
{
    // Comparing with == would take -0.0f and 0.0f as equal and a NaN as different from itself;
    // comparing bytes does neither.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// Two channels run as a pair give the bits of each channel run on its own, block after
// block: equal and differing designs, a glide in one channel or both, one channel's state
// cleared, bands at 0 dB leaving the pass, bypassed stages, uneven blocks, signed zeros and
// values small enough for the state flushing.
TEST (FilterChainPair, GivesTheBitsOfEachChannelRunAlone)
{
    const Bands flat { 0.0f, 0.0f, 0.0f, 0.0f, false };
    const Bands busy { 6.0f, -4.0f, 5.0f, 3.0f, false };
    const Bands other { -8.0f, 2.0f, 9.0f, -2.0f, false };
    struct Step
    {
        const char* name;
        int blockSize;
        Bands a, b;
        bool clearA, clearB;
    };
    // Block lengths are chosen against the ramp of 480 samples: 300 samples leave a glide
    // unfinished, the following 512 contain its last 180, and 511 more run at rest. In the rows
    // named for four biquads, the two cuts, the low peak and style band 2 are active; a low peak
    // at 0 dB makes it three, and bypassed cuts with a low peak make it two.
    const Step steps[] = {
        { "both busy", 512, busy, busy, false, false },
        { "short block", 17, busy, busy, false, false },
        { "one channel glides", 300, other, busy, false, false },
        { "its glide ends", 512, other, busy, false, false },
        { "differing designs at rest", 511, other, busy, false, false },
        { "single sample", 1, other, busy, false, false },
        { "both glide", 200, busy, other, false, false },
        { "glides end", 512, busy, other, false, false },
        { "one state cleared", 64, busy, other, false, true },
        { "stage bypassed", 512, { 6.0f, -4.0f, 5.0f, 3.0f, true }, { 6.0f, -4.0f, 5.0f, 3.0f, true }, false, false },
        { "flat, both cleared", 400, flat, flat, true, true },
        { "flat again", 512, flat, flat, false, false },
        { "back to busy", 512, busy, busy, false, false },
        // Two to four biquads in both channels: blocks longer and shorter than the run.
        { "four biquads", 512, { 6.0f, 0.0f, 0.0f, 0.0f, false }, { -5.0f, 0.0f, 0.0f, 0.0f, false }, false, false },
        { "four biquads, three samples", 3, { 6.0f, 0.0f, 0.0f, 0.0f, false }, { -5.0f, 0.0f, 0.0f, 0.0f, false },
          false, false },
        { "four biquads, one sample", 1, { 6.0f, 0.0f, 0.0f, 0.0f, false }, { -5.0f, 0.0f, 0.0f, 0.0f, false },
          false, false },
        { "three biquads", 509, flat, { 0.0f, 0.0f, 0.0f, 0.0f, true }, false, false },
        { "two biquads", 130, { 4.0f, 0.0f, 0.0f, 0.0f, false, true }, { 0.0f, 0.0f, 0.0f, 0.0f, false, true }, false,
          true },
        { "two biquads, two samples", 2, { 4.0f, 0.0f, 0.0f, 0.0f, false, true }, { 7.0f, 0.0f, 0.0f, 0.0f, false, true },
          false, false },
        { "two biquads again", 511, { 4.0f, 0.0f, 0.0f, 0.0f, false, true }, { 7.0f, 0.0f, 0.0f, 0.0f, false, true },
          false, false },
        { "two biquads at rest", 64, { 4.0f, 0.0f, 0.0f, 0.0f, false, true }, { 7.0f, 0.0f, 0.0f, 0.0f, false, true },
          false, false },
    };

    std::array<FilterChain, 2> pairChains, aloneChains;
    std::array<FilterChainOps::ChannelState, 2> pairStates, aloneStates;
    // Both sets must start from identical states, or the comparison would differ for reasons that
    // have nothing to do with pairing.
    for (auto* states : { &pairStates, &aloneStates })
        for (auto& state : *states)
        {
            state.clear();
            state.rampSamples = 480;
        }

    auto signal = TestSignals::whiteNoise (8192, 0.7f, 2, 5);
    // Negative zeros in channel 1 only, met by the steps from "both glide" to "one state cleared",
    // while channel 0 still carries noise.
    for (int i = 2000; i < 2600; ++i)
        signal.setSample (1, i, -0.0f);
    // Scaled noise in channel 0 only, at most 0.7e-20: far below audible but still normal floats.
    // It runs from the end of "flat again" into "three biquads".
    for (int i = 4000; i < 5200; ++i)
        signal.setSample (0, i, 1.0e-20f * signal.getSample (0, i));

    // The steps read the signal consecutively, 6297 samples in all. New rows must keep the sum
    // within the 8192 samples generated, or copyFrom would read past the end.
    int position = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        for (auto* chains : { &pairChains, &aloneChains })
        {
            load ((*chains)[0], step.a);
            load ((*chains)[1], step.b);
        }
        // The same channel is cleared in both sets, so that they stay comparable.
        if (step.clearA)
            pairStates[0].clear(), aloneStates[0].clear();
        if (step.clearB)
            pairStates[1].clear(), aloneStates[1].clear();

        juce::AudioBuffer<float> pair (2, step.blockSize);
        for (int channel = 0; channel < 2; ++channel)
            pair.copyFrom (channel, 0, signal, channel, position, step.blockSize);
        position += step.blockSize;
        // The buffer copy owns its samples, so the in-place pair run can't alter the input of the
        // separate runs.
        auto alone = pair;

        {
            // The inner braces end the count before the separate runs, so only processPair is held
            // to zero allocations.
            AllocationScope allocations;
            FilterChainOps::processPair (pairChains[0], pairChains[1], pairStates[0], pairStates[1],
                                         pair.getWritePointer (0), pair.getWritePointer (1), (size_t) step.blockSize);
            EXPECT_EQ (allocations.allocations(), 0);
        }
        for (int channel = 0; channel < 2; ++channel)
            FilterChainOps::process (aloneChains[(size_t) channel], aloneStates[(size_t) channel],
                                     alone.getWritePointer (channel), (size_t) step.blockSize);

        // Counting first reports one failure per step, with the number of samples affected,
        // instead of up to 1024 separate ones.
        int differing = 0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < step.blockSize; ++i)
                if (! sameBits (pair.getSample (channel, i), alone.getSample (channel, i)))
                    ++differing;
        EXPECT_EQ (differing, 0);
    }
}
