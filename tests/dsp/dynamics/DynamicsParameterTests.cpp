/*
 * Exercises the dynamics sections through a complete plug-in processor, from the parameters a host
 * sees to the sound they cause. The first tests read the parameter layout and the section lists;
 * the later ones set values through the host interface and then measure either a dynamics object
 * directly or the whole of processBlock. A new processor is built for each case that changes
 * settings, so no filter, envelope or parameter state leaks from one case to the next. Where audio
 * runs, preparation comes first, then the settings, then the blocks.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/dsp/dynamics/DynamicsTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ParameterRows.h"

#include <gtest/gtest.h>

using namespace DynamicsTestSupport;

namespace
{
// A stereo processor that is ready for audio as soon as it is constructed. The channel layout has
// to be set before prepareToPlay, which sizes the processing for it.
struct PreparedProcessor
{
    PreparedProcessor()
    {
        processor.setPlayConfigDetails (2, 2, rate, maximumBlock);
        processor.prepareToPlay (rate, maximumBlock);
    }

    // Sets a parameter as a host does, by its plain value.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // ASSERT returns only from this method, not from the calling test. An unknown id is
        // recorded as a failure and the test runs on without that setting.
        ASSERT_NE (parameter, nullptr) << id;
        // Hosts speak in values from 0 to 1, so the plain value is converted first: choice 2 of a
        // style numbered 0 to 3 is sent as 2/3.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    ZELBasePluginAudioProcessor processor;
};

// Keeps order and duplicates, so comparing the result with an expected list checks the sequence
// and the count as well as the ids.
juce::StringArray idsOf (const juce::Array<juce::RangedAudioParameter*>& list)
{
    juce::StringArray ids;
    for (const auto* parameter : list)
        ids.add (parameter->getParameterID());
    return ids;
}
} // namespace

TEST (DynamicsParameters, TheHostSeesThirteenPerSetAsTabled)
{
    // One parameter in plain units. Bools are written as a range of 0 to 1 in steps of 1, choices
    // as 0 to the last index in steps of 1.
    struct Row
    {
        const char* id;
        const char* name;
        float minimum, maximum, interval, defaultValue;
        const char* choices; // "|"-separated for choices, empty for floats and bools
    };
    struct Group
    {
        // The rows stand in the order in which the group holds its parameters; the test compares
        // them by position.
        const char* id;
        const char* name;
        std::vector<Row> rows;
    };
    // The main and the extra set differ only in their ids. Names, ranges and defaults are shared,
    // so the host shows the same parameter names in both groups.
    auto deEsserRows = [] (const char* bypass, const char* threshold, const char* range, const char* crossover) {
        return std::vector<Row> {
            { bypass, "DeEsser Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "" },
            { threshold, "DeEsser Threshold", -60.0f, 0.0f, 0.01f, 0.0f, "" },
            { range, "DeEsser Range", -20.0f, 0.0f, 0.01f, -10.0f, "" },
            { crossover, "DeEsser Crossover", 2500.0f, 7000.0f, 1.0f, 5000.0f, "" },
        };
    };
    // The ids must come in the order of the rows below, style first and tone last. The time
    // constant choices are passed in because their texts differ between the two sets.
    auto compressorRows = [] (std::array<const char*, 9> ids, const char* timeChoices) {
        return std::vector<Row> {
            { ids[0], "Compressor Style", 0.0f, 3.0f, 1.0f, 0.0f, "Clean|Analogue|Tube|Dynamic" },
            { ids[1], "Comp Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "" },
            { ids[2], "Comp Threshold", -60.0f, 0.0f, 0.01f, 0.0f, "" },
            { ids[3], "Time Constants", 0.0f, 2.0f, 1.0f, 1.0f, timeChoices },
            { ids[4], "Comp Range", -40.0f, 0.0f, 0.01f, -20.0f, "" },
            { ids[5], "Comp Auto Gain", 0.0f, 1.0f, 1.0f, 1.0f, "" },
            { ids[6], "Comp Makeup", 0.0f, 24.0f, 0.01f, 0.0f, "" },
            { ids[7], "Comp Mix", 0.0f, 1.0f, 0.01f, 1.0f, "" },
            { ids[8], "Comp Tone", -2.0f, 2.0f, 0.01f, 0.0f, "" },
        };
    };
    const Group groups[] = {
        { "deEsser", "DeEsser",
          deEsserRows ("deEsserBypass", "deEsserThreshold", "deEsserGainReductionLimit", "deEsserCrossOverFreq") },
        { "compressor", "Compressor",
          compressorRows ({ "comprPresetChoices", "compressorBypass", "compressorThreshold", "compressorTimeConstants",
                            "compressorGainReductionLimit", "compressorAutoMakeup", "compressorMakeup",
                            "compressorMix", "compressorTone" },
                          "comprFastTimeConstant|comprSlowTimeConstant|comprAutoTimeConstant") },
        { "ExtraTabdeEsser", "Extra Tab DeEsser",
          deEsserRows ("extraDeEssBypass", "extraDeEssThresh", "extraDeEssRange", "extraDeEssCrossFreq") },
        { "extraTabCompressor", "Extra Tab Compressor",
          compressorRows ({ "extraCompStyleChoices", "extraCompBypass", "extraCompThresh", "extraCompTimeConst",
                            "extraCompRange", "extraCompAutoMakeup", "extraCompMakeup", "extraCompMix",
                            "extraCompTone" },
                          "extracomprFastTimeC|extracomprSlowTimeC|extracomprAutoTimeC") },
    };

    // No prepareToPlay here: the layout has to be complete after construction, since a host may
    // read it before any audio runs.
    ZELBasePluginAudioProcessor processor;
    for (const auto& expected : groups)
    {
        SCOPED_TRACE (expected.id);
        const auto* group = ParameterRows::findGroup (processor, expected.id);
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), expected.name);
        EXPECT_EQ (group->getSeparator(), "|");
        // Not recursive, so only direct children count; a parameter moved into a nested group
        // would be missed by the size check below.
        const auto parameters = group->getParameters (false);
        // Has to stop the test on a mismatch, because the loop below indexes parameters by the row
        // number.
        ASSERT_EQ ((size_t) parameters.size(), expected.rows.size());

        for (size_t i = 0; i < expected.rows.size(); ++i)
        {
            const auto& row = expected.rows[i];
            SCOPED_TRACE (row.id);
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), row.id);
            EXPECT_EQ (parameter->getName (100), row.name);
            EXPECT_EQ (parameter->getVersionHint(), 1);
            EXPECT_EQ (parameter->getLabel(), "");
            const auto& range = parameter->getNormalisableRange();
            EXPECT_EQ (range.start, row.minimum);
            EXPECT_EQ (range.end, row.maximum);
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            // The default is held as a 0 to 1 value and goes back through the range here, which
            // costs a little rounding on skewed ranges, hence the tolerance.
            EXPECT_NEAR (range.convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue, 1.0e-4f);
            // Works both ways: a choice must offer exactly the listed texts, and a row that lists
            // texts fails if its parameter is not a choice.
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
                EXPECT_EQ (choice->choices.joinIntoString ("|"), row.choices);
            else
                EXPECT_STREQ (row.choices, "");
        }
    }
}

TEST (DynamicsParameters, CrossoverCentreAndSkew)
{
    ZELBasePluginAudioProcessor processor;
    for (const auto* id : { "deEsserCrossOverFreq", "extraDeEssCrossFreq" })
    {
        SCOPED_TRACE (id);
        const auto& range = processor.apvts.getParameter (id)->getNormalisableRange();
        EXPECT_EQ (range.convertFrom0to1 (0.5f), 5000.0f);
        // The skew that puts 5000 Hz at the middle of the control: 5000 lies 2500 above the start
        // of a 4500 Hz span, and ln 0.5 / ln (2500/4500) is about 1.179. Without it the middle
        // would be 4750 Hz.
        EXPECT_NEAR (range.skew, std::log (0.5) / std::log (2500.0 / 4500.0), 1.0e-5);
        EXPECT_EQ (range.convertFrom0to1 (0.0f), 2500.0f);
        EXPECT_EQ (range.convertFrom0to1 (1.0f), 7000.0f);
    }
}

TEST (DynamicsParameters, SectionListsHoldEachParameterOnceInPushOrder)
{
    const juce::StringArray mainCompressor { "compressorBypass", "comprPresetChoices", "compressorThreshold",
                                             "compressorMakeup", "compressorTimeConstants", "compressorMix",
                                             "compressorGainReductionLimit", "compressorTone", "compressorAutoMakeup" };
    const juce::StringArray mainDeEsser { "deEsserBypass", "deEsserThreshold", "deEsserCrossOverFreq",
                                          "deEsserGainReductionLimit" };
    const juce::StringArray extraCompressor { "extraCompBypass", "extraCompStyleChoices", "extraCompThresh",
                                              "extraCompMakeup", "extraCompTimeConst", "extraCompMix",
                                              "extraCompRange", "extraCompTone", "extraCompAutoMakeup" };
    const juce::StringArray extraDeEsser { "extraDeEssBypass", "extraDeEssThresh", "extraDeEssCrossFreq",
                                           "extraDeEssRange" };
    // The two lists are not mirror images: the main one holds the compressor before the de-esser,
    // the extra one the de-esser before the compressor.
    juce::StringArray mainList (mainCompressor), extraList (extraDeEsser);
    mainList.addArray (mainDeEsser);
    extraList.addArray (extraCompressor);

    ZELBasePluginAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, maximumBlock);
    // The check comes before the prepare call, so the first round sees the lists as constructed
    // and the later ones see them after one, two and three preparations. A prepare that appended
    // to the lists instead of leaving them as they are would show up as duplicates.
    for (int preparation = 0; preparation <= 3; ++preparation)
    {
        SCOPED_TRACE ("after " + std::to_string (preparation) + " preparations");
        EXPECT_EQ (idsOf (processor.sectionParameters[ZELBasePluginAudioProcessor::mainDynamicsList]), mainList);
        EXPECT_EQ (idsOf (processor.sectionParameters[ZELBasePluginAudioProcessor::extraDynamicsList]), extraList);
        // The rate alternates between 48 and 44.1 kHz, so each preparation brings a real change
        // that cannot be skipped as already done.
        processor.prepareToPlay (preparation % 2 == 0 ? 48000.0 : 44100.0, maximumBlock);
    }
}

TEST (DynamicsParameters, AFreshPlugInStartsFromTheTabledDefaults)
{
    PreparedProcessor fresh;
    auto& processor = fresh.processor;

    // "Clean", slow, threshold 0 dB, automatic make-up (0 dB here), no floor needed: a
    // -10 dB level lies 6 dB into the 32 dB knee and is lowered by 5/6 x 36 / 64 dB.
    auto& compressor = processor.compressorSlot.dsp;
    EXPECT_EQ (compressor.getStyle(), 0);
    EXPECT_FALSE (compressor.isBypassed());
    EXPECT_EQ (compressor.getThresholdDb(), 0.0f);
    EXPECT_TRUE (compressor.autoMakeup.load());
    EXPECT_EQ (compressor.getLookAheadLatencySamples(), 0);
    const auto output = run (compressor, constant (-10.0f, 96000, 2));
    // 5/6 is the slope of a 6:1 ratio, 1 - 1/6. The level is read at the end of the signal, once
    // the reduction has settled.
    EXPECT_NEAR (levelAtEndDb (output), -10.0f - 0.46875f, 0.01f);

    for (auto* deEsser : { &processor.mainDeEsser, &processor.extraDeEsser })
    {
        EXPECT_FALSE (deEsser->isBypassed());
        EXPECT_EQ (deEsser->getThresholdDb(), 0.0f);
        EXPECT_EQ (deEsser->getRangeDb(), -10.0f);
        EXPECT_EQ (deEsser->getCrossoverFrequency(), 5000.0f);
    }
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (DynamicsParameters, TheRangeAtItsLowestEndIsNoFloor)
{
    struct Case
    {
        const char* name;
        float rangeDb, expectedReductionDb;
    };
    // Threshold -40 dB, level -6 dB: the curve asks for -28.33 dB.
    const Case cases[] = { { "lowest setting", -40.0f, -28.333333f }, { "-20 dB", -20.0f, -20.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PreparedProcessor host;
        host.set ("compressorThreshold", -40.0f);
        // Automatic make-up is on by default and would raise the output again, so the end level
        // would no longer show the reduction alone.
        host.set ("compressorAutoMakeup", 0.0f);
        host.set ("compressorGainReductionLimit", c.rangeDb);
        // The compressor is run directly, with no processBlock in between, so setting the
        // parameter must by itself bring the value to the dsp object.
        const auto output = run (host.processor.compressorSlot.dsp, constant (-6.0f, 96000, 2));
        EXPECT_NEAR (levelAtEndDb (output), -6.0f + c.expectedReductionDb, 0.01f);
    }
}

// Each id drives its own instance: the other three dynamics objects sound exactly as in
// an untouched processor.
TEST (DynamicsParameters, EachSetsIdsDriveOnlyTheirOwnInstance)
{
    // Also the index into the four outputs that listen returns, so the values must stay 0 to 3
    // without gaps.
    enum Target
    {
        mainCompressor,
        extraCompressor,
        mainDeEsser,
        extraDeEsser
    };
    struct Setting
    {
        const char* id;
        float value;
    };
    struct Case
    {
        const char* name;
        Target target;
        std::vector<Setting> before; // applied to both processors first
        Setting change;
    };
    // The settings in before make the change audible. At the default 0 dB threshold a -8 dB level
    // is lowered by only 5/6 x 64 / 64 = 0.83 dB, so a range of -5 dB would never be reached, and
    // manual make-up needs the automatic one switched off. The de-esser bypass needs no such help:
    // even without reduction the band split alters the bits.
    const Case cases[] = {
        { "main style", mainCompressor, {}, { "comprPresetChoices", 2.0f } },
        { "main bypass", mainCompressor, {}, { "compressorBypass", 1.0f } },
        { "main threshold", mainCompressor, {}, { "compressorThreshold", -40.0f } },
        { "main time constants", mainCompressor, {}, { "compressorTimeConstants", 0.0f } },
        { "main range", mainCompressor, { { "compressorThreshold", -40.0f } }, { "compressorGainReductionLimit", -5.0f } },
        { "main auto make-up", mainCompressor, { { "compressorThreshold", -30.0f } }, { "compressorAutoMakeup", 0.0f } },
        { "main make-up", mainCompressor, { { "compressorAutoMakeup", 0.0f } }, { "compressorMakeup", 6.0f } },
        { "main mix", mainCompressor, { { "compressorThreshold", -30.0f } }, { "compressorMix", 0.5f } },
        { "main tone", mainCompressor, {}, { "compressorTone", 2.0f } },
        { "extra style", extraCompressor, {}, { "extraCompStyleChoices", 2.0f } },
        { "extra bypass", extraCompressor, {}, { "extraCompBypass", 1.0f } },
        { "extra threshold", extraCompressor, {}, { "extraCompThresh", -40.0f } },
        { "extra time constants", extraCompressor, {}, { "extraCompTimeConst", 0.0f } },
        { "extra range", extraCompressor, { { "extraCompThresh", -40.0f } }, { "extraCompRange", -5.0f } },
        { "extra auto make-up", extraCompressor, { { "extraCompThresh", -30.0f } }, { "extraCompAutoMakeup", 0.0f } },
        { "extra make-up", extraCompressor, { { "extraCompAutoMakeup", 0.0f } }, { "extraCompMakeup", 6.0f } },
        { "extra mix", extraCompressor, { { "extraCompThresh", -30.0f } }, { "extraCompMix", 0.5f } },
        { "extra tone", extraCompressor, {}, { "extraCompTone", 2.0f } },
        { "main de-esser bypass", mainDeEsser, {}, { "deEsserBypass", 1.0f } },
        { "main de-esser threshold", mainDeEsser, {}, { "deEsserThreshold", -30.0f } },
        { "main de-esser range", mainDeEsser, { { "deEsserThreshold", -30.0f } }, { "deEsserGainReductionLimit", -3.0f } },
        { "main de-esser crossover", mainDeEsser, { { "deEsserThreshold", -30.0f } }, { "deEsserCrossOverFreq", 7000.0f } },
        { "extra de-esser bypass", extraDeEsser, {}, { "extraDeEssBypass", 1.0f } },
        { "extra de-esser threshold", extraDeEsser, {}, { "extraDeEssThresh", -30.0f } },
        { "extra de-esser range", extraDeEsser, { { "extraDeEssThresh", -30.0f } }, { "extraDeEssRange", -3.0f } },
        { "extra de-esser crossover", extraDeEsser, { { "extraDeEssThresh", -30.0f } }, { "extraDeEssCrossFreq", 7000.0f } },
    };

    // A voice in the compressors' knee, and a sibilant the de-essers can catch.
    const auto voice = TestSignals::voiceLikeSteady (220.0, rate, 9600, amplitudeOf (-8.0f), 2);
    // 300 Hz stays in the low band, while 9 kHz lies above both crossovers in use, 5 and 7 kHz.
    // Moving the crossover still changes how much of the 9 kHz tone falls into the high band.
    const auto sibilant = mix (TestSignals::sine (300.0, rate, 9600, amplitudeOf (-6.0f), 2),
                               TestSignals::sine (9000.0, rate, 9600, amplitudeOf (-6.0f), 2));

    // Every dynamics object of a processor, fed its probe.
    auto listen = [&] (ZELBasePluginAudioProcessor& processor) {
        std::array<juce::AudioBuffer<float>, 4> outputs;
        outputs[mainCompressor] = run (processor.compressorSlot.dsp, voice);
        outputs[extraCompressor] = run (processor.extraCompressorSlot.dsp, voice);
        for (auto target : { mainDeEsser, extraDeEsser })
        {
            auto& deEsser = target == mainDeEsser ? processor.mainDeEsser : processor.extraDeEsser;
            outputs[target] = sibilant;
            for (int start = 0; start < sibilant.getNumSamples(); start += maximumBlock)
            {
                // A view into the output buffer, so the de-esser overwrites the copy of the probe
                // in place. The block also serves as its own key.
                juce::AudioBuffer<float> block (outputs[target].getArrayOfWritePointers(), 2, start,
                                                juce::jmin (maximumBlock, sibilant.getNumSamples() - start));
                deEsser.process (block, block);
            }
        }
        return outputs;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both processors get the same preparation, so the one setting under test is all that
        // tells them apart.
        PreparedProcessor untouched, changed;
        for (const auto& setting : c.before)
        {
            untouched.set (setting.id, setting.value);
            changed.set (setting.id, setting.value);
        }
        changed.set (c.change.id, c.change.value);

        // Listening advances the state of the dynamics objects, so each processor is heard exactly
        // once and from the same starting point.
        const auto reference = listen (untouched.processor);
        const auto measured = listen (changed.processor);
        for (const auto target : { mainCompressor, extraCompressor, mainDeEsser, extraDeEsser })
        {
            SCOPED_TRACE ("instance " + std::to_string ((int) target));
            // Demands both halves: the target must sound different, or the id drives nothing, and
            // the other three must match bit for bit, or the id reaches too far. For "main mix"
            // output 0 has to differ and outputs 1 to 3 have to be equal.
            EXPECT_EQ (bitIdentical (measured[target], reference[target]), target != c.target);
        }
    }
}

TEST (DynamicsParameters, TheDynamicStyleEntersTheReportedLatency)
{
    struct Case
    {
        const char* name;
        bool mainDynamic, extraSlot, extraDynamic;
        int expectedLatency;
    };
    // Each Dynamic compressor in the signal path adds 240 samples, and two in series add up to
    // 480. The third case shows that the style alone is not enough: outside the order the extra
    // compressor adds nothing.
    const Case cases[] = {
        { "defaults", false, false, false, 0 },
        { "main Dynamic", true, false, false, 240 },
        { "extra Dynamic, not in the order", false, false, true, 0 },
        { "extra Dynamic in the extra slot", false, true, true, 240 },
        { "both Dynamic", true, true, true, 480 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PreparedProcessor host;
        auto& processor = host.processor;
        // The de-essers' band split would smear the impulse; they have no latency anyway.
        host.set ("deEsserBypass", 1.0f);
        host.set ("extraDeEssBypass", 1.0f);
        if (c.mainDynamic)
            host.set ("comprPresetChoices", 3.0f);
        if (c.extraDynamic)
            host.set ("extraCompStyleChoices", 3.0f);
        // Only the compressors run, so the impulse keeps its height.
        processor.submitOrder ({ 0 }, false);
        // Brings the extra compressor into the signal path. Its style was set above in either
        // case, so the third and fourth cases differ only in this call.
        if (c.extraSlot)
            processor.addExtraProcessor();

        // The first block applies the order and finds the latency; the host hears of it
        // from the asynchronous update.
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, maximumBlock);
        block.clear();
        processor.processBlock (block, midi);
        // Called by hand, since nothing in this test runs a message loop that would deliver the
        // pending update.
        processor.handleAsyncUpdate();
        EXPECT_EQ (processor.getLatencySamples(), c.expectedLatency);

        // Other sections fade their gains in over their first 20 ms after prepare.
        for (int warmUp = 0; warmUp < 8; ++warmUp)
        {
            // processBlock writes into the block, so it is cleared again before each warm-up
            // round.
            block.clear();
            processor.processBlock (block, midi);
        }

        // A height of 0.1 is -20 dB, well under the default 0 dB threshold, so the impulse should
        // come out at its own height.
        const auto input = TestSignals::impulse (4 * maximumBlock, 100, 0.1f, 2);
        auto output = input;
        for (int start = 0; start < output.getNumSamples(); start += maximumBlock)
        {
            juce::AudioBuffer<float> part (output.getArrayOfWritePointers(), 2, start, maximumBlock);
            processor.processBlock (part, midi);
        }
        // Searching at half the impulse's height keeps small residues ahead of it from counting as
        // the arrival.
        const auto arrival = TestSignals::firstSampleAbove (output, 0, 0.05f);
        ASSERT_TRUE (arrival.has_value());
        // Compares the delay actually heard with the one reported to the host. With both
        // compressors on Dynamic the impulse sent at sample 100 must arrive at 580.
        EXPECT_EQ (*arrival - 100, c.expectedLatency);
        EXPECT_NEAR (output.getSample (0, *arrival), 0.1f, 1.0e-5f);
    }
}

TEST (DynamicsParameters, ProcessBlockNeverAllocatesWhileEveryDynamicsParameterMoves)
{
    PreparedProcessor host;
    auto& processor = host.processor;
    // Without the extra slot the extra compressor would stay out of the signal path and its
    // parameters would move unheard.
    processor.addExtraProcessor();

    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto list : { ZELBasePluginAudioProcessor::mainDynamicsList, ZELBasePluginAudioProcessor::extraDynamicsList })
        for (auto* parameter : processor.sectionParameters[list])
            parameters.push_back (parameter);
    // Thirteen per set. A shorter list would let the test pass while some parameters never moved.
    ASSERT_EQ (parameters.size(), 26u);

    const auto voice = mix (TestSignals::voiceLikeSteady (220.0, rate, maximumBlock, 0.5f, 2),
                            TestSignals::whiteNoise (maximumBlock, 0.2f, 2, 4));
    juce::AudioBuffer<float> block (2, maximumBlock);
    juce::MidiBuffer midi;
    long allocations = 0, frees = 0;
    for (int round = 0; round < 48; ++round)
    {
        // Host automation: every parameter moves, the styles step through all four.
        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (std::fmod (0.37f * (float) (round + (int) i), 1.0f));
        // Overrides what the sweep above gave the two styles: 0, 1/3, 2/3 and 1 select styles 0 to
        // 3 in turn. The extra compressor runs one style ahead, so the two never share a style in
        // the same round.
        processor.apvts.getParameter ("comprPresetChoices")->setValueNotifyingHost ((float) (round % 4) / 3.0f);
        processor.apvts.getParameter ("extraCompStyleChoices")->setValueNotifyingHost ((float) ((round + 1) % 4) / 3.0f);

        block.makeCopyOf (voice, true);
        // Four rounds take both compressors through each style once before counting starts, so
        // one-time allocations on first use are not held against processBlock. The 44 counted
        // rounds then meet every style eleven times.
        if (round < 4) // warm-up
        {
            processor.processBlock (block, midi);
            continue;
        }
        // Opened only after the parameters have moved and the block is refilled, so what those
        // steps allocate is left out of the count.
        AllocationScope scope;
        processor.processBlock (block, midi);
        allocations += scope.allocations();
        frees += scope.frees();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}
