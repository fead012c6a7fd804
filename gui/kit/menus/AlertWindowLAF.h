#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Confirmation dialogs.
class AlertWindowLAF : public juce::LookAndFeel_V4
{
};
