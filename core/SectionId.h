#pragma once

#include <juce_core/juce_core.h>

// The values of one place of a section order.
namespace SectionId
{
enum : int
{
    compressor = 0,
    eq = 1,
    distortion = 2,
    time = 3,
    fx = 4,
    extra = 5,
    empty = 6
};

// "Compressor", "EQ", "Distortion", "Time", "FX" and "EXTRA_FX" give 0 to 5; any other name 6.
int fromTabName (const juce::String& tabName);
} // namespace SectionId
