/*
 * Finds the documents folder for the platform it is built for. On Linux commonDocumentsFolder
 * passes the home folder to userDocumentsFolder, which reads the desktop's settings file and falls
 * back to a fixed name. The other branches ask the shell or the framework.
 */
#include "core/platform/CommonDocuments.h"

#include "core/platform/FileSafety.h"

#if defined(_WIN32)
 #include <shlobj.h>
 #include <windows.h>
#endif

namespace
{
// The file holds a dozen short lines; anything far larger is not one.
constexpr juce::int64 maximumUserDirsBytes = 64 * 1024;
} // namespace

juce::File userDocumentsFolder (const juce::File& home)
{
    const auto homePath = home.getFullPathName();
    // Only a home starting with a slash is accepted, because it is pasted into the configured path
    // below.
    if (homePath.isEmpty() || ! homePath.startsWithChar ('/'))
        return {};

    // A missing, oversized or wrongly encoded file is no error; the fallback at the end applies.
    // The bytes are checked as UTF-8 before they become a string.
    juce::MemoryBlock settings;
    if (FileSafety::readRegularFile (home.getChildFile (".config/user-dirs.dirs"), maximumUserDirsBytes, settings)
        && juce::CharPointer_UTF8::isValidString (static_cast<const char*> (settings.getData()),
                                                  (int) settings.getSize()))
    {
        juce::StringArray lines;
        lines.addLines (settings.toString());
        for (const auto& rawLine : lines)
        {
            const auto line = rawLine.trimStart();
            // The name has 17 characters. Requiring "=" next, after optional spaces, rejects
            // longer names that merely begin the same way, and a commented line fails on its "#".
            if (! line.startsWith ("XDG_DOCUMENTS_DIR")
                || ! line.substring (17).trimStart().startsWithChar ('='))
                continue;
            // XDG_DOCUMENTS_DIR="$HOME/Documents"
            const auto path = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted().replace ("$HOME",
                                                                                                       homePath);
            // An unusable entry does not end the search. The first line that names an existing
            // folder wins.
            if (! path.startsWithChar ('/'))
                continue;
            const juce::File folder (path);
            // Links are followed, so a documents folder that is a link to a directory counts.
            if (FileSafety::statusOf (folder, true).kind == FileSafety::Kind::directory)
                return folder;
        }
    }
    // This folder is returned without a check that it exists.
    return home.getChildFile ("Documents");
}

juce::File commonDocumentsFolder()
{
#if defined(_WIN32)
    // FALSE asks the shell not to create the folder. The call expects a buffer of at least
    // MAX_PATH characters.
    wchar_t path[MAX_PATH] = {};
    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return {};
    return juce::File (juce::String (path));
#elif defined(__linux__)
    return userDocumentsFolder (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
#else
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#endif
}
