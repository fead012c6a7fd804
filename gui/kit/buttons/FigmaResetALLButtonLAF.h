#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's reset-all button.
class FigmaResetALLButtonLAF : public juce::LookAndFeel_V4
{
};
