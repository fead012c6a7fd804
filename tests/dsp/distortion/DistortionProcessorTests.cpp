/*
 * Drives the whole plug-in processor to check that the latency it reports matches the delay its
 * audio really has, and that automating the distortion parameters neither allocates nor frees
 * memory. A latency test prepares a processor, sets parameters, runs a block so the change takes
 * hold, delivers the asynchronous update by hand and then compares the reported figure with a
 * timed impulse. The expected figures are multiples of a delay measured here, not fixed sample
 * counts.
 */
#include "core/SectionId.h"
#include "core/ids/DistortionIds.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/dsp/distortion/DistortionTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Reports a running transport at 120 BPM; the other position fields stay unset.
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        return info;
    }
};

// The value is in the parameter's own units, such as a model index, and is normalised before it is
// set. The fatal check only leaves this helper, so the calling test carries on after an unknown
// id.
void setParameter (ZELBasePluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The bypasses are set before prepareToPlay. Unlike setParameter, this skips an id that is not
// found.
void prepare (ZELBasePluginAudioProcessor& processor)
{
    // The de-essers' band split would smear the impulse; they add no latency.
    for (const auto* id : { "deEsserBypass", "extraDeEssBypass" })
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->setValueNotifyingHost (1.0f);
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
}

void processSilence (ZELBasePluginAudioProcessor& processor, int numBlocks)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int i = 0; i < numBlocks; ++i)
    {
        // processBlock writes its output into the same buffer, so without clearing, each block
        // would feed the next.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

// Delay in samples of a quiet impulse through the whole processor, after the gains have
// faded in.
int measuredImpulseDelay (ZELBasePluginAudioProcessor& processor)
{
    // Ten blocks are 5120 samples, about 107 ms at this rate.
    processSilence (processor, 10);
    constexpr int position = 64;
    // Four blocks collect 2048 samples, so with the impulse at 64 a delay of up to 1983 samples
    // can be seen.
    constexpr int numBlocks = 4;
    juce::AudioBuffer<float> collected (2, numBlocks * block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        if (b == 0)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, position, 0.01f);
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            collected.copyFrom (channel, b * block, buffer, channel, 0, block);
    }
    // The input position is taken off the peak's index: a peak at 124 means a delay of 60.
    return DistortionTest::peakIndex (collected, 0) - position;
}

// Applies the change with one block, then hands the latency to the host as the message
// thread would.
void processAndAnnounce (ZELBasePluginAudioProcessor& processor)
{
    processSilence (processor, 1);
    processor.handleAsyncUpdate();
}

// Measures the delay of one oversampled model on a processor of its own, as the unit that the
// table of cases multiplies.
int singleOversamplerDelay()
{
    ZELBasePluginAudioProcessor processor;
    prepare (processor);
    setParameter (processor, ParameterIds::distModel, 1.0f);
    processAndAnnounce (processor);
    return measuredImpulseDelay (processor);
}
} // namespace

