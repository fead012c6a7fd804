/*
 * Checks the distortion section from outside, by rendering known signals through it and measuring
 * the result. Most tests fill a Settings, prepare a fresh Distortion with it, send a sine, noise,
 * an impulse or silence through run, and compare level, harmonics, delay or exact samples with the
 * input or with a second render. The object keeps its ramps and filter states between run calls,
 * so tests either skip the start of the output or send a silent warm-up first. The transport
 * counts as stopped until setHostPlaying is called, which decides whether the tape stage takes
 * part.
 */
#include "core/ids/DistortionIds.h"
#include "dsp/distortion/Distortion.h"
#include "tests/dsp/distortion/DistortionTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using DistortionTest::Settings;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
// Past the gains' 20 ms fade-in and the mixer's 50 ms ramp.
constexpr int settled = 4800;

const char* modelName (int model)
{
    // Indexed by the model number without a range check, so the order here must follow the model
    // constants.
    static const char* names[] = { "Tape", "Soft Clipper", "Tube", "Fuzz" };
    return names[model];
}

juce::AudioBuffer<float> run (Distortion& distortion, const juce::AudioBuffer<float>& input, int blockSize = block)
{
    return SectionHarness::processInBlocks (distortion, input, blockSize);
}

// Works on its own copy of s, so a caller's settings stay as they were.
Settings withModel (int model, Settings s = {})
{
    s.model = model;
    return s;
}
} // namespace

TEST (Distortion, DriveAndOutputGainsFollowTheModelAndLink)
{
    // At -80 dBFS every curve is linear with unit slope, and the tape stage is out while
    // the transport is stopped, so the measured gain is drive gain plus output gain.
    struct Case
    {
        const char* name;
        int model;
        bool link;
        float driveDb;
        float output;
        double expectedDb;
    };
    // Expected values are the sum of both gains, each scaled from a control range of 24. Soft
    // Clipper linked at drive 12 gives +12 in and 12 * 18 / 24 = 9 out, so 3 dB remain; Fuzz
    // unlinked at output -12 gives -12 * 17 / 24 = -8.5 dB.
    const Case cases[] = {
        { "defaults", Distortion::tapeModel, true, 0.0f, 0.0f, 0.0 },
        { "Tape linked, drive 24: +15 in, -15 out", Distortion::tapeModel, true, 24.0f, 0.0f, 0.0 },
        { "Soft Clipper linked, drive 24: +24 in, -18 out", Distortion::softClipperModel, true, 24.0f, 0.0f, 6.0 },
        { "Tube linked, drive 24: +24 in, -17 out", Distortion::tubeModel, true, 24.0f, 0.0f, 7.0 },
        { "Fuzz linked, drive 24: +24 in, -17 out", Distortion::fuzzModel, true, 24.0f, 0.0f, 7.0 },
        { "Tape linked, drive 12", Distortion::tapeModel, true, 12.0f, 0.0f, 0.0 },
        { "Soft Clipper linked, drive 12", Distortion::softClipperModel, true, 12.0f, 0.0f, 3.0 },
        { "linked output control is ignored", Distortion::softClipperModel, true, 0.0f, 24.0f, 0.0 },
        { "Tape unlinked, drive 24 is +15", Distortion::tapeModel, false, 24.0f, 0.0f, 15.0 },
        { "Tube unlinked, drive 24 is +24", Distortion::tubeModel, false, 24.0f, 0.0f, 24.0 },
        { "Tape unlinked, output +24 is +17", Distortion::tapeModel, false, 0.0f, 24.0f, 17.0 },
        { "Soft Clipper unlinked, output +24 is +18", Distortion::softClipperModel, false, 0.0f, 24.0f, 18.0 },
        { "Tube unlinked, output +24 is +17", Distortion::tubeModel, false, 0.0f, 24.0f, 17.0 },
        { "Fuzz unlinked, output +24 is +17", Distortion::fuzzModel, false, 0.0f, 24.0f, 17.0 },
        { "Soft Clipper unlinked, output -24 is -18", Distortion::softClipperModel, false, 0.0f, -24.0f, -18.0 },
        { "Fuzz unlinked, output -12 is -8.5", Distortion::fuzzModel, false, 0.0f, -12.0f, -8.5 },
    };
    const auto input = TestSignals::sine (1000.0, rate, 24000, 1.0e-4f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings s;
        s.model = c.model;
        s.link = c.link;
        s.driveDb = c.driveDb;
        s.output = c.output;
        Distortion distortion;
        DistortionTest::prepare (distortion, s);
        const auto output = run (distortion, input);
        // Input and output are measured over the same stretch, so the sine's own level cancels and
        // only the gain is left.
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (TestSignals::rmsDb (output, channel, settled) - TestSignals::rmsDb (input, channel, settled),
                         c.expectedDb, 0.05);
    }
}

