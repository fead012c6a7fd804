#pragma once

#include "gui/kit/carousel/ArrowLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The picture carousel of a section view: one picture per choice of a bound choice parameter,
// the choice's name, a row of dots and an arrow at each side that steps with wrap-around and
// writes the parameter. Follows the parameter from any thread: a change from another thread
// (host automation on the audio thread) only stores the index and raises a flag, which a
// timer on the message thread turns into a repaint; posting a message there could lock.
class SlidingImagePanel : public juce::Component,
                          public juce::Button::Listener,
                          private juce::AudioProcessorValueTreeState::Listener,
                          private juce::Timer
{
public:
    SlidingImagePanel (std::vector<juce::Image> pictures, juce::AudioProcessorValueTreeState& state);
    // The same, keeping one more picture for the owner (not drawn).
    SlidingImagePanel (std::vector<juce::Image> pictures, juce::AudioProcessorValueTreeState& state,
                       juce::Image keptPicture);
    ~SlidingImagePanel() override;

    void bindChoiceParameter (juce::AudioParameterChoice& parameter);
    void applyIndexToParameter (juce::RangedAudioParameter& parameter);
    void setDarkMode (bool dark);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    int getCurrentIndex() const { return currentIndex.load(); }

    juce::ToggleButton rightArrowButton, leftArrowButton;
    juce::Colour activeDotColour { 0xFF808080 };

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    bool darkMode = true;
    const std::vector<juce::Image> pictures;
    const juce::Image keptPicture;
    ArrowLAF leftArrowLAF, rightArrowLAF;
    juce::String parameterID;
    int choiceCount = 0;
    std::vector<juce::String> choiceNames;
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::Font nameFont;
    std::atomic<int> currentIndex { 0 };
    std::atomic<bool> repaintPending { false };
    juce::Colour nameTextColour { 0xFFE5EBF4 }, backgroundTopColour { 0xFFC1CBD8 },
        backgroundBottomColour { 0xFFFFFFFF };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidingImagePanel)
};
