/*
 * Scans the include lines of the source tree and fails for each one that starts with a prefix its
 * folder's rule forbids. The rule table drives the main test: for each folder it collects the
 * sources, reads their include targets and compares them with the rule's prefixes. Folders that do
 * not exist are skipped, so a wrong root would pass with nothing checked; a separate test
 * therefore looks for a known header first. Another test feeds the include reader a small
 * temporary file.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <vector>

// Each folder is a floor that only looks down: the rules below name the include prefixes a
// folder must not use. The tree is scanned as it stands in the source directory.
namespace
{
struct Rule
{
    const char* name;
    std::vector<const char*> folders;
    // Compared with the start of the include path. The closing slash in "dsp/" keeps a sibling
    // folder whose name merely begins with dsp from matching.
    std::vector<const char*> forbiddenPrefixes;
};

const std::vector<const char*> mainProcessorAndEditor { "core/processor/", "gui/editor/" };

// A folder may stand under several rules, and each is checked on its own. Naming "dsp" also covers
// "dsp/reverb", because the file search goes down into subfolders.
const Rule rules[] = {
    { "sections, engines, parameters, kit and modules never reach the main processor or editor",
      { "dsp", "pitch", "core/params", "core/ids", "core/frame", "gui/kit", "gui/views", "modules" },
      mainProcessorAndEditor },
    { "processing and parameters know no GUI", { "dsp", "pitch", "core/params", "core/ids" }, { "gui/" } },
    { "processing knows no parameter groups", { "dsp", "pitch" }, { "core/params/" } },
    { "the kit knows no processor, section or panel",
      { "gui/kit" },
      { "core/processor/", "core/state/", "core/preset/", "core/frame/", "core/params/", "dsp/", "pitch/", "gui/views/",
        "gui/editor/", "modules/" } },
    { "identifiers are a leaf", { "core/ids" }, { "dsp/", "pitch/", "core/params/", "core/state/", "core/preset/" } },
    { "engines know no plug-in framework",
      { "dsp/convolution", "dsp/reverb", "pitch/detect", "pitch/correct", "pitch/shift", "pitch/tune",
        "pitch/offline", "pitch/harmony", "pitch/tables" },
      { "juce_audio_processors" } },
};

juce::File sourceRoot()
{
    return juce::File (ZEL_SOURCE_DIR);
}

juce::StringArray includesOf (const juce::File& file)
{
    juce::StringArray lines, includes;
    lines.addLines (file.loadFileAsString());
    for (auto line : lines)
    {
        // Trimmed first so that an indented include counts. A commented-out one does not, since
        // its line starts with the slashes.
        line = line.trim();
        if (! line.startsWith ("#include"))
            continue;
        // From #include <juce_dsp/juce_dsp.h> this leaves the bracketed path; below, the opening
        // sign is dropped and the text is cut at the closing one.
        const auto target = line.fromFirstOccurrenceOf ("#include", false, false).trim();
        if (target.length() > 2)
            includes.add (target.substring (1).upToFirstOccurrenceOf (target.startsWith ("<") ? ">" : "\"", false,
                                                                        false));
    }
    return includes;
}

std::vector<juce::File> sourcesIn (const juce::File& folder)
{
    std::vector<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*.h;*.cpp", juce::File::findFiles))
        files.push_back (entry.getFile());
    return files;
}
} // namespace

TEST (Layering, SourceTreeIsFound)
{
    EXPECT_TRUE (sourceRoot().getChildFile ("core/processor/ZELBasePluginAudioProcessor.h").existsAsFile());
}

TEST (Layering, FoldersUseNoIncludeOfTheFloorsAbove)
{
    const auto root = sourceRoot();
    for (const auto& rule : rules)
    {
        SCOPED_TRACE (rule.name);
        for (const auto* folderName : rule.folders)
        {
            const auto folder = root.getChildFile (folderName);
            if (! folder.isDirectory())
                continue; // a floor not built yet
            const auto files = sourcesIn (folder);
            // A folder that exists must yield sources, otherwise its rule would pass without
            // reading anything.
            EXPECT_FALSE (files.empty()) << folderName;
            for (const auto& file : files)
            {
                // Forward slashes on every platform, so failure messages read like the rule table.
                const auto relative = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
                for (const auto& include : includesOf (file))
                    for (const auto* prefix : rule.forbiddenPrefixes)
                        if (include.startsWith (prefix))
                            ADD_FAILURE() << relative << " includes " << include;
            }
        }
    }
}

TEST (Layering, IncludeScannerReadsBothForms)
{
    const auto file = juce::File::createTempFile (".h");
    file.replaceWithText ("#pragma once\n#include \"core/ids/EqIds.h\"\n  #include <juce_dsp/juce_dsp.h>\n");
    EXPECT_EQ (includesOf (file), (juce::StringArray { "core/ids/EqIds.h", "juce_dsp/juce_dsp.h" }));
    file.deleteFile();
}
