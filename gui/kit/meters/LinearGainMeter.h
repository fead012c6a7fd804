#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
// A thin vertical level bar: rises at once, falls by fallCoefficient per paint and holds its
// peak for 60 paints. The owner writes the members and repaints. Message thread only.
class LinearGainMeter : public juce::Component
{
public:
    LinearGainMeter() = default;

    void paint (juce::Graphics& g) override;

    float level = -60.0f;           // dB, newest value
    float peak = -60.0f;            // dB, held
    int holdCount = 0;              // paints since the peak was raised
    bool showPeak = false;
    float displayed = -60.0f;       // dB, smoothed
    float fallCoefficient = 0.0f;   // 0 (none) to just under 1
    float time = 0.5f;              // the fall time the owner derives the coefficient from
    float width = 6.0f;             // pixels
    float peakMarkHeight = 3.0f;    // pixels
    float barX = 2.0f;              // pixels
    juce::Colour barColour { 0xFF4C596A };
    juce::Colour trackColour { 0xFFBBC5D4 };

    static constexpr int peakHoldPaints = 60;

    // The smoothing factor for a fall time at a sample rate; 0 before a rate is known.
    static float fallCoefficientFor (double sampleRate, float timeValue);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearGainMeter)
};
} // namespace Gui
