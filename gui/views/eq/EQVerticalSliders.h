#pragma once

#include "gui/kit/knobs/EQSliderLAF.h"

// A band-gain fader with its name below it. The inner valueSlider carries the value (an
// attachment binds it); while it is pressed the label shows the value in whole dB instead of
// the name. The outer slider's own value never changes. Message thread only.
class EQVerticalSliders : public juce::Slider
{
public:
    static constexpr int labelHeight = 12;

    explicit EQVerticalSliders (const juce::String& bandName);
    ~EQVerticalSliders() override;

    void setDarkMode (bool dark);
    // What the label shows now.
    juce::String labelText() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    EQSliderLAF look { false }; // outlives the inner slider, which draws with it
    juce::Slider valueSlider;
    bool isDarkMode = false;
    bool isDragging = false;

private:
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQVerticalSliders)
};
