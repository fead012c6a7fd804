/*
 * Finds a section's number from its tab name; the table's positions must match the enum values.
 */
#include "core/SectionId.h"

namespace SectionId
{
int fromTabName (const juce::String& tabName)
{
    static const char* const names[] = { "Compressor", "EQ", "Distortion", "Time", "FX", "EXTRA_FX" };
    for (int i = 0; i < (int) std::size (names); ++i)
        if (tabName == names[i])
            return i;
    return empty;
}
} // namespace SectionId
