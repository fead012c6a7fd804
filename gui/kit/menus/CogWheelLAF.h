#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The SETTINGS button.
class CogWheelLAF : public juce::LookAndFeel_V4
{
};
