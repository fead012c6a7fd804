#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The section viewport: scrolled by its scroll bar only; the wheel does nothing here.
class CustomViewport : public juce::Viewport
{
public:
    using juce::Viewport::Viewport;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};
