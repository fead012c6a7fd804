#include "core/ids/DistortionIds.h"
#include "core/ids/DynamicsIds.h"
#include "core/ids/MasterIds.h"
#include "core/ids/TunerIds.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct Setting
{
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
    int expected;
};

void applyCase (ProcessorHarness& h, const LatencyCase& c)
{
    for (const auto& s : c.settings)
        h.setParameter (*s.id, s.value);
    h.bypassDeEssers();
    if (c.extraKind >= 0)
    {
        h.processor.extraProcessorType = c.extraKind;
        h.processor.addExtraProcessor();
    }
    h.prepare (c.rate, 512);
    h.settle();
}

// Where a click entering the processor leaves it, after the sections have faded in.
int measuredDelay (ProcessorHarness& h)
{
    for (int i = 0; i < 8; ++i)
        h.settle();
    const auto output = h.process (TestSignals::impulse (16384, 100, 0.5f, 2));
    const auto arrival = TestSignals::firstSampleAbove (output, 0, 0.1f);
    return arrival.has_value() ? *arrival - 100 : -1;
}
} // namespace

TEST (Latency, SumOfTheChainsStages)
{
    using namespace ParameterIds;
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
        ProcessorHarness h;
        applyCase (h, c);
        EXPECT_EQ (h.processor.getLatencySamples(), c.expected);
        EXPECT_EQ (measuredDelay (h), c.expected) << "the audio is delayed by what the host is told";
    }
}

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
    EXPECT_EQ (h.processor.getLatencySamples(), 480);

    h.processor.removeExtraProcessor();
    h.settle();
    EXPECT_EQ (h.processor.getLatencySamples(), 240) << "the extra term goes with the slot";

    // While the master bypass is on the sum is not recomputed...
    h.setParameter (ParameterIds::mainBypass, 1.0f);
    h.settle();
    h.setParameter (ParameterIds::comprPresetChoices, 0.0f);
    h.settle();
    EXPECT_EQ (h.processor.getLatencySamples(), 240);
    // ...a host that bypasses the plug-in still hears of changes.
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    h.processor.processBlockBypassed (block, midi);
    h.processor.serviceAsyncRequests();
    EXPECT_EQ (h.processor.getLatencySamples(), 0);
}

TEST (Latency, DryPathIsAlignedWithTheProcessedPath)
{
    ProcessorHarness h;
    h.setParameter (ParameterIds::mainMix, 50.0f);
    applyCase (h, { "Dynamic and fuzz at 96 kHz", 96000.0,
                    { { &ParameterIds::comprPresetChoices, 3 }, { &ParameterIds::distModel, 3 } }, -1, 0 });
    ASSERT_EQ (h.processor.getLatencySamples(), 486);
    for (int i = 0; i < 8; ++i)
        h.settle();

    const auto output = h.process (TestSignals::impulse (8192, 300, 0.5f, 2));
    int clicks = 0;
    for (int i = 0; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (0, i)) > 0.1f)
            ++clicks;
    EXPECT_EQ (clicks, 1) << "dry and processed halves of a click land on the same sample";
    EXPECT_EQ (TestSignals::firstSampleAbove (output, 0, 0.1f), std::optional<int> (300 + 486));
}

TEST (Latency, BypassKeepsTheVoiceInTime)
{
    for (const bool hostBypass : { false, true })
    {
        SCOPED_TRACE (hostBypass ? "host bypass" : "master bypass");
        ProcessorHarness h;
        applyCase (h, { "Dynamic", 48000.0, { { &ParameterIds::comprPresetChoices, 3 } }, -1, 0 });
        ASSERT_EQ (h.processor.getLatencySamples(), 240);
        if (! hostBypass)
            h.setParameter (ParameterIds::mainBypass, 1.0f);
        h.process (TestSignals::whiteNoise (4096, 0.2f), hostBypass); // the switch fades

        const auto input = TestSignals::whiteNoise (8192, 0.5f, 2, 9);
        const auto output = h.process (input, hostBypass);
        EXPECT_EQ (TestSignals::maxAbsDifference (input, output, 0, 240), 0.0f)
            << "the input leaves exactly 240 samples later";
        EXPECT_EQ (h.processor.getLatencySamples(), 240);
    }
}
