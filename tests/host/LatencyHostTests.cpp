/*
 * Checks that the latency the plug-in reports to its host is the sum of its active stages and that
 * audio really arrives that much later. Settings go in through parameter texts; the stage order
 * and the extra slot go in through an edited state blob. The plug-in must then process a block and
 * the message loop must turn before the reported figure is read. Impulse tests compare the figure
 * with the sample where a click comes out.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/host/HostedState.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// One parameter choice. The group is needed because the main and extra sections use the same
// parameter names, such as "FX Model".
struct Setting
{
    const char* group;
    const char* name;
    const char* text;
};

// The text is turned into the normalised 0 to 1 value the parameter expects. A failed assertion
// leaves this helper but not the test that called it.
void apply (juce::AudioPluginInstance& plugin, const Setting& s)
{
    auto* parameter = HostedPlugin::parameterIn (plugin, s.group, s.name);
    ASSERT_NE (parameter, nullptr) << s.group << " / " << s.name;
    parameter->setValueNotifyingHost (parameter->getValueForText (s.text));
}

// The extra slot is put in the chain through the plug-in state, as a restored session does.
void addExtraSlot (juce::AudioPluginInstance& plugin, int kind)
{
    // Starts from the plug-in's current state, so settings applied before this call are carried
    // along in the blob.
    juce::MemoryBlock blob;
    plugin.getStateInformation (blob);
    HostedState state (blob);
    ASSERT_TRUE (state.isValid());
    // The order is stored as binary data, four bytes per place: six places here make 24 bytes.
    juce::MemoryOutputStream order;
    for (auto place : { 0, 1, 2, 3, 4, 5 })
        order.writeInt (place);
    state.tree.setProperty ("dspOrder", juce::var (order.getMemoryBlock()), nullptr);
    state.tree.setProperty ("hasExtraProcessor", true, nullptr);
    // The kind selects which extra section runs: in the cases below 0 goes with the extra
    // compressor and 4 with the extra FX.
    state.tree.setProperty ("extraProcessorType", kind, nullptr);
    const auto changed = state.toHostBlob();
    plugin.setStateInformation (changed.getData(), (int) changed.getSize());
}

// A new buffer's samples are undefined.
juce::AudioBuffer<float> silentBuffer (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

// A stored order put in the chain through the plug-in state, as a restored session does.
void restoreOrder (juce::AudioPluginInstance& plugin, std::initializer_list<int> places)
{
    // Same route as addExtraSlot(), but the extra slot's properties stay as they were and the list
    // may be short or repeat a place.
    juce::MemoryBlock blob;
    plugin.getStateInformation (blob);
    HostedState state (blob);
    ASSERT_TRUE (state.isValid());
    juce::MemoryOutputStream order;
    for (auto place : places)
        order.writeInt (place);
    state.tree.setProperty ("dspOrder", juce::var (order.getMemoryBlock()), nullptr);
    const auto changed = state.toHostBlob();
    plugin.setStateInformation (changed.getData(), (int) changed.getSize());
}

// The settings' own requests served, then one block and one message-loop turn: what the
// host has been told.
int reportedLatency (juce::AudioPluginInstance& plugin, int blockSize)
{
    HostedPlugin::pumpMessages();
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    // The block lets the audio side act on the new settings; the second pump then delivers any
    // latency change it posted.
    HostedPlugin::process (plugin, silence, blockSize);
    HostedPlugin::pumpMessages();
    return plugin.getLatencySamples();
}

// The parameter is a bypass, so "Off" switches the tuner on.
const Setting tunerOn { "Tuner", "Tuner Bypass", "Off" };
const Setting tunerLive { "Tuner", "Tuner Quality", "Live (Low Latency)" };
const Setting dynamicStyle { "Compressor", "Compressor Style", "Dynamic" };
const Setting softClipper { "Distortion", "Distortion Model", "Soft Clipper" };
const Setting harmony { "FX", "FX Model", "Harmony" };
const Setting amplifier { "FX", "FX Model", "Amplifier" };
const Setting extraDynamic { "Extra Tab Compressor", "Compressor Style", "Dynamic" };
const Setting extraHarmony { "Extra FX", "FX Model", "Harmony" };
} // namespace

// Each case starts from a new instance, so neither settings nor a stored order leak into the next
// one.
TEST (LatencyHost, TheHostIsToldTheSumOfTheStages)
{
    struct Case
    {
        const char* name;
        double rate;
        std::vector<Setting> settings;
        int extraKind; // -1: no extra slot
        int expected;
    };
    // Every stage at once gives 4830 + 240 + 6 + 5689 = 10765. The Dynamic style's share is 5 ms
    // cut to whole samples: 240 at 48 kHz, and 220.5 becomes 220 at 44.1 kHz. An extra section's
    // setting adds latency only when the slot holds its kind, so extra harmony with kind 1 still
    // expects 0.
    const Case cases[] = {
        { "defaults", 48000.0, {}, -1, 0 },
        { "live tuner", 48000.0, { tunerOn, tunerLive }, -1, 0 },
        { "high-quality tuner", 48000.0, { tunerOn }, -1, 4830 },
        { "Dynamic style", 48000.0, { dynamicStyle }, -1, 240 },
        { "harmony", 48000.0, { harmony }, -1, 5689 },
        { "amplifier", 48000.0, { amplifier }, -1, 6 },
        { "every stage at once", 48000.0, { tunerOn, dynamicStyle, softClipper, harmony }, -1,
          4830 + 240 + 6 + 5689 },
        { "extra Dynamic compressor in the chain", 48000.0, { dynamicStyle, extraDynamic }, 0, 480 },
        { "extra harmony in the chain", 48000.0, { harmony, extraHarmony }, 4, 2 * 5689 },
        { "extra harmony, slot of another kind", 48000.0, { extraHarmony }, 1, 0 },
        { "Dynamic style at 44.1 kHz", 44100.0, { dynamicStyle }, -1, 220 },
        // 4 x 768 + 1024 + the longest resynthesis period, 734 at 48 kHz and 674 at 44.1 kHz
        { "high-quality tuner at 44.1 kHz", 44100.0, { tunerOn }, -1, 4770 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr int blockSize = 512;
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), c.rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, c.rate, blockSize));
        for (const auto& s : c.settings)
            apply (*plugin, s);
        // Comes after the settings, because the state it edits and restores has to contain them.
        if (c.extraKind >= 0)
            addExtraSlot (*plugin, c.extraKind);
        EXPECT_EQ (reportedLatency (*plugin, blockSize), c.expected);
    }
}

// At a 50 % mix the output joins a delayed dry signal to the processed one. If the dry delay
// differed from the reported latency, the click would come out twice.
TEST (LatencyHost, DryPathAlignedAt96kHzWithTunerAndHarmony)
{
    constexpr double rate = 96000.0;
    constexpr int blockSize = 512;
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize));
    for (const auto& s : { tunerOn, harmony, Setting { "FX", "Harmony Level", "0" },
                           Setting { "Main Parameters", "Master Mix", "50" },
                           Setting { "DeEsser", "DeEsser Bypass", "On" },
                           Setting { "Extra Tab DeEsser", "DeEsser Bypass", "On" } })
        apply (*plugin, s);

    const auto latency = reportedLatency (*plugin, blockSize);
    // A lower bound is enough here, since the exact position of the click is checked against the
    // reported figure below.
    EXPECT_GT (latency, 9660) << "the tuner's 9660 samples plus the harmoniser's";
    HostedPlugin::process (*plugin, silentBuffer (48000), blockSize); // ramps settle

    // The buffer is longer than the latency by 8192 samples, so the click put in at 300 still
    // comes out inside it.
    const auto output = HostedPlugin::process (*plugin, TestSignals::impulse (latency + 8192, 300, 0.5f, 2), blockSize);
    int clicks = 0;
    // Both halves landing on one sample leave a single sample above the threshold; halves even one
    // sample apart would count as two.
    for (int i = 0; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (0, i)) > 0.05f)
            ++clicks;
    EXPECT_EQ (clicks, 1) << "the dry half and the processed half of the click coincide";
    EXPECT_EQ (TestSignals::firstSampleAbove (output, 0, 0.05f), std::optional<int> (300 + latency));
}

// A host that changes the session's rate and block size re-prepares the same instance:
// the latency follows the new rate and the voice arrives exactly there.
TEST (LatencyHost, RepreparedAtAnotherRateTheLatencyFollows)
{
    auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));
    // Applied once: the settings have to survive every release and prepare that follows.
    for (const auto& s : { tunerOn, dynamicStyle, Setting { "Main Parameters", "Master Mix", "0" } })
        apply (*plugin, s);
    EXPECT_EQ (reportedLatency (*plugin, 512), 4830 + 240);

    struct Step
    {
        double rate;
        int blockSize;
        int latency;
    };
    // The expected sums are 10140, 4990 and 5070 samples. The last step returns to the first rate,
    // so a figure left over from an earlier step would show.
    for (const auto& step : { Step { 96000.0, 128, 9660 + 480 }, Step { 44100.0, 1024, 4770 + 220 },
                              Step { 48000.0, 512, 4830 + 240 } })
    {
        SCOPED_TRACE (step.rate);
        // Resources are released before the rate and block size change, the order a host follows.
        plugin->releaseResources();
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, step.rate, step.blockSize));
        const auto latency = reportedLatency (*plugin, step.blockSize);
        EXPECT_EQ (latency, step.latency);

        // An empty block must not disturb the delay: the impulse sent next still has to arrive
        // exactly at 100 + latency.
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        plugin->processBlock (empty, midi); // some hosts flush parameters with empty blocks

        const auto output = HostedPlugin::process (*plugin, TestSignals::impulse (latency + 4096, 100, 0.5f, 2),
                                                   step.blockSize);
        EXPECT_EQ (TestSignals::firstSampleAbove (output, 0, 0.05f), std::optional<int> (100 + latency));
    }
}

// Harmony selected (level 0, so only the delayed dry voice is heard): the stored order
// decides whether its latency counts, and a repeated FX section runs once.
TEST (LatencyHost, StoredOrdersDecideWhichStagesCount)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> order;
        int expected;
    };
    // Place 4 is the FX section. Without it the selected harmony adds nothing and the 240 samples
    // of the Dynamic style remain. Listed three times it counts once: 240 + 5689 = 5929, not 240 +
    // 3 * 5689 = 17307.
    const Case cases[] = {
        { "FX not in the order", { 0, 1, 2, 3 }, 240 },
        { "FX listed three times", { 4, 4, 0, 4 }, 240 + 5689 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr double rate = 48000.0;
        constexpr int blockSize = 512;
        auto plugin = HostedPlugin::load (HostedPlugin::bundle (ZEL_CANTORA_BUNDLE), rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, rate, blockSize));
        for (const auto& s : { harmony, dynamicStyle, Setting { "DeEsser", "DeEsser Bypass", "On" },
                               Setting { "Extra Tab DeEsser", "DeEsser Bypass", "On" } })
            apply (*plugin, s);
        // Follows the settings for the same reason as the extra slot: the blob is taken from the
        // current state.
        restoreOrder (*plugin, c.order);

        const auto latency = reportedLatency (*plugin, blockSize);
        EXPECT_EQ (latency, c.expected);
        HostedPlugin::process (*plugin, silentBuffer (48000), blockSize); // ramps settle
        // The longest case puts the click at 300 + 5929 = 6229, well inside the 16384 samples.
        const auto output = HostedPlugin::process (*plugin, TestSignals::impulse (16384, 300, 0.5f, 2), blockSize);
        EXPECT_EQ (TestSignals::firstSampleAbove (output, 0, 0.05f), std::optional<int> (300 + c.expected))
            << "the click lands where the host was told";
    }
}
