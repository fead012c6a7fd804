/*
 * Opens plug-in editors as native windows and checks their pixel size, both when created and once
 * they are on the desktop, while parameters move and silent blocks run. The first test closes its
 * editor and opens a second one on the same instance. The second test edits a saved state tree,
 * restores it before opening the editor, and follows the view flag through the window, a save and
 * a second instance. Messages are pumped after each window, restore or audio step, because this
 * thread has to run the message loop itself.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/host/HostedState.h"

#include <gtest/gtest.h>

// The editor in a real host window: these tests need a display (the test command runs them
// under Xvfb).
namespace
{
juce::File cantora()
{
    return HostedPlugin::bundle (ZEL_CANTORA_BUNDLE);
}
} // namespace

TEST (WindowedEditor, OpensInAHostWindowAtItsSize)
{
    auto plugin = HostedPlugin::load (cantora());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // Declared after the plug-in, so an ASSERT that returns early still destroys the editor before
    // its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1150);
    EXPECT_EQ (editor->getHeight(), 650);

    editor->setVisible (true);
    // The native peer exists from here on. Pumping then lets the window system's events arrive, so
    // the second size check would catch a resize they cause.
    editor->addToDesktop (0);
    HostedPlugin::pumpMessages (300);
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getWidth(), 1150);
    EXPECT_EQ (editor->getHeight(), 650);

    // Host automation of the bound master controls while the window is open, and audio
    // running for the meters.
    for (const auto* name : { "Master Bypass", "Master Mix", "Master Input" })
    {
        auto* parameter = HostedPlugin::parameterNamed (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (1.0f);
    }
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    for (int i = 0; i < 10; ++i)
    {
        HostedPlugin::process (*plugin, block, 512);
        HostedPlugin::pumpMessages (25);
    }

    // The editor goes first and its remaining messages are run, so the next opening starts with
    // nothing pending from this window.
    editor.reset();
    HostedPlugin::pumpMessages (50);

    // A second opening after the first closed.
    editor.reset (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1150);
    editor.reset();
}

namespace
{
HostedState stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock blob;
    plugin.getStateInformation (blob);
    return HostedState (blob);
}

// Returned by value: a ValueTree shares its reference-counted data, so it outlives the temporary
// HostedState.
juce::ValueTree treeOf (juce::AudioPluginInstance& plugin)
{
    return stateOf (plugin).tree;
}

// Pumps messages afterwards, so work the restore posts to the message thread can run before a
// caller reads the result.
void restore (juce::AudioPluginInstance& plugin, const HostedState& state)
{
    const auto blob = state.toHostBlob();
    plugin.setStateInformation (blob.getData(), (int) blob.getSize());
    HostedPlugin::pumpMessages();
}
} // namespace

TEST (WindowedEditor, DistortionModuleOpensAtItsSizeAndAStateRoundTripKeepsTheView)
{
    const auto bundle = HostedPlugin::bundle (ZEL_DISTORTION_MODULE_BUNDLE);
    auto plugin = HostedPlugin::load (bundle);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // The advanced view, chosen in an earlier session.
    auto state = stateOf (*plugin);
    ASSERT_TRUE (state.isValid());
    ASSERT_TRUE (state.tree.hasProperty ("distUIState"));
    // A new instance starts with true, so the false written next is a real change; a restore that
    // did nothing would fail the checks below.
    EXPECT_TRUE ((bool) state.tree.getProperty ("distUIState"));
    state.tree.setProperty ("distUIState", false, nullptr);
    restore (*plugin, state);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 650);
    editor->setVisible (true);
    editor->addToDesktop (0);
    HostedPlugin::pumpMessages (300);
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 650);

    // Audio and automation while the window is open.
    ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));
    auto* drive = HostedPlugin::parameterNamed (*plugin, "Distortion Drive");
    ASSERT_NE (drive, nullptr);
    drive->setValueNotifyingHost (0.5f);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    for (int i = 0; i < 10; ++i)
    {
        HostedPlugin::process (*plugin, block, 512);
        HostedPlugin::pumpMessages (25);
    }
    editor.reset();
    HostedPlugin::pumpMessages (50);

    // Into a fresh instance and back: the view flag, the theme and the drive stay.
    const auto savedState = stateOf (*plugin);
    const auto& saved = savedState.tree;
    EXPECT_FALSE ((bool) saved.getProperty ("distUIState"));
    auto fresh = HostedPlugin::load (bundle);
    ASSERT_NE (fresh, nullptr);
    restore (*fresh, savedState);
    const auto again = treeOf (*fresh);
    EXPECT_FALSE ((bool) again.getProperty ("distUIState"));
    EXPECT_EQ (again.getProperty ("isShowingLightMode"), saved.getProperty ("isShowingLightMode"));
    EXPECT_NEAR (HostedPlugin::parameterNamed (*fresh, "Distortion Drive")->getValue(), 0.5f, 1e-6f);

    editor.reset (fresh->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 400);
    // The editor pointer is declared before fresh and would be destroyed after it, so this editor
    // must be closed by hand while its processor still exists.
    editor.reset();
    EXPECT_FALSE ((bool) treeOf (*fresh).getProperty ("distUIState"));
}
