#include "dsp/fx/harmony/DelayLinePitchShifter.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace TestSignals;

namespace
{
juce::AudioBuffer<float> run (DelayLinePitchShifter& shifter, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (1, input.getNumSamples());
    for (int i = 0; i < input.getNumSamples(); ++i)
        output.setSample (0, i, shifter.processSample (input.getSample (0, i)));
    return output;
}

// Whether output is input delayed by delay samples, exactly, over [from, end).
bool isDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int delay,
                    int from = 0)
{
    for (int i = juce::jmax (from, delay); i < output.getNumSamples(); ++i)
        if (output.getSample (0, i) != input.getSample (0, i - delay))
            return false;
    return true;
}
} // namespace

// Without detune the shifter is a plain delay of half its 30 ms cycle (whole samples,
// even cycle length, at least 8).
TEST (DelayLinePitchShifter, WithoutDetuneDelaysByHalfTheCycle)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        float cents;
        int expectedDelay;
    };
    const Case cases[] = {
        { "48 kHz", 48000.0, 0.0f, 720 },
        { "44.1 kHz: the odd 1323 is made even", 44100.0, 0.0f, 661 },
        { "96 kHz", 96000.0, 0.0f, 1440 },
        { "very low rate: the cycle is at least 8", 100.0, 0.0f, 4 },
        { "+0.005 cents counts as none", 48000.0, 0.005f, 720 },
        { "-0.005 cents counts as none", 48000.0, -0.005f, 720 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayLinePitchShifter shifter;
        shifter.prepare (c.sampleRate);
        shifter.setCents (c.cents);
        EXPECT_EQ (shifter.getDelaySamples(), c.expectedDelay);

        const auto input = whiteNoise (c.expectedDelay * 4 + 100, 0.5f, 1, 3);
        const auto output = run (shifter, input);
        EXPECT_TRUE (isDelayedCopy (input, output, c.expectedDelay));
        EXPECT_EQ (output.getSample (0, c.expectedDelay - 1), 0.0f);
    }
}

// Detune plays the input back faster or slower by the cents; the two crossfaded taps keep
// the pitch steady.
TEST (DelayLinePitchShifter, DetunesByTheCents)
{
    struct Case
    {
        const char* name;
        double toneHz;
        float cents;
    };
    const Case cases[] = {
        { "+100 cents raise by a semitone", 300.0, 100.0f },
        { "-100 cents lower by a semitone", 300.0, -100.0f },
        { "+25 cents", 440.0, 25.0f },
        { "-40 cents on a low tone", 150.0, -40.0f },
    };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayLinePitchShifter shifter;
        shifter.prepare (rate);
        shifter.setCents (c.cents);
        const auto input = voiceLikeSteady (c.toneHz, rate, (int) (2.0 * rate), 0.5f, 1);
        const auto output = run (shifter, input);

        const auto cents = PitchTrack::voicedPitches (
            PitchTrack::track (output.getReadPointer (0) + 4800, output.getNumSamples() - 4800, rate, 2048, 512, 80.0,
                               1000.0),
            [&] (double hz) { return centsBetween (hz, c.toneHz); });
        ASSERT_GT (cents.size(), 100u);
        EXPECT_NEAR (PitchTrack::median (cents), c.cents, 3.0);
    }
}

// Back from detune, the phase glides to a half cycle and the shifter is a plain delay again.
TEST (DelayLinePitchShifter, ReturnsToAPlainDelayAfterDetune)
{
    constexpr double rate = 48000.0;
    DelayLinePitchShifter shifter;
    shifter.prepare (rate);
    shifter.setCents (100.0f);
    // About 6000 samples move the phase a quarter cycle away from the nearest half.
    run (shifter, voiceLikeSteady (220.0, rate, 6000, 0.5f, 1));

    shifter.setCents (0.0f);
    const auto input = whiteNoise ((int) rate, 0.5f, 1, 5);
    const auto output = run (shifter, input);
    // A quarter cycle to glide back at 0.02 / L per sample: 18000 samples.
    EXPECT_FALSE (isDelayedCopy (input, output, 720, 720));
    EXPECT_TRUE (isDelayedCopy (input, output, 720, 36000));

    shifter.reset();
    const auto afterReset = run (shifter, input);
    EXPECT_TRUE (isDelayedCopy (input, afterReset, 720));
}

// The output bits of a run that rests, detunes both ways, glides back to rest (a tiny
// detune counts as none) and restarts after a reset, as the shifter first made them.
TEST (DelayLinePitchShifter, KeepsItsBitsAcrossDetuneChanges)
{
    if (! recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    struct Segment
    {
        float cents;
        int samples;
        bool resetFirst;
    };
    const Segment segments[] = {
        { 0.0f, 3000, false },    { 20.0f, 7000, false }, { 0.0f, 20000, false }, { -35.0f, 9000, false },
        { 0.005f, 4000, false },  { 50.0f, 2500, false }, { 0.0f, 1500, true },   { -100.0f, 5000, false },
        { 0.0f, 30000, false },
    };
    struct RateCase
    {
        double rate;
        std::uint64_t hash;
    };
    const RateCase rates[] = { { 48000.0, 0xfd58a096d08173cbull }, { 44100.0, 0x8cc3f9f6f9c396f6ull } };
    for (const auto& r : rates)
    {
        SCOPED_TRACE (r.rate);
        DelayLinePitchShifter shifter;
        shifter.prepare (r.rate);
        auto total = 0;
        for (const auto& segment : segments)
            total += segment.samples;
        const auto input = voiceLikeSteady (196.0, r.rate, total, 0.5f, 1);
        juce::AudioBuffer<float> output (1, total);
        auto i = 0;
        for (const auto& segment : segments)
        {
            if (segment.resetFirst)
                shifter.reset();
            shifter.setCents (segment.cents);
            for (const auto end = i + segment.samples; i < end; ++i)
                output.setSample (0, i, shifter.processSample (input.getSample (0, i)));
        }
        EXPECT_GT (output.getRMSLevel (0, 0, total), 0.05f);
        const auto hash = bitHash (output);
        EXPECT_EQ (hash, r.hash) << std::hex << hash;
    }
}
