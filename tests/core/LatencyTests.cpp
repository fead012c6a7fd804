/*
 * Checks that the latency the processor reports is the delay its audio really has. The helpers set
 * up a ProcessorHarness, send a click through it and find where it comes out, and the table tests
 * compare both getLatencySamples() and that measured delay with one expected figure. The other
 * tests change settings while blocks run, blend dry with processed sound and bypass the plug-in in
 * two ways. In the table tests the settings, extra slot and stored order go in before prepare(),
 * and blocks must run after it before a figure is read.
 */
#include "core/SectionOrder.h"
#include "core/ids/DistortionIds.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/FxIds.h"
#include "core/ids/MasterIds.h"
#include "core/ids/TunerIds.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct Setting
{
    // Points at an id held elsewhere and owns nothing, so the id has to outlive the case.
    const juce::String* id;
    float value;
};

// Prepared with the settings, one block and one message-loop turn later.
struct LatencyCase
{
    const char* name;
    double rate;
    std::vector<Setting> settings;
    int extraKind; // -1: no extra slot
    // In samples at the given rate. applyCase() does not read it, so a test that checks its own
    // figure may pass 0 here.
    int expected;
};

// Settings and the extra slot are in place before prepare(), so the first block after it already
// runs with them; settle() then lets the reported figure catch up.
void applyCase (ProcessorHarness& h, const LatencyCase& c)
{
    for (const auto& s : c.settings)
        h.setParameter (*s.id, s.value);
    h.bypassDeEssers();
    if (c.extraKind >= 0)
    {
        // addExtraProcessor() takes no argument, so the kind has to be stored before the call.
        h.processor.extraProcessorType = c.extraKind;
        h.processor.addExtraProcessor();
    }
    h.prepare (c.rate, 512);
    h.settle();
}

// Where a click entering the processor leaves it, after the sections have faded in.
int measuredDelay (ProcessorHarness& h)
{
    // Without these blocks the click could meet a section that is still fading in and arrive too
    // weak to be found.
    for (int i = 0; i < 8; ++i)
        h.settle();
    // 16384 samples leave room for the longest delay the tables expect: 100 + 2 * 5689 = 11478.
    const auto output = h.process (TestSignals::impulse (16384, 100, 0.5f, 2));
    // The threshold is a fifth of the click's 0.5. A click that never arrives gives -1, which no
    // expected figure equals, so silence cannot pass as zero latency.
    const auto arrival = TestSignals::firstSampleAbove (output, 0, 0.1f);
    return arrival.has_value() ? *arrival - 100 : -1;
}

// Puts a stored order into the processor the way a restored project does.
void restoreOrder (ZELBasePluginAudioProcessor& processor, const std::vector<int>& order, bool hasExtra,
                   int extraKind)
{
    // The processor's own state serves as the template and just three properties are replaced, so
    // parameters set earlier travel through the restore with it.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    auto tree = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE (tree.isValid());
    tree.setProperty ("dspOrder", dspOrderToVar (order), nullptr);
    tree.setProperty ("hasExtraProcessor", hasExtra, nullptr);
    tree.setProperty ("extraProcessorType", extraKind, nullptr);
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    processor.setStateInformation (stream.getData(), (int) stream.getDataSize());
}
} // namespace

