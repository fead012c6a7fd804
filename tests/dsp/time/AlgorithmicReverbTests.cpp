/*
 * Examines the reverb in two set-ups. The bare loop strips away diffusion, filters and modulation,
 * so an impulse shows the line lengths and the size cross-fade as isolated samples of known
 * height. The voiced set-up has no such simple answer, so its tests compare whole runs with each
 * other, mostly for exact equality. Both helpers apply their settings first and call prepare last;
 * settings changed after that act on the running reverb.
 */
#include "dsp/reverb/AlgorithmicReverb.h"
#include "tests/dsp/time/TimeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
// The loop alone: no diffusion, no filters, fully wet, no modulation. An impulse then
// reaches the output once per line, at that line's length, with 0.5 (input scaling) x
// 0.25 (four lines per side).
void makeBareLoop (ZELaudio::AlgorithmicReverb& reverb, float roomMs, double rate, int maximumBlock)
{
    // True switches a cut-off filter off. Modulation is not set here, so arrivals on whole samples
    // depend on a default depth of zero.
    reverb.setDiffusion (0.0f);
    reverb.setHighCutOff (true);
    reverb.setLowCutOff (true);
    reverb.setWet (1.0f);
    reverb.setRoomSize (roomMs);
    reverb.prepare (SectionHarness::spec (rate, maximumBlock, 2));
}

// The tail's voicing in the hybrid reverb: modulated, diffused, filtered.
void makeVoiced (ZELaudio::AlgorithmicReverb& reverb, double rate, int maximumBlock)
{
    reverb.setWet (0.8f);
    reverb.setDecayTime (1.5f);
    reverb.setModulationRate (1.2f);
    reverb.setModulationDepth (0.2f);
    reverb.setDiffusion (0.7f);
    reverb.prepare (SectionHarness::spec (rate, maximumBlock, 2));
}

// No decay gain is part of this figure: an arrival on its first trip is heard before the loop
// attenuates it.
constexpr float lineArrival = 0.125f;
} // namespace

TEST (AlgorithmicReverb, AnImpulseLeavesEachLineAtItsLength)
{
    struct Case
    {
        const char* name;
        double rate;
        float roomMs;
        int lengths[8];
    };
    const Case cases[] = {
        { "80 ms at 44.1 kHz", 44100.0, 80.0f, { 3528, 3847, 4195, 4575, 4989, 5440, 5933, 6470 } },
        { "100 ms at 48 kHz", 48000.0, 100.0f, { 4800, 5234, 5708, 6224, 6788, 7402, 8072, 8803 } },
        { "20 ms at 96 kHz", 96000.0, 20.0f, { 1920, 2093, 2283, 2489, 2715, 2961, 3229, 3521 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::AlgorithmicReverb reverb;
        makeBareLoop (reverb, c.roomMs, c.rate, 512);
        // Until the first line comes round twice, only the first arrivals are heard.
        const auto window = 2 * c.lengths[0];
        const auto output = SectionHarness::processInBlocks (reverb, impulse (window), 512);

        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (channel == 0 ? "left: even lines" : "right: odd lines");
            for (int i = 0; i < window; ++i)
            {
                auto expected = 0.0f;
                for (int line = channel; line < 8; line += 2)
                    if (i == c.lengths[line])
                        expected = lineArrival;
                ASSERT_NEAR (output.getSample (channel, i), expected, 1.0e-7f) << "sample " << i;
            }
        }
    }
}

TEST (AlgorithmicReverb, ASizeChangeCrossFadesTheLinesOver40Milliseconds)
{
    // 80 -> 100 ms at 44.1 kHz, asked for at sample 3000: the fade runs 1763 samples (the
    // 0.04 s factor in single precision), to sample 4763. An arrival at an old length
    // inside the fade is weighted 1 - w, one at a new length w; after the fade only the
    // new lengths sound, at full weight.
    constexpr int change = 3000;
    constexpr double fadeLength = 1763.0;
    ZELaudio::AlgorithmicReverb reverb;
    makeBareLoop (reverb, 80.0f, 44100.0, 512);
    const auto output =
        TimeTest::processWithChange (reverb, impulse (7000), 512, change, [&reverb] { reverb.setRoomSize (100.0f); });
    const auto at = [&output] (int i) { return output.getSample (0, i); };

    struct Arrival
    {
        const char* name;
        int sample;
        double expected;
    };
    const Arrival arrivals[] = {
        { "line 0 at its old length, 528 into the fade", 3528, lineArrival * (1.0 - 528.0 / fadeLength) },
        { "line 2 at its old length, 1195 into the fade", 4195, lineArrival * (1.0 - 1195.0 / fadeLength) },
        { "line 0 at its new length, 1410 into the fade", 4410, lineArrival * (1410.0 / fadeLength) },
        { "line 4 at its old length, after the fade: gone", 4989, 0.0 },
        { "line 2 at its new length, after the fade: whole", 5244, lineArrival },
        { "line 6 at its old length, after the fade: gone", 5933, 0.0 },
        { "line 4 at its new length, after the fade: whole", 6236, lineArrival },
    };
    for (const auto& a : arrivals)
    {
        SCOPED_TRACE (a.name);
        // The tolerance pins both ends of the fade: starting it one sample late would move a value
        // inside it by 0.125 / 1763 = 7.1e-5.
        EXPECT_NEAR (at (a.sample), a.expected, 2.0e-6);
    }
    for (int i = 0; i < 7000; ++i)
    {
        const auto isArrival =
            std::any_of (std::begin (arrivals), std::end (arrivals), [i] (const Arrival& a) { return a.sample == i; });
        if (isArrival)
            continue;
        // Off the listed arrivals the output has to be exactly zero, so even a faint residue of
        // the fade or of interpolation fails.
        ASSERT_EQ (at (i), 0.0f) << "sample " << i;
    }
}

TEST (AlgorithmicReverb, IsTheSameInEveryInstanceAndAfterEveryPrepare)
{
    const auto input = whiteNoise (44100, 0.5f, 2, 7);
    ZELaudio::AlgorithmicReverb first, second;
    makeVoiced (first, 44100.0, 512);
    makeVoiced (second, 44100.0, 512);
    const auto a = SectionHarness::processInBlocks (first, input, 512);
    const auto b = SectionHarness::processInBlocks (second, input, 512);
    // A second prepare has to clear the tail and restart the modulation; anything left over would
    // show as a difference from the first run.
    first.prepare (SectionHarness::spec (44100.0, 512, 2));
    const auto again = SectionHarness::processInBlocks (first, input, 512);

    // Keeps the equalities below from passing on near-silent output.
    EXPECT_GT (rmsDb (a, 0), -30.0f);
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (maxAbsDifference (a, b, channel), 0.0f) << "two fresh instances";
        EXPECT_EQ (maxAbsDifference (a, again, channel), 0.0f) << "after a second prepare";
    }
}

