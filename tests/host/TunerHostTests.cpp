#include "tests/host/HostedPlugin.h"
#include "tests/pitch/CMajorGlide.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

bool setText (juce::AudioPluginInstance& plugin, const char* name, const char* text)
{
    auto* parameter = HostedPlugin::parameterNamed (plugin, name);
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter named " << name;
        return false;
    }
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

bool setPlain (juce::AudioPluginInstance& plugin, const char* name, float value)
{
    auto* parameter = HostedPlugin::parameterNamed (plugin, name);
    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter named " << name;
        return false;
    }
    HostedPlugin::setPlain (*parameter, value);
    return true;
}

// The bundle with the tuner on (key C major, hard tuning) and every other section off.
std::unique_ptr<juce::AudioPluginInstance> loadTuner (const char* quality)
{
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, blockSize);
    if (plugin == nullptr)
        return nullptr;
    bool found = setText (*plugin, "Tuner Quality", quality) && setText (*plugin, "Tuner Scale", "Major")
                 && setText (*plugin, "Tuner Key", "C") && setPlain (*plugin, "Tuner Retune Speed", 0.1f)
                 && setPlain (*plugin, "Tuner Transition Time", 0.1f) && setPlain (*plugin, "Tuner Bypass", 0.0f);
    // The sections the bundle has so far.
    for (const auto* name : { "DeEsser Bypass", "Comp Bypass", "EQ Bypass", "Distortion Bypass",
                              "Reverb/Delay Bypass", "FX Bypass" })
        if (auto* bypass = HostedPlugin::parameterNamed (*plugin, name))
            HostedPlugin::setPlain (*bypass, 1.0f);
    if (! found)
        return nullptr;
    HostedPlugin::pumpMessages();
    if (! HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize))
        return nullptr;
    return plugin;
}
} // namespace

// A voice-like glide through the bundle lands on C major at the latency the host is told.
TEST (TunerHost, CorrectsAGlideAndReportsItsLatency)
{
    struct Case
    {
        const char* name;
        const char* quality;
        double startMidi, endMidi;
        int expectedLatency;
        double maxMedianCents;
    };
    // From G3 to C4 the whole-sample periods of B3 and C4 at 48 kHz lie 3.4 and 4.4 cents
    // off the notes, which the live quality shows; in octave 3 all lie within 1.5 cents.
    const Case cases[] = {
        { "live, G3 up to C4", "Live (Low Latency)", 55.0, 60.0, 0, 2.5 },
        { "high quality, G3 up to C4", "High Quality", 55.0, 60.0, 4830, 2.0 },
        { "live, C3 up to G3", "Live (Low Latency)", 48.0, 55.0, 0, 2.0 },
        { "high quality, C3 up to G3", "High Quality", 48.0, 55.0, 4830, 2.0 },
    };
    constexpr int numSamples = (int) (4.0 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = loadTuner (c.quality);
        ASSERT_NE (plugin, nullptr);

        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        HostedPlugin::process (*plugin, silence, blockSize);
        HostedPlugin::pumpMessages();
        EXPECT_EQ (plugin->getLatencySamples(), c.expectedLatency);

        const auto curve = glideCurve (midiToHz (c.startMidi), midiToHz (c.endMidi), numSamples);
        const auto voice = voiceLike (curve, rate, 0.5f);
        juce::AudioBuffer<float> input (2, numSamples + c.expectedLatency);
        input.clear();
        for (int channel = 0; channel < 2; ++channel)
            input.copyFrom (channel, 0, voice, 0, 0, numSamples);
        const auto output = HostedPlugin::process (*plugin, input, blockSize);

        // The voice starts from silence: it leaves at the reported latency.
        const auto onset = firstSampleAbove (output, 0, 0.01f);
        ASSERT_TRUE (onset.has_value());
        EXPECT_EQ (*onset - *firstSampleAbove (input, 0, 0.01f), c.expectedLatency);

        const auto m = CMajorGlide::measureGlide (output.getReadPointer (0), output.getNumSamples(), curve, rate,
                                                  plugin->getLatencySamples());
        EXPECT_GT (m.frames, 300);
        EXPECT_GT (m.framesAwayFromSwitch, 150);
        EXPECT_EQ (m.wrongNotes, 0);
        EXPECT_LE (m.medianCents, c.maxMedianCents);
    }
}

// A high-quality state restored before the plug-in is activated, or after it was activated
// but before it processes: the first block already runs on the high-quality engine, the
// voice leaves exactly at the latency the host is told, and no later engine swap breaks it.
TEST (TunerHost, FirstBlockAfterARestoredHighQualityStateIsDelayedByTheReportedLatency)
{
    struct Case
    {
        const char* name;
        bool restoreBeforeActivation;
    };
    const Case cases[] = { { "restored, then activated", true }, { "activated, then restored", false } };
    constexpr int highQualityLatency = 4830;
    constexpr int numSamples = (int) rate;

    const auto voice = voiceLikeSteady (midiToHz (57.0), rate, numSamples, 0.5f, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = loadTuner ("High Quality");
        ASSERT_NE (plugin, nullptr);
        juce::MemoryBlock highQuality;
        plugin->getStateInformation (highQuality);

        // Running on the live engine when the state comes back.
        ASSERT_TRUE (setText (*plugin, "Tuner Quality", "Live (Low Latency)"));
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        for (int turn = 0; turn < 2; ++turn)
        {
            HostedPlugin::pumpMessages();
            HostedPlugin::process (*plugin, silence, blockSize);
        }
        HostedPlugin::pumpMessages();
        ASSERT_EQ (plugin->getLatencySamples(), 0);

        plugin->releaseResources();
        if (c.restoreBeforeActivation)
        {
            plugin->setStateInformation (highQuality.getData(), (int) highQuality.getSize());
            plugin->prepareToPlay (rate, blockSize);
            // JUCE's host reads the latency before it activates; the activation's report follows.
            HostedPlugin::pumpMessages();
            EXPECT_EQ (plugin->getLatencySamples(), highQualityLatency);
        }
        else
        {
            plugin->prepareToPlay (rate, blockSize);
            plugin->setStateInformation (highQuality.getData(), (int) highQuality.getSize());
        }

        juce::AudioBuffer<float> output (2, numSamples);
        output.clear();
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start + blockSize <= numSamples; start += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, voice, channel, start, blockSize);
            plugin->processBlock (block, midi);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, blockSize);
            // The plug-in's own thread gets its turns meanwhile.
            HostedPlugin::pumpMessages (1);
        }

        EXPECT_EQ (plugin->getLatencySamples(), highQualityLatency);
        const auto onset = firstSampleAbove (output, 0, 0.01f);
        ASSERT_TRUE (onset.has_value());
        EXPECT_EQ (*onset, highQualityLatency);

        // From the onset on the voice never drops out, as it would after an engine swap.
        constexpr int window = 480;
        const auto end = numSamples - numSamples % blockSize;
        for (int start = *onset; start + window <= end; start += window)
            ASSERT_GT (output.getMagnitude (0, start, window), 0.05f) << "silent from sample " << start;
    }
}
