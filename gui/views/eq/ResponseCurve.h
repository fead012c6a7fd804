#pragma once

#include "gui/views/SectionViewContexts.h"

#include <atomic>

// The EQ simple view's panel: a grid picture with the combined response of one EQ set over
// it, designed from the set's published settings. The owner repaints it from its timer.
// Message thread, but for parameterValueChanged (any thread: it only raises a flag).
class ResponseCurve : public juce::Component, public juce::AudioProcessorParameter::Listener
{
public:
    explicit ResponseCurve (EqViewContext& context);
    ~ResponseCurve() override;

    void setDarkMode (bool dark);
    void paint (juce::Graphics& g) override;
    void resized() override;

    void parameterValueChanged (int, float) override { parametersChanged = true; }
    void parameterGestureChanged (int, bool) override {}

    // Rebuilds the curve from the set's newest published settings.
    void updateResponseCurve();

    const juce::Path& curve() const { return responseCurve; }

    bool isDarkMode = true;
    juce::Colour curveColour { 0xFF4C596A };

private:
    EqViewContext& context;
    juce::Path responseCurve;
    std::atomic<bool> parametersChanged { true };
    juce::Image lightBackground, darkBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseCurve)
};
