/*
 * Renders synthetic voices, noise and sines through the reverb stage and through the reverb's cut
 * filters alone, then judges the output by levels in dB, by differences between renders or by
 * exact bits. The stage returns dry and wet summed, so several tests subtract the input to get the
 * wet part, which works only while the dry voice passes unchanged. Renders that are compared use
 * separate processors, because tails and glides carry over between blocks. The starting settings
 * go in before prepare, so that a render begins at its values instead of gliding towards them.
 */
#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/reverb/Reverb.h"
#include "dsp/reverb/ReverbCutFilters.h"
#include "tests/dsp/time/TimeTestSupport.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;

// "Reverb Level" in percent as the stage takes it: mix = level x 0.5 / 100.
void prepareStage (ZELaudio::Reverb& reverb, float levelPercent, float duckPercent = 0.0f, int type = 1)
{
    // Full level is a mix of 0.5, not 1: 100 percent gives 0.5 and 30 percent gives 0.15.
    reverb.setMix (levelPercent * 0.5f / 100.0f);
    reverb.setDuckPercent (duckPercent);
    reverb.setDecayPercent (100.0f);
    reverb.hybridReverb.requestReverbType (type);
    reverb.updateParameters();
    reverb.prepare (SectionHarness::spec (rate, 512, 2));
}

// The voice is made at full length and then overwritten with zeros, so it stops abruptly: (1.0,
// 2.4) leaves 48000 samples of voice and 67200 of silence.
juce::AudioBuffer<float> voiceThenSilence (double voiceSeconds, double totalSeconds)
{
    auto voice = voiceLikeSteady (220.0, rate, (int)(rate * totalSeconds), 0.5f, 2);
    TimeTest::setSamples (voice, (int)(rate * voiceSeconds), voice.getNumSamples(), 0.0f);
    return voice;
}

// Uses the fixed 48 kHz, so a test at another rate needs its own conversion; 0.005 s gives 240
// samples.
int at (double seconds) { return (int)(seconds * rate); }
} // namespace

TEST (ReverbStage, TheDryVoicePassesAtUnityAndTheReverbAddsAtItsLevel)
{
    // wet(level) = output - input must be level / 100 of the wet at 100 %: any change of
    // the dry path would show up as a residue of the voice.
    const auto input = voiceLikeSteady (196.0, rate, at (1.0), 0.5f, 2);
    ZELaudio::Reverb full;
    prepareStage (full, 100.0f);
    const auto fullWet = TestSignals::difference (SectionHarness::processInBlocks (full, input, 512), input);
    // Guards the comparison below: with a silent wet part, zeros would match at every level.
    ASSERT_GT (rmsDb (fullWet, 0, at (0.2)), -40.0f);

    for (const float level : { 100.0f, 50.0f, 25.0f })
    {
        SCOPED_TRACE (level);
        // A new instance keeps the tail of the previous level out of this render. The check starts
        // at sample 0, so the level has to hold from the first sample on: at 25 percent, a
        // full-level wet sample of 0.04 must come out as 0.01.
        ZELaudio::Reverb reverb;
        prepareStage (reverb, level);
        const auto wet = TestSignals::difference (SectionHarness::processInBlocks (reverb, input, 512), input);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_NEAR (wet.getSample (channel, i), fullWet.getSample (channel, i) * level / 100.0f, 2.0e-6f)
                    << "sample " << i;
    }
}

