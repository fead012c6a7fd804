#include "modules/frame/PresetManager.h"
#include "tests/support/DisplayErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    ignoreDisplayProtocolErrors();

    // Presets of the modules built by the tests stay in a folder of their own.
    const auto root = juce::File::createTempFile ("zel-module-presets");
    root.createDirectory();
    Service::PresetManager::setPresetRoot (root);

    const auto result = RUN_ALL_TESTS();
    root.deleteRecursively();
    return result;
}
