#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// Every module bundle as a host loads it.
namespace
{
struct ModuleBundle
{
    const char* path;
    const char* name;
    const char* category;
    int numParameters; // the module's own, without the host's bypass
    const char* latentParameter; // null for a module without latency
    const char* latentText; // a value text of that parameter that makes the module latent
};

const ModuleBundle bundles[] = {
    { ZEL_DISTORTION_MODULE_BUNDLE, "ZEL Cantora Distortion Module", "Fx|Distortion", 8, "Distortion Model", "Soft Clipper" },
    { ZEL_TIME_MODULE_BUNDLE, "ZEL Cantora Time Module", "Fx|Reverb|Delay", 14, nullptr, nullptr },
};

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
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        const auto description = HostedPlugin::describe (bundle);
        EXPECT_EQ (description.name, b.name);
        EXPECT_EQ (description.manufacturerName, "ZEL");
        EXPECT_EQ (description.version, "2.0.0");
        EXPECT_EQ (description.category, b.category);

        auto plugin = HostedPlugin::load (bundle);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getParameters().size(), b.numParameters + 1);
        EXPECT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (HostedPlugin::publishedProgramNames (*plugin), juce::StringArray ("Default"));

        // A state round trip into a fresh instance.
        auto* parameter = plugin->getParameters()[3];
        parameter->setValueNotifyingHost (0.6f);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        auto fresh = HostedPlugin::load (bundle);
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        HostedPlugin::pumpMessages();
        EXPECT_NEAR (fresh->getParameters()[3]->getValue(), 0.6f, 1e-6f);
    }
}

TEST (ModuleHost, HostBypassOutputsTheInputDelayedByTheLatency)
{
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (b.path));
        ASSERT_NE (plugin, nullptr);
        if (b.latentParameter != nullptr)
        {
            auto* latent = HostedPlugin::parameterNamed (*plugin, b.latentParameter);
            ASSERT_NE (latent, nullptr);
            latent->setValueNotifyingHost (latent->getValueForText (b.latentText));
        }
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));
        HostedPlugin::process (*plugin, juce::AudioBuffer<float> (2, 2048), 512);
        HostedPlugin::pumpMessages();
        const auto latency = plugin->getLatencySamples();
        if (b.latentParameter != nullptr)
            EXPECT_GT (latency, 0);
        else
            EXPECT_EQ (latency, 0);

        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        // Past the bypass fade, then an impulse.
        HostedPlugin::process (*plugin, juce::AudioBuffer<float> (2, 4096), 512);
        juce::AudioBuffer<float> impulse (2, 4096);
        impulse.clear();
        impulse.setSample (0, 100, 1.0f);
        impulse.setSample (1, 100, 1.0f);
        const auto output = HostedPlugin::process (*plugin, impulse, 512);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (output.getSample (channel, 100 + latency), 1.0f, 1e-6f);
            EXPECT_NEAR (output.getMagnitude (channel, 0, 100 + latency), 0.0f, 1e-6f);
        }
    }
}

TEST (ModuleHost, TimeModuleGivesAReverbTailAndEchoesOnTheHostTempo)
{
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_TIME_MODULE_BUNDLE));
    ASSERT_NE (plugin, nullptr);
    FixedTempo tempo;
    tempo.bpm = 90.0;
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
        const auto tail = output.getRMSLevel (channel, start + 200, 6000);
        EXPECT_GT (tail, 1.0e-3f);
        EXPECT_EQ (loudestIn (output, channel, start + 8000, start + 24000), start + echo);
        EXPECT_EQ (loudestIn (output, channel, start + 24000, start + 40000), start + 2 * echo);
        // The echo stands out of the tail around it.
        EXPECT_GT (std::abs (output.getSample (channel, start + echo)),
                   4.0f * output.getMagnitude (channel, start + echo - 2000, 1990));
    }
    plugin->setPlayHead (nullptr);
}
