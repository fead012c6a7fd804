/*
 * Tests the amplifier through a rig that owns the model parameter and the amplifier reading it.
 * Each test sets levels or parameters, prepares the rig, runs noise, a tone or an impulse through
 * it in blocks, and compares the output with a delayed input, with a reference built from
 * framework filters, or with a second rig that differs in one respect. Comparisons with a
 * reference or across a model switch skip the first samples, where ramps and crossfades are still
 * under way. Exact comparisons with 0 are used where both signals must match to the bit or be
 * silent.
 */
#include "core/ids/FxIds.h"
#include "dsp/convolution/ImpulseResponseAssets.h"
#include "dsp/fx/Amplifier.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Serves both as the block size announced in prepare and as the size of the blocks processed, so a
// run never exceeds what was announced.
constexpr int blockSize = 512;

struct AmpSettings
{
    // The defaults give the wet path alone at unity drive with a flat tone stack. Tests override
    // them by position, so { 0.0f } changes the level only.
    float level = 100.0f, drive = 1.0f, lows = 0.0f, mids = 0.0f, highs = 0.0f;
};

// An amplifier with its own "Amp Model" choice, set up as the FX section's push does.
struct AmpRig
{
    // model is an index into models, counted from 0, so index 2 is "Amplifier 3". The settings are
    // made before prepare, which the tests call separately with their own rate.
    explicit AmpRig (int model, const AmpSettings& s = {},
                     juce::StringArray models = { "Amplifier 1", "Amplifier 2", "Amplifier 3" })
        : choice (juce::ParameterID { "paramAmpChoices", 1 }, "Amp Model", models, model)
    {
        amp.modelChoice = &choice;
        amp.setLevel (s.level);
        amp.setDrive (s.drive);
        amp.setLowsDb (s.lows);
        amp.setMidsDb (s.mids);
        amp.setHighsDb (s.highs);
    }

    void prepare (double sampleRate, int numChannels = 2)
    {
        amp.prepare (SectionHarness::spec (sampleRate, blockSize, numChannels));
        amp.reset();
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        return SectionHarness::processInBlocks (amp, input, blockSize);
    }

    // Declared before amp, so it is destroyed after it and the pointer held in amp.modelChoice
    // stays valid for amp's whole life.
    juce::AudioParameterChoice choice;
    Amplifier amp;
};

// The wet path without the amplifier's gain and tone stack: the framework's ladder at drive
// 1 and the framework's convolution with the embedded cabinet, loaded as the amplifier does.
juce::AudioBuffer<float> ladderAndCabinet (int model, double sampleRate, const juce::AudioBuffer<float>& input)
{
    const auto spec = SectionHarness::spec (sampleRate, blockSize, input.getNumChannels());
    juce::dsp::LadderFilter<float> ladder;
    ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
    ladder.setCutoffFrequencyHz (7000.0f);
    ladder.setResonance (0.0f);
    ladder.setDrive (1.0f);
    ladder.prepare (spec);

    // The response is loaded before prepare, which makes the convolution use it from the first
    // block; loaded afterwards, it would arrive from a background thread at some later block.
    juce::dsp::Convolution cabinet;
    const auto asset = ImpulseResponseAssets::cabinet (model);
    cabinet.loadImpulseResponse (asset.data, (size_t) asset.size, juce::dsp::Convolution::Stereo::yes,
                                 juce::dsp::Convolution::Trim::yes, 0, juce::dsp::Convolution::Normalise::yes);
    cabinet.prepare (spec);

    auto output = input;
    juce::dsp::AudioBlock<float> block (output);
    // The last block may be shorter than 512 samples. At 44.1 kHz a second of input is 86 full
    // blocks and one of 68.
    for (size_t start = 0; start < block.getNumSamples(); start += blockSize)
    {
        auto sub = block.getSubBlock (start, juce::jmin ((size_t) blockSize, block.getNumSamples() - start));
        juce::dsp::ProcessContextReplacing<float> context (sub);
        ladder.process (context);
        cabinet.process (context);
    }
    return output;
}
} // namespace

