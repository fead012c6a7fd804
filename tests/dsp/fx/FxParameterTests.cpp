/*
 * Checks the FX section inside the whole processor: its two sets of parameters, and whether a
 * value set there reaches the sound. One table describes both sets, and its order matters, because
 * the list test compares it entry by entry with what the processor holds. The audio tests mostly
 * leave the FX section alone in the chain, choose a model, prepare, let the ramps settle with
 * silence and then measure the response to a test signal. Latency passes from the audio thread to
 * the message thread, so tests run a block and service the pending requests before reading it.
 */
#include "core/SectionId.h"
#include "core/ids/FxIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ParameterRows.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using ParameterRows::Kind;
using ParameterRows::Row;

// Puts 0.3 at the middle of the 0 .. 1.5 range. The skew is about 0.431, and at the halfway point
// 1.5 x 0.5^(1 / 0.431) = 0.3.
const float chorusRateSkew = (float) (std::log (0.5) / std::log (0.3 / 1.5));

// Both sets' 33 parameters in group order.
const Row rows[] = {
    { "paramFXChoices", "extraFxChoices", "FX Model", Kind::choice, 0, 5, 1, 1, 0, "" },
    { "fxBypassParam", "extraFxBypass", "FX Bypass", Kind::boolean, 0, 1, 1, 1, 0, "" },
    { "paramDoubleLevel", "extraFxDoubleLevel", "Double Level", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "Doubler Voices", "extraFxDoublerVoices", "Doubler Variation", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "Doubler Stereo Width", "extraFxDoublerWidth", "Doubler Stereo Width", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "paramPhoneLevel", "extraFxPhoneLevel", "Phone Level", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "Phone Dirt", "extraFxPhoneDirt", "Phone Dirt", Kind::number, 0, 100, 0.01f, 1, 0, "" },
    { "Phone Resonance", "extraFxPhoneRes", "Phone Resonance", Kind::number, 0, 12, 0.01f, 1, 0, "" },
    { "Phone Center Frequency", "extraFxPhoneCenterFreq", "Phone Center Frequency", Kind::number, 1000, 3000, 0.01f, 1,
      2000, "" },
    { "paramChorusLevel", "extraFxChorusLevel", "Chorus Level", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "Chorus Rate", "extraFxChorusRate", "Chorus Rate", Kind::number, 0, 1.5f, 0.0001f, chorusRateSkew, 0.3f, "" },
    { "Chorus Depth", "extraFxChorusDepth", "Chorus Depth", Kind::number, 0, 100, 0.01f, 1, 50, "" },
    { "Chorus Delay", "extraFxChorusDelay", "Chorus Delay", Kind::number, 0, 100, 0.01f, 1, 0, "" },
    { "paramAmpChoices", "extraFxAmpChoices", "Amp Model", Kind::choice, 0, 2, 1, 1, 0, "" },
    { "paramAmplevel", "extraFxAmpLevel", "Amp Level", Kind::number, 0, 100, 0.01f, 1, 0, "" },
    { "paramLadderFilterDrive", "extraFxAmpLadderDrive", "Amp Drive", Kind::number, 1, 5, 0.01f, 1, 1, "" },
    { "paramAmpLows", "extraFxAmpLows", "Amp Lows", Kind::number, -12, 12, 0.01f, 1, -4, "" },
    { "paramAmpMids", "extraFxAmpMids", "Amp Mids", Kind::number, -12, 12, 0.01f, 1, -2, "" },
    { "paramAmpHighs", "extraFxAmpHighs", "Amp Highs", Kind::number, -12, 12, 0.01f, 1, 3, "" },
    { "paramPitchLevel", "extraFxPitchLevel", "Harmony Level", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "paramDryVoiceLevel", "extraParamDryVoice", "Dry Voice Level", Kind::number, 0, 100, 1, 1, 100, " %" },
    { "paramKey", "extraFxPitchKey", "Key", Kind::choice, 0, 11, 1, 1, 0, "" },
    { "paramScale", "extraFxPitchScale", "Scale", Kind::choice, 0, 2, 1, 1, 0, "" },
    { "paramVoice1Bypass", "extraFxPitchVoice1Bypass", "Voice 1 Bypass", Kind::boolean, 0, 1, 1, 1, 0, "" },
    { "paramFirstPitchInterval", "extraFxPitchVoice1Interval", "Voice 1 Interval", Kind::choice, 0, 5, 1, 1, 2, "" },
    { "paramVoice2Bypass", "extraFxPitchVoice2Bypass", "Voice 2 Bypass", Kind::boolean, 0, 1, 1, 1, 0, "" },
    { "paramSecondPitchInterval", "extraFxPitchVoice2Interval", "Voice 2 Interval", Kind::choice, 0, 5, 1, 1, 3, "" },
    { "paramCents", "extraFxPitchCents", "Cents", Kind::number, -100, 100, 0.01f, 1, 0, "" },
    { "paramStereoSpread", "extraFxPitchStereoSpread", "Harmony Stereo Spread", Kind::number, 0, 100, 0.01f, 1, 50,
      "" },
    { "paramPhaserLevel", "extraFxPhaserLevel", "Phaser Level", Kind::number, 0, 100, 1, 1, 0, " %" },
    { "Phaser Rate", "extraFxPhaserRate", "Phaser Rate", Kind::number, 0, 2, 0.0001f, 0.5f, 0.5f, "" },
    { "Phaser Feedback", "extraFxPhaserFeedback", "Phaser Feedback", Kind::number, 0, 0.5f, 0.01f, 1, 0, "" },
    { "Phaser Depth", "extraFxPhaserDepth", "Phaser Depth", Kind::number, 0, 100, 0.01f, 1, 50, "" },
};

