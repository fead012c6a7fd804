#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One picture to rasterise: an SVG source drawn into a PNG of an exact pixel size.
struct PictureRow
{
    juce::String source, output;
    int width = 0, height = 0;
};

// Reads the table text: one row per line ("source output width height", blank-separated);
// blank lines and lines starting with '#' are skipped. A malformed row sets the error
// (with its line number) and yields no rows.
std::vector<PictureRow> parsePictureTable (const juce::String& text, juce::String& error);
