/*
 * Checks the main and the extra time section as a host meets them: declared ranges and texts,
 * section lists, the values a reverb type brings, and the sound through a whole processor.
 * mainRows is the expected table of the main group and extraRows is derived from it, so an edit to
 * a shared row reaches both sets. The tests pick mainTimeIds or extraTimeIds by a flag and run the
 * same steps on either. Audio is processed only after prepare, and a play head supplies the tempo
 * where echo times matter.
 */
#include "core/SectionId.h"
#include "core/ids/TimeIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/dsp/time/TimeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ParameterRows.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;

using ParameterRows::Kind;
using ParameterRows::Row;

// The main set's fourteen parameters in group order; skews for a centre of 1700 Hz and 5 s.
const float dampingSkew = (float)(std::log (0.5) / std::log (1400.0 / 14700.0));
// A JUCE range maps a value to ((value - start) / (end - start)) ^ skew, so log 0.5 / log p puts
// the point at proportion p in mid-travel. Here p = (5 - 0.1) / (20 - 0.1) = 0.246 and the skew is
// about 0.495; for damping, p = (1700 - 300) / (15000 - 300) = 0.095 gives about 0.295.
const float secondsSkew = (float)(std::log (0.5) / std::log (4.9 / 19.9));

std::vector<Row> mainRows()
{
    // After the kind come start, end, step, skew, default and unit. The order of the rows matters
    // twice: the group is checked in it, and extraRows patches rows 1 and 5 by index.
    return {
        { "timeBypass", "extraTimeBypass", "Reverb/Delay Bypass", Kind::boolean, 0, 1, 1, 1, 0, "" },
        { "reverbChoices", "extraTimeReverbChoices", "Reverb Type", Kind::choice, 0, 8, 1, 1, 0, "" },
        { "earlyDamping", "extraTimeEarlyDamp", "Reverb Damping", Kind::number, 300, 15000, 1, dampingSkew, 15000,
          " Hz" },
        { "earlyRoomSize", "extraTimeEarlyRoom", "Reverb Room Size", Kind::number, 0, 100, 1, 1, 25, " %" },
        { "lateDiffusion", "extraTimeLateDiff", "Reverb Diffusion", Kind::number, 0, 100, 1, 1, 50, " %" },
        { "lateDecay", "extraTimeLateDecay", "Reverb Decay", Kind::number, 0, 100, 1, 1, 50, " %" },
        { "reverbDuck", "extraTimeReverbDuck", "Reverb Duck", Kind::number, -20, 0, 0.1f, 1, 0, " dB" },
        { "reverbMixParam", "extraTimeReverbMix", "Reverb Level", Kind::number, 0, 100, 1, 1, 0, " %" },
        { "delayLevelParam", "extraTimeDelayLevel", "Delay Level", Kind::number, 0, 100, 1, 1, 0, " %" },
        { "delayPingPongParam", "extraTimeDelayPingPong", "Delay Ping Pong", Kind::boolean, 0, 1, 1, 1, 0, "" },
        { "delayFeedbackTimeParam", "extraTimeDelayFeedback", "Delay Feedback", Kind::number, 0, 100, 1, 1, 20, " %" },
        { "delayStereoWidthParam", "extraTimeDelayStereoWidth", "Delay Stereo Width", Kind::number, -100, 100, 0.001f,
          1, 0, " %" },
        { "delayDuckParam", "extraTimeDelayDuck", "Delay Duck", Kind::number, -20, 0, 0.1f, 1, 0, " dB" },
        { "delaySyncChoiceParam", "extraTimeDelaySyncChoice", "Delay Sync Times", Kind::choice, 0, 11, 1, 1, 6,
          " Quarter Notes" },
    };
}

// The extra set: seven reverb types, decay in seconds.
std::vector<Row> extraRows()
{
    auto rows = mainRows();
    // Row 1 is the reverb type: a last index of 6 leaves seven entries against the main set's
    // nine.
    rows[1].end = 6;
    // Row 5 is the decay, replaced whole since range, step, skew, default and unit all differ from
    // the percent version.
    rows[5] = { "lateDecay", "extraTimeLateDecay", "Reverb Decay", Kind::number, 0.1f, 20, 0.1f, secondsSkew, 3, " s" };
    return rows;
}

