#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Writes image to <folder>/<name>.png, replacing an older file, and says so on the console.
inline bool writePng (const juce::Image& image, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto written = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
    return written;
}
