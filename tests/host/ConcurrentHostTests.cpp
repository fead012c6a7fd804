#include "tests/host/HostedPlugin.h"
#include "tests/host/HostedState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

// On Linux the plug-in's framework runs its timers and asynchronous updates on a message
// thread of its own, while the host calls from threads of its own; here the test's thread
// is the host's. The plug-in's thread rebuilds tuner engines, rewrites the note switches
// from key and scale and follows the speed link while the host toggles those settings,
// saves and restores states and re-activates the plug-in.
namespace
{
constexpr double rate = 48000.0;
constexpr int highQualityLatency = 4830; // at 48 kHz, reference 440 Hz

struct TunerControls
{
    juce::AudioProcessorParameter *bypass = nullptr, *quality = nullptr, *key = nullptr, *scale = nullptr,
                                  *link = nullptr;
    std::vector<juce::AudioProcessorParameter*> notes;

    bool find (juce::AudioPluginInstance& plugin)
    {
        bypass = HostedPlugin::parameterNamed (plugin, "Tuner Bypass");
        quality = HostedPlugin::parameterNamed (plugin, "Tuner Quality");
        key = HostedPlugin::parameterNamed (plugin, "Tuner Key");
        scale = HostedPlugin::parameterNamed (plugin, "Tuner Scale");
        link = HostedPlugin::parameterNamed (plugin, "Tune Speed Link");
        for (const auto* name : { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" })
            notes.push_back (HostedPlugin::parameterNamed (plugin, juce::String ("Tuner Allow ") + name));
        return bypass != nullptr && quality != nullptr && key != nullptr && scale != nullptr && link != nullptr
               && std::find (notes.begin(), notes.end(), nullptr) == notes.end();
    }
};

void setStep (juce::AudioProcessorParameter& parameter, int index)
{
    parameter.setValueNotifyingHost ((float) index / (float) juce::jmax (1, parameter.getNumSteps() - 1));
}

void processBlocks (juce::AudioPluginInstance& plugin, int numBlocks, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < numBlocks; ++i)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (channel, n, 0.3f * std::sin ((float) n * 0.0577f));
        plugin.processBlock (buffer, midi);
    }
}

juce::MemoryBlock stateBlob (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock blob;
    plugin.getStateInformation (blob);
    return blob;
}

// The state once the plug-in's thread has nothing left to do: two saves apart in time agree.
juce::MemoryBlock settledState (juce::AudioPluginInstance& plugin, int blockSize)
{
    auto previous = stateBlob (plugin);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        processBlocks (plugin, 1, blockSize);
        HostedPlugin::pumpMessages (15);
        auto current = stateBlob (plugin);
        if (current == previous)
            return current;
        previous = std::move (current);
    }
    ADD_FAILURE() << "the plug-in's state never settled";
    return previous;
}

// The engine for a new quality is built away from the audio thread, so its latency reaches
// the host some blocks later; on a loaded machine that can take longer than the state does to
// settle. True when the latency is the expected one within about two seconds.
bool latencyArrives (juce::AudioPluginInstance& plugin, int expected, int blockSize)
{
    for (int attempt = 0; attempt < 200 && plugin.getLatencySamples() != expected; ++attempt)
    {
        processBlocks (plugin, 1, blockSize);
        HostedPlugin::pumpMessages (10);
    }
    return plugin.getLatencySamples() == expected;
}

std::vector<float> hostedValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

double storedValue (const juce::ValueTree& tree, const juce::String& id)
{
    return (double) tree.getChildWithProperty ("id", id).getProperty ("value", -1.0);
}

// The first difference between two plug-in trees (parameter values and the tuner's and
// order's properties), or an empty string.
juce::String firstDifference (const juce::ValueTree& saved, const juce::ValueTree& now)
{
    for (const auto& child : saved)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        if (storedValue (now, id) != (double) child.getProperty ("value"))
            return id + " is " + juce::String (storedValue (now, id)) + ", saved "
                   + child.getProperty ("value").toString();
    }
    for (const auto* key : { "tunerPresetKey", "tunerPresetScale", "dspOrder" })
        if (! (saved.getProperty (key) == now.getProperty (key)))
            return juce::String (key) + " differs";
    return {};
}

// A stepped parameter that a restore left between its steps, or an empty string.
juce::String firstOffStep (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (! parameter->isDiscrete() || parameter->getNumSteps() < 2)
            continue;
        const auto steps = (float) (parameter->getNumSteps() - 1) * parameter->getValue();
        if (std::abs (steps - std::round (steps)) > 1.0e-4f)
            return parameter->getName (64) + " reads " + juce::String (parameter->getValue());
    }
    return {};
}

juce::String firstDifference (const std::vector<float>& saved, const std::vector<float>& now,
                              juce::AudioPluginInstance& plugin)
{
    for (size_t i = 0; i < saved.size() && i < now.size(); ++i)
        if (std::abs (saved[i] - now[i]) > 1.0e-6f)
            return plugin.getParameters()[(int) i]->getName (64) + " reads " + juce::String (now[i]) + ", saved "
                   + juce::String (saved[i]);
    return saved.size() == now.size() ? juce::String() : juce::String ("parameter count changed");
}
} // namespace