TEST (Distortion, FirstBlockFadesTheGainsInOver20Ms)
{
    Distortion distortion;
    DistortionTest::prepare (distortion, {});
    const auto input = TestSignals::sine (1000.0, rate, 4800, 0.25f);
    // No warm-up here, because the fade being tested happens in the first block after prepare. The
    // first 48 samples hold one full cycle of the 1 kHz sine, so their peak shows the gain and not
    // a quiet part of the wave.
    const auto output = run (distortion, input);
    // First millisecond: the gains have barely left 0. After 20 ms: unity.
    EXPECT_LT (TestSignals::peakDb (output, 0, 0, 48), TestSignals::peakDb (input, 0) - 30.0f);
    // Sample 1200 is 25 ms in, just past the 960 samples that 20 ms take.
    EXPECT_NEAR (TestSignals::rmsDb (output, 0, 1200), TestSignals::rmsDb (input, 0, 1200), 0.01);
}

TEST (Distortion, BiasMakesTheCurvesAsymmetric)
{
    // An odd-symmetric curve makes only odd harmonics; a bias adds the even ones.
    struct Case
    {
        int model;
        float bias;
        bool expectEven;
    };
    // Tape has no rows, since with the transport stopped it has no curve to measure.
    const Case cases[] = {
        { Distortion::softClipperModel, 0.0f, false }, { Distortion::softClipperModel, 0.5f, true },
        { Distortion::tubeModel, 0.0f, false },        { Distortion::tubeModel, 0.5f, true },
        { Distortion::fuzzModel, 0.0f, false },        { Distortion::fuzzModel, 0.5f, true },
    };
    constexpr double fundamentalHz = 750.0; // a whole number of cycles in the window
    const auto input = TestSignals::sine (fundamentalHz, rate, 24000, 0.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (modelName (c.model)) + ", bias " + juce::String (c.bias));
        Settings s;
        s.model = c.model;
        // 12 dB is a factor of about 4, so the 0.5 sine reaches the curve with a peak near 2, well
        // into its bend.
        s.driveDb = 12.0f;
        s.bias = c.bias;
        Distortion distortion;
        DistortionTest::prepare (distortion, s);
        const auto output = run (distortion, input);
        // 19200 samples hold exactly 300 cycles of 750 Hz, 600 of the second harmonic and 900 of
        // the third, so none leaks into another's bin and a limit of -100 dB can be trusted. Taken
        // from the end of 24000 samples, the window starts at 4800, after the ramps.
        const auto window = 19200;
        const auto start = output.getNumSamples() - window;
        const auto fundamental = DistortionTest::toneLevelDb (output, 0, start, window, fundamentalHz, rate);
        const auto second = DistortionTest::toneLevelDb (output, 0, start, window, 2 * fundamentalHz, rate);
        const auto third = DistortionTest::toneLevelDb (output, 0, start, window, 3 * fundamentalHz, rate);
        // Guards the even-harmonic check below: a curve that stayed linear would have no second
        // harmonic either and would pass the unbiased rows for the wrong reason.
        EXPECT_GT (third - fundamental, -40.0) << "the curve saturates";
        if (c.expectEven)
            EXPECT_GT (second - fundamental, -40.0);
        else
            EXPECT_LT (second - fundamental, -100.0);
    }
}

