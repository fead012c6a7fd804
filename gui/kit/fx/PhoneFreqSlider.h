#pragma once

#include "gui/kit/sliders/HorizontalFigmaSliderLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The phone page's centre-frequency control: a caption strip over an inner horizontal slider
// that the user drags and the owner binds. The caption shows the name, or the frequency in
// whole hertz while a press is down. Paints itself; its own value is unused. Message thread only.
class PhoneFreqSlider : public juce::Slider
{
public:
    explicit PhoneFreqSlider (const juce::String& name);
    ~PhoneFreqSlider() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // The caption as it reads now.
    juce::String captionText() const;
    bool isPressed() const { return pressed; }

    juce::Slider frequencySlider;
    HorizontalFigmaSliderLAF sliderLook;
    juce::Colour textColour { 0xFF555D6A };

private:
    bool pressed = false;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhoneFreqSlider)
};
