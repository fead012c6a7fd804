/*
 * Points HOME at a temporary folder whose user-dirs file is a pipe, a huge sparse file or a link
 * to an endless device, then takes the plug-in through a whole host session. Each kind gets a new
 * home folder, a time limit and a memory limit. HOME belongs to the whole process, so the old
 * value is put back after the last kind.
 */
#include "tests/core/HostileFiles.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <optional>

// The desktop's user-dirs settings file of a hostile kind in the home folder the plug-in
// sees: a host scans and loads the plug-in at once, nothing is created or grows.
TEST (HostileEnvironmentHost, ScanAndLoadIgnoreTheDesktopSettings)
{
    using HostileFiles::Kind;
    const auto bundle = HostedPlugin::bundle (ZEL_CANTORA_BUNDLE);
    // Copied into a string because setenv may invalidate the pointer getenv returned; empty means
    // HOME was not set at all.
    std::optional<std::string> previousHome;
    if (const auto* current = std::getenv ("HOME"))
        previousHome = current;

    for (const auto kind : { Kind::fifo, Kind::hugeSparse, Kind::linkToZero, Kind::linkToUrandom })
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        const auto home = juce::File::createTempFile ("home");
        ASSERT_TRUE (home.createDirectory());
        ASSERT_TRUE (HostileFiles::make (home.getChildFile (".config/user-dirs.dirs"), kind));
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        // Measured after the hostile file is made, so the 64 MiB allowance covers just the scan,
        // load, processing and state round trip.
        const auto before = HostileFiles::residentBytes();
        {
            HostileFiles::Deadline deadline (1.0, "scanning and loading the plug-in");
            EXPECT_EQ (HostedPlugin::describe (bundle).name, "ZEL Cantora");
            auto plugin = HostedPlugin::load (bundle);
            ASSERT_NE (plugin, nullptr);
            ASSERT_TRUE (HostedPlugin::prepare (*plugin, 2, 2, 48000.0, 512));
            juce::AudioBuffer<float> silence (2, 2048);
            silence.clear();
            HostedPlugin::process (*plugin, silence, 512);
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }
        EXPECT_LT (HostileFiles::residentBytes() - before, (juce::int64) 64 * 1024 * 1024);
        EXPECT_FALSE (home.getChildFile ("Documents").exists()) << "no preset folder before a preset is used";
        home.deleteRecursively();
    }

    if (previousHome.has_value())
        ::setenv ("HOME", previousHome->c_str(), 1);
    else
        ::unsetenv ("HOME");
}