TEST (ReverbStage, DuckingLowersTheReverbWhileTheVoiceIsThere)
{
    // "Reverb Duck" -10 dB is 50 %, -20 dB 100 %. The voice holds for a second; the
    // reverb dips by the duck's range under it and is back a second after it stopped
    // (release 250 ms).
    struct Case
    {
        const char* name;
        float duckPercent;
        float expectedDipDb;
    };
    // The range in dB is a fifth of the percentage, so 50 gives 10 dB.
    const Case cases[] = {
        { "0 dB: no ducking", 0.0f, 0.0f },
        { "-10 dB", 50.0f, 10.0f },
        { "-20 dB", 100.0f, 20.0f },
    };
    const auto input = voiceThenSilence (1.0, 2.4);
    ZELaudio::Reverb unducked;
    prepareStage (unducked, 100.0f);
    // The same input without ducking is the yardstick, so the reverb's own build-up and decay
    // cancel out of both level differences.
    const auto reference = TestSignals::difference (SectionHarness::processInBlocks (unducked, input, 512), input);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::Reverb reverb;
        prepareStage (reverb, 100.0f, c.duckPercent);
        const auto wet = TestSignals::difference (SectionHarness::processInBlocks (reverb, input, 512), input);

        // Measures from 0.4 s to 1.0 s, the later part of the held voice, which gives the reverb
        // and the ducking time to settle first.
        const auto dip =
            TimeTest::rmsDbAll (reference, at (0.4), at (0.6)) - TimeTest::rmsDbAll (wet, at (0.4), at (0.6));
        EXPECT_NEAR (dip, c.expectedDipDb, 1.5f);
        // Measures from 2.0 s to 2.3 s. The voice ended at 1.0 s, so four release times have gone
        // by and only the decaying tail is left.
        const auto after =
            TimeTest::rmsDbAll (reference, at (2.0), at (0.3)) - TimeTest::rmsDbAll (wet, at (2.0), at (0.3));
        EXPECT_NEAR (after, 0.0f, 1.0f);
    }
}

TEST (ReverbStage, LongHostBlocksGiveTheSameAsPreparedBlocks)
{
    const auto input = whiteNoise (at (0.5), 0.3f, 2, 8);
    ZELaudio::Reverb whole, segments;
    prepareStage (whole, 80.0f, 50.0f);
    prepareStage (segments, 80.0f, 50.0f);
    // A 2048-sample block is four times the prepared size and has to give what four calls of 512
    // give, so neither level, ducking nor tail may depend on the split.
    const auto a = SectionHarness::processInBlocks (whole, input, 2048);
    const auto b = SectionHarness::processInBlocks (segments, input, 512);
    EXPECT_EQ (maxAbsDifference (a, b, 0), 0.0f);
    EXPECT_EQ (maxAbsDifference (a, b, 1), 0.0f);
}

