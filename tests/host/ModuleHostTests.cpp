/*
 * Loads the separate module plug-ins the way a host does and checks what they publish and how they
 * sound. One table of bundles drives the tests common to all modules: identity, parameter count,
 * state and bypass. The other tests measure one module each: equaliser gains, the compressor's
 * curve and look-ahead, and reverb with tempo-synced echoes. Nearly all of them set parameters,
 * prepare, run a known signal and compare the output with the input or with the reported latency.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

// Every module bundle as a host loads it.
namespace
{
// The expected facts about one bundle. latentParameter and latentText are either both set or both
// null.
struct ModuleBundle
{
    const char* path;
    const char* name;
    const char* category;
    int numParameters; // the module's own, without the host's bypass
    const char* latentParameter; // none: the module is never latent
    const char* latentText; // a value text of that parameter that makes the module latent
    int probeIndex;         // a parameter whose values are not snapped, for the state round trip
};

// A new buffer's samples are not cleared.
juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

// A new module needs a row here to be covered by the identity and bypass tests.
const ModuleBundle bundles[] = {
    { ZEL_DISTORTION_MODULE_BUNDLE, "ZEL Cantora Distortion Module", "Fx|Distortion", 8, "Distortion Model", "Soft Clipper", 3 },
    { ZEL_DYNAMICS_MODULE_BUNDLE, "ZEL Cantora Dynamics Module", "Fx|Dynamics", 13, "Compressor Style", "Dynamic", 2 },
    { ZEL_EQ_MODULE_BUNDLE, "ZEL Cantora EQ Module", "Fx|EQ", 12, nullptr, nullptr, 3 },
    { ZEL_FX_MODULE_BUNDLE, "ZEL Cantora FX Module", "Fx|Modulation|Pitch|Shift", 33, "FX Model", "Amplifier", 3 },
    { ZEL_TIME_MODULE_BUNDLE, "ZEL Cantora Time Module", "Fx|Reverb|Delay", 14, nullptr, nullptr, 3 },
};

// The output level of a steady sine relative to its input, in dB, over its second half.
float gainThrough (juce::AudioPluginInstance& plugin, double frequencyHz)
{
    // Half a second of sine. Leaving out the first 12000 samples keeps filter settling and
    // parameter ramps out of the measurement, so this can be called again right after a setting
    // changes.
    const auto input = TestSignals::sine (frequencyHz, 48000.0, 24000, 0.25f, 2);
    const auto output = HostedPlugin::process (plugin, input, 512);
    return TestSignals::rmsDb (output, 0, 12000) - TestSignals::rmsDb (input, 0, 12000);
}
// A play head that reports a constant tempo and a running transport, the information tempo-synced
// delays depend on.
struct FixedTempo final : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        return info;
    }
};

// The sample of largest magnitude on the channel within [start, end).
int loudestIn (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    // Starting from the first sample means a silent range returns start, and the strict comparison
    // keeps the earliest of equal peaks. The start must be a valid sample index even if the range
    // is empty.
    auto loudest = start;
    for (int i = start; i < end; ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, loudest)))
            loudest = i;
    return loudest;
}
} // namespace

TEST (ModuleHost, IdentityParametersAndState)
{
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        const auto bundle = HostedPlugin::bundle (b.path);
        // A VST3 bundle is a folder, so a missing or unbuilt module fails here with its path.
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        const auto description = HostedPlugin::describe (bundle);
        EXPECT_EQ (description.name, b.name);
        EXPECT_EQ (description.manufacturerName, "ZEL");
        EXPECT_EQ (description.version, "2.0.0");
        EXPECT_EQ (description.category, b.category);

        auto plugin = HostedPlugin::load (bundle);
        ASSERT_NE (plugin, nullptr);
        // The host's bypass comes on top of the module's own parameters: the distortion module's 8
        // make 9.
        EXPECT_EQ (plugin->getParameters().size(), b.numParameters + 1);
        EXPECT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (HostedPlugin::publishedProgramNames (*plugin), juce::StringArray ("Default"));

        // A state round trip into a fresh instance.
        auto* parameter = plugin->getParameters()[b.probeIndex];
        // An unsnapped parameter is needed because a stepped one would move 0.6 to its nearest
        // step and fail the tight comparison below.
        parameter->setValueNotifyingHost (0.6f);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        auto fresh = HostedPlugin::load (bundle);
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        // Gives updates that the restored state posts to the message thread a chance to run before
        // the value is read.
        HostedPlugin::pumpMessages();
        EXPECT_NEAR (fresh->getParameters()[b.probeIndex]->getValue(), 0.6f, 1e-6f);
    }
}

// Bypass must keep the timing the host already compensates for, so the input has to come out
// unchanged but late by the reported latency.
TEST (ModuleHost, HostBypassOutputsTheInputDelayedByTheLatency)
{
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (b.path));
        ASSERT_NE (plugin, nullptr);
        // Modules with a latent setting are switched to it, since a zero latency would not show
        // whether bypass delays the signal.
        if (b.latentParameter != nullptr)
        {
            auto* latent = HostedPlugin::parameterNamed (*plugin, b.latentParameter);
            ASSERT_NE (latent, nullptr);
            latent->setValueNotifyingHost (latent->getValueForText (b.latentText));
        }
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));
        // Some audio runs before the pump, so a latency change raised during processing is
        // reported as well.
        HostedPlugin::process (*plugin, silence (2048), 512);
        HostedPlugin::pumpMessages();
        const auto latency = plugin->getLatencySamples();
        if (b.latentParameter != nullptr)
            EXPECT_GT (latency, 0);
        else
            EXPECT_EQ (latency, 0);

        // Parameters take normalised values, so 1 means bypassed.
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        // Past the bypass fade, then an impulse.
        HostedPlugin::process (*plugin, silence (4096), 512);
        juce::AudioBuffer<float> impulse (2, 4096);
        impulse.clear();
        impulse.setSample (0, 100, 1.0f);
        impulse.setSample (1, 100, 1.0f);
        const auto output = HostedPlugin::process (*plugin, impulse, 512);
        // With a latency of 240 the impulse must be at sample 340 and samples 0 to 339 must be
        // silent. The magnitude range stops just before the impulse.
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (output.getSample (channel, 100 + latency), 1.0f, 1e-6f);
            EXPECT_NEAR (output.getMagnitude (channel, 0, 100 + latency), 0.0f, 1e-6f);
        }
    }
}

TEST (ModuleHost, EachEqBandReachesItsGainAtItsFrequency)
{
    struct Band
    {
        const char* gainName;
        double atHz;
        float gainDb, expectedDb; // a shelf has half its gain at its own frequency
    };
    // The shelf is set to 12 dB but measured at its own 11000 Hz, where 6 dB is expected; the
    // other bands show their full gain at their centre.
    const Band bands[] = {
        { "EQ Low Gain", 210.0, 9.0f, 9.0f },          { "EQ Mid Gain", 1000.0, -9.0f, -9.0f },
        { "EQ High Gain", 4000.0, 6.0f, 6.0f },         { "EQ High Shelf Gain", 11000.0, 12.0f, 6.0f },
    };
    // A new instance per band keeps the other bands flat, so the change measured comes from one
    // gain alone.
    for (const auto& band : bands)
    {
        SCOPED_TRACE (band.gainName);
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_EQ_MODULE_BUNDLE));
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));
        // Flat first: only the low cut at 80 Hz acts.
        EXPECT_NEAR (gainThrough (*plugin, band.atHz), 0.0f, band.atHz < 300.0 ? 0.15f : 0.05f);

        auto* gain = HostedPlugin::parameterNamed (*plugin, band.gainName);
        ASSERT_NE (gain, nullptr);
        // Changed while the plug-in is running, after the flat measurement; the second measurement
        // skips the transition.
        HostedPlugin::setPlain (*gain, band.gainDb);
        EXPECT_NEAR (gainThrough (*plugin, band.atHz), band.expectedDb, 0.2f);
    }
}

// The Dynamics module as a host runs it: its static curve around the threshold, and the
// Dynamic style's look-ahead delaying the signal by exactly the latency it reports.
TEST (DynamicsModuleHost, StaticCurveAroundTheThreshold)
{
    struct Case
    {
        const char* name;
        float amplitude; // sine peak; the threshold is -20 dB
        float lowestDb, highestDb;
    };
    // Amplitudes 0.01, 0.1 and 1 are peaks of -40, -20 and 0 dB. Well below the threshold the gain
    // stays near 0 dB, at the threshold up to 3 dB of reduction is accepted, and 20 dB above it at
    // least 8 dB is required but never more than the whole 20.
    const Case cases[] = {
        { "20 dB below", 0.01f, -0.3f, 0.3f },
        { "at the threshold", 0.1f, -3.0f, 0.05f },
        { "20 dB above", 1.0f, -20.0f, -8.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_DYNAMICS_MODULE_BUNDLE));
        ASSERT_NE (plugin, nullptr);
        auto* threshold = HostedPlugin::parameterNamed (*plugin, "Comp Threshold");
        auto* autoGain = HostedPlugin::parameterNamed (*plugin, "Comp Auto Gain");
        ASSERT_NE (threshold, nullptr);
        ASSERT_NE (autoGain, nullptr);
        HostedPlugin::setPlain (*threshold, -20.0f);
        // Automatic make-up gain would shift the whole curve and hide the reduction being
        // measured.
        autoGain->setValueNotifyingHost (0.0f);
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));

        const auto input = TestSignals::sine (440.0, 48000.0, 48000, c.amplitude, 2);
        const auto output = HostedPlugin::process (*plugin, input, 512);
        // Compares the last quarter of a one-second tone, after the attack has had 0.75 s to
        // settle.
        const auto gainDb = TestSignals::rmsDb (output, 0, 36000, 12000) - TestSignals::rmsDb (input, 0, 36000, 12000);
        EXPECT_GE (gainDb, c.lowestDb);
        EXPECT_LE (gainDb, c.highestDb);
    }
}

TEST (DynamicsModuleHost, LookAheadDelayEqualsTheReportedLatency)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_DYNAMICS_MODULE_BUNDLE), rate);
        ASSERT_NE (plugin, nullptr);
        auto* style = HostedPlugin::parameterNamed (*plugin, "Compressor Style");
        ASSERT_NE (style, nullptr);
        style->setValueNotifyingHost (style->getValueForText ("Dynamic"));
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, 512));
        HostedPlugin::pumpMessages();
        const auto latency = plugin->getLatencySamples();
        // A look-ahead of 5 ms cut to whole samples: 220, 240 and 480 at the three rates.
        EXPECT_EQ (latency, (int) (0.005 * rate));

        // The first sample above the threshold marks the arrival, so it does not matter how much
        // the compressor changes the click's level.
        const auto output = HostedPlugin::process (*plugin, TestSignals::impulse (8192, 100, 0.25f), 512);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto first = TestSignals::firstSampleAbove (output, channel, 0.01f);
            ASSERT_TRUE (first.has_value());
            EXPECT_EQ (*first, 100 + latency);
        }
    }
}

TEST (ModuleHost, TimeModuleGivesAReverbTailAndEchoesOnTheHostTempo)
{
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_TIME_MODULE_BUNDLE));
    ASSERT_NE (plugin, nullptr);
    FixedTempo tempo;
    tempo.bpm = 90.0;
    // Set before preparing and processing, so the delay time follows 90 BPM from the first block.
    plugin->setPlayHead (&tempo);
    for (const auto& [name, value] : { std::pair { "Reverb Level", 50.0f }, std::pair { "Delay Level", 100.0f },
                                       std::pair { "Delay Feedback", 50.0f } })
    {
        auto* parameter = HostedPlugin::parameterNamed (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        HostedPlugin::setPlain (*parameter, value);
    }
    ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));

    // The impulse comes after a short silence, past the settings' ramps.
    constexpr int start = 9600;
    // The 40000 samples after the impulse hold both echoes, at 15984 and 31968, and end exactly
    // where the second search range ends.
    juce::AudioBuffer<float> impulse (2, start + 40000);
    impulse.clear();
    impulse.setSample (0, start, 1.0f);
    impulse.setSample (1, start, 1.0f);
    const auto output = HostedPlugin::process (*plugin, impulse, 512);

    // An eighth note at 90 BPM: 333 ms, 15984 samples at 48 kHz; the second echo at twice that.
    constexpr int echo = 15984;
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        EXPECT_NEAR (output.getMagnitude (channel, 0, start), 0.0f, 1.0e-6f);
        // This stretch ends 6200 samples after the impulse, long before the first echo, so its
        // level comes from the reverb.
        const auto tail = output.getRMSLevel (channel, start + 200, 6000);
        EXPECT_GT (tail, 1.0e-3f);
        // The exact eighth is 16000 samples; the delay in whole milliseconds, 333 * 48, gives
        // 15984. The two ranges each hold one echo, so the peaks cannot be confused.
        EXPECT_EQ (loudestIn (output, channel, start + 8000, start + 24000), start + echo);
        EXPECT_EQ (loudestIn (output, channel, start + 24000, start + 40000), start + 2 * echo);
        // The echo stands out of the tail around it.
        EXPECT_GT (std::abs (output.getSample (channel, start + echo)),
                   4.0f * output.getMagnitude (channel, start + echo - 2000, 1990));
    }
    // The plug-in keeps a plain pointer, and tempo is destroyed before plugin because it was
    // declared later.
    plugin->setPlayHead (nullptr);
}