// Keeps the gestures a processor reports, as text in order of arrival. Value changes are ignored:
// their two callbacks are overridden only because the JUCE interface declares them pure virtual.
struct GestureLog : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        events.add ("begin " + idOf (p, index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        events.add ("end " + idOf (p, index));
    }
    // Turns the host's parameter index into an ID. JUCE's array gives null for an index out of
    // range, and the cast gives null for that or for a parameter without an ID, so both end as an
    // empty string.
    static juce::String idOf (juce::AudioProcessor* p, int index)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p->getParameters()[index]))
            return withId->paramID;
        return {};
    }
    juce::StringArray events;
};
} // namespace

TEST (TimeParameters, EachSetHasItsFourteenParametersInOrder)
{
    ZELBasePluginAudioProcessor processor;
    struct Case
    {
        const char* groupId;
        const char* groupName;
        bool extra;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        { "timeParameters", "Time Parameters", false, mainRows() },
        { "extraTabtimeParameters", "Extra Tab Time Parameters", true, extraRows() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.groupId);
        const auto* group = ParameterRows::findGroup (processor, c.groupId);
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), c.groupName);
        ParameterRows::expectGroupHolds (*group, c.rows.data(), c.rows.size(), c.extra);
    }
}

TEST (TimeParameters, ChoiceTextsOfBothSets)
{
    ZELBasePluginAudioProcessor processor;
    const auto choices = [&processor] (const juce::String& id)
    { return dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id))->choices; };
    EXPECT_EQ (choices (mainTimeIds.reverbType),
               juce::StringArray ({ "Room", "Hall", "Chamber", "Plate", "Dark Hall", "Retro", "Cathedral", "Church",
                                    "Concert Hall" }));
    EXPECT_EQ (choices (extraTimeIds.reverbType),
               juce::StringArray ({ "Room", "Hall", "Chamber", "Small", "Medium", "Large", "Huge" }));
    const juce::StringArray beats{ "2", "2", "2", "1", "1", "1", "0.5", "0.5", "0.5", "0.25", "0.25", "0.25" };
    for (const auto* ids : { &mainTimeIds, &extraTimeIds })
    {
        EXPECT_EQ (choices (ids->delaySync), beats);
        auto* sync = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (ids->delaySync));
        // Index 6, the default, is the first of three entries reading 0.5. The text cannot tell
        // entries 6, 7 and 8 apart, so a test that needs a certain note value sets the index.
        EXPECT_EQ (sync->getCurrentChoiceName(), "0.5");
        EXPECT_EQ (sync->getCurrentValueAsText(), "0.5");
    }
}

