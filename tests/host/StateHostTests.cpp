/*
 * Checks what survives when a host saves the plug-in's state and gives it back. The first test
 * edits a saved tree, restores it into a new instance, saves again and compares the two. The
 * second feeds in damaged states and expects the running settings to stay put. Both go through
 * HostedState, so the plug-in receives data in the host's own wrapping.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/host/HostedState.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock blob;
    plugin.getStateInformation (blob);
    return blob;
}

// Writes four bytes per place, so an order of six places becomes 24 bytes of binary data.
juce::var orderVar (std::initializer_list<int> places)
{
    juce::MemoryOutputStream stream;
    for (auto place : places)
        stream.writeInt (place);
    return juce::var (stream.getMemoryBlock());
}
} // namespace

TEST (StateThroughTheHost, FlagsOrderAndExtraSlotComeBackInAFreshInstance)
{
    const auto bundle = HostedPlugin::bundle (ZEL_CANTORA_BUNDLE);
    auto source = HostedPlugin::load (bundle);
    ASSERT_NE (source, nullptr);
    // A parameter changed along with the flags shows that editing the tree's properties leaves
    // parameter values intact.
    HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*source, "Master Mix"), 42.0f);

    HostedState state (hostStateOf (*source));
    ASSERT_TRUE (state.isValid());
    ASSERT_EQ (state.tree.getType().toString(), "parameters");

    // Every flag flipped from its default, an order with the extra slot, its kind.
    const std::pair<const char*, juce::var> stored[] = {
        { "dspOrder", orderVar ({ 4, 3, 5, 2, 1, 0 }) },
        { "hasExtraProcessor", true },
        { "extraProcessorType", 3 },
        { "compUIState", false },
        { "eqUIState", false },
        { "distUIState", false },
        { "timeUIState", false },
        { "fxUIState", false },
        { "compHistoVisible", false },
        { "showToolTips", false },
        { "extraCompHistoVisible", false },
        { "showExtraCompSimpleUI", false },
        { "showExtraEqSimpleUI", false },
        { "showExtraDistSimpleUI", false },
        { "showExtraTimeSimpleUI", false },
        { "showExtraFxSimpleUI", false },
        { "isShowingLightMode", false },
        { "showingTuner", true },
        { "editorSize", 6.0 },
    };
    // Values that differ from the defaults matter: a property ignored on restore would come back
    // as its default and fail below.
    for (const auto& [key, value] : stored)
        state.tree.setProperty (key, value, nullptr);

    auto restored = HostedPlugin::load (bundle);
    ASSERT_NE (restored, nullptr);
    const auto blob = state.toHostBlob();
    restored->setStateInformation (blob.getData(), (int) blob.getSize());
    HostedPlugin::pumpMessages();

    // Compares what the restored instance saves itself, not the blob it was given, so each
    // property has to pass through the plug-in.
    const HostedState saved (hostStateOf (*restored));
    ASSERT_TRUE (saved.isValid());
    for (const auto& [key, value] : stored)
    {
        SCOPED_TRACE (key);
        ASSERT_TRUE (saved.tree.hasProperty (key));
        // The stored order is compared byte by byte, the other properties as plain values.
        if (value.isBinaryData())
            EXPECT_EQ (*saved.tree.getProperty (key).getBinaryData(), *value.getBinaryData());
        else
            EXPECT_EQ (saved.tree.getProperty (key), value);
    }
    EXPECT_EQ (HostedPlugin::parameterNamed (*restored, "Master Mix")->getCurrentValueAsText(), "42.00");
}

TEST (StateThroughTheHost, CorruptComponentStateChangesNothing)
{
    const auto bundle = HostedPlugin::bundle (ZEL_CANTORA_BUNDLE);
    auto plugin = HostedPlugin::load (bundle);
    ASSERT_NE (plugin, nullptr);
    HostedPlugin::setPlain (*HostedPlugin::parameterNamed (*plugin, "Master Mix"), 25.0f);
    const auto before = hostStateOf (*plugin);

    HostedState garbage (before);
    // The host's XML and the framework's bytes stay intact, so the data unwraps normally and just
    // the tree's type is wrong.
    garbage.tree = juce::ValueTree ("notParameters");
    const auto blob = garbage.toHostBlob();
    plugin->setStateInformation (blob.getData(), (int) blob.getSize());

    // The fixed seed repeats the same 200 blocks on each run, with sizes from 1 to 512 bytes.
    // These lack even the host's wrapping.
    juce::Random random (5);
    for (int i = 0; i < 200; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (512) + 1);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        plugin->setStateInformation (noise.getData(), (int) noise.getSize());
    }
    HostedPlugin::pumpMessages();
    EXPECT_EQ (HostedPlugin::parameterNamed (*plugin, "Master Mix")->getCurrentValueAsText(), "25.00");
    // Compares types, properties and children in depth, so a change to anything in the tree is
    // caught, not just to the one parameter checked above.
    EXPECT_TRUE (HostedState (hostStateOf (*plugin)).tree.isEquivalentTo (HostedState (before).tree));
}
