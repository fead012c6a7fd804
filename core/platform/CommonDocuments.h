#pragma once

#include <juce_core/juce_core.h>

// The documents folder shared by the machine's users, the root of every preset folder.
// Windows: the shell's common documents folder. Linux: the user's documents folder (XDG,
// else ~/Documents), since the system-wide one is not writable by users. Elsewhere the
// framework's common documents folder. An empty path when the system gives none.
// Message thread; reads at most a small settings file.
juce::File commonDocumentsFolder();

// The XDG documents folder of the user whose home is home: XDG_DOCUMENTS_DIR from
// home/.config/user-dirs.dirs when that is a regular file of a sane size and names an
// existing absolute folder, else home/Documents; an empty path for an empty or relative
// home.
juce::File userDocumentsFolder (const juce::File& home);
