#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's reset-all button: a pill picture behind the button's own text. The same in
// both themes. Message thread only.
class FigmaResetALLButtonLAF : public juce::LookAndFeel_V4
{
public:
    FigmaResetALLButtonLAF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;

    std::unique_ptr<juce::Drawable> picture;
};
