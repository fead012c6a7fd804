#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The round handle of an EQ band on the analyser: dragged within its parent (the bottom 19 pixels
// stay free), it reports its new top-left corner; a double click is reported too. Message thread.
class Thumb : public juce::Component
{
public:
    Thumb();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void setDarkMode (bool dark);

    std::function<void()> onDoubleClick;
    std::function<void (juce::Point<double>)> onMove;

    bool darkMode = true;
    juce::Colour outerTopColour { 0xFF4C596A }, outerBottomColour { 0xFF1B1F29 }, innerTopColour { 0xFFE5EBF4 },
        innerBottomColour { 0xFFCCD5E0 };

    // The area the thumb's top-left stays in; empty until the first press.
    juce::Rectangle<int> dragLimits() const { return limits; }

private:
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;
    juce::Rectangle<int> limits;
};
