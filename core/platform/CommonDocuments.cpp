#include "core/platform/CommonDocuments.h"

#if defined(_WIN32)
 #include <shlobj.h>
 #include <windows.h>
#endif

juce::File commonDocumentsFolder()
{
#if defined(_WIN32)
    wchar_t path[MAX_PATH] = {};
    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return {};
    return juce::File (juce::String (path));
#elif defined(__linux__)
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#else
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#endif
}