TEST (Latency, SumOfTheChainsStages)
{
    using namespace ParameterIds;
    // The figures add up stage by stage. The Dynamic style takes 5 ms: 240 samples at 48 kHz, 480
    // at 96 kHz, and 220.5 cut to 220 at 44.1 kHz. An active distortion model adds 6 at either
    // rate shown, so Dynamic and tube at 96 kHz give 480 + 6 = 486. The high-quality tuner scales
    // with the rate, 4830 then 9660, and the last case is 4830 + 240 + 6 = 5076.
    const LatencyCase cases[] = {
        { "defaults", 48000.0, {}, -1, 0 },
        { "Dynamic style at 44.1 kHz", 44100.0, { { &comprPresetChoices, 3 } }, -1, 220 },
        { "Dynamic style at 48 kHz", 48000.0, { { &comprPresetChoices, 3 } }, -1, 240 },
        { "Dynamic style bypassed", 44100.0, { { &comprPresetChoices, 3 }, { &compressorBypass, 1 } }, -1, 0 },
        { "soft clipper oversampling", 48000.0, { { &distModel, 1 } }, -1, 6 },
        { "distortion bypassed", 48000.0, { { &distModel, 2 }, { &distBypass, 1 } }, -1, 0 },
        { "Dynamic and tube at 96 kHz", 96000.0, { { &comprPresetChoices, 3 }, { &distModel, 2 } }, -1, 486 },
        { "extra Dynamic compressor with the main one", 48000.0,
          { { &comprPresetChoices, 3 }, { &extraCompStyleChoices, 3 } }, 0, 480 },
        { "extra Dynamic compressor, slot absent", 48000.0, { { &extraCompStyleChoices, 3 } }, -1, 0 },
        { "extra distortion with model 0 adds nothing", 48000.0, { { &ExtradistModel, 0 } }, 2, 0 },
        { "extra fuzz", 48000.0, { { &ExtradistModel, 3 } }, 2, 6 },
        { "extra slot of another kind ignores the extra compressor", 48000.0, { { &extraCompStyleChoices, 3 } },
          1, 0 },
        { "tuner bypassed by default", 48000.0, { { &tunerQuality, 1 } }, -1, 0 },
        { "live tuner", 48000.0, { { &tunerBypass, 0 }, { &tunerQuality, 0 } }, -1, 0 },
        { "high-quality tuner at 48 kHz", 48000.0, { { &tunerBypass, 0 }, { &tunerQuality, 1 } }, -1, 4830 },
        { "high-quality tuner at 96 kHz", 96000.0, { { &tunerBypass, 0 }, { &tunerQuality, 1 } }, -1, 9660 },
        { "high-quality tuner, Dynamic style and soft clipper", 48000.0,
          { { &tunerBypass, 0 }, { &tunerQuality, 1 }, { &comprPresetChoices, 3 }, { &distModel, 1 } }, -1, 5076 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case keeps settings and an extra slot from leaking into the
        // next one.
        ProcessorHarness h;
        applyCase (h, c);
        EXPECT_EQ (h.processor.getLatencySamples(), c.expected);
        EXPECT_EQ (measuredDelay (h), c.expected) << "the audio is delayed by what the host is told";
    }
}

// prepare() runs once only, so each later figure has to come from the blocks and message-loop
// turns that follow a change.
TEST (Latency, FollowsSettingsBlockByBlock)
{
    ProcessorHarness h;
    h.prepare (48000.0, 256);
    h.settle();
    ASSERT_EQ (h.processor.getLatencySamples(), 0);

    h.setParameter (ParameterIds::comprPresetChoices, 3.0f);
    h.settle();
    EXPECT_EQ (h.processor.getLatencySamples(), 240);

    h.processor.extraProcessorType = 0;
    h.setParameter (ParameterIds::extraCompStyleChoices, 3.0f);
    h.processor.addExtraProcessor();
    h.settle();
    // Two Dynamic compressors in series: 240 + 240.
    EXPECT_EQ (h.processor.getLatencySamples(), 480);

    h.processor.removeExtraProcessor();
    h.settle();
    EXPECT_EQ (h.processor.getLatencySamples(), 240) << "the extra term goes with the slot";

    // While the master bypass is on the sum is not recomputed...
    h.setParameter (ParameterIds::mainBypass, 1.0f);
    h.settle();
    h.setParameter (ParameterIds::comprPresetChoices, 0.0f);
    h.settle();
    // The preset is back at 0, which would mean no latency, yet the old figure stands because the
    // master bypass was on when it changed.
    EXPECT_EQ (h.processor.getLatencySamples(), 240);
    // ...a host that bypasses the plug-in still hears of changes.
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    h.processor.processBlockBypassed (block, midi);
    // settle() is not used for this block, so the pending requests are serviced by hand before the
    // figure is read.
    h.processor.serviceAsyncRequests();
    EXPECT_EQ (h.processor.getLatencySamples(), 0);
}

// At 50 % mix the output holds both paths, so a dry path that is not delayed by the same 486
// samples shows up as a second click.
TEST (Latency, DryPathIsAlignedWithTheProcessedPath)
{
    ProcessorHarness h;
    h.setParameter (ParameterIds::mainMix, 50.0f);
    // The expected field is unused here; the assertion below states the figure, 480 for Dynamic at
    // 96 kHz plus 6 for the distortion.
    applyCase (h, { "Dynamic and fuzz at 96 kHz", 96000.0,
                    { { &ParameterIds::comprPresetChoices, 3 }, { &ParameterIds::distModel, 3 } }, -1, 0 });
    ASSERT_EQ (h.processor.getLatencySamples(), 486);
    for (int i = 0; i < 8; ++i)
        h.settle();

    const auto output = h.process (TestSignals::impulse (8192, 300, 0.5f, 2));
    // Each half of the 0.5 click is about 0.25, still above 0.1, so misaligned halves would count
    // as two.
    int clicks = 0;
    for (int i = 0; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (0, i)) > 0.1f)
            ++clicks;
    EXPECT_EQ (clicks, 1) << "dry and processed halves of a click land on the same sample";
    EXPECT_EQ (TestSignals::firstSampleAbove (output, 0, 0.1f), std::optional<int> (300 + 486));
}