TEST (Amplifier, LevelZeroIsTheDryVoiceDelayedByTheCabinetLatency)
{
    struct Case
    {
        double sampleRate;
        int model;
        int latency;
    };
    // The latency follows the rate and not the model: 6 samples at 48 kHz and 24 at 192 kHz are
    // both 0.125 ms.
    const Case cases[] = {
        { 44100.0, 0, 5 }, { 44100.0, 1, 5 },  { 44100.0, 2, 5 },  { 48000.0, 0, 6 },   { 48000.0, 1, 6 },
        { 48000.0, 2, 6 }, { 96000.0, 0, 12 }, { 96000.0, 2, 12 }, { 192000.0, 1, 24 }, { 192000.0, 2, 24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, Amplifier " + juce::String (c.model + 1));
        AmpRig rig (c.model, { 0.0f });
        rig.prepare (c.sampleRate);
        EXPECT_EQ (rig.amp.getLatencySamples(), c.latency);

        const auto input = TestSignals::whiteNoise (8192, 0.5f, 2, 19);
        const auto output = rig.run (input);
        // A difference of exactly 0 means the dry voice is only delayed: a gain slightly off 1, or
        // any leak from the wet path, would show.
        const auto expected = TestSignals::delayed (input, c.latency);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (FxTest::maxDifference (output, expected, channel), 0.0f);

        // A fresh rig measures the delay directly: an impulse of 1 at sample 0 has to come out as
        // the first sample above 0.5 at the reported latency.
        AmpRig impulseRig (c.model, { 0.0f });
        impulseRig.prepare (c.sampleRate);
        const auto response = impulseRig.run (TestSignals::impulse (256, 0, 1.0f, 2));
        EXPECT_EQ (TestSignals::firstSampleAbove (response, 0, 0.5f), c.latency);
    }
}

TEST (Amplifier, EachCabinetBringsItsMakeUpGainScaledForTheRate)
{
    // With the tone stack flat, the amplifier's wet path is its input gain times the
    // framework's ladder and convolution: rate compensation 1 - (rate - 44100) x 0.62 / 147900
    // times 12.4, 12.5 or 11.4 dB.
    struct Case
    {
        double sampleRate;
        int model;
        double gainDb;
    };
    // At 48 kHz the compensation is 1 - 3900 x 0.62 / 147900 = 0.98365, and 0.98365 x 12.4 dB =
    // 12.1973 dB. At 192 kHz it is 1 - 0.62 = 0.38. The factor scales the dB value, not the linear
    // gain.
    const Case cases[] = {
        { 44100.0, 0, 12.4 },    { 44100.0, 1, 12.5 },   { 44100.0, 2, 11.4 },         { 48000.0, 0, 12.1973 },
        { 48000.0, 2, 11.2136 }, { 96000.0, 0, 9.7022 }, { 192000.0, 1, 0.38 * 12.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, Amplifier " + juce::String (c.model + 1));
        AmpRig rig (c.model);
        rig.prepare (c.sampleRate);
        const auto length = (int) c.sampleRate;
        // The gain sits before the ladder, which saturates, while the reference is scaled after
        // it. The two agree only while the ladder is almost linear, hence the peak of 0.01, which
        // 12.4 dB raises to about 0.042.
        const auto input = TestSignals::whiteNoise (length, 0.01f, 2, 20);
        const auto output = rig.run (input);
        const auto reference = ladderAndCabinet (c.model, c.sampleRate, input);

        // A tenth of a second at any rate, five times the length of the ramp.
        const auto settled = length / 10; // past the input gain's 20 ms ramp from silence
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (FxTest::relativeRmsDb (output, channel, reference, channel, settled, length - settled),
                         c.gainDb, 0.02);
            // The same cabinet, not merely the same level.
            auto scaled = reference;
            scaled.applyGain ((float) std::pow (10.0, c.gainDb / 20.0));
            // The bound comes to a tenth of the output's RMS level, and it holds for the largest
            // single difference. Another cabinet at the same level would pass the RMS check above
            // but not this one.
            EXPECT_LT (FxTest::maxDifference (output, scaled, channel, settled, length - settled),
                       0.01f * output.getRMSLevel (channel, settled, length - settled) * 10.0f);
        }
    }
}

TEST (Amplifier, ParameterChangesReachTheToneStackForTheirOwnSetOnly)
{
    struct Case
    {
        const char* name;
        const juce::String& id;
        // Tells the amplifier which set it belongs to. The rows that pair an id with the other set
        // expect a change within 0.01 dB, so a handler that ignored either the id or this flag
        // would fail.
        bool isExtra;
        float value;
        double frequencyHz;
        double lowestDb, highestDb; // the change of the wet path's gain at that frequency
    };
    // The Amp Highs rows have wider bounds because a bell and a shelf act together: at 3000 Hz the
    // shelf adds up to 1.5 dB to the 12 dB.
    const Case cases[] = {
        { "Amp Lows +12 at 300 Hz", mainFxIds.ampLows, false, 12.0f, 300.0, 11.7, 12.3 },
        { "extra Amp Lows -6 at 300 Hz", extraFxIds.ampLows, true, -6.0f, 300.0, -6.3, -5.7 },
        { "Amp Mids +12 at 1200 Hz", mainFxIds.ampMids, false, 12.0f, 1200.0, 11.7, 12.3 },
        { "extra Amp Mids -12 at 1200 Hz", extraFxIds.ampMids, true, -12.0f, 1200.0, -12.3, -11.7 },
        { "Amp Highs +12 at 3000 Hz (with the shelf's skirt)", mainFxIds.ampHighs, false, 12.0f, 3000.0, 12.0, 13.5 },
        { "Amp Highs +12 above 11 kHz: the shelf", mainFxIds.ampHighs, false, 12.0f, 16000.0, 9.0, 13.5 },
        { "extra Amp Highs -12 at 3000 Hz", extraFxIds.ampHighs, true, -12.0f, 3000.0, -13.5, -12.0 },
        { "a main id on the extra set changes nothing", mainFxIds.ampLows, true, 12.0f, 300.0, -0.01, 0.01 },
        { "an extra id on the main set changes nothing", extraFxIds.ampMids, false, 12.0f, 1200.0, -0.01, 0.01 },
        { "another section's id changes nothing", mainFxIds.phoneResonance, false, 12.0f, 3000.0, -0.01, 0.01 },
    };
    constexpr double rate = 48000.0;
    constexpr int length = 24000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The low amplitude keeps the ladder from compressing a boost: 0.005 with 12.2 dB of
        // make-up gain and 12 dB of tone is still only about 0.08.
        const auto input = TestSignals::sine (c.frequencyHz, rate, length, 0.005f, 2);
        // Both rigs have the same cabinet and ladder, so subtracting their levels in dB leaves the
        // tone stack's change alone.
        AmpRig flat (0), shaped (0);
        shaped.amp.parameterChanged (c.id, c.value, c.isExtra);
        flat.prepare (rate);
        shaped.prepare (rate);
        const auto flatOut = flat.run (input);
        const auto shapedOut = shaped.run (input);
        // Measuring starts after 100 ms. The remaining 19200 samples hold whole cycles of each
        // tested tone, for example 120 at 300 Hz.
        const auto change = FxTest::toneLevelDb (shapedOut, 0, c.frequencyHz, rate, 4800, length - 4800) -
                            FxTest::toneLevelDb (flatOut, 0, c.frequencyHz, rate, 4800, length - 4800);
        EXPECT_GE (change, c.lowestDb);
        EXPECT_LE (change, c.highestDb);
    }
}