TEST (Distortion, SilenceStaysSilentWithAnyBias)
{
    // "Tube" and "Fuzz" take their curve's value at rest off, so a bias adds no offset.
    for (int model = Distortion::softClipperModel; model <= Distortion::fuzzModel; ++model)
    {
        for (const auto bias : { 0.0f, 0.3f, 1.0f })
        {
            SCOPED_TRACE (juce::String (modelName (model)) + ", bias " + juce::String (bias));
            Settings s;
            s.model = model;
            s.driveDb = 24.0f;
            s.bias = bias;
            s.toneDb = 2.0f;
            Distortion distortion;
            DistortionTest::prepare (distortion, s);
            // Long enough to cover the fade-in and the mix ramp, so an offset that shows only
            // while the gains move is caught as well.
            juce::AudioBuffer<float> silence (2, 9600);
            silence.clear();
            const auto output = run (distortion, silence);
            // Compared with exactly 0, so even a residue far below hearing fails.
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ (output.getMagnitude (channel, 0, output.getNumSamples()), 0.0f);
        }
    }

    // "Tape" is only its gains while the transport is stopped.
    Distortion tape;
    DistortionTest::prepare (tape, withModel (Distortion::tapeModel));
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    // This overload takes the largest magnitude over both channels.
    EXPECT_EQ (run (tape, silence).getMagnitude (0, 4800), 0.0f);
}

TEST (Distortion, MixZeroGivesTheDrySignalDelayedByTheOversampler)
{
    const auto input = TestSignals::whiteNoise (19200, 0.5f, 2, 11);
    for (int model = Distortion::tapeModel; model <= Distortion::fuzzModel; ++model)
    {
        SCOPED_TRACE (modelName (model));
        Settings s;
        // Drive, bias and tone are all set away from neutral, so any wet signal left in at mix 0
        // shows up as a difference.
        s.model = model;
        s.driveDb = 18.0f;
        s.bias = 0.4f;
        s.toneDb = 2.0f;
        s.mix = 0.0f;
        Distortion distortion;
        DistortionTest::prepare (distortion, s);
        distortion.setHostPlaying (true);
        // Read after the model is set, because the latency depends on it. The cast expects a whole
        // number of samples; a fraction would be cut off and the delayed copy would no longer line
        // up.
        const auto latency = (int) distortion.getOversamplingLatencySamples();
        EXPECT_EQ (latency > 0, model != Distortion::tapeModel);

        const auto output = run (distortion, input);
        const auto expected = TestSignals::delayed (input, latency);
        for (int channel = 0; channel < 2; ++channel)
        {
            // Only the second half is compared: the first 9600 samples, 200 ms, hold the ramps.
            juce::AudioBuffer<float> tail (1, 9600), expectedTail (1, 9600);
            tail.copyFrom (0, 0, output, channel, 9600, 9600);
            expectedTail.copyFrom (0, 0, expected, channel, 9600, 9600);
            EXPECT_LT (TestSignals::maxAbsDifference (tail, expectedTail, 0), 1.0e-6f);
        }
    }
}

TEST (Distortion, HalfMixKeepsDryAndWetAligned)
{
    // At -40 dBFS the curves are nearly linear, so wet and dry add up in phase when the
    // dry part carries the oversampler's latency; misaligned they would comb.
    for (int model = Distortion::softClipperModel; model <= Distortion::fuzzModel; ++model)
    {
        // The two frequencies cover each other. One sample of misalignment is 45 degrees at 6 kHz,
        // which costs an equal mix about 0.7 dB, but only 15 degrees and under 0.1 dB at 2 kHz.
        // Eight samples are a full cycle at 6 kHz and go unseen there, but are 120 degrees at 2
        // kHz and cost 6 dB.
        for (const auto frequencyHz : { 2000.0, 6000.0 })
        {
            SCOPED_TRACE (juce::String (modelName (model)) + " at " + juce::String (frequencyHz) + " Hz");
            const auto input = TestSignals::sine (frequencyHz, rate, 19200, 0.01f);
            double levels[2] {};
            // The first entry is the fully wet level, which serves as the reference for the half
            // mix in the second.
            for (int i = 0; i < 2; ++i)
            {
                Settings s;
                s.model = model;
                s.mix = i == 0 ? 1.0f : 0.5f;
                Distortion distortion;
                DistortionTest::prepare (distortion, s);
                levels[i] = TestSignals::rmsDb (run (distortion, input), 0, 9600);
            }
            EXPECT_NEAR (levels[1], levels[0], 0.1);
        }
    }
}