// Blocks of silence until the mix and gain ramps have settled and the latency is reported.
void warmUp (ProcessorHarness& h)
{
    for (int i = 0; i < 8; ++i)
        h.settle();
}

} // namespace

// Runs the same table against both groups. The flag picks the column of ids, while names, ranges
// and defaults must be equal in the two sets.
TEST (FxParameters, EachSetHasItsThirtyThreeParametersInOrder)
{
    ZELBasePluginAudioProcessor processor;
    struct Case
    {
        const char* groupId;
        const char* groupName;
        bool extra;
    };
    const Case cases[] = { { "fxParams", "FX", false }, { "extraFxParams", "Extra FX", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.groupId);
        const auto* group = ParameterRows::findGroup (processor, c.groupId);
        // Stops the test here, as the lines below read through the pointer.
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), c.groupName);
        ParameterRows::expectGroupHolds (*group, rows, c.extra);
    }
}

TEST (FxParameters, ChoiceTextsAndValueTexts)
{
    ZELBasePluginAudioProcessor processor;
    // Returns a copy of the list, so it can be compared in order with the expected texts.
    const auto choices = [&processor] (const juce::String& id)
    { return dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id))->choices; };
    for (const auto* ids : { &mainFxIds, &extraFxIds })
    {
        // The order is part of the contract: saved values and the tests below select a model by
        // its index, 3 for the amplifier and 4 for the harmony, so a reordered list would change
        // what they choose.
        EXPECT_EQ (choices (ids->model),
                   juce::StringArray ({ "Doubler", "Phone", "Chorus", "Amplifier", "Harmony", "Phaser" }));
        EXPECT_EQ (choices (ids->ampModel), juce::StringArray ({ "Amplifier 1", "Amplifier 2", "Amplifier 3" }));
        EXPECT_EQ (choices (ids->key),
                   juce::StringArray ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }));
        EXPECT_EQ (choices (ids->scale), juce::StringArray ({ "Major Scale", "Minor Scale", "Harmonic Minor Scale" }));
        const juce::StringArray intervals { "-6rds", "-5ths", "-3rd", "3rd", "5ths", "6ths" };
        EXPECT_EQ (choices (ids->voice1Interval), intervals);
        EXPECT_EQ (choices (ids->voice2Interval), intervals);
    }

    // Decimals as the interval needs; no text functions of their own.
    struct Case
    {
        const char* id;
        float plainValue;
        const char* text;
    };
    // An interval of 1 gives no decimals, 0.01 gives two and 0.0001 gives four. The unit is not
    // part of the text: the double level reads 37 although its row carries a percent sign.
    const Case cases[] = {
        { "paramDoubleLevel", 37.0f, "37" },   { "Phone Dirt", 12.5f, "12.50" },
        { "Chorus Rate", 0.3f, "0.3000" },     { "Phaser Rate", 1.25f, "1.2500" },
        { "paramFXChoices", 4.0f, "Harmony" }, { "paramFirstPitchInterval", 2.0f, "-3rd" },
        { "fxBypassParam", 1.0f, "On" },       { "extraFxPitchCents", -12.34f, "-12.34" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = processor.apvts.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // getText expects a value from 0 to 1, so the plain value is converted first; 37 on a 0 ..
        // 100 range becomes 0.37.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.plainValue), 64), c.text);
    }
}