TEST (ConcurrentHost, TunerSettingsStatesAndActivationAgainstThePluginsMessageThread)
{
    constexpr int rounds = 300;
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, 512);
    ASSERT_NE (plugin, nullptr);
    TunerControls tuner;
    ASSERT_TRUE (tuner.find (*plugin));
    tuner.bypass->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, 512));

    juce::Random random (17);
    int blockSize = 512;
    juce::MemoryBlock saved;
    std::vector<float> savedValues;
    int saves = 0, restores = 0;
    int lostSettings = 0, wrongLatencies = 0, unrestored = 0;
    juce::String firstFault;
    const auto fault = [&firstFault] (int& counter, int round, const juce::String& what)
    {
        if (counter++ == 0 && firstFault.isEmpty())
            firstFault = "round " + juce::String (round) + ": " + what;
    };

    // What the host reads after a restore, and the plug-in's own tree, equal what the first
    // restore of that state gave.
    const auto checkRestored = [&] (int round)
    {
        ++restores;
        const HostedState savedState (saved);
        auto difference = firstOffStep (*plugin);
        if (difference.isEmpty())
            difference = firstDifference (savedValues, hostedValues (*plugin), *plugin);
        if (difference.isEmpty())
            difference = firstDifference (savedState.tree, HostedState (stateBlob (*plugin)).tree);
        if (difference.isEmpty())
        {
            // Nothing the plug-in's thread does afterwards may undo the restore.
            processBlocks (*plugin, 1, blockSize);
            HostedPlugin::pumpMessages (20);
            difference = firstDifference (savedState.tree, HostedState (stateBlob (*plugin)).tree);
        }
        if (difference.isNotEmpty())
            fault (unrestored, round, "restore: " + difference);
    };

    for (int round = 0; round < rounds; ++round)
    {
        const auto restoring = round % 4 >= 2;
        // Note switches the plug-in's thread rewrites for a key or scale reach JUCE's host
        // as edits, which it sends back later, after a restore too: before a restore those
        // rewrites are let through, and key and scale stay as they are.
        if (restoring)
            settledState (*plugin, blockSize);

        const auto quality = random.nextInt (2);
        const auto key = random.nextInt (12);
        const auto scale = random.nextInt (14);
        const auto link = random.nextBool();
        setStep (*tuner.quality, quality);
        if (! restoring)
        {
            setStep (*tuner.key, key);
            setStep (*tuner.scale, scale);
        }
        tuner.link->setValueNotifyingHost (link ? 1.0f : 0.0f);
        // A host may leave a switch between on and off; it reads as the nearer one.
        tuner.notes[(size_t) random.nextInt (12)]->setValueNotifyingHost (random.nextBool() ? 0.7f : 0.3f);
        processBlocks (*plugin, 1, blockSize);

        // The plug-in's thread meets the next host call at any point of its work.
        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (10000)));

        switch (round % 4)
        {
            case 0:
            {
                saved = settledState (*plugin, blockSize);
                ++saves;
                const HostedState state (saved);
                if (storedValue (state.tree, "tunerQuality") != quality || storedValue (state.tree, "tunerKey") != key
                    || storedValue (state.tree, "tunerScale") != scale
                    || storedValue (state.tree, "tunerLink") != (link ? 1.0 : 0.0))
                    fault (lostSettings, round, "a tuner setting was lost");
                const auto expectedLatency = quality == 1 ? highQualityLatency : 0;
                if (! latencyArrives (*plugin, expectedLatency, blockSize))
                    fault (wrongLatencies, round,
                           "latency " + juce::String (plugin->getLatencySamples()) + ", expected "
                               + juce::String (expectedLatency));

                plugin->setStateInformation (saved.getData(), (int) saved.getSize());
                savedValues = hostedValues (*plugin);
                --restores;
                checkRestored (round);
                break;
            }
            case 1:
                blockSize = blockSize == 512 ? 256 : 512;
                plugin->releaseResources();
                plugin->prepareToPlay (rate, blockSize);
                processBlocks (*plugin, 1, blockSize);
                break;
            case 2:
                plugin->setStateInformation (saved.getData(), (int) saved.getSize());
                checkRestored (round);
                break;
            default:
                // Restored while not active, as a host loading a session does.
                plugin->releaseResources();
                plugin->setStateInformation (saved.getData(), (int) saved.getSize());
                plugin->prepareToPlay (rate, blockSize);
                checkRestored (round);
                break;
        }
    }

    EXPECT_EQ (saves, rounds / 4);
    EXPECT_EQ (restores, rounds / 2);
    EXPECT_EQ (lostSettings, 0);
    EXPECT_EQ (wrongLatencies, 0);
    EXPECT_EQ (unrestored, 0);
    EXPECT_TRUE (firstFault.isEmpty()) << firstFault;

    plugin->releaseResources();
    plugin.reset();
}
