#pragma once

#include "gui/kit/knobs/EQSliderLAF.h"

// A vertical slider whose track shows a level, with its name under it, or its value in dB
// while pressed. The owner writes the level into look and repaints. Message thread only.
class LinearSliderWithMeter : public juce::Component
{
public:
    explicit LinearSliderWithMeter (const juce::String& caption);
    ~LinearSliderWithMeter() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The slider's name, or while pressed its value truncated toward zero and "dB".
    juce::String captionText() const;

    juce::Slider slider;
    EQSliderLAF look { true };
    bool darkMode = false;

private:
    juce::Font captionFont;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearSliderWithMeter)
};