TEST (DistortionInProcessor, ModelSwitchChangesTheReportedLatency)
{
    const auto oversamplerDelay = singleOversamplerDelay();
    // With a unit of zero every expected latency would be zero too, and the table would prove
    // nothing about the count.
    ASSERT_GT (oversamplerDelay, 0);

    struct Case
    {
        const char* name;
        int mainModel;
        bool mainBypass;
        bool extraSlot;
        int extraModel;
        // How many units of delay the case should add. Model 0 and a bypassed section count as
        // none, and the extra model counts only when the extra slot was added.
        int oversamplersInPath;
    };
    const Case cases[] = {
        { "Tape", 0, false, false, 0, 0 },
        { "Soft Clipper", 1, false, false, 0, 1 },
        { "Tube", 2, false, false, 0, 1 },
        { "Fuzz", 3, false, false, 0, 1 },
        { "Fuzz, bypassed", 3, true, false, 0, 0 },
        { "extra Fuzz without the extra slot", 0, false, false, 3, 0 },
        { "extra slot with Tape", 0, false, true, 0, 0 },
        { "extra slot with Tube", 0, false, true, 2, 1 },
        { "main Soft Clipper and extra Fuzz", 1, false, true, 3, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case keeps an added slot or an earlier latency from leaking
        // into the next one.
        ZELBasePluginAudioProcessor processor;
        prepare (processor);
        ASSERT_EQ (processor.getLatencySamples(), 0);
        if (c.extraSlot)
        {
            // The type is set first because addExtraProcessor takes no argument to say what to
            // add.
            processor.extraProcessorType = SectionId::distortion;
            processor.addExtraProcessor();
        }
        setParameter (processor, ParameterIds::distModel, (float) c.mainModel);
        setParameter (processor, ParameterIds::distBypass, c.mainBypass ? 1.0f : 0.0f);
        setParameter (processor, ParameterIds::ExtradistModel, (float) c.extraModel);
        processAndAnnounce (processor);

        const auto reported = processor.getLatencySamples();
        // This checks the reported number and the next line checks the sound itself. Either could
        // be wrong alone: a unit of 60 with two oversamplers must give 120 in both.
        EXPECT_EQ (reported, c.oversamplersInPath * oversamplerDelay);
        EXPECT_EQ (measuredImpulseDelay (processor), reported);
    }
}

TEST (DistortionInProcessor, LatencyFollowsTheModelBackAndForth)
{
    ZELBasePluginAudioProcessor processor;
    prepare (processor);
    // One processor runs through the list, so the latency has to appear, vanish and return, and
    // the step from 2 to 1 goes between two models that both have some.
    const int models[] = { 3, 0, 2, 1, 0 };
    for (const auto model : models)
    {
        SCOPED_TRACE (model);
        setParameter (processor, ParameterIds::distModel, (float) model);
        processAndAnnounce (processor);
        const auto reported = processor.getLatencySamples();
        EXPECT_EQ (reported > 0, model != 0);
        EXPECT_EQ (measuredImpulseDelay (processor), reported);
    }
}

TEST (DistortionInProcessor, ProcessBlockDoesNotAllocateWhileEveryDistortionParameterIsAutomated)
{
    ZELBasePluginAudioProcessor processor;
    PlayingHead playHead;
    processor.setPlayHead (&playHead);
    prepare (processor);
    processor.extraProcessorType = SectionId::distortion;
    processor.addExtraProcessor();

    // Warm-up, including a latency change, so the one asynchronous update is already posted.
    setParameter (processor, ParameterIds::distModel, 2.0f);
    processSilence (processor, 4);

    struct Automation
    {
        // Holding a juce::String by reference lets the counted loop call setParameter without
        // building a string, which could allocate.
        const juce::String& id;
        float (*valueAt) (int block);
    };
    // The patterns repeat after 2 to 49 blocks, so the 64 blocks below run through each at least
    // once while the combinations keep shifting. The two model patterns are one apart, so the
    // sections never ask for the same model in a block.
    const Automation automations[] = {
        { ParameterIds::distModel, [] (int b) { return (float) (b % 4); } },
        { ParameterIds::distBypass, [] (int b) { return b % 9 == 8 ? 1.0f : 0.0f; } },
        { ParameterIds::autoGain, [] (int b) { return b % 3 == 0 ? 0.0f : 1.0f; } },
        { ParameterIds::distDrive, [] (int b) { return (float) (b % 25); } },
        { ParameterIds::paramTone, [] (int b) { return (float) (b % 5) - 2.0f; } },
        { ParameterIds::paramDistOutput, [] (int b) { return (float) (b % 49) - 24.0f; } },
        { ParameterIds::distMix, [] (int b) { return (float) (b % 11) / 10.0f; } },
        { ParameterIds::distBias, [] (int b) { return (float) (b % 6) / 5.0f; } },
        { ParameterIds::ExtradistModel, [] (int b) { return (float) ((b + 1) % 4); } },
        { ParameterIds::ExtradistBypass, [] (int b) { return b % 7 == 6 ? 1.0f : 0.0f; } },
        { ParameterIds::ExtraautoGain, [] (int b) { return b % 2 == 0 ? 0.0f : 1.0f; } },
        { ParameterIds::ExtradistDrive, [] (int b) { return (float) ((b * 7) % 25); } },
        { ParameterIds::ExtraparamTone, [] (int b) { return 2.0f - (float) (b % 5); } },
        { ParameterIds::ExtraparamDistOutput, [] (int b) { return 24.0f - (float) (b % 49); } },
        { ParameterIds::ExtradistMix, [] (int b) { return (float) (b % 5) / 4.0f; } },
        { ParameterIds::ExtradistBias, [] (int b) { return (float) (b % 4) / 3.0f; } },
    };

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (3);
    // Opened after the buffers and the table exist, so it counts only the loop, including the
    // parameter changes themselves.
    AllocationScope allocations;
    for (int b = 0; b < 64; ++b)
    {
        for (const auto& automation : automations)
            setParameter (processor, automation.id, automation.valueAt (b));
        // A fixed seed makes the noise repeatable, and its values lie between -0.25 and 0.25.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
                buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));
        processor.processBlock (buffer, midi);
    }
    EXPECT_EQ (allocations.allocations(), 0);
    // Frees are checked as well, since releasing memory in the audio callback can block just as
    // allocating can.
    EXPECT_EQ (allocations.frees(), 0);
    EXPECT_TRUE (TestSignals::allFinite (buffer));
    // playHead is declared after processor and so is destroyed first; clearing the pointer keeps
    // the processor from holding a dead one.
    processor.setPlayHead (nullptr);
}