TEST (Amplifier, DriveSaturatesTheWetPath)
{
    constexpr double rate = 48000.0;
    constexpr int length = 24000;
    const auto input = TestSignals::sine (400.0, rate, length, 0.1f, 2);
    // Low enough that the first drive merely sets the baseline; each later one must raise the
    // harmonic by more than 3 dB over the one before.
    double previousHarmonicDb = -200.0;
    for (const auto drive : { 1.0f, 3.0f, 5.0f })
    {
        SCOPED_TRACE (drive);
        AmpRig rig (1);
        rig.amp.parameterChanged (mainFxIds.ampDrive, drive, false);
        rig.prepare (rate);
        const auto output = rig.run (input);
        // 1200 Hz is the third harmonic of the 400 Hz tone, which symmetric saturation produces.
        // Taking it relative to the fundamental keeps a plain change of level from counting as
        // distortion.
        const auto harmonicDb = FxTest::toneLevelDb (output, 0, 1200.0, rate, 4800, length - 4800) -
                                FxTest::toneLevelDb (output, 0, 400.0, rate, 4800, length - 4800);
        EXPECT_GT (harmonicDb, previousHarmonicDb + 3.0);
        previousHarmonicDb = harmonicDb;
    }
}

TEST (Amplifier, AModelChangeDuringPlaybackSwitchesOnTheAudioThreadWithoutWaiting)
{
    // The three cabinets are ready after prepare: the block that sees the new model starts
    // a 50 ms crossfade to it, without allocating and without waiting for any other thread;
    // after it, the output is that of an amplifier that had the new model all along.
    constexpr double rate = 48000.0;
    // 12288 is 24 x 512. The loop compares block starts with this value, so a number that is no
    // multiple of blockSize would never trigger the switch.
    constexpr int switchAt = 12288; // a block boundary
    constexpr int length = 48000;
    const auto input = TestSignals::whiteNoise (length, 0.1f, 2, 21);

    AmpRig switched (0);
    switched.prepare (rate);
    auto output = input;
    juce::dsp::AudioBlock<float> block (output);
    long allocations = 0;
    // The loop is written out instead of calling run because the model has to change between two
    // blocks of one continuous stream.
    for (int start = 0; start < length; start += blockSize)
    {
        if (start == switchAt)
            switched.choice = 2;
        auto sub = block.getSubBlock ((size_t) start, (size_t) juce::jmin (blockSize, length - start));
        // Opened after the parameter change and the sub-block, so that it counts what process
        // allocates. Blocks before the switch are left out of the sum.
        AllocationScope scope;
        switched.amp.process (juce::dsp::ProcessContextReplacing<float> (sub));
        if (start >= switchAt)
            allocations += scope.allocations();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (switched.amp.getLatencySamples(), 6);

    // The same signal from the switch on into an amplifier that always had cabinet 3.
    auto lateInput = input;
    // The new cabinet joins at the switch with no past signal, so the reference must not have
    // heard the earlier input either; its tail would otherwise show up as a difference.
    lateInput.clear (0, switchAt);
    AmpRig always (2);
    always.prepare (rate);
    const auto expected = always.run (lateInput);

    // The crossfade takes 2400 samples at this rate, which leaves 1200 to spare.
    const auto settledAfterSwitch = switchAt + 3600; // 75 ms
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto residual = TestSignals::difference (output, expected);
        EXPECT_LT (TestSignals::rmsDb (residual, channel, settledAfterSwitch, length - settledAfterSwitch),
                   TestSignals::rmsDb (expected, channel, settledAfterSwitch, length - settledAfterSwitch) - 40.0f);
    }
    // Before the switch the first cabinet played: far from the third's output.
    const auto early = TestSignals::difference (output, always.run (input));
    // The difference must exceed about a third of the output's own level. Without this check the
    // test would also pass if both models sounded the same or the switch had no effect.
    EXPECT_GT (TestSignals::rmsDb (early, 0, 4800, switchAt - 4800),
               TestSignals::rmsDb (output, 0, 4800, switchAt - 4800) - 10.0f);
}