TEST (FxParameters, SectionListsHoldEachParameterOnceInGroupOrder)
{
    ProcessorHarness h;
    // Prepares three times on purpose: a list that grew with each prepare would hold more than its
    // 33 entries.
    for (int i = 0; i < 3; ++i)
        h.prepare (rate, blockSize);
    struct Case
    {
        const char* name;
        int list;
        bool extra;
    };
    const Case cases[] = {
        { "main", ZELBasePluginAudioProcessor::mainFxList, false },
        { "extra", ZELBasePluginAudioProcessor::extraFxList, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& list = h.processor.sectionParameters[(size_t) c.list];
        // Must hold before the loop, which reads both lists at the same index.
        ASSERT_EQ ((size_t) list.size(), std::size (rows));
        for (size_t i = 0; i < std::size (rows); ++i)
            EXPECT_EQ (list[(int) i]->paramID, c.extra ? rows[i].extraId : rows[i].mainId);
    }
}

// A fresh plug-in: with every level at 0 the doubler, chorus, amplifier, phaser and harmony
// give back the voice, the amplifier and harmony delayed by their latency, which the
// processor reports.
TEST (FxParameters, AFreshSetGivesBackTheVoice)
{
    struct Case
    {
        const char* name;
        float model;
        int latency;
    };
    // Phone is not in the list, as the claim is made for the other five models. The amplifier's 6
    // samples are 0.125 ms at 48 kHz.
    const Case cases[] = {
        { "Doubler", 0.0f, 0 },    { "Chorus", 2.0f, 0 }, { "Amplifier", 3.0f, 6 },
        { "Harmony", 4.0f, 5689 }, { "Phaser", 5.0f, 0 },
    };
    // Noise has no repeating pattern, so an output shifted by a single sample gives large
    // differences. Its 16384 samples leave more than 10000 to compare after the harmony's 5689.
    const auto input = whiteNoise (16384, 0.3f, 2, 11);
    for (const auto& c : cases)
    {
        for (const auto extra : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (extra ? ", extra slot" : ", main"));
            ProcessorHarness h;
            h.isolateSection (SectionId::fx, extra);
            // Chosen before prepare, so the first block already runs the right model. The test of
            // the reported latency takes the other way and switches after prepare.
            h.setParameter (extra ? "extraFxChoices" : "paramFXChoices", c.model);
            h.prepare (rate, blockSize);
            warmUp (h);
            EXPECT_EQ (h.processor.getLatencySamples(), c.latency);
            const auto output = h.process (input);
            const auto expected = TestSignals::delayed (input, c.latency);
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_LT (FxTest::maxDifference (output, expected, channel), 1.0e-5f);
        }
    }
}

