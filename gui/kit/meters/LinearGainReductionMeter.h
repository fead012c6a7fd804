#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{
// A thin bar that hangs from the top of its track with the gain reduction: more reduction
// shows at once, less falls back by the release factor per paint. Message thread only.
class LinearGainReductionMeter : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    float level = 0.0f;     // dB, 0 for none, negative for reduction
    float smoothed = 0.0f;  // dB, what the bar shows
    float releaseCoefficient = 0.8f;
    float trackWidth = 6.0f;
    float barX = 2.0f;
    float rangeDb = -20.0f; // the reduction that fills the bar
    juce::Colour barColour { 0xFF4C596A }, trackColour { 0xFFBBC5D4 };
};
} // namespace Gui