//==============================================================================
TEST (ReverbCutFilters, PassTheVoiceBandOnly)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        float lowCutHz, highCutHz;
        double toneHz;
        float minGainDb, maxGainDb;
    };
    // The slopes are 24 dB per octave: 5 Hz lies two octaves under 20 Hz and drops by about 48 dB,
    // past the 40 asked for. The -200 leaves the cases that must be attenuated practically open
    // downwards. At 32 kHz the band ends at 16 kHz, below the 20 kHz requested.
    const Case cases[] = {
        { "content below 20 Hz is kept out", 48000.0, 20.0f, 20000.0f, 5.0, -200.0f, -40.0f },
        { "the low voice passes", 48000.0, 20.0f, 20000.0f, 100.0, -0.5f, 0.1f },
        { "damping at 300 Hz takes the highs", 48000.0, 20.0f, 300.0f, 5000.0, -200.0f, -60.0f },
        { "a cut-off above the rate's limit is designed below it", 32000.0, 20.0f, 20000.0f, 1000.0, -0.5f, 0.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::ReverbCutFilters filters;
        filters.setTargets (c.lowCutHz, c.highCutHz);
        filters.prepare (SectionHarness::spec (c.sampleRate, 512, 2));
        const auto length = (int)(c.sampleRate * 2.0);
        const auto input = sine (c.toneHz, c.sampleRate, length, 0.5f);
        juce::AudioBuffer<float> output (input);
        for (int start = 0; start < length; start += 512)
        {
            juce::dsp::AudioBlock<float> block (output);
            // The 96000 samples at 48 kHz end in a block of 256, so the length is clipped to stay
            // inside the buffer.
            auto sub = block.getSubBlock ((size_t)start, (size_t)std::min (512, length - start));
            filters.process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
        // Only the second half, one second long, is measured, so the filters' start-up transient
        // stays out of the gain.
        const auto gain = rmsDb (output, 0, length / 2) - rmsDb (input, 0, length / 2);
        EXPECT_GE (gain, c.minGainDb);
        EXPECT_LE (gain, c.maxGainDb);
    }
}

TEST (ReverbCutFilters, ADampingChangeMovesOverFiftyMilliseconds)
{
    // 15000 -> 300 Hz: a 5 kHz tone keeps its level through the first half of the ramp and
    // is gone once the ramp has passed.
    ZELaudio::ReverbCutFilters filters;
    filters.setTargets (20.0f, 15000.0f);
    filters.prepare (SectionHarness::spec (rate, 64, 2));
    // Sample 24000 is exactly 375 blocks of 64. The equality test in the loop needs this: with a
    // change point inside a block it would never be true and the target would stay at 15000 Hz.
    const auto change = at (0.5);
    const auto input = sine (5000.0, rate, at (0.7), 0.5f);
    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += 64)
    {
        if (start == change)
            filters.setTargets (20.0f, 300.0f);
        juce::dsp::AudioBlock<float> block (output);
        // The length isn't clipped, because 33600 samples are exactly 525 blocks of 64; another
        // total could make the last block run past the end.
        auto sub = block.getSubBlock ((size_t)start, 64);
        filters.process (juce::dsp::ProcessContextReplacing<float> (sub));
    }
    // A 5 ms window holds 25 whole periods of the 5 kHz tone, so its level doesn't depend on where
    // it starts. The input is steady, so its level can be taken at the change for each offset.
    const auto levelDb = [&] (double fromMs)
    { return rmsDb (output, 0, change + at (fromMs / 1000.0), at (0.005)) - rmsDb (input, 0, change, at (0.005)); };
    EXPECT_GT (levelDb (0.0), -1.0f) << "at the change";
    // At the start of this window the cut-off has come down to 15000 - 0.4 x 14700 = 9120 Hz,
    // still above the tone; it passes 5 kHz after about 34 ms.
    EXPECT_GT (levelDb (20.0), -3.0f) << "40 % into the ramp";
    EXPECT_LT (levelDb (55.0), -60.0f) << "after the ramp";
}