TEST (AlgorithmicReverb, BlockSizesGiveTheSameOutput)
{
    const auto input = whiteNoise (12288, 0.5f, 2, 3);
    ZELaudio::AlgorithmicReverb reference;
    makeVoiced (reference, 44100.0, 2048);
    const auto whole = SectionHarness::processInBlocks (reference, input, 2048);

    // The reverbs are all prepared for 2048, so the division of the input is the sole difference;
    // 17 ends on a block of 14 samples. Exact equality needs the modulation to advance by samples,
    // not by blocks.
    for (const int blockSize : { 512, 17, 1 })
    {
        SCOPED_TRACE (blockSize);
        ZELaudio::AlgorithmicReverb reverb;
        makeVoiced (reverb, 44100.0, 2048);
        const auto output = SectionHarness::processInBlocks (reverb, input, blockSize);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (maxAbsDifference (whole, output, channel), 0.0f);
    }
}

TEST (AlgorithmicReverb, SettingsThatMustNotChangeTheSound)
{
    struct Case
    {
        const char* name;
        std::function<void (ZELaudio::AlgorithmicReverb&)> reference, variant;
        bool sameSound;
    };
    // The returned functions capture their value by copy because they run later, in the middle of
    // processing.
    const auto size = [] (float ms) { return [ms] (ZELaudio::AlgorithmicReverb& r) { r.setRoomSize (ms); }; };
    const auto decay = [] (float s) { return [s] (ZELaudio::AlgorithmicReverb& r) { r.setDecayTime (s); }; };
    const auto depth = [] (float ms) { return [ms] (ZELaudio::AlgorithmicReverb& r) { r.setModulationDepth (ms); }; };
    // The rows that set no size rest on the 80 ms the reverb starts with. A decay of 0.2 s loses
    // 60 x 0.12 / 0.2 = 36 dB per trip instead of 60, which is why it must sound different.
    const Case cases[] = {
        { "a size within 0.5 % starts no fade", size (80.0f), size (80.35f), true },
        { "a size 1 % away does", size (80.0f), size (80.8f), false },
        // 1.5 x 80 ms = 0.12 s: at or below it every trip loses 60 dB.
        { "decays of one trip or less fall 60 dB per trip", decay (0.12f), decay (0.01f), true },
        { "a longer decay does not", decay (0.12f), decay (0.2f), false },
        { "modulation depth is clamped to 50 ms", depth (50.0f), depth (100.0f), true },
    };

    const auto input = whiteNoise (22050, 0.5f, 2, 11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELaudio::AlgorithmicReverb reference, variant;
        for (auto* reverb : { &reference, &variant })
        {
            makeVoiced (*reverb, 44100.0, 512);
            reverb->setModulationRate (2.0f);
        }
        // Settings arrive while the reverb runs, as parameter changes do.
        const auto a = TimeTest::processWithChange (reference, input, 512, 4096, [&] { c.reference (reference); });
        const auto b = TimeTest::processWithChange (variant, input, 512, 4096, [&] { c.variant (variant); });
        if (c.sameSound)
            EXPECT_EQ (maxAbsDifference (a, b, 0), 0.0f);
        else
            EXPECT_GT (maxAbsDifference (a, b, 0), 1.0e-3f);
    }
}

