#include "tests/host/HostedPlugin.h"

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

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1150);
    EXPECT_EQ (editor->getHeight(), 650);

    editor->setVisible (true);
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

    editor.reset();
    HostedPlugin::pumpMessages (50);

    // A second opening after the first closed.
    editor.reset (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1150);
    editor.reset();
}
