#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The pitch corrector's control surface over the editor's main area. Message thread only.
class TuningPanel : public juce::Component
{
public:
    explicit TuningPanel (ZELBasePluginAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void setDarkMode (bool dark);

    juce::TextButton closeButton { "X" };

private:
    ZELBasePluginAudioProcessor& processor;
    bool darkMode = false;
    juce::Label titleLabel;
    juce::Colour labelColour { 0xFF49525F };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningPanel)
};