TEST (AlgorithmicReverb, ASizeChangeDoesNotClick)
{
    // A low sine comes out of the reverb as a smooth sine; a delay that jumps would break
    // it. The largest step between samples stays where it was before the change.
    constexpr double rate = 44100.0;
    // One second of sine lets the tail build up before the size changes.
    constexpr int change = 44100;
    ZELaudio::AlgorithmicReverb reverb;
    reverb.setWet (1.0f);
    reverb.setDecayTime (2.0f);
    reverb.setHighCutOff (true);
    reverb.prepare (SectionHarness::spec (rate, 512, 2));
    const auto output = TimeTest::processWithChange (reverb, sine (110.0, rate, change + 8192, 0.5f), 512, change,
                                                     [&reverb] { reverb.setRoomSize (150.0f); });

    const auto largestStep = [&output] (int from, int to)
    {
        auto step = 0.0f;
        for (int i = from + 1; i < to; ++i)
            step = std::max (step, std::abs (output.getSample (0, i) - output.getSample (0, i - 1)));
        return step;
    };
    const auto before = largestStep (change - 8192, change);
    const auto during = largestStep (change, change + 4096);
    // Shows that the sine really comes through, since a silent output would have no steps to
    // compare. The input's own largest step is 0.5 x 2 pi x 110 / 44100 = 0.0078.
    EXPECT_GT (before, 1.0e-3f);
    EXPECT_LT (during, 1.5f * before);
}

TEST (AlgorithmicReverb, MonoBlocksSoundLikeTheLeftOfAStereoPair)
{
    // Copying the left over the right makes both channels equal whatever the noise generator put
    // there. A mono block must then excite the loop as if the right carried the same signal;
    // feeding silence to that side would change the left output too.
    const auto stereoInput = []
    {
        auto buffer = whiteNoise (8192, 0.5f, 2, 5);
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
        return buffer;
    }();
    juce::AudioBuffer<float> monoInput (1, stereoInput.getNumSamples());
    monoInput.copyFrom (0, 0, stereoInput, 0, 0, stereoInput.getNumSamples());

    ZELaudio::AlgorithmicReverb stereo, mono;
    makeVoiced (stereo, 44100.0, 512);
    makeVoiced (mono, 44100.0, 512);
    const auto a = SectionHarness::processInBlocks (stereo, stereoInput, 512);
    const auto b = SectionHarness::processInBlocks (mono, monoInput, 512);
    EXPECT_EQ (maxAbsDifference (a, b, 0), 0.0f);
}

TEST (AlgorithmicReverb, SilenceStaysSilentAndOversizedBlocksPassUntouched)
{
    ZELaudio::AlgorithmicReverb reverb;
    makeVoiced (reverb, 48000.0, 512);
    juce::AudioBuffer<float> silence (2, 9000);
    silence.clear();
    const auto quiet = SectionHarness::processInBlocks (reverb, silence, 512);
    EXPECT_EQ (peakDb (quiet, 0), peakDb (silence, 0));
    EXPECT_EQ (maxAbsDifference (quiet, silence, 1), 0.0f);

    // These blocks are twice the prepared maximum. They must come out bit for bit although the wet
    // setting is 0.8, unlike in HybridReverb, which splits long blocks and processes them.
    const auto noise = whiteNoise (1024, 0.5f);
    const auto passed = SectionHarness::processInBlocks (reverb, noise, 1024);
    EXPECT_EQ (maxAbsDifference (noise, passed, 0), 0.0f);
}

TEST (AlgorithmicReverb, ProcessesWithoutAllocating)
{
    ZELaudio::AlgorithmicReverb reverb;
    makeVoiced (reverb, 48000.0, 512);
    auto buffer = whiteNoise (512, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Counting starts after one processed block, so work done on first use is left out.
    AllocationScope scope;
    for (int i = 0; i < 64; ++i)
    {
        // The size fade takes about 1920 samples at 48 kHz, just under four blocks, so it is over
        // before the decay changes at block 20.
        if (i == 10)
            reverb.setRoomSize (120.0f);
        if (i == 20)
            reverb.setDecayTime (4.0f);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_EQ (scope.frees(), 0);
}
