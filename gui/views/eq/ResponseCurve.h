#pragma once

#include "gui/views/SectionViewContexts.h"

#include <atomic>

// The EQ simple view's panel: a grid picture with the combined response of one EQ set over
// it, designed from the set's published settings. The owner repaints it from its timer; a
// paint rebuilds the curve only when the settings, the rate or the size changed since the
// last build. Message thread, but for parameterValueChanged (any thread: it only raises a flag).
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
    // Rebuilds it when it no longer matches what it would show now; true if it did.
    bool refreshResponseCurve();

    const juce::Path& curve() const { return responseCurve; }
    // How often the curve was built.
    int buildCount() const { return builds; }

    bool isDarkMode = true;
    juce::Colour curveColour { 0xFF4C596A };

private:
    // The settings the curve shows now; flat before the plug-in is prepared (rate 0) or without
    // an untorn copy. False when the copy was torn while the plug-in runs.
    bool currentSettings (EQSettings& settings) const;
    void build (const EQSettings& settings);

    EqViewContext& context;
    juce::Path responseCurve;
    std::atomic<bool> parametersChanged { true };
    juce::Image lightBackground, darkBackground;
    EQSettings builtSettings;
    int builtWidth = -1, builtHeight = -1;
    int builds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseCurve)
};
