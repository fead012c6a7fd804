/*
 * Turns the table text into rows in a single pass, trimming and splitting each line, then checking
 * sizes before paths. The first bad line returns an empty list, whatever was read before it.
 */
#include "PictureTable.h"

std::vector<PictureRow> parsePictureTable (const juce::String& text, juce::String& error)
{
    std::vector<PictureRow> rows;
    juce::StringArray lines;
    lines.addLines (text);
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        juce::StringArray fields;
        fields.addTokens (line, " \t", {});
        fields.removeEmptyStrings();
        // Reading ahead of the count check works because StringArray gives an empty string for a
        // missing index, which reads as 0.
        const auto width = fields[2].getIntValue(), height = fields[3].getIntValue();
        // The digit test is needed because getIntValue would accept "10px" as 10.
        if (fields.size() != 4 || ! fields[2].containsOnly ("0123456789") || ! fields[3].containsOnly ("0123456789")
            || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        {
            // Skipped lines count too, so the number matches a text editor's.
            error = "line " + juce::String (i + 1) + ": expected <source.svg> <output.png> <width> <height>";
            return {};
        }
        // Sources stay inside the source folder; outputs are plain file names.
        if (fields[0].contains ("..") || fields[0].startsWithChar ('/') || fields[1].containsAnyOf ("/\\")
            || fields[1].startsWithChar ('.'))
        {
            error =
                "line " + juce::String (i + 1) + ": a source path must stay in its folder, an output is a file name";
            return {};
        }
        rows.push_back ({ fields[0], fields[1], width, height });
    }
    return rows;
}
