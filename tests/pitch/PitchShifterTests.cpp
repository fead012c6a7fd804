#include "pitch/shift/PitchShifter.h"
#include "tests/pitch/SpectrumMeasures.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int longestPeriod = 768; // the live detector's at 48 kHz

ZELaudio::PitchShifter makeShifter (int lookAhead = 0)
{
    return ZELaudio::PitchShifter ((float) sampleRate, longestPeriod, lookAhead, 36.0f, 440.0f);
}

struct Resynthesis
{
    std::function<std::optional<int> (int)> period = [] (int) { return std::nullopt; };
    std::function<std::optional<float> (int)> pitch = [] (int) { return std::nullopt; };
    float formantShift = 0.0f;
    float preservation = 1.0f;
};

// Runs the shifter over channel 0 the way the live tuner does: analyse, then synthesise.
juce::AudioBuffer<float> resynthesise (ZELaudio::PitchShifter& shifter, const juce::AudioBuffer<float>& input,
                                       const Resynthesis& how)
{
    juce::AudioBuffer<float> output (1, input.getNumSamples());
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        shifter.analyzeSample (input.getSample (0, i), how.period (i), how.formantShift);
        output.setSample (0, i, shifter.synthesizeSample (how.pitch (i), how.formantShift, how.preservation));
    }
    return output;
}

std::function<std::optional<int> (int)> steadyPeriod (int period)
{
    return [period] (int) { return std::optional<int> (period); };
}

std::function<std::optional<float> (int)> steadyPitch (float midi)
{
    return [midi] (int) { return std::optional<float> (midi); };
}

// The smallest delay (up to maxDelay) at which output equals input from `from` on, and
// the largest difference there.
std::pair<int, float> bestDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                 int from, int maxDelay)
{
    std::pair<int, float> best { -1, 1.0e9f };
    for (int delay = 0; delay <= maxDelay; ++delay)
    {
        float largest = 0.0f;
        for (int i = from; i < output.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (output.getSample (0, i) - input.getSample (0, i - delay)));
        if (largest < best.second - 1.0e-7f)
            best = { delay, largest };
    }
    return best;
}
} // namespace

// Without a period from the start the output is the input, delayed by the look-ahead only.
TEST (PitchShifter, UnvoicedInputPassesExactly)
{
    struct Case
    {
        const char* name;
        int lookAhead;
    };
    const Case cases[] = {
        { "no look-ahead", 0 },
        { "look-ahead 64", 64 },
        { "look-ahead 1000", 1000 },
    };
    const auto noise = TestSignals::whiteNoise (4800, 0.5f, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shifter = makeShifter (c.lookAhead);
        const auto output = resynthesise (shifter, noise, {});
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), i >= c.lookAhead ? noise.getSample (0, i - c.lookAhead) : 0.0f) << i;
    }
}