TEST (Distortion, ReportedLatencyIsTheMeasuredImpulseDelay)
{
    struct Case
    {
        const char* name;
        Settings settings;
        bool hostPlaying;
        bool expectLatency;
    };
    // Same model as the row before it, so the two together show that bypassing alone brings the
    // reported latency to 0.
    auto bypassed = withModel (Distortion::fuzzModel);
    bypassed.bypass = true;
    const Case cases[] = {
        { "Tape, transport stopped", withModel (Distortion::tapeModel), false, false },
        { "Soft Clipper", withModel (Distortion::softClipperModel), true, true },
        { "Tube", withModel (Distortion::tubeModel), true, true },
        { "Fuzz", withModel (Distortion::fuzzModel), true, true },
        { "Fuzz bypassed", bypassed, true, false },
    };
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (sampleRate));
            Distortion distortion;
            DistortionTest::prepare (distortion, c.settings, sampleRate);
            distortion.setHostPlaying (c.hostPlaying);
            // 9600 samples are 100 ms even at 96 kHz, so the gains and the mixer have settled
            // before the impulse arrives.
            juce::AudioBuffer<float> warmUp (2, 9600);
            warmUp.clear();
            run (distortion, warmUp);

            const auto reported = distortion.getOversamplingLatencySamples();
            // The impulse is small to stay on the nearly straight part of the curves, and sits at
            // sample 100, which is subtracted from the peak's position below.
            const auto output = run (distortion, TestSignals::impulse (2048, 100, 0.01f));
            EXPECT_EQ (reported > 0.0f, c.expectLatency);
            // An exact comparison, so the reported latency has to be a whole number of samples at
            // each rate.
            EXPECT_EQ ((float) (DistortionTest::peakIndex (output, 0) - 100), reported);
        }
    }
}

TEST (Distortion, BypassPassesTheBlockUnchanged)
{
    auto s = withModel (Distortion::fuzzModel);
    s.driveDb = 24.0f;
    s.bypass = true;
    Distortion distortion;
    DistortionTest::prepare (distortion, s);
    const auto input = TestSignals::whiteNoise (4800, 0.5f);
    const auto output = run (distortion, input);
    // Checked from the first sample on, so not even the gains' fade-in may touch a bypassed block.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (TestSignals::maxAbsDifference (input, output, channel), 0.0f);
}

TEST (Distortion, ModelSwitchTakesEffectAtTheNextBlock)
{
    Distortion distortion;
    DistortionTest::prepare (distortion, withModel (Distortion::tapeModel));
    juce::AudioBuffer<float> warmUp (2, 4800);
    warmUp.clear();
    run (distortion, warmUp);

    // Goes through the parameter callback instead of setModel, with the model number as a float: 3
    // is the last model, 0 is Tape.
    distortion.parameterChanged (ParameterIds::distModel, 3.0f, false);
    // Asked before another block runs: the reported latency follows the change at once, and the
    // next impulse must already come out with that delay.
    EXPECT_GT (distortion.getOversamplingLatencySamples(), 0.0f);
    const auto impulse = run (distortion, TestSignals::impulse (512, 10, 0.01f));
    EXPECT_EQ ((float) (DistortionTest::peakIndex (impulse, 0) - 10), distortion.getOversamplingLatencySamples());

    distortion.parameterChanged (ParameterIds::distModel, 0.0f, false);
    EXPECT_EQ (distortion.getOversamplingLatencySamples(), 0.0f);
    // Back on Tape with the transport stopped, the impulse must stay at sample 10, with no
    // oversampler delay left over.
    const auto direct = run (distortion, TestSignals::impulse (512, 10, 0.01f));
    EXPECT_EQ (DistortionTest::peakIndex (direct, 0), 10);
}

