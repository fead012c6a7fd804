/*
 * Checks what a host can read from the two FX parameter groups: names and their order, default
 * texts, labels, and the latency reported for a chosen model. Both groups use the same 33 names,
 * so parameters are looked up inside their group; a search over the whole plug-in would stop at
 * the first match. The audio here is silence and its output is discarded, since processing serves
 * just to let a model change take effect.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
using HostedPlugin::groupNamed;
using HostedPlugin::inGroup;
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Compared by index with each group's parameters, so the order here is part of the check, and a
// new parameter must be added at its layout position.
const char* const fxNames[] = {
    "FX Model",
    "FX Bypass",
    "Double Level",
    "Doubler Variation",
    "Doubler Stereo Width",
    "Phone Level",
    "Phone Dirt",
    "Phone Resonance",
    "Phone Center Frequency",
    "Chorus Level",
    "Chorus Rate",
    "Chorus Depth",
    "Chorus Delay",
    "Amp Model",
    "Amp Level",
    "Amp Drive",
    "Amp Lows",
    "Amp Mids",
    "Amp Highs",
    "Harmony Level",
    "Dry Voice Level",
    "Key",
    "Scale",
    "Voice 1 Bypass",
    "Voice 1 Interval",
    "Voice 2 Bypass",
    "Voice 2 Interval",
    "Cents",
    "Harmony Stereo Spread",
    "Phaser Level",
    "Phaser Rate",
    "Phaser Feedback",
    "Phaser Depth",
};

} // namespace

// The host sees both FX sets as folders of 33 parameters in layout order, with their
// defaults and texts.
TEST (FxHost, BothSetsAsTheHostSeesThem)
{
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, blockSize);
    ASSERT_NE (plugin, nullptr);

    // Texts are compared exactly: the number of decimals and the leading space in " %" both count.
    struct Case
    {
        const char* name;
        const char* defaultText;
        const char* label;
    };
    const Case cases[] = {
        { "FX Model", "Doubler", "" },
        { "Double Level", "0", " %" },
        { "Phone Center Frequency", "2000.00", "" },
        { "Chorus Rate", "0.3000", "" },
        { "Amp Lows", "-4.00", "" },
        { "Amp Highs", "3.00", "" },
        { "Dry Voice Level", "100", " %" },
        { "Key", "C", "" },
        { "Scale", "Major Scale", "" },
        { "Voice 1 Interval", "-3rd", "" },
        { "Voice 2 Interval", "3rd", "" },
        { "Harmony Stereo Spread", "50.00", "" },
        { "Phaser Rate", "0.5000", "" },
        { "Phaser Depth", "50.00", "" },
    };
    for (const auto* groupName : { "FX", "Extra FX" })
    {
        SCOPED_TRACE (groupName);
        const auto* group = groupNamed (*plugin, groupName);
        ASSERT_NE (group, nullptr);
        const auto parameters = group->getParameters (false);
        // Has to stop the test on a mismatch, because the loop below indexes fxNames, which holds
        // exactly 33 entries.
        ASSERT_EQ (parameters.size(), 33);
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_EQ (parameters[i]->getName (256), fxNames[i]);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto* parameter = inGroup (*group, c.name);
            ASSERT_NE (parameter, nullptr);
            // Formats the default itself, whatever the current value is; the next check then shows
            // that a newly loaded instance starts at that default.
            EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 64), c.defaultText);
            EXPECT_EQ (parameter->getCurrentValueAsText(), c.defaultText);
            EXPECT_EQ (parameter->getLabel(), c.label);
        }
    }
}

// The harmony's latency reaches the host, from the main set and from the extra set's
// model only while it is not in the chain.
TEST (FxHost, TheHarmonyLatencyReachesTheHost)
{
    struct Case
    {
        const char* name;
        const char* group;
        const char* model;
        int expected;
    };
    // Latencies are in samples at 48 kHz: 5689 is about 118.5 ms and 6 is 0.125 ms. The last case
    // picks the same model as the first but in the extra set, and expects 0 instead of 5689.
    const Case cases[] = {
        { "main Harmony", "FX", "Harmony", 5689 },
        { "main Amplifier", "FX", "Amplifier", 6 },
        { "main Phaser", "FX", "Phaser", 0 },
        { "extra Harmony, no extra slot in the chain", "Extra FX", "Harmony", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance for each case, so a latency left from the previous model cannot satisfy
        // the check.
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize));
        const auto* group = groupNamed (*plugin, c.group);
        ASSERT_NE (group, nullptr);
        auto* model = inGroup (*group, "FX Model");
        ASSERT_NE (model, nullptr);
        // Chosen after prepare, so the new latency has to reach the host from a plug-in that is
        // already active.
        model->setValueNotifyingHost (model->getValueForText (c.model));

        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        // The order matters: a block runs with the new model, then pumping lets a notification
        // posted to the message thread arrive, and then the latency is read.
        HostedPlugin::process (*plugin, silence, blockSize);
        HostedPlugin::pumpMessages();
        EXPECT_EQ (plugin->getLatencySamples(), c.expected);
    }
}