// Windowed two-period grains at the source spacing add up to the input again: an
// exactly periodic voice comes out unchanged apart from a delay.
TEST (PitchShifter, UnshiftedGrainsRebuildAPeriodicVoice)
{
    constexpr int period = 240; // 200 Hz
    const auto input = TestSignals::voiceLikeSteady (sampleRate / period, sampleRate, 9600);
    struct Case
    {
        const char* name;
        std::function<std::optional<float> (int)> pitch;
        float preservation;
    };
    const Case cases[] = {
        { "no output pitch", [] (int) { return std::nullopt; }, 1.0f },
        { "output pitch of the source", steadyPitch ((float) TestSignals::hzToMidi (sampleRate / period)), 1.0f },
        { "same pitch, preservation 0", steadyPitch ((float) TestSignals::hzToMidi (sampleRate / period)), 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shifter = makeShifter();
        Resynthesis how;
        how.period = steadyPeriod (period);
        how.pitch = c.pitch;
        how.preservation = c.preservation;
        const auto output = resynthesise (shifter, input, how);
        const auto [delay, error] = bestDelay (input, output, 4 * period, 4 * period);
        EXPECT_LT (error, 1.0e-4f) << "delay " << delay;
        EXPECT_NEAR (TestSignals::rmsDb (output, 0, 4 * period), TestSignals::rmsDb (input, 0, 4 * period), 0.01f);
    }
}

// A steady voice re-spaced to a new period sounds at that period (the detector's 218 is
// refined to 218.18 in, 205.94 out for 220 Hz to 233.08 Hz) with its level kept, whatever
// happens to the formants.
TEST (PitchShifter, SteadyVoiceComesOutAtTheWantedPitch)
{
    struct Case
    {
        const char* name;
        double outputHz;
        float preservation, formantShift;
    };
    const Case cases[] = {
        { "up to 233.08 Hz", 233.08, 1.0f, 0.0f },
        { "down to 207.65 Hz", 207.65, 1.0f, 0.0f },
        { "up, formants moved with the pitch", 233.08, 0.0f, 0.0f },
        { "up, formants shifted 3 semitones", 233.08, 1.0f, 3.0f },
    };
    const auto input = TestSignals::voiceLikeSteady (220.0, sampleRate, 24000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shifter = makeShifter();
        Resynthesis how;
        how.period = steadyPeriod (218);
        how.pitch = steadyPitch ((float) TestSignals::hzToMidi (c.outputHz));
        how.preservation = c.preservation;
        how.formantShift = c.formantShift;
        const auto output = resynthesise (shifter, input, how);

        const auto frames =
            PitchTrack::track (output.getReadPointer (0), output.getNumSamples(), sampleRate, 2048, 1024);
        for (const auto& frame : frames)
        {
            if (frame.start < 2400)
                continue;
            ASSERT_TRUE (frame.hz.has_value()) << frame.start;
            EXPECT_NEAR (TestSignals::centsBetween (*frame.hz, c.outputHz), 0.0, 0.5) << frame.start;
        }
        EXPECT_NEAR (TestSignals::rmsDb (output, 0, 2400), TestSignals::rmsDb (input, 0, 2400), 1.0f);
    }
}

// The grain length decides where the formants land: kept with preservation 1, moved
// with the pitch with preservation 0, moved by the formant shift on its own.
TEST (PitchShifter, FormantsFollowPreservationAndShift)
{
    struct Case
    {
        const char* name;
        float pitchSemitones, preservation, formantShift;
        double expectedCentroidRatio;
    };
    const Case cases[] = {
        { "pitch +3, formants kept", 3.0f, 1.0f, 0.0f, 1.0 },
        { "pitch +3, formants with the pitch", 3.0f, 0.0f, 0.0f, std::pow (2.0, 3.0 / 12.0) },
        { "pitch -3, formants with the pitch", -3.0f, 0.0f, 0.0f, std::pow (2.0, -3.0 / 12.0) },
        { "formants +3 alone", 0.0f, 1.0f, 3.0f, std::pow (2.0, 3.0 / 12.0) },
        { "formants -3 alone", 0.0f, 1.0f, -3.0f, std::pow (2.0, -3.0 / 12.0) },
    };
    constexpr int period = 218;
    const auto sourceMidi = (float) TestSignals::hzToMidi (sampleRate / period);
    const auto input = TestSignals::voiceLikeSteady (sampleRate / period, sampleRate, 36000);
    const auto inputCentroid =
        SpectrumMeasures::centroidHz (input.getReadPointer (0, 16000), 14, sampleRate, 100.0, 6000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shifter = makeShifter();
        Resynthesis how;
        how.period = steadyPeriod (period);
        how.pitch = steadyPitch (sourceMidi + c.pitchSemitones);
        how.preservation = c.preservation;
        how.formantShift = c.formantShift;
        const auto output = resynthesise (shifter, input, how);
        const auto centroid =
            SpectrumMeasures::centroidHz (output.getReadPointer (0, 16000), 14, sampleRate, 100.0, 6000.0);
        EXPECT_NEAR (centroid / inputCentroid, c.expectedCentroidRatio, 0.05);
    }
}

// With a formant shift the unvoiced input keeps being resynthesised in unvoiced-period
// segments, so its spectral envelope moves too.
TEST (PitchShifter, FormantShiftReshapesUnvoicedInput)
{
    // Noise through a resonance at 1 kHz: a breath-like sound with an envelope to move.
    auto noise = TestSignals::whiteNoise (48000, 0.3f, 1);
    juce::dsp::IIR::Filter<float> resonance (
        juce::dsp::IIR::Coefficients<float>::makeBandPass (sampleRate, 1000.0, 2.0));
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample (0, i, resonance.processSample (noise.getSample (0, i)));
    const auto inputCentroid =
        SpectrumMeasures::centroidHz (noise.getReadPointer (0, 16000), 14, sampleRate, 100.0, 6000.0);

    auto shifter = makeShifter();
    Resynthesis how;
    how.formantShift = 4.0f;
    const auto output = resynthesise (shifter, noise, how);
    const auto centroid =
        SpectrumMeasures::centroidHz (output.getReadPointer (0, 16000), 14, sampleRate, 100.0, 6000.0);
    EXPECT_NEAR (centroid / inputCentroid, std::pow (2.0, 4.0 / 12.0), 0.08);
}

// A period change beyond 13/8 either way restarts the tiling: no pitch for that sample,
// then the new period's. Smaller changes keep the running pair until it renews.
TEST (PitchShifter, OctaveGuardRestartsTheSegments)
{
    struct Case
    {
        const char* name;
        int before, after;
        bool restarts;
    };
    const Case cases[] = {
        { "100 to 170", 100, 170, true }, { "100 to 163", 100, 163, true },  { "100 to 162", 100, 162, false },
        { "170 to 100", 170, 100, true }, { "162 to 100", 162, 100, false },
    };
    const auto pitchOf = [] (int period) { return (float) TestSignals::hzToMidi (sampleRate / period); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shifter = makeShifter();
        const auto input = TestSignals::voiceLikeSteady (sampleRate / c.before, sampleRate, 1000);
        std::optional<float> pitch;
        for (int i = 0; i < 1000; ++i)
        {
            pitch = shifter.analyzeSample (input.getSample (0, i), c.before, 0.0f);
            shifter.synthesizeSample (pitch, 0.0f, 1.0f);
        }
        ASSERT_TRUE (pitch.has_value());
        EXPECT_NEAR (*pitch, pitchOf (c.before), 1.0e-4f);

        const auto atChange = shifter.analyzeSample (0.1f, c.after, 0.0f);
        shifter.synthesizeSample (atChange, 0.0f, 1.0f);
        const auto next = shifter.analyzeSample (0.1f, c.after, 0.0f);
        shifter.synthesizeSample (next, 0.0f, 1.0f);
        if (c.restarts)
        {
            EXPECT_FALSE (atChange.has_value());
            ASSERT_TRUE (next.has_value());
            EXPECT_NEAR (*next, pitchOf (c.after), 1.0e-4f);
        }
        else
        {
            ASSERT_TRUE (atChange.has_value());
            EXPECT_NEAR (*atChange, pitchOf (c.before), 1.0e-4f);
        }
    }
}

// When the voice stops, the grains fade into the plain path at the delay the grain
// stream had; within the unvoiced stretch the plain path crossfades back to no delay, so
// what follows is on time; a reset also brings it back to none.
TEST (PitchShifter, UnvoicedAfterVoiceReturnsToNoDelay)
{
    constexpr int period = 240, voicedLength = 9600;
    const auto voice = TestSignals::voiceLikeSteady (sampleRate / period, sampleRate, voicedLength);
    auto input = TestSignals::whiteNoise (2 * voicedLength, 0.2f, 1);
    input.copyFrom (0, 0, voice, 0, 0, voicedLength);

    auto shifter = makeShifter();
    Resynthesis how;
    how.period = [=] (int i) { return i < voicedLength ? std::optional<int> (period) : std::nullopt; };
    const auto output = resynthesise (shifter, input, how);

    // The noise after the voice shows the delay: none once the grains have faded out and
    // the 10 ms return has run.
    juce::AudioBuffer<float> noiseOnly (1, input.getNumSamples());
    noiseOnly.clear();
    noiseOnly.copyFrom (0, voicedLength, input, 0, voicedLength, voicedLength);
    const auto [delay, error] = bestDelay (noiseOnly, output, voicedLength + 4 * period, 4 * period);
    EXPECT_EQ (error, 0.0f);
    EXPECT_EQ (delay, 0);

    // No click at the hand-over: the output changes no faster than the input does.
    float largestStep = 0.0f, largestInputStep = 0.0f;
    for (int i = voicedLength - 2 * period; i < voicedLength + 2 * period; ++i)
    {
        largestStep = std::max (largestStep, std::abs (output.getSample (0, i) - output.getSample (0, i - 1)));
        largestInputStep = std::max (largestInputStep, std::abs (input.getSample (0, i) - input.getSample (0, i - 1)));
    }
    EXPECT_LE (largestStep, largestInputStep * 1.1f);

    shifter.reset();
    const auto after = resynthesise (shifter, noiseOnly, {});
    for (int i = 0; i < after.getNumSamples(); ++i)
        ASSERT_EQ (after.getSample (0, i), noiseOnly.getSample (0, i)) << i;
}

// Periods that jump back and forth every few samples, voiced and unvoiced, keep the
// crossfades within their fixed list: nothing allocates and the output stays bounded.
TEST (PitchShifter, ErraticPeriodsNeitherAllocateNorBlowUp)
{
    const auto input = TestSignals::voiceLikeSteady (220.0, sampleRate, 48000);
    const std::optional<int> pattern[] = { 100, 170, std::nullopt, 100, 300, 170, std::nullopt, std::nullopt };
    for (const auto formantShift : { 0.0f, 2.0f })
    {
        SCOPED_TRACE (formantShift);
        auto shifter = makeShifter();
        Resynthesis how;
        how.period = [&pattern] (int i) { return pattern[(size_t) (i / 3) % 8]; };
        how.pitch = steadyPitch (60.0f);
        how.formantShift = formantShift;
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        {
            AllocationScope allocations;
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                shifter.analyzeSample (input.getSample (0, i), how.period (i), formantShift);
                output.setSample (0, i, shifter.synthesizeSample (how.pitch (i), formantShift, 1.0f));
            }
            EXPECT_EQ (allocations.allocations(), 0);
        }
        EXPECT_LT (TestSignals::peakDb (output, 0), TestSignals::peakDb (input, 0) + 6.0f);
    }
}

