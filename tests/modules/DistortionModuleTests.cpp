/*
 * Drives a complete Distortion module as a host would: parameters are set by id, the module is
 * prepared, and buffers go through processBlock in pieces. The latency test compares the number
 * the module reports with the place where an impulse comes out, for settings made before and after
 * prepareToPlay. The tape test hands the module a fake play head and measures how far the output
 * departs from the input.
 */
#include "modules/distortion/DistortionModule.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

// The Distortion module's own rules: latency by model and bypass, and the tape stage on the
// host's transport.
namespace
{
// Takes the value in the parameter's own units and converts it to the 0 to 1 form hosts use. On an
// unknown id the assertion leaves only this helper; the calling test goes on.
void setPlain (AudioPluginAudioProcessor& module, const juce::String& id, float value)
{
    auto* parameter = module.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The buffer comes by value, so the caller's input stays intact for comparison. The last piece may
// be short: 9600 samples make 18 blocks of 512 and one of 384.
juce::AudioBuffer<float> run (AudioPluginAudioProcessor& module, juce::AudioBuffer<float> buffer, int blockSize = 512)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // Refers to the samples of buffer without copying them, so processing a piece in place
        // fills the returned buffer.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        module.processBlock (piece, midi);
    }
    return buffer;
}

juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

// Only a strictly larger sample moves the peak: the first of equal peaks wins, and a silent
// channel gives 0.
int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    auto peak = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, peak)))
            peak = i;
    return peak;
}

// Fills in the playing flag alone; tempo, time and the other position fields stay unset.
struct Transport final : juce::AudioPlayHead
{
    bool playing = false;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }
};
} // namespace

TEST (DistortionModule, LatencyByModelAndBypassIsTheMeasuredDelay)
{
    struct Case
    {
        const char* name;
        float model;
        bool bypass;
        // Whether a latency above zero is expected. The number itself is not written down but
        // measured with the impulse below.
        bool latent;
    };
    const Case cases[] = {
        { "Tape", 0.0f, false, false },         { "Soft Clipper", 1.0f, false, true },
        { "Tube", 2.0f, false, true },          { "Fuzz", 3.0f, false, true },
        { "Tape bypassed", 0.0f, true, false }, { "Soft Clipper bypassed", 1.0f, true, false },
        { "Tube bypassed", 2.0f, true, false }, { "Fuzz bypassed", 3.0f, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set before prepare: reported by prepareToPlay itself.
        AudioPluginAudioProcessor module (DistortionModule::product());
        setPlain (module, "distModel", c.model);
        setPlain (module, "distBypass", c.bypass ? 1.0f : 0.0f);
        module.prepareToPlay (48000.0, 512);
        const auto reported = module.getLatencySamples();
        EXPECT_EQ (reported > 0, c.latent);

        // The signal is delayed by what was reported (the section bypass keeps the timing of 0).
        run (module, silence (9600));
        // The impulse sits at sample 100, so with a reported latency of 0 the peak must stay at
        // 100. The buffer must be long enough to still hold the delayed peak.
        const auto output = run (module, TestSignals::impulse (2048, 100, 0.01f));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (peakIndex (output, channel) - 100, reported);

        // Changed after prepare: one block and the control-thread service tell the host.
        AudioPluginAudioProcessor changed (DistortionModule::product());
        changed.prepareToPlay (48000.0, 512);
        // A new module starts on Tape, which has no latency, so a later non-zero value can only
        // come from the changes below.
        ASSERT_EQ (changed.getLatencySamples(), 0);
        setPlain (changed, "distModel", c.model);
        setPlain (changed, "distBypass", c.bypass ? 1.0f : 0.0f);
        run (changed, silence (512));
        changed.controlGuard.serviceNow();
        EXPECT_EQ (changed.getLatencySamples(), reported);
    }
}

TEST (DistortionModule, TapeStageRunsOnlyWhileTheHostPlays)
{
    struct Case
    {
        const char* name;
        bool hasPlayHead, playing;
        bool changesTheSignal;
    };
    const Case cases[] = {
        { "no play head", false, false, false },
        { "transport stopped", true, false, false },
        { "transport playing", true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AudioPluginAudioProcessor module (DistortionModule::product()); // Tape, no drive, linked
        Transport transport;
        transport.playing = c.playing;
        if (c.hasPlayHead)
            module.setPlayHead (&transport);
        module.prepareToPlay (48000.0, 512);
        run (module, silence (4800));

        const auto input = TestSignals::sine (440.0, 48000.0, 24000, 0.25f, 2);
        const auto output = run (module, input);
        // The level of the change relative to the input: -40 dB is a difference of 1 percent of
        // the input's level, -80 dB of 0.01 percent. The plain subtraction works because Tape adds
        // no delay that would shift the output.
        const auto changeDb = TestSignals::rmsDb (TestSignals::difference (output, input), 0, 12000)
                              - TestSignals::rmsDb (input, 0, 12000);
        if (c.changesTheSignal)
            EXPECT_GT (changeDb, -40.0f);
        else
            EXPECT_LT (changeDb, -80.0f);
        // The transport is declared after the module and so destroyed before it; detaching it here
        // keeps the module from holding a dangling pointer.
        module.setPlayHead (nullptr);
    }
}