TEST (Latency, BypassKeepsTheVoiceInTime)
{
    // The two ways differ: one sets the plug-in's own parameter, the other passes hostBypass on to
    // process().
    for (const bool hostBypass : { false, true })
    {
        SCOPED_TRACE (hostBypass ? "host bypass" : "master bypass");
        ProcessorHarness h;
        applyCase (h, { "Dynamic", 48000.0, { { &ParameterIds::comprPresetChoices, 3 } }, -1, 0 });
        ASSERT_EQ (h.processor.getLatencySamples(), 240);
        if (! hostBypass)
            h.setParameter (ParameterIds::mainBypass, 1.0f);
        // This noise is discarded. It carries the processor past the fade, so that the comparison
        // below sees the settled bypass only.
        h.process (TestSignals::whiteNoise (4096, 0.2f), hostBypass); // the switch fades

        const auto input = TestSignals::whiteNoise (8192, 0.5f, 2, 9);
        const auto output = h.process (input, hostBypass);
        // The limit is exactly zero: a settled bypass is a pure delay and may not change a single
        // sample value.
        EXPECT_EQ (TestSignals::maxAbsDifference (input, output, 0, 240), 0.0f)
            << "the input leaves exactly 240 samples later";
        EXPECT_EQ (h.processor.getLatencySamples(), 240);
    }
}

