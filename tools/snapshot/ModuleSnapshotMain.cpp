// Renders every module plug-in's editor to PNG files, in both views and both themes:
//   zel_module_snapshot <output folder>
#include "ModuleEditorShots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zel_module_snapshot <output folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Presets of the processors built here stay out of the user's documents.
    const auto presets = juce::File::createTempFile ("zel-module-snapshot-presets");
    presets.createDirectory();
    const auto ok = renderModuleEditors (folder, presets);
    presets.deleteRecursively();
    return ok ? 0 : 1;
}
