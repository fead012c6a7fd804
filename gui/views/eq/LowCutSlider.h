#pragma once

#include "gui/kit/sliders/HorizontalFigmaSliderLAF.h"
#include "gui/views/SectionViewContext.h"

#include <memory>

// The EQ's labelled low-cut slider: a caption over a horizontal slider. The inner slider
// carries the value and the owner's attachment; the outer one is only the frame. While the
// slider is held the caption shows its value in Hz. The owner switches the theme through
// setDarkMode. Message thread only.
class LowCutSlider : public juce::Slider
{
public:
    explicit LowCutSlider (const juce::String& caption);
    ~LowCutSlider() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    // The outer slider is not dragged: its base would move its own unused value.
    void mouseDrag (const juce::MouseEvent&) override {}

    // Binds the inner slider, which carries the value, to id (nothing for an id the state lacks).
    std::unique_ptr<juce::SliderParameterAttachment> attach (ViewFrameContext& context, const juce::String& id);
    void setDarkMode (bool dark);

    // What the caption shows now.
    juce::String captionText() const;

    juce::Slider slider;
    HorizontalFigmaSliderLAF look;
    juce::Font captionFont;
    bool darkMode = false;

private:
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LowCutSlider)
};
