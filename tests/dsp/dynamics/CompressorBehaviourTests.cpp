/*
 * Exercises ZELCompressor over time and at its edges: time constants, tone tilt, external key,
 * meters, bypass and parameter routing. The usual path is to fill a CompressorSetup, apply it with
 * configure, send a synthetic buffer through run, then compare output with input in dB or read the
 * published meters. Table cases build a new compressor per case, so envelope or filter state from
 * one cannot colour the next. Tests that change a setting midway keep one instance across several
 * runs, and there the order of the calls matters.
 */
#include "tests/dsp/dynamics/DynamicsTestSupport.h"

#include <gtest/gtest.h>

using namespace DynamicsTestSupport;

namespace
{
// Samples after the change until the gain in dB has covered 63.2 % (one time constant)
// of its way from the old to the new steady value.
int samplesToOneTimeConstant (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                              int change, int settledAt)
{
    // Dividing output by input at the same index cancels the level step itself and leaves only the
    // gain. This needs a non-zero input and a style without latency, because a delayed output
    // would be divided by the wrong input sample.
    auto gainDb = [&] (int i) { return toDb (output.getSample (0, i) / input.getSample (0, i)); };
    // The last sample before the step stands for the old steady gain, so the first level must have
    // been held long enough to settle.
    const auto before = gainDb (change - 1);
    const auto after = gainDb (settledAt);
    // The factor is 1 - 1/e. For an attack from 0 to -28.33 dB the target is -17.91 dB; for the
    // release back to 0 dB it is -28.33 + 17.91 = -10.42 dB.
    const auto target = before + 0.6321206f * (after - before);
    // An attack moves the gain down and a release moves it up, so the crossing is tested in the
    // direction of travel.
    for (int i = change; i < settledAt; ++i)
        if ((after < before && gainDb (i) <= target) || (after > before && gainDb (i) >= target))
            return i - change;
    // Reached when the gain never crosses the target or both steady values are equal. The callers
    // check against positive lower bounds, so -1 fails the test there.
    return -1;
}

// Clean with a -40 dB threshold: -6 dB asks for -28.33 dB, -60 dB for nothing.
void configureClean (ZELCompressor& compressor, int timeMode)
{
    // The style is left at the setup's default. The expected figures need that to be Clean, with
    // ratio 6: 34 dB over the threshold x 5/6 = 28.33 dB.
    CompressorSetup setup;
    setup.thresholdDb = -40.0f;
    setup.timeMode = timeMode;
    configure (compressor, setup);
}

// Holds constant sample values instead of a tone, so the level has no ripple and the gain can be
// read at any single sample. The index given by change is the first sample at the second level.
juce::AudioBuffer<float> levelSteps (float firstDb, float secondDb, int change, int numSamples)
{
    juce::AudioBuffer<float> input (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        input.setSample (0, i, amplitudeOf (i < change ? firstDb : secondDb));
    return input;
}
} // namespace

TEST (CompressorTimeConstants, AttackAndReleaseFollowTheMode)
{
    struct Case
    {
        const char* name;
        int mode;
        float fromDb, toDb;
        // Time constant x 48 samples per ms, with two samples of slack on each side: 5 ms is 240
        // samples, hence 238 to 242.
        int minimumSamples, maximumSamples;
    };
    // Threshold -40 dB, Clean; steps between -60 dB (no reduction) and -6 dB.
    const Case cases[] = {
        { "fast attack, 5 ms", 0, -60.0f, -6.0f, 238, 242 },
        { "slow attack, 25 ms", 1, -60.0f, -6.0f, 1198, 1202 },
        { "fast release, 40 ms", 0, -6.0f, -60.0f, 1918, 1922 },
        { "slow release, 100 ms", 1, -6.0f, -60.0f, 4798, 4802 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        configureClean (compressor, c.mode);
        // Two seconds on each side of the step, which is 20 time constants of the slowest case
        // (100 ms), so both ends count as settled.
        constexpr int change = 96000;
        const auto input = levelSteps (c.fromDb, c.toDb, change, 2 * change);
        const auto output = run (compressor, input);
        const auto samples = samplesToOneTimeConstant (output, input, change, 2 * change - 1);
        EXPECT_GE (samples, c.minimumSamples);
        EXPECT_LE (samples, c.maximumSamples);
    }
}

TEST (CompressorTimeConstants, AutomaticModeFollowsTheCrestFactor)
{
    // Through the time-constant parameter the automatic mode is re-derived every block.
    // Clicks over a quiet bed (a high crest factor) get a very short attack, so the click
    // itself is caught; a steady level (crest factor 1) gets long times.
    juce::AudioParameterChoice timeConstants ({ "timeConstants", 1 }, "Time Constants",
                                              juce::StringArray { "fast", "slow", "auto" }, 2);
    // One click per 100 ms. It sits on the last sample of its period, so the twentieth click is
    // also the last sample of the buffer.
    constexpr int clickEvery = 4800;
    constexpr int length = 20 * clickEvery;
    juce::AudioBuffer<float> clicks (1, length);
    for (int i = 0; i < length; ++i)
        clicks.setSample (0, i, amplitudeOf (i % clickEvery == clickEvery - 1 ? -6.0f : -60.0f));

    struct Case
    {
        const char* name;
        int mode;
        // A single loud sample gives the attack one step. At 5 ms that is about 1/240 of -28.33
        // dB, or -0.12 dB; at 25 ms about 1/1200, or -0.02 dB. The upper bound of -10 dB for the
        // automatic mode is therefore far out of reach for the fixed ones.
        float lowestClickGainDb, highestClickGainDb;
    };
    // Threshold -40 dB: the -6 dB click asks for -28.3 dB, the bed for nothing.
    const Case cases[] = {
        { "automatic catches the click", ZELCompressor::automaticTimeConstants, -28.4f, -10.0f },
        { "fast lets it through", ZELCompressor::fastTimeConstants, -0.2f, 0.0f },
        { "slow lets it through", ZELCompressor::slowTimeConstants, -0.05f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        configureClean (compressor, c.mode);
        // The mode doubles as the choice index, so the order of the strings in the parameter has
        // to match the compressor's mode constants.
        timeConstants = c.mode;
        // Handed over by pointer; the parameter is declared before the compressors and so outlives
        // them.
        compressor.setTimeConstantParameter (&timeConstants);
        const auto output = run (compressor, clicks);
        const auto lastClick = length - 1;
        const auto clickGainDb = toDb (output.getSample (0, lastClick) / clicks.getSample (0, lastClick));
        EXPECT_GE (clickGainDb, c.lowestClickGainDb);
        EXPECT_LE (clickGainDb, c.highestClickGainDb);
    }

    // After a steady level the automatic release is longer than the slow one (100 ms).
    ZELCompressor compressor;
    configureClean (compressor, ZELCompressor::automaticTimeConstants);
    timeConstants = ZELCompressor::automaticTimeConstants;
    compressor.setTimeConstantParameter (&timeConstants);
    // Four seconds of steady level let the crest factor settle before the release begins.
    constexpr int change = 192000;
    const auto input = levelSteps (-6.0f, -60.0f, change, 2 * change);
    const auto output = run (compressor, input);
    // 6000 samples are 125 ms, clear of the 4800 that the slow release takes.
    EXPECT_GT (samplesToOneTimeConstant (output, input, change, 2 * change - 1), 6000);
}

TEST (CompressorTimeConstants, AutomaticModeBeforeAnySignalIsInstant)
{
    ZELCompressor compressor;
    // No time-constant parameter is attached here, so the mode comes from the setup alone.
    configureClean (compressor, ZELCompressor::automaticTimeConstants);
    const auto output = run (compressor, constant (-6.0f, 512));
    // Clean: 34 dB over the threshold (above the knee) gives -28.33 dB from the first sample.
    EXPECT_NEAR (toDb (output.getSample (0, 0)), -6.0f - 28.333333f, 0.01f);
}

TEST (CompressorTone, TiltsAroundTheMiddle)
{
    struct Case
    {
        const char* name;
        float toneDb;
        double frequencyHz;
        // 632 Hz is the geometric mean of 200 Hz and 2 kHz, where the opposite remainders of the
        // two shelves nearly cancel; the wider tolerance covers what is left.
        float expectedChangeDb, toleranceDb;
    };
    // High shelf at 2 kHz by +tone, low shelf at 200 Hz by -tone.
    const Case cases[] = {
        { "+2 dB lifts the top", 2.0f, 12000.0, 2.0f, 0.15f },
        { "+2 dB lowers the bottom", 2.0f, 40.0, -2.0f, 0.15f },
        { "+2 dB leaves the middle", 2.0f, 632.0, 0.0f, 0.3f },
        { "-2 dB lowers the top", -2.0f, 12000.0, -2.0f, 0.15f },
        { "-2 dB lifts the bottom", -2.0f, 40.0, 2.0f, 0.15f },
        { "0 dB is flat", 0.0f, 12000.0, 0.0f, 0.0001f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        CompressorSetup setup;
        setup.thresholdDb = 0.0f;
        setup.toneDb = c.toneDb;
        configure (compressor, setup);
        // -40 dB lies far below the knee, so only the tone acts.
        const auto input = TestSignals::sine (c.frequencyHz, rate, 48000, amplitudeOf (-40.0f), 1);
        const auto output = run (compressor, input);
        // Only the second half is measured, after the filters' start-up has died away. Half a
        // second holds whole cycles of the test frequencies, for example 20 at 40 Hz.
        const auto changeDb = toDb (amplitudeAtHz (output, 0, 24000, 24000, c.frequencyHz))
                              - toDb (amplitudeAtHz (input, 0, 24000, 24000, c.frequencyHz));
        EXPECT_NEAR (changeDb, c.expectedChangeDb, c.toleranceDb);
    }
}

TEST (CompressorTone, ATiltChangedWhilePlayingReachesTheNextBlock)
{
    ZELCompressor compressor;
    CompressorSetup setup;
    setup.thresholdDb = 0.0f;
    configure (compressor, setup);
    const auto input = TestSignals::sine (12000.0, rate, 24000, amplitudeOf (-40.0f), 1);
    run (compressor, input);
    // Sent between two runs of the same instance, with no second configure, so the new tilt has to
    // reach filters that are already running.
    compressor.parameterChanged ("compressorTone", 2.0f, false);
    const auto output = run (compressor, input);
    // -40 dB plus the 2 dB lift of the high shelf.
    EXPECT_NEAR (toDb (amplitudeAtHz (output, 0, 12000, 12000, 12000.0)), -38.0f, 0.15f);
}

TEST (CompressorSideChain, TheExternalKeyDrivesTheReduction)
{
    struct Case
    {
        const char* name;
        bool external;
        float blockDb, keyDb;
        int keySamples; // the owner may leave the key shorter than the block
        // The reduction follows the key's level but is applied to the block: a -6 dB key takes
        // 28.33 dB off a -20 dB block.
        float expectedOutputDb;
    };
    // Clean, threshold -40 dB: -6 dB asks for -28.33 dB, -60 dB for nothing.
    const Case cases[] = {
        { "loud key ducks a quiet block", true, -20.0f, -6.0f, 512, -20.0f - 28.333333f },
        { "silent key leaves a loud block alone", true, -6.0f, -200.0f, 512, -6.0f },
        { "key shorter than the block: the block is its own key", true, -6.0f, -200.0f, 100, -6.0f - 28.333333f },
        { "side-chain off: the block is its own key", false, -6.0f, -200.0f, 512, -6.0f - 28.333333f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        configureClean (compressor, ZELCompressor::fastTimeConstants);
        compressor.useExternalSideChain = c.external;
        // Configuring has to leave the key buffer sized for the largest block, since the
        // full-length cases write into it as it stands.
        EXPECT_EQ (compressor.sideChainBuffer.getNumChannels(), 2);
        EXPECT_EQ (compressor.sideChainBuffer.getNumSamples(), maximumBlock);
        if (c.keySamples != maximumBlock)
            compressor.sideChainBuffer.setSize (1, c.keySamples);

        auto block = constant (c.blockDb, maximumBlock);
        for (int i = 0; i < 200; ++i)
        {
            // The key is written again ahead of each process call, so the result does not depend
            // on what processing leaves in the buffer.
            for (int channel = 0; channel < compressor.sideChainBuffer.getNumChannels(); ++channel)
                juce::FloatVectorOperations::fill (compressor.sideChainBuffer.getWritePointer (channel),
                                                   c.keyDb < -150.0f ? 0.0f : amplitudeOf (c.keyDb),
                                                   compressor.sideChainBuffer.getNumSamples());
            // Processing replaces the block in place. Without a refill the next pass would
            // compress its own output and the reductions would add up.
            block = constant (c.blockDb, maximumBlock);
            juce::dsp::AudioBlock<float> audio (block);
            compressor.process (juce::dsp::ProcessContextReplacing<float> (audio));
        }
        EXPECT_NEAR (levelAtEndDb (block), c.expectedOutputDb, 0.01f);
    }
}

TEST (CompressorMeters, PublishedLevelsAndBypass)
{
    ZELCompressor compressor;
    // Read before configure, so these are the values a meter shows until audio has run.
    EXPECT_EQ (compressor.inputLevelDb.load(), -60.0f);
    EXPECT_EQ (compressor.outputLevelDb.load(), -60.0f);

    CompressorSetup setup;
    setup.thresholdDb = -40.0f;
    setup.autoMakeup = false;
    configure (compressor, setup);
    // If the output meter included the make-up it would read -28.33 dB instead of -34.33 dB.
    compressor.setManualMakeup (6.0f);
    run (compressor, constant (-6.0f, 96000));
    // Output level is taken before the make-up.
    EXPECT_NEAR (compressor.inputLevelDb.load(), -6.0f, 0.001f);
    EXPECT_NEAR (compressor.outputLevelDb.load(), -6.0f - 28.333333f, 0.01f);
    EXPECT_NEAR (compressor.gainComputer.maxGainReduction.load(), -28.333333f, 0.01f);
    EXPECT_NEAR (compressor.gainComputer.maxInputLevel.load(), -6.0f, 0.001f);

    // Bypassed: the input meter follows, the others keep their last readings.
    compressor.setBypass (true);
    // -30 dB is still 10 dB over the threshold and would ask for about 8.8 dB of reduction, so a
    // gain meter that kept running would visibly move.
    run (compressor, constant (-30.0f, 4800));
    EXPECT_NEAR (compressor.inputLevelDb.load(), -30.0f, 0.001f);
    EXPECT_NEAR (compressor.outputLevelDb.load(), -6.0f - 28.333333f, 0.01f);
    EXPECT_NEAR (compressor.gainComputer.maxGainReduction.load(), -28.333333f, 0.01f);

    juce::AudioBuffer<float> silence (1, 512);
    silence.clear();
    compressor.setBypass (false);
    run (compressor, silence);
    // Digital silence reads as a finite floor of -100 dB, not minus infinity, and lies below the
    // -60 dB start value.
    EXPECT_EQ (compressor.inputLevelDb.load(), -100.0f);
}

// Threshold, tone, mix and make-up are all set away from neutral, so any stage left running would
// alter the samples. The comparison is index by index, so the Dynamic style must also drop its
// look-ahead delay.
TEST (CompressorBypass, BypassIsBitExactForEveryStyle)
{
    for (int style = 0; style < 4; ++style)
    {
        SCOPED_TRACE ("style " + std::to_string (style));
        ZELCompressor compressor;
        CompressorSetup setup;
        setup.style = style;
        setup.thresholdDb = -40.0f;
        setup.toneDb = 2.0f;
        setup.mix = 0.5f;
        setup.autoMakeup = true;
        configure (compressor, setup, rate, 2);
        compressor.parameterChanged ("compressorBypass", 1.0f, false);
        const auto input = TestSignals::whiteNoise (9600, 0.7f, 2, 5);
        EXPECT_TRUE (bitIdentical (run (compressor, input), input));
    }
}

TEST (CompressorParameters, EachInstanceAnswersOnlyToItsOwnSet)
{
    struct Case
    {
        const char* name;
        const char* parameterID;
        float value;
        // Passed as the last argument of parameterChanged: it says which set the instance belongs
        // to, and an id from the other set must be ignored.
        bool isExtra;
        bool expectChange;
    };
    // A compressor at threshold 0 dB hears -20 dB unchanged; a threshold of -40 dB reduces it.
    const Case cases[] = {
        { "main id to the main instance", "compressorThreshold", -40.0f, false, true },
        { "extra id to the extra instance", "extraCompThresh", -40.0f, true, true },
        { "extra id to the main instance", "extraCompThresh", -40.0f, false, false },
        { "main id to the extra instance", "compressorThreshold", -40.0f, true, false },
        { "unknown id", "deEsserThreshold", -40.0f, false, false },
        { "style out of range changes nothing", "comprPresetChoices", 7.0f, false, false },
        { "time mode out of range changes nothing", "compressorTimeConstants", 5.0f, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZELCompressor compressor;
        CompressorSetup setup;
        setup.thresholdDb = 0.0f;
        configure (compressor, setup);
        compressor.parameterChanged (c.parameterID, c.value, c.isExtra);
        const auto output = run (compressor, constant (-20.0f, 48000));
        // -20 dB lies below the 32 dB knee around 0 dB.
        const auto unchanged = -20.0f;
        // With the threshold at -40 dB the level is 20 dB over and past the knee, so about 16.7 dB
        // of reduction is due; 3 dB is enough to tell the two outcomes apart.
        if (c.expectChange)
            EXPECT_LT (levelAtEndDb (output), unchanged - 3.0f);
        else
            EXPECT_NEAR (levelAtEndDb (output), unchanged, 0.01f);
    }
}