//==============================================================================
// Properties every section keeps.
TEST (Distortion, NonFiniteInputNeverEscapesAndTheNextBlockRecovers)
{
    for (int model = Distortion::tapeModel; model <= Distortion::fuzzModel; ++model)
    {
        SCOPED_TRACE (modelName (model));
        auto s = withModel (model);
        s.driveDb = 12.0f;
        s.mix = 0.5f;
        s.bias = 0.3f;
        // Two sections with equal settings: one receives the non-finite samples, the other the
        // same noise with zeros in their places. Exact equality in the following block means the
        // bad samples left behind the same state as zeros would.
        Distortion poisoned, clean;
        DistortionTest::prepare (poisoned, s);
        DistortionTest::prepare (clean, s);
        poisoned.setHostPlaying (true);
        clean.setHostPlaying (true);

        auto bad = TestSignals::whiteNoise (block, 0.3f, 2, 4);
        bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        bad.setSample (1, 20, std::numeric_limits<float>::infinity());
        bad.setSample (0, 30, -std::numeric_limits<float>::infinity());
        auto zeroed = bad;
        zeroed.setSample (0, 10, 0.0f);
        zeroed.setSample (1, 20, 0.0f);
        zeroed.setSample (0, 30, 0.0f);

        EXPECT_TRUE (TestSignals::allFinite (run (poisoned, bad)));
        run (clean, zeroed);

        const auto next = TestSignals::whiteNoise (9600, 0.3f, 2, 8);
        const auto recovered = run (poisoned, next);
        const auto reference = run (clean, next);
        // Stops the test here, since a difference taken with a NaN would say nothing.
        ASSERT_TRUE (TestSignals::allFinite (recovered));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (TestSignals::maxAbsDifference (recovered, reference, channel), 0.0f);
    }
}

TEST (Distortion, BlockSizesAgree)
{
    const auto input = TestSignals::whiteNoise (9600, 0.5f, 2, 21);
    for (int model = Distortion::tapeModel; model <= Distortion::fuzzModel; ++model)
    {
        SCOPED_TRACE (modelName (model));
        auto s = withModel (model);
        s.driveDb = 9.0f;
        s.bias = 0.6f;
        s.toneDb = -1.5f;
        s.mix = 0.7f;
        // Unlinked, because the output control is ignored while linked and its 6 dB would not be
        // exercised.
        s.link = false;
        s.output = 6.0f;
        juce::AudioBuffer<float> reference;
        // The first size renders the reference, so its place in the list matters. 17 does not
        // divide 9600, which leaves a last block of 12 samples, and 1 puts a block boundary after
        // every sample.
        for (const auto blockSize : { block, 17, 1 })
        {
            SCOPED_TRACE (blockSize);
            Distortion distortion;
            DistortionTest::prepare (distortion, s, rate, blockSize);
            distortion.setHostPlaying (true);
            const auto output = run (distortion, input, blockSize);
            if (reference.getNumSamples() == 0)
            {
                reference = output;
                continue;
            }
            // The tone shelves snap tiny filter states to zero at every block end, and
            // their low-frequency poles lift that rounding to about -100 dBFS.
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_LT (TestSignals::maxAbsDifference (reference, output, channel), 1.0e-4f);
        }
    }
}

TEST (Distortion, ProcessDoesNotAllocateWhileSettingsChange)
{
    Distortion distortion;
    DistortionTest::prepare (distortion, {});
    distortion.setHostPlaying (true);
    auto buffer = TestSignals::whiteNoise (block, 0.5f);
    // One block runs before counting starts, so that work done only on the first block is not
    // counted.
    run (distortion, buffer);

    AllocationScope allocations;
    // The settings cycle with different periods, so models, bypass, link and levels meet in
    // changing combinations. Bypass, for instance, is on at 6, 13, 20 and so on, and meets a
    // different model each time. Output runs from -24 to 24 and mix from 0 to 1.
    for (int i = 0; i < 64; ++i)
    {
        Settings s;
        s.model = i % 4;
        s.bypass = i % 7 == 6;
        s.link = i % 3 != 0;
        s.driveDb = (float) (i % 25);
        s.toneDb = (float) (i % 5) - 2.0f;
        s.output = (float) (i % 49) - 24.0f;
        s.mix = (float) (i % 11) / 10.0f;
        s.bias = (float) (i % 6) / 5.0f;
        DistortionTest::apply (distortion, s);
        // Only refers to buffer's samples, so building it does not allocate. Processing is in
        // place, and each pass takes the previous one's output as input.
        juce::dsp::AudioBlock<float> audio (buffer);
        distortion.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }
    EXPECT_EQ (allocations.allocations(), 0);
    EXPECT_EQ (allocations.frees(), 0);
}