// The block-wise pair gives the bits of two of JUCE's Linkwitz-Riley filters run one
// after the other with the same ramped cut-offs: both cut-offs gliding, odd block sizes,
// a reset in the middle, quiet stretches where the states snap to zero.
TEST (ReverbCutFilters, GiveTheBitsOfJucesLinkwitzRileyFilters)
{
    const auto spec = SectionHarness::spec (rate, 512, 2);
    ZELaudio::ReverbCutFilters filters;
    filters.setTargets (80.0f, 9000.0f);
    filters.prepare (spec);
    juce::dsp::LinkwitzRileyFilter<float> lowCut, highCut;
    lowCut.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    highCut.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    lowCut.prepare (spec);
    highCut.prepare (spec);
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> low { 80.0f }, high { 9000.0f };
    // Sets the ramp to 2400 samples and leaves both values at their starting cut-offs, so nothing
    // glides until a target changes.
    for (auto* smoothed : { &low, &high })
        smoothed->reset ((int) std::floor (0.05 * rate));

    auto input = voiceLikeSteady (220.0, rate, at (1.5), 0.5f, 2);
    // The silence begins at sample 28800, long after the glide has ended, and the voice returns at
    // 43200, so a wrong state left over from the silence would show in the bits that follow.
    TimeTest::setSamples (input, at (0.6), at (0.9), 0.0f);
    juce::AudioBuffer<float> output (input), reference (input);
    const int sizes[] = { 512, 17, 1, 300, 64 };
    auto mismatches = 0;
    for (int start = 0, index = 0; start < input.getNumSamples(); ++index)
    {
        // One cycle of sizes adds up to 894 samples, so the 72000 samples end in a block cut from
        // 512 to 480.
        const auto length = std::min (sizes[index % 5], input.getNumSamples() - start);
        // No block is longer than 512 samples, so at least one starts inside this window. Three
        // do, at 14816, 14833 and 14834; a smoothed value ignores a target it already has, so the
        // repeats don't restart the ramp.
        if (start >= at (0.3) && start < at (0.3) + 512)
        {
            filters.setTargets (300.0f, 2500.0f);
            low.setTargetValue (300.0f);
            high.setTargetValue (2500.0f);
        }
        if (index == 700)
        {
            filters.reset();
            lowCut.reset();
            highCut.reset();
        }
        // Both glides advance by the block's length before it is filtered, and one cut-off holds
        // for the whole block: the first 17 samples after the change use 80 + 220 x 17 / 2400,
        // about 81.6 Hz.
        low.skip (length);
        high.skip (length);
        lowCut.setCutoffFrequency (low.getCurrentValue());
        highCut.setCutoffFrequency (high.getCurrentValue());
        juce::dsp::AudioBlock<float> outBlock (output), referenceBlock (reference);
        auto sub = outBlock.getSubBlock ((size_t) start, (size_t) length);
        auto referenceSub = referenceBlock.getSubBlock ((size_t) start, (size_t) length);
        filters.process (juce::dsp::ProcessContextReplacing<float> (sub));
        lowCut.process (juce::dsp::ProcessContextReplacing<float> (referenceSub));
        highCut.process (juce::dsp::ProcessContextReplacing<float> (referenceSub));
        start += length;
    }
    // Comparing bytes rather than values also tells 0.0 from -0.0, which a float comparison calls
    // equal.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            if (std::memcmp (output.getReadPointer (channel) + i, reference.getReadPointer (channel) + i, sizeof (float)) != 0)
                ++mismatches;
    EXPECT_EQ (mismatches, 0);
}

// The impulse responses keep their level when they are resampled, so the reverb is as
// loud at every rate: the Room tail at "Reverb Level" 50 after a sung tone.
TEST (ReverbStage, TheTailIsAsLoudAtEverySampleRate)
{
    const auto tailLevelDb = [] (double sampleRate)
    {
        ZELaudio::Reverb reverb;
        reverb.setMix (50.0f * 0.5f / 100.0f);
        reverb.setDecayPercent (40.0f);
        reverb.hybridReverb.requestReverbType (0);
        reverb.updateParameters();
        reverb.prepare (SectionHarness::spec (sampleRate, 512, 2));
        // Windows are set in seconds and converted at the rate under test, so every render is
        // measured over the same stretch of time.
        const auto samplesAt = [sampleRate] (double seconds) { return (int) (seconds * sampleRate); };
        auto input = voiceLikeSteady (220.0, sampleRate, samplesAt (1.2), 0.5f, 2);
        TimeTest::setSamples (input, samplesAt (0.6), input.getNumSamples(), 0.0f);
        const auto output = SectionHarness::processInBlocks (reverb, input, 512);
        // The tone stops at 0.6 s and the window runs from 0.65 s to 1.15 s, so the input is zero
        // there and the level is that of the reverb alone.
        return TimeTest::rmsDbAll (output, samplesAt (0.65), samplesAt (0.5));
    };

    const auto reference = tailLevelDb (44100.0);
    // Keeps the comparison from passing merely because every rate renders next to nothing.
    ASSERT_GT (reference, -60.0f);
    for (const double sampleRate : { 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        EXPECT_NEAR (tailLevelDb (sampleRate), reference, 0.5f);
    }
}

// At steady cut-offs the two filters give, bit for bit, a framework high-pass followed by
// a framework low-pass.
TEST (ReverbCutFilters, MatchTheFrameworksLinkwitzRileyFiltersBitForBit)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256, channels = 2;
    using Reference = juce::dsp::LinkwitzRileyFilter<float>;
    Reference lowCut, highCut;
    lowCut.setType (Reference::Type::highpass);
    highCut.setType (Reference::Type::lowpass);
    for (auto* filter : { &lowCut, &highCut })
        filter->prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
    lowCut.setCutoffFrequency (180.0f);
    highCut.setCutoffFrequency (7000.0f);

    ZELaudio::ReverbCutFilters filters;
    filters.setTargets (180.0f, 7000.0f);
    filters.prepare (SectionHarness::spec (rate, blockSize, channels));

    const auto input = TestSignals::whiteNoise (blockSize * 20, 0.8f, channels, 17);
    auto expected = input;
    juce::dsp::AudioBlock<float> expectedBlock (expected);
    juce::dsp::ProcessContextReplacing<float> expectedContext (expectedBlock);
    // The reference takes all 5120 samples in one call while the filters below get 20 blocks of
    // 256, so the match also shows that cutting the signal into blocks changes nothing at steady
    // cut-offs.
    lowCut.process (expectedContext);
    highCut.process (expectedContext);
    auto output = input;
    juce::dsp::AudioBlock<float> outputBlock (output);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        auto sub = outputBlock.getSubBlock ((size_t) start, (size_t) blockSize);
        filters.process (juce::dsp::ProcessContextReplacing<float> (sub));
    }
    EXPECT_TRUE (TestSignals::bitIdentical (output, expected));
}