TEST (Amplifier, AModelTextOutsideTheCabinetsKeepsCabinetGainAndLatency)
{
    constexpr double rate = 44100.0;
    const juce::StringArray models { "Amplifier 1", "Amplifier 2", "Amplifier 3", "Combo" };
    // Level 60 mixes dry and wet, so a change in the latency, the gain or the cabinet would each
    // disturb the comparison.
    AmpRig moved (2, { 60.0f }, models), stays (2, { 60.0f }, models);
    moved.prepare (rate);
    stays.prepare (rate);
    const auto input = TestSignals::whiteNoise (4096, 0.1f, 2, 22);
    moved.run (input);
    stays.run (input);
    // Index 3 is "Combo", a text that names none of the three cabinets. Both rigs have already
    // played the same input, so from here they differ in this choice alone.
    moved.choice = 3;
    const auto movedOut = moved.run (input);
    const auto staysOut = stays.run (input);
    EXPECT_EQ (moved.amp.getLatencySamples(), stays.amp.getLatencySamples());
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (FxTest::maxDifference (movedOut, staysOut, channel), 0.0f);
}

TEST (Amplifier, TheWetPathStartsCleanWhenTheLevelLeavesZero)
{
    // Loud at level 100, then level 0, then silence at level 100: nothing of the old signal
    // comes back from the drive filter, the tone stack or the cabinet.
    constexpr double rate = 48000.0;
    // Drive 3 and tone bands at +6, -6 and +6 dB put signal into the state of every filter in the
    // wet path, so leftovers in any of them would be heard.
    AmpRig rig (1, { 100.0f, 3.0f, 6.0f, -6.0f, 6.0f });
    rig.prepare (rate);
    rig.run (TestSignals::whiteNoise (8192, 0.5f, 2, 23));
    rig.amp.setLevel (0.0f);
    rig.run (TestSignals::whiteNoise (4096, 0.5f, 2, 24));
    rig.amp.setLevel (100.0f);
    juce::AudioBuffer<float> silence (2, 8192);
    silence.clear();
    const auto output = rig.run (silence);

    const auto latency = rig.amp.getLatencySamples(); // the dry voice's last samples
    // Exact silence is required: even a faint remainder of an old filter state would fail.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (output.getMagnitude (channel, latency, output.getNumSamples() - latency), 0.0f);
}

