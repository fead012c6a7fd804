/*
 * Checks how the documents folder is found from a settings file in the home folder when that file
 * is ordinary, malformed, or something that could block or never end. The tests go through the
 * folder lookup, then through the processor's first preset operation, and last through the guarded
 * read itself. Each works in a temporary home. The hostile cases run under a one-second deadline,
 * and those that resolve a folder also compare resident memory before and after.
 */
#include "core/platform/CommonDocuments.h"
#include "core/platform/FileSafety.h"
#include "core/preset/PresetManager.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "tests/core/HostileFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// 64 MiB, a loose bound and not an exact count: in the processor test the same budget also covers
// a live processor and its first preset work.
constexpr juce::int64 allowedGrowthBytes = 64 * 1024 * 1024;

// A home folder of its own with a documents folder elsewhere, removed afterwards.
class TemporaryHome
{
public:
    // createTempFile only picks an unused name, so the constructor body has to make the folder.
    // Papers is created and Documents is not, so a Papers result shows that the settings were
    // followed, and a test can see whether anything creates Documents.
    TemporaryHome() : home (juce::File::createTempFile ("home"))
    {
        home.createDirectory();
        home.getChildFile ("Papers").createDirectory();
    }
    // By default deleteRecursively does not follow links, so a link left in the home is removed
    // and its target stays.
    ~TemporaryHome() { home.deleteRecursively(); }

    juce::File settings() const { return home.getChildFile (".config/user-dirs.dirs"); }

    const juce::File home;
};

