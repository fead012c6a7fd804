#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A rounded grey panel with the analyser's level and frequency grid, stretched to its bounds.
// Message thread only.
class SpectrumBackground : public juce::Component
{
public:
    SpectrumBackground();
    ~SpectrumBackground() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Null when the drawing does not parse.
    std::unique_ptr<juce::Drawable> picture;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumBackground)
};