TEST (ReverbStage, MixKeepsItsBits)
{
    // A hash of every output sample's bits, recorded before the mix was rewritten: level
    // ramps both ways across the unity point of the dry side (from block to block and
    // within uneven blocks), ducking, signed zeros in the input, a mono block. The hall's
    // convolution gives these bits with the avx2 kernels in the optimised build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "bits of the optimised build";
#endif
    if (! recordedMathsApply())
        GTEST_SKIP() << "bits recorded with the C library's FMA maths";
    if (std::strcmp (ConvolutionKernels::active().name, "avx2") != 0
        && std::strcmp (ConvolutionKernels::active().name, "avx512") != 0)
        GTEST_SKIP() << "recorded with the avx2 kernels";
    ZELaudio::Reverb reverb;
    prepareStage (reverb, 30.0f, 40.0f, 8);
    auto buffer = voiceThenSilence (0.6, 2.0);
    // Every second sample from 0.7 s to 0.9 s, inside the silence, becomes -0.0. Adding 0.0 to it
    // gives 0.0, so even a change in how the mix adds up zeros can alter the hash.
    for (int i = at (0.7); i < at (0.9); i += 2)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, -0.0f);
    const int sizes[] = { 512, 33, 256, 1, 511 };
    int index = 0;
    for (int start = 0; start < buffer.getNumSamples(); ++index)
    {
        if (index == 10 || index == 30 || index == 50)
        {
            // The mix runs 0.15, 0.45, 0.8, 0.0, so it passes 0.5 once upwards and once downwards.
            // The last change comes at sample 13130, while the voice still sounds.
            reverb.setMix (index == 30 ? 0.8f : (index == 50 ? 0.0f : 0.45f));
            reverb.updateParameters();
        }
        const auto size = std::min (sizes[index % 5], buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<float> all (buffer);
        auto sub = all.getSubBlock ((size_t) start, (size_t) size);
        // Block 70 hands over 512 samples of the first channel only. The second channel keeps its
        // input there, and those samples count in the hash as well.
        if (index == 70)
            sub = sub.getSubsetChannelBlock (0, 1);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (sub));
        start += size;
    }
    EXPECT_EQ (bitHash (buffer), 10991649702001882332ull);
}
