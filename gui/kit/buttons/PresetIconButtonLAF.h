#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset bar's icon buttons: two 27 x 27 icon pictures, one of which is drawn over the whole
// button, all in 0xFF4C596A at rest and 0xFFBBC5D4 under the mouse. The button's text is not
// drawn (the icon is the label). The same in both themes. Message thread only.
class PresetIconButtonLAF : public juce::LookAndFeel_V4
{
public:
    PresetIconButtonLAF (std::unique_ptr<juce::Drawable> first, std::unique_ptr<juce::Drawable> second,
                         bool drawsSecond);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    static constexpr juce::uint32 restColour = 0xFF4C596A, hoverColour = 0xFFBBC5D4;

    std::unique_ptr<juce::Drawable> firstIcon, secondIcon;

private:
    const bool drawsSecond;
};