TEST (Amplifier, StartCleanClearsEveryPathAndPrepareTwiceChangesNothing)
{
    constexpr double rate = 48000.0;
    const auto input = TestSignals::whiteNoise (8192, 0.3f, 2, 25);
    juce::AudioBuffer<float> silence (2, 8192);
    silence.clear();

    AmpRig rig (0, { 70.0f, 2.0f, -4.0f, -2.0f, 3.0f });
    rig.prepare (rate);
    const auto first = rig.run (input);
    // At level 70 both paths are heard. Unlike in the test above, the tail is checked from its
    // first sample, so the dry voice's delay has to be cleared as well.
    rig.amp.startClean();
    const auto tail = rig.run (silence);
    EXPECT_EQ (tail.getMagnitude (0, tail.getNumSamples()), 0.0f);

    // The same input gain after a second prepare: past the first prepare's 20 ms ramp from
    // silence (and the cabinet's echo of it), the same output.
    rig.prepare (rate);
    const auto again = rig.run (input);
    const auto residual = TestSignals::difference (first, again);
    // The comparison starts at 2400 samples, 50 ms in, and allows a residual 60 dB below the
    // signal, a thousandth of its amplitude.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (TestSignals::rmsDb (residual, channel, 2400), TestSignals::rmsDb (first, channel, 2400) - 60.0f);
}