// Every stage that can add latency is set up in both sets (the harmonisers at level 0, so
// only the delayed dry voice is heard); the stored order decides which of them run.
TEST (Latency, StoredOrdersRunEachSectionOnceAndReportWhereTheClickLands)
{
    using namespace ParameterIds;
    constexpr int dynamic = 240, softClip = 6, harmony = 5689; // at 48 kHz
    struct Case
    {
        const char* name;
        std::vector<int> stored;
        bool hasExtra;
        int extraKind;
        // The stored order once it is bounded: a repeated or out-of-range entry becomes 6, an
        // empty place, and entries after the seventh are dropped.
        std::vector<int> applied;
        int expected;
    };
    // In the orders 0 is the compressor, 2 the distortion, 3 time, 4 FX and 5 the extra slot,
    // whose kind extraKind picks. In the last case the second 5, 4 and 0 turn into 6, leaving
    // extra distortion, FX, compressor and distortion: 6 + 5689 + 240 + 6 = 5941. With hasExtra
    // set and no 5 stored, the slot takes the first empty place, as in the case before it.
    const Case cases[] = {
        { "default order", { 0, 1, 2, 3, 4 }, false, 0, { 0, 1, 2, 3, 4 }, dynamic + softClip + harmony },
        { "without FX", { 0, 1, 2, 3 }, false, 0, { 0, 1, 2, 3 }, dynamic + softClip },
        { "FX alone", { 4 }, false, 0, { 4 }, harmony },
        { "only empty places", { 6, 6, 6, 6, 6, 6 }, false, 0, { 6, 6, 6, 6, 6, 6 }, 0 },
        { "empty order", {}, false, 0, {}, 0 },
        { "time listed twice", { 3, 3 }, false, 0, { 3, 6 }, 0 },
        { "FX listed seven times", { 4, 4, 4, 4, 4, 4, 4 }, false, 0, { 4, 6, 6, 6, 6, 6, 6 }, harmony },
        { "compressor twice, distortion three times", { 0, 0, 2, 2, 2 }, false, 0, { 0, 6, 2, 6, 6 },
          dynamic + softClip },
        { "out-of-range places", { 9, -1, 2, 1000 }, false, 0, { 6, 6, 2, 6 }, softClip },
        { "eighth place dropped", { 6, 6, 6, 6, 6, 6, 6, 4 }, false, 0, { 6, 6, 6, 6, 6, 6, 6 }, 0 },
        { "extra compressor", { 0, 5, 1 }, true, 0, { 0, 5, 1 }, 2 * dynamic },
        { "extra compressor without the main one", { 5, 1, 2 }, true, 0, { 5, 1, 2 }, dynamic + softClip },
        { "extra FX listed twice", { 5, 5, 3 }, true, 4, { 5, 6, 3 }, harmony },
        { "extra and main FX", { 4, 5 }, true, 4, { 4, 5 }, 2 * harmony },
        { "extra slot of a kind without latency", { 0, 5 }, true, 1, { 0, 5 }, dynamic },
        { "extra slot of an unknown kind", { 5, 0 }, true, 9, { 5, 0 }, dynamic },
        { "extra kind set, slot not in the order", { 0, 1 }, false, 0, { 0, 1 }, dynamic },
        { "extra slot added to a full stored order", { 6, 6, 0, 1, 2, 3, 4 }, true, 0, { 5, 6, 0, 1, 2, 3, 4 },
          2 * dynamic + softClip + harmony },
        { "extra slot and every section repeated", { 5, 4, 0, 5, 4, 0, 2 }, false, 2, { 5, 4, 0, 6, 6, 6, 2 },
          2 * softClip + harmony + dynamic },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        for (const auto& [id, value] : { std::pair { &comprPresetChoices, 3.0f }, { &extraCompStyleChoices, 3.0f },
                                         { &distModel, 1.0f }, { &ExtradistModel, 1.0f }, { &paramFXChoices, 4.0f },
                                         { &extraFxChoices, 4.0f } })
            h.setParameter (*id, value);
        h.bypassDeEssers();
        // Comes after the parameters, which are part of the state it sends back, and before
        // prepare(), so processing starts with the restored order.
        restoreOrder (h.processor, c.stored, c.hasExtra, c.extraKind);
        h.prepare (48000.0, 512);
        h.settle();

        EXPECT_EQ (h.processor.dspOrder, c.applied);
        EXPECT_EQ (h.processor.appliedOrder, c.applied);
        // insert() reports false for a pointer already seen, which exposes a section listed in two
        // slots. Empty places hold null and may repeat.
        std::set<juce::dsp::ProcessorBase*> running;
        for (const auto& slot : h.processor.processingList)
            if (slot.processor != nullptr && ! running.insert (slot.processor).second)
                ADD_FAILURE() << "a section runs twice per block";
        EXPECT_EQ (h.processor.getLatencySamples(), c.expected);
        EXPECT_EQ (measuredDelay (h), c.expected) << "the audio is delayed by what the host is told";
    }
}