// Grains span two source periods, so a low voice must fit the output ring even when the
// shifter was built for a higher lowest note (the tuner adds the transpose at build
// time): the output does not depend on it.
TEST (PitchShifter, LowVoiceFitsWhateverTheLowestNote)
{
    constexpr int period = 582; // E2, within the detector's range
    const auto input = TestSignals::voiceLikeSteady (sampleRate / period, sampleRate, 24000);
    Resynthesis how;
    how.period = steadyPeriod (period);
    how.pitch = steadyPitch ((float) TestSignals::hzToMidi (sampleRate / period) + 12.0f);

    ZELaudio::PitchShifter builtLow ((float) sampleRate, longestPeriod, 0, 36.0f, 440.0f);
    ZELaudio::PitchShifter builtHigh ((float) sampleRate, longestPeriod, 0, 48.0f, 440.0f);
    const auto fromLow = resynthesise (builtLow, input, how);
    const auto fromHigh = resynthesise (builtHigh, input, how);
    EXPECT_EQ (TestSignals::maxAbsDifference (fromLow, fromHigh, 0), 0.0f);

    const auto hz = TestSignals::estimatePitchHz (fromHigh.getReadPointer (0, 8000), 8192, sampleRate);
    ASSERT_TRUE (hz.has_value());
    EXPECT_NEAR (TestSignals::centsBetween (*hz, 2.0 * sampleRate / period), 0.0, 5.0);
}