TEST (TimeParameters, SectionListsHoldEachParameterOnceInGroupOrder)
{
    ProcessorHarness h;
    // A host may prepare a processor many times. Three calls show that the lists are not appended
    // to: a list that grew each time would hold 42 entries and fail the size check against 14.
    for (int i = 0; i < 3; ++i)
        h.prepare (rate, 512);
    struct Case
    {
        const char* name;
        int list;
        const char* groupId;
    };
    const Case cases[] = {
        { "main", ZELBasePluginAudioProcessor::mainTimeList, "timeParameters" },
        { "extra", ZELBasePluginAudioProcessor::extraTimeList, "extraTabtimeParameters" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& list = h.processor.sectionParameters[(size_t)c.list];
        const auto group = ParameterRows::findGroup (h.processor, c.groupId)->getParameters (false);
        ASSERT_EQ (list.size(), group.size());
        // Pointers are compared, so the list must hold the processor's own parameter objects, not
        // equal copies.
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ (list[i], group[i]);
    }
}

TEST (TimeParameters, HostChangesReachTheMainAndTheExtraSection)
{
    // Level 100, feedback 50, ping-pong at width -100, a dotted eighth at 120 BPM: the
    // first echo (18000 samples) is on the left at 0.5, nothing on the right. Bypass
    // then passes the block unchanged.
    for (const bool extra : { false, true })
    {
        SCOPED_TRACE (extra ? "extra" : "main");
        const auto& ids = extra ? extraTimeIds : mainTimeIds;
        ProcessorHarness h;
        TimeTest::TestPlayHead head;
        head.bpm = 120.0;
        h.processor.setPlayHead (&head);
        h.isolateSection (SectionId::time, extra);
        h.prepare (rate, 512);

        // A fresh set has both levels at 0: the section changes nothing.
        const auto voice = voiceLikeSteady (220.0, rate, 24000, 0.5f, 2);
        const auto untouched = h.process (voice);
        EXPECT_LT (maxAbsDifference (voice, untouched, 0), 1.0e-6f);
        EXPECT_LT (maxAbsDifference (voice, untouched, 1), 1.0e-6f);

        h.setParameter (ids.delayLevel, 100.0f);
        h.setParameter (ids.delayFeedback, 50.0f);
        h.setParameter (ids.delayPingPong, 1.0f);
        h.setParameter (ids.delayWidth, -100.0f);
        // Entry 7 is the dotted eighth: a beat at 120 BPM is 24000 samples, and three quarters of
        // it 18000.
        h.setParameter (ids.delaySync, 7.0f);
        h.settle();

        // One impulse at sample 0 in 18500 samples: long enough for the echo at 18000, too short
        // for a second one at 36000. The 1.0 expected at sample 0 is the dry impulse, which a
        // delay level of 100 leaves whole.
        const auto input = impulse (18500, 0);
        auto output = h.process (input);
        EXPECT_NEAR (output.getSample (0, 18000), 0.5f, 1.0e-5f);
        EXPECT_NEAR (output.getSample (1, 18000), 0.0f, 1.0e-5f);
        EXPECT_NEAR (output.getSample (0, 0), 1.0f, 1.0e-5f);

        h.setParameter (ids.bypass, 1.0f);
        const auto noise = whiteNoise (24000, 0.5f);
        output = h.process (noise);
        EXPECT_LT (maxAbsDifference (noise, output, 0), 1.0e-6f);
    }
}

TEST (TimeParameters, ReverbTypeDefaultsTable)
{
    struct Case
    {
        const char* name;
        int type;
        bool isExtra;
        float roomSize, damping, diffusion, decay;
    };
    // Room size moves in steps of 1, and JUCE snaps to the nearest step with halves going up: 37.5
    // gives 38, 56.25 gives 56, 43.75 gives 44. The extra decay goes through the skewed range: 40
    // % of the travel is 0.1 + 19.9 * 0.4 ^ (1 / 0.4946) = 3.22 s, snapped to 3.2. Types outside
    // the table take 25, 15000, 50 and 50, the same as the defaults in mainRows.
    const Case cases[] = {
        { "Room", 0, false, 0.0f, 8000.0f, 60.0f, 40.0f },
        { "Chamber: 37.5 % lands on 38", 2, false, 38.0f, 7000.0f, 70.0f, 50.0f },
        { "Plate", 3, false, 38.0f, 12000.0f, 90.0f, 50.0f },
        { "Church: 56.25 % lands on 56", 7, false, 56.0f, 9500.0f, 80.0f, 50.0f },
        { "Concert Hall: 43.75 % lands on 44", 8, false, 44.0f, 8000.0f, 80.0f, 50.0f },
        { "type 9 takes the default row", 9, false, 25.0f, 15000.0f, 50.0f, 50.0f },
        { "type -1 takes the default row", -1, false, 25.0f, 15000.0f, 50.0f, 50.0f },
        { "extra Hall: decay at the centre, 5 s", 1, true, 50.0f, 5000.0f, 80.0f, 5.0f },
        { "extra Room: 40 % of the knob, 3.2 s", 0, true, 0.0f, 8000.0f, 60.0f, 3.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        const auto& ids = c.isExtra ? extraTimeIds : mainTimeIds;
        // Start away from every row, so each value is written.
        h.setParameter (ids.roomSize, 99.0f);
        h.setParameter (ids.damping, 301.0f);
        h.setParameter (ids.diffusion, 1.0f);
        h.setParameter (ids.decay, c.isExtra ? 19.0f : 99.0f);

        h.processor.applyReverbTypeDefaults (c.type, c.isExtra);
        EXPECT_FLOAT_EQ (h.getParameter (ids.roomSize), c.roomSize);
        EXPECT_FLOAT_EQ (h.getParameter (ids.damping), c.damping);
        EXPECT_FLOAT_EQ (h.getParameter (ids.diffusion), c.diffusion);
        EXPECT_NEAR (h.getParameter (ids.decay), c.decay, 1.0e-4f);
    }
}

TEST (TimeParameters, ReverbTypeDefaultsAreFourHostGesturesInOrder)
{
    for (const bool extra : { false, true })
    {
        SCOPED_TRACE (extra ? "extra" : "main");
        const auto& ids = extra ? extraTimeIds : mainTimeIds;
        ProcessorHarness h;
        GestureLog log;
        h.processor.addListener (&log);
        h.processor.applyReverbTypeDefaults (4, extra);
        // The log is destroyed before the harness, so it is taken off the processor while both
        // still exist.
        h.processor.removeListener (&log);
        // Each gesture must close before the next opens, so the eight events alternate. One
        // gesture around all four values, or one left open, would change the list.
        const juce::StringArray expected{ "begin " + ids.roomSize, "end " + ids.roomSize,    "begin " + ids.damping,
                                          "end " + ids.damping,    "begin " + ids.diffusion, "end " + ids.diffusion,
                                          "begin " + ids.decay,    "end " + ids.decay };
        EXPECT_EQ (log.events, expected);
    }
}

TEST (TimeParameters, TheExtraSetsHallDefaultsGiveTheMainSetsReverb)
{
    // Type 1 in both sets: the extra decay of 5 s is the main decay of 50 %, so the two
    // sections, given the same voice, sound the same.
    ProcessorHarness h;
    h.prepare (rate, 512);
    for (const bool extra : { false, true })
    {
        const auto& ids = extra ? extraTimeIds : mainTimeIds;
        h.setParameter (ids.reverbType, 1.0f);
        h.setParameter (ids.reverbMix, 100.0f);
        h.processor.applyReverbTypeDefaults (1, extra);
    }
    EXPECT_FLOAT_EQ (h.getParameter (extraTimeIds.decay), 5.0f);

    auto input = voiceLikeSteady (220.0, rate, 48000, 0.5f, 2);
    // Each section works in place on its own copy and is called directly, not through
    // processBlock, so nothing else in the chain can colour the comparison.
    auto a = input, b = input;
    for (auto [section, buffer] :
         { std::pair{ &h.processor.timeSlot.dsp, &a }, std::pair{ &h.processor.extraTimeSlot.dsp, &b } })
        for (int start = 0; start < input.getNumSamples(); start += 512)
        {
            juce::dsp::AudioBlock<float> block (*buffer);
            auto sub = block.getSubBlock ((size_t)start, (size_t)std::min (512, input.getNumSamples() - start));
            section->process (juce::dsp::ProcessContextReplacing<float> (sub));
        }
    // Guards the two comparisons below: two sections that both passed the voice unchanged would
    // agree as well.
    EXPECT_GT (rmsDb (TestSignals::difference (a, input), 0), -40.0f);
    EXPECT_LT (maxAbsDifference (a, b, 0), 1.0e-5f);
    EXPECT_LT (maxAbsDifference (a, b, 1), 1.0e-5f);
}

TEST (TimeParameters, ProcessBlockAllocatesNothingAcrossTypeAndTempoChanges)
{
    ProcessorHarness h;
    TimeTest::TestPlayHead head;
    head.bpm = 120.0;
    h.processor.setPlayHead (&head);
    h.processor.extraProcessorType = 3;
    h.processor.submitOrder ({ 0, 1, 2, 3, 4, 5 }, false);
    h.prepare (rate, 512);
    for (const auto* ids : { &mainTimeIds, &extraTimeIds })
    {
        h.setParameter (ids->reverbMix, 100.0f);
        h.setParameter (ids->delayLevel, 60.0f);
        h.setParameter (ids->reverbDuck, -10.0f);
        h.setParameter (ids->delayDuck, -10.0f);
    }
    auto buffer = whiteNoise (512, 0.3f);
    juce::MidiBuffer midi;
    // Four blocks run uncounted, so work done only on the first blocks stays out of the totals.
    for (int i = 0; i < 4; ++i)
        h.processor.processBlock (buffer, midi);

    long allocations = 0, frees = 0;
    for (int i = 0; i < 90; ++i)
    {
        // A new type every 10 blocks: i / 10 runs from 0 to 8, which visits the nine main types
        // once and the seven extra types with 0 and 1 again. The main note value changes every
        // block, and the tempo climbs from 70 to 203.5 BPM.
        if (i % 10 == 0)
        {
            h.setParameter (mainTimeIds.reverbType, (float)(i / 10 % 9));
            h.setParameter (extraTimeIds.reverbType, (float)(i / 10 % 7));
        }
        h.setParameter (mainTimeIds.delaySync, (float)(i % 12));
        head.bpm = 70.0 + 1.5 * i;
        // The scope opens after the parameter writes, so what a change allocates on the host's
        // side is not counted; only processBlock is held to zero. Both counts are read before the
        // scope closes.
        AllocationScope scope;
        h.processor.processBlock (buffer, midi);
        allocations += scope.allocations();
        frees += scope.frees();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}