// HOME pointed elsewhere for one scope.
class ScopedHome
{
public:
    // The environment belongs to the whole process, so other code sees the changed HOME too while
    // this object lives.
    explicit ScopedHome (const juce::File& home)
    {
        // Copied into a string before setenv, which may invalidate the pointer from getenv. An
        // empty optional means HOME was not set, which the destructor restores by unsetting it,
        // not by making it empty.
        if (const auto* current = std::getenv ("HOME"))
            previous = current;
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome()
    {
        if (previous.has_value())
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

private:
    std::optional<std::string> previous;
};
} // namespace

TEST (UserDirsSettings, DocumentsFolderFromOrdinaryAndOddFiles)
{
    struct Case
    {
        const char* name;
        const char* text; // null: no file
        const char* expected;
    };
    // Papers is expected only where the whole key matches, the path starts at $HOME and the folder
    // exists. The other rows fall back to Documents, which does not have to exist.
    const Case cases[] = {
        { "no settings file", nullptr, "Documents" },
        { "documents elsewhere", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers" },
        { "spaces around the sign", "  XDG_DOCUMENTS_DIR = \"$HOME/Papers\"", "Papers" },
        { "a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"", "Documents" },
        { "a relative path", "XDG_DOCUMENTS_DIR=\"Papers\"", "Documents" },
        { "a longer key", "XDG_DOCUMENTS_DIRS=\"$HOME/Papers\"", "Documents" },
        { "a file of another kind", "\x01\x02\xff\xfe\x00garbage", "Documents" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryHome t;
        if (c.text != nullptr)
        {
            // create also makes the .config folder, which a new home does not have.
            ASSERT_TRUE (t.settings().create() && t.settings().replaceWithData (c.text, std::strlen (c.text)));
        }
        EXPECT_EQ (userDocumentsFolder (t.home), t.home.getChildFile (c.expected));
    }

    TemporaryHome t;
    t.settings().replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n" + juce::String::repeatedString ("#", 100000));
    EXPECT_EQ (userDocumentsFolder (t.home), t.home.getChildFile ("Documents")) << "a file far too large is not read";
    EXPECT_EQ (userDocumentsFolder (juce::File()), juce::File()) << "no home, no folder";
}

TEST (UserDirsSettings, HostileFilesFallBackAtOnce)
{
    using HostileFiles::Kind;
    for (const auto kind : { Kind::fifo, Kind::hugeSparse, Kind::linkToZero, Kind::linkToUrandom, Kind::linkToItself,
                             Kind::linkToRoot, Kind::folder })
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        TemporaryHome t;
        ASSERT_TRUE (HostileFiles::make (t.settings(), kind));
        const auto before = HostileFiles::residentBytes();
        juce::File found;
        {
            // The inner braces end the deadline right after the call, so the checks below do not
            // count towards it.
            HostileFiles::Deadline deadline (1.0, "resolving the documents folder");
            found = userDocumentsFolder (t.home);
        }
        EXPECT_EQ (found, t.home.getChildFile ("Documents"));
        EXPECT_LT (HostileFiles::residentBytes() - before, allowedGrowthBytes);
    }
}

// The system's preset root, found through a hostile settings file: building the processor
// reads nothing (a host may only be scanning), the first preset operation finds the folder.
TEST (UserDirsSettings, ProcessorReadsTheSettingsOnlyOnFirstPresetUse)
{
    using HostileFiles::Kind;
    // The preset root is static and would carry over into other tests, so it is kept here and put
    // back after the loop.
    const auto previousRoot = Service::PresetManager::getPresetRoot();
    for (const auto kind : { Kind::fifo, Kind::hugeSparse, Kind::linkToZero })
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        TemporaryHome t;
        ASSERT_TRUE (HostileFiles::make (t.settings(), kind));
        // Declared after the temporary home, so HOME is restored before the folder it names is
        // deleted.
        ScopedHome scopedHome (t.home);
        // With no root set, the preset folder has to be resolved through this home's settings
        // file.
        Service::PresetManager::setPresetRoot (std::nullopt);

        const auto before = HostileFiles::residentBytes();
        std::unique_ptr<ZELBasePluginAudioProcessor> processor;
        {
            HostileFiles::Deadline deadline (1.0, "building the processor");
            processor = std::make_unique<ZELBasePluginAudioProcessor>();
            // A second instance is built while the first is alive and destroyed again, all within
            // the same second.
            ZELBasePluginAudioProcessor second;
        }
        EXPECT_FALSE (t.home.getChildFile ("Documents").exists()) << "nothing is created at construction";

        {
            HostileFiles::Deadline deadline (1.0, "the first preset operation");
            EXPECT_EQ (processor->presetManager->getPresetFolder(),
                       t.home.getChildFile ("Documents/ZEL/ZEL Cantora"));
            EXPECT_TRUE (processor->presetManager->getAllPresets().isEmpty());
        }
        // The folder tree appears only now: preset use creates it, where construction left the
        // home untouched.
        EXPECT_TRUE (t.home.getChildFile ("Documents/ZEL/ZEL Cantora/Major/C").isDirectory());
        EXPECT_LT (HostileFiles::residentBytes() - before, allowedGrowthBytes);
        processor.reset();
    }
    Service::PresetManager::setPresetRoot (previousRoot);
}

TEST (FileSafety, ReadsOnlyRegularFilesUpToTheLimit)
{
    using HostileFiles::Kind;
    TemporaryHome t;
    const auto file = t.home.getChildFile ("file");
    juce::MemoryBlock data;

    ASSERT_TRUE (file.replaceWithText ("12345"));
    // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4.
    EXPECT_TRUE (FileSafety::readRegularFile (file, 5, data));
    EXPECT_EQ (data.toString(), "12345");
    EXPECT_FALSE (FileSafety::readRegularFile (file, 4, data)) << "one byte over the limit";
    // A failed read leaves the block empty, not holding the 12345 of the read before.
    EXPECT_EQ (data.getSize(), 0u);
    ASSERT_TRUE (file.replaceWithText (""));
    EXPECT_TRUE (FileSafety::readRegularFile (file, 4, data)) << "an empty file is a file";

    ASSERT_TRUE (HostileFiles::link (t.home.getChildFile ("link"), "file"));
    EXPECT_TRUE (FileSafety::readRegularFile (t.home.getChildFile ("link"), 4, data)) << "links to files are read";
    EXPECT_FALSE (FileSafety::readRegularFile (t.home.getChildFile ("missing"), 4, data));

    for (const auto kind : { Kind::fifo, Kind::hugeSparse, Kind::linkToZero, Kind::linkToUrandom, Kind::linkToItself,
                             Kind::linkToRoot, Kind::folder })
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        ASSERT_TRUE (HostileFiles::make (file, kind));
        HostileFiles::Deadline deadline (1.0, "a guarded read");
        // The limit does not decide every case: a fifo or a folder is refused for its kind.
        // Opening a fifo for reading normally blocks until a writer appears, so a plain open would
        // run into the deadline.
        EXPECT_FALSE (FileSafety::readRegularFile (file, 4 * 1024 * 1024, data));
    }
}
