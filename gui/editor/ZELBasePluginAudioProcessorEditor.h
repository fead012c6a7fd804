#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The main editor window: 1150 x 650, polling the processor every 20 ms.
class ZELBasePluginAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit ZELBasePluginAudioProcessorEditor (ZELBasePluginAudioProcessor& processor);
    ~ZELBasePluginAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Levels last read from the meter queues, in dB.
    float inputLevelLeftDb = -60.0f, inputLevelRightDb = -60.0f;
    float outputLevelLeftDb = -60.0f, outputLevelRightDb = -60.0f;

    // The order the audio thread last reported back.
    std::vector<int> shownOrder;

private:
    void timerCallback() override;

    ZELBasePluginAudioProcessor& audioProcessor;
    juce::AudioBuffer<float> inputMeterBuffer, outputMeterBuffer;
    std::vector<int> pulledOrder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELBasePluginAudioProcessorEditor)
};
