#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The reverb-type carousel's pictures, one per name of the set's type choice (the extra set
// names its types differently); a name without a picture of its own gets none.
namespace TimeViewPictures
{
std::vector<juce::Image> reverbTypes (const juce::StringArray& typeNames);
} // namespace TimeViewPictures
