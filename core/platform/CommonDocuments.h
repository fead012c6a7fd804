#pragma once

#include <juce_core/juce_core.h>

// The documents folder shared by the machine's users, the root of every preset folder.
// Windows: the shell's common documents folder. Linux: the user's documents folder (XDG,
// else ~/Documents), since the system-wide one is not writable by users. Elsewhere the
// framework's common documents folder. An empty path when the system gives none.
juce::File commonDocumentsFolder();
