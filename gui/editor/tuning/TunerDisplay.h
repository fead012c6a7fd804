#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The colour of every tuner display's scale (ticks and end marks). The tuning panel sets it
// with its theme. Message thread only.
extern juce::Colour tunerDisplayScaleColour;

// The tuner's read-out: an arc of 41 ticks from -50 to +50 cents around the note the
// corrector aims at, and that note's name. Polls the tuner's published note and pitch every
// 33 ms (message thread) and smooths the deviation; dims once no note came for 16 ticks.
class TunerDisplay : public juce::Component, private juce::Timer
{
public:
    explicit TunerDisplay (ZELBasePluginAudioProcessor& processor);
    ~TunerDisplay() override;

    void paint (juce::Graphics&) override;

    // One poll of the tuner, as the timer runs it.
    void tick();

    int getLastNote() const noexcept { return lastNote; }
    bool isActive() const noexcept { return active; }
    float getSmoothedDeviation() const noexcept { return smoothedDeviation; }

    // The state machine of one tick over a published note (-1 for none) and pitch (MIDI units).
    void advance (int publishedNote, float publishedPitch);

private:
    void timerCallback() override;
    void drawMeter (juce::Graphics&, juce::Rectangle<float> bounds, bool isActive);
    void drawNoteName (juce::Graphics&, juce::Rectangle<float> bounds, bool isActive);

    ZELBasePluginAudioProcessor& processor;
    int lastNote = -1;
    bool active = false;
    int missCount = 1000;
    float smoothedDeviation = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerDisplay)
};