// The FX model's latency is part of the reported latency: with the master mix at 50 the
// delayed dry path and the section's output meet in one click.
TEST (FxParameters, TheModelLatencyIsReportedAndAlignsTheDryPath)
{
    struct Case
    {
        const char* name;
        bool extra;
        float model;
        bool bypassed;
        int latency;
    };
    // The bypassed harmony must report 0 although its model is selected, otherwise the dry path
    // would be delayed for a section that does nothing.
    const Case cases[] = {
        { "main Harmony", false, 4.0f, false, 5689 },      { "main Amplifier", false, 3.0f, false, 6 },
        { "main Harmony bypassed", false, 4.0f, true, 0 }, { "main Chorus", false, 2.0f, false, 0 },
        { "extra Harmony", true, 4.0f, false, 5689 },      { "extra Amplifier", true, 3.0f, false, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        h.isolateSection (SectionId::fx, c.extra);
        h.prepare (rate, blockSize);
        // At 50 the output is made of the dry path and the section's output together, so a wrong
        // delay on either side splits the click in two.
        h.setParameter ("mainMix", 50.0f);
        h.setParameter (c.extra ? "extraFxBypass" : "fxBypassParam", c.bypassed ? 1.0f : 0.0f);
        h.setParameter (c.extra ? "extraFxChoices" : "paramFXChoices", c.model);
        // One block makes the audio thread see the model; the message thread reports it.
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        h.process (silence);
        h.processor.serviceAsyncRequests();
        // Comes after the block and the service call, in that order. Read earlier, it would still
        // show the latency from before the change.
        EXPECT_EQ (h.processor.getLatencySamples(), c.latency);
        warmUp (h);

        const auto output = h.process (impulse (c.latency + 4096, 100, 1.0f, 2));
        for (int channel = 0; channel < 2; ++channel)
        {
            // For the main harmony the click is expected at 100 + 5689 = 5789. A dry path left
            // without delay would show up at 100 and fail here.
            EXPECT_EQ (firstSampleAbove (output, channel, 0.02f), 100 + c.latency);
            // The two halves add up to the full height only if they fall on the same sample.
            EXPECT_NEAR (output.getSample (channel, 100 + c.latency), 1.0f, 0.05f);
            auto elsewhere = 0.0f;
            for (int i = 0; i < output.getNumSamples(); ++i)
                if (std::abs (i - (100 + c.latency)) > 40)
                    elsewhere = juce::jmax (elsewhere, std::abs (output.getSample (channel, i)));
            EXPECT_LT (elsewhere, 0.02f);
        }
    }
}

// The push after prepareToPlay hands the restored values over, not the defaults.
TEST (FxParameters, ThePushAfterPrepareKeepsRestoredValues)
{
    // Writes the values into a second processor, saves its state and loads that into the harness,
    // so they arrive by the same way as a saved session. Prepare comes after the load, because the
    // test is about what prepare then hands to the effects.
    const auto restore = [] (ProcessorHarness& h, std::initializer_list<std::pair<const char*, float>> values)
    {
        ZELBasePluginAudioProcessor source;
        for (const auto& [id, value] : values)
        {
            auto* parameter = source.apvts.getParameter (id);
            // The host side works with values from 0 to 1, hence the conversion from the plain
            // value.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        juce::MemoryBlock state;
        source.getStateInformation (state);
        h.processor.setStateInformation (state.getData(), (int) state.getSize());
        // The state brings the default order and de-essers; isolate the section again.
        h.isolateSection (SectionId::fx, false);
        h.prepare (rate, blockSize);
        warmUp (h);
    };

    {
        SCOPED_TRACE ("Doubler Voices 80 widens the voice's chorus swing");
        // An impulse every 20 ms on the left shows voice A's delay over time (full width
        // keeps it on the left); at 0 it swings by 48 samples, at 80 by 317 (floored at 1 ms).
        const auto swingOf = [&restore] (float voices)
        {
            ProcessorHarness h;
            restore (
                h,
                { { "paramDoubleLevel", 100.0f }, { "Doubler Stereo Width", 100.0f }, { "Doubler Voices", voices } });
            juce::AudioBuffer<float> input (2, (int) (8.0 * rate));
            input.clear();
            for (int i = 0; i < input.getNumSamples(); i += 960)
                input.setSample (0, i, 1.0f);
            const auto voice = TestSignals::difference (h.process (input), input);
            // Voice A is centred on 1104 + 288 = 1392 samples. The start at 4800 skips the first
            // five impulses and with them the chorus's mix ramp.
            const auto delays = FxTest::arrivalTimes (voice, 0, 960, 4800, 1392 - 420, 840);
            const auto [lowest, highest] = std::minmax_element (delays.begin(), delays.end());
            return *highest - *lowest;
        };
        EXPECT_NEAR (swingOf (0.0f), 2.0 * 48.0, 10.0);
        // At 80 the depth is 0.1 + 0.8 x 0.7 = 0.66, a swing of 317 samples. The top is at 1392 +
        // 317 = 1709 and the bottom stops at 1104 + 48 = 1152, so 557 samples lie between them.
        EXPECT_NEAR (swingOf (80.0f), 1392.0 + 317.0 - 1152.0, 15.0);
    }
    {
        SCOPED_TRACE ("Phone Level 100 around 1000 Hz narrows the band there");
        ProcessorHarness h;
        restore (h,
                 { { "paramFXChoices", 1.0f }, { "paramPhoneLevel", 100.0f }, { "Phone Center Frequency", 1000.0f } });
        const auto length = (int) rate;
        juce::AudioBuffer<float> input (2, length);
        for (int i = 0; i < length; ++i)
        {
            const auto t = (double) i / rate;
            // Three tones of equal strength in one signal. Comparing each with the 1000 Hz tone
            // removes the effect's overall gain from the result.
            const auto x = 0.1 * (std::sin (juce::MathConstants<double>::twoPi * 600.0 * t) +
                                  std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t) +
                                  std::sin (juce::MathConstants<double>::twoPi * 5000.0 * t));
            input.setSample (0, i, (float) x);
            input.setSample (1, i, (float) x);
        }
        const auto output = h.process (input);
        // Skips the first 0.2 s, so the filters' start is not measured.
        const auto level = [&] (double hz) { return FxTest::toneLevelDb (output, 0, hz, rate, 9600, length - 9600); };
        // Band 420 .. 2378 Hz: 600 Hz passes, 5000 Hz lies an octave above the edge.
        EXPECT_GT (level (600.0) - level (1000.0), -2.0);
        // The restored centre of 1000 Hz differs from the default of 2000 Hz, so this group of
        // checks tells the saved value from the default one.
        EXPECT_LT (level (5000.0) - level (1000.0), -9.0);
    }
}

// The harmony voices read the tuner's reference pitch live: at 430 Hz the sung D4 is still
// D, and its third lands on F#4 of that tuning.
TEST (FxParameters, HarmonyFollowsTheTunerReferenceLive)
{
    struct Case
    {
        float referenceHz;
        int expectedPeriod; // whole samples of the partner
    };
    // F#4 is 370.0 Hz when A is 440, and 48000 / 370.0 = 129.7 rounds to 130 samples. With A at
    // 430 it is 361.6 Hz, which rounds to 133.
    const Case cases[] = { { 440.0f, 130 }, { 430.0f, 133 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.referenceHz);
        ProcessorHarness h;
        h.isolateSection (SectionId::fx, false);
        // Leaves one harmony voice alone in the output: the dry voice is at 0, voice 2 is bypassed
        // and the spread is 0. Key index 2 is D and interval index 3 is the third upwards. The
        // scale stays at its default, major.
        for (const auto& [id, value] : { std::pair<const char*, float> { "paramFXChoices", 4.0f },
                                         { "paramPitchLevel", 100.0f },
                                         { "paramDryVoiceLevel", 0.0f },
                                         { "paramKey", 2.0f },
                                         { "paramVoice2Bypass", 1.0f },
                                         { "paramFirstPitchInterval", 3.0f },
                                         { "paramStereoSpread", 0.0f } })
            h.setParameter (id, value);
        h.prepare (rate, blockSize);
        // Set after prepare on purpose, so a harmony that read the reference only while preparing
        // would stay at 440 Hz and fail the second case.
        h.setParameter ("tunerReferenceHz", c.referenceHz);
        warmUp (h);

        // D4 with a whole-sample period (163 samples).
        const auto sung = voiceLikeSteady (rate / 163.0, rate, (int) (2.5 * rate), 0.5f, 2);
        const auto output = h.process (sung);
        // Measures from 1.2 s to the end at 2.5 s, well after the harmony's latency of about 0.12
        // s and the start of the voice.
        const auto pitches = PitchTrack::voicedPitches (PitchTrack::track (
            output.getReadPointer (0) + (int) (1.2 * rate), (int) (1.3 * rate), rate, 2048, 512, 80.0, 1000.0));
        // Asks for enough voiced frames before the median is taken, so a silent or broken output
        // cannot pass on a few lucky readings.
        ASSERT_GT (pitches.size(), 50u);
        // One sample more or less in the period is about 13 cents, so 5 cents tells neighbouring
        // periods apart. The median ignores single wrong readings.
        EXPECT_NEAR (centsBetween (PitchTrack::median (pitches), rate / c.expectedPeriod), 0.0, 5.0);
    }
}

// The extra set works on its own ids and never touches the main FX section.
TEST (FxParameters, TheExtraSetNeverTouchesTheMainSection)
{
    ProcessorHarness h;
    // Only the main FX section is in the chain, with no extra slot, so the extra values have no
    // place where they could rightly be heard.
    h.isolateSection (SectionId::fx, false);
    h.prepare (rate, blockSize);
    for (const auto& [id, value] : { std::pair<const char*, float> { "extraFxChoices", 4.0f },
                                     { "extraFxPitchLevel", 100.0f },
                                     { "extraParamDryVoice", 0.0f },
                                     { "extraFxDoubleLevel", 100.0f },
                                     { "extraFxDoublerVoices", 100.0f },
                                     { "extraFxPhaserLevel", 100.0f },
                                     { "extraFxChorusLevel", 100.0f } })
        h.setParameter (id, value);
    warmUp (h);
    // The extra model is set to the harmony, which would bring 5689 samples if it leaked into the
    // main section.
    EXPECT_EQ (h.processor.getLatencySamples(), 0);
    const auto input = whiteNoise (8192, 0.3f, 2, 5);
    const auto output = h.process (input);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (FxTest::maxDifference (output, input, channel), 1.0e-6f);
}

// processBlock allocates nothing while the main and the extra FX models switch from block
// to block (the harmony voices starting, the latency changing).
TEST (FxParameters, ProcessBlockNeverAllocatesWhileModelsSwitch)
{
    ProcessorHarness h;
    // The extra slot is set up before prepare, so both slots are in the chain from the first
    // block.
    h.processor.extraProcessorType = 4;
    h.processor.hasExtraProcessor = true;
    h.processor.submitOrder ({ 0, 1, 2, 3, 4, 5 }, false);
    for (const auto& [id, value] : { std::pair<const char*, float> { "paramPitchLevel", 80.0f },
                                     { "extraFxPitchLevel", 80.0f },
                                     { "paramDoubleLevel", 50.0f },
                                     { "extraFxAmpLevel", 60.0f },
                                     { "paramChorusLevel", 50.0f } })
        h.setParameter (id, value);
    h.prepare (rate, blockSize);

    auto input = voiceLikeSteady (220.0, rate, blockSize, 0.4f, 2);
    juce::MidiBuffer midi;
    // Every model once in each slot before counting.
    for (int model = 0; model < 6; ++model)
    {
        h.setParameter ("paramFXChoices", (float) model);
        h.setParameter ("extraFxChoices", (float) (5 - model));
        // A fresh copy for each block, because processBlock overwrites the buffer it is given.
        auto buffer = input;
        h.processor.processBlock (buffer, midi);
    }

    long allocations = 0, frees = 0;
    for (int i = 0; i < 48; ++i)
    {
        // The main slot goes 0, 5, 4, 3, 2, 1 and the extra slot 2, 3, 4, 5, 0, 1, so both change
        // with every block. At i = 2 both are at 4, which makes two harmonies start in the same
        // block.
        h.setParameter ("paramFXChoices", (float) ((i * 5) % 6));
        h.setParameter ("extraFxChoices", (float) ((i * 7 + 2) % 6));
        auto buffer = input;
        // Opened after the parameters are set and the buffer is copied, and read before the buffer
        // is released, so the count holds processBlock alone.
        AllocationScope scope;
        h.processor.processBlock (buffer, midi);
        allocations += scope.allocations();
        frees += scope.frees();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}
