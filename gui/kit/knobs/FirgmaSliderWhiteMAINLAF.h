#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The master MIX knob: a scale of 61 marks lit up to the value, a bezel picture of the theme,
// the face with its pointer, and the name (the value while dragged) below. Message thread only.
class FirgmaSliderWhiteMAINLAF : public juce::LookAndFeel_V4
{
public:
    FirgmaSliderWhiteMAINLAF();

    void setDarkMode (bool dark);
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float proportion, float startAngle,
                           float endAngle, juce::Slider&) override;

    // The text under the knob: the value truncated with "%" while held, otherwise its name.
    static juce::String captionFor (double value, bool held, const juce::String& name);

    juce::Image currentKnob, lightKnob, darkKnob;
    std::unique_ptr<juce::Drawable> scaleLightUnlit, scaleLightLit, scaleDarkLit, scaleDarkUnlit;
    juce::Font font;
    juce::Colour c1 { 0xFFF2F8FF }, c2 { 0xFF949EAC }, c3 { 0xFF555D6A }, c4 { 0xFFE5EBF4 }, c5 { 0xFFCED6E0 },
        c6 { 0xFF49525F };
    bool darkMode = false;
};
