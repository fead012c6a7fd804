/*
 * Draws a level bar whose animation state lives in the component: each paint clamps level, moves
 * displayed towards it, updates the held peak and then draws, so the repaint rate sets the speed
 * of the fall and the hold.
 */
#include "gui/kit/meters/LinearGainMeter.h"

#include <cmath>

namespace Gui
{
float LinearGainMeter::fallCoefficientFor (double sampleRate, float timeValue)
{
    const auto rate = static_cast<float> (static_cast<int> (sampleRate));
    const auto denominator = rate * (1.0f / 1024.0f) * timeValue;
    // exp (-1 / 0) is 0: an unprepared processor shows the level unsmoothed.
    if (! (denominator > 0.0f))
        return 0.0f;
    // At 48000 Hz and a time of 0.5 the denominator is about 23.4 and the result about 0.958, so
    // each paint closes roughly 4% of the gap.
    return std::exp (-1.0f / denominator);
}

void LinearGainMeter::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    g.setColour (trackColour);
    g.fillRoundedRectangle (0.0f, 0.0f, width, h, 3.0f);

    level = juce::jlimit (-60.0f, 0.0f, level);
    if (displayed > level)
        displayed = (1.0f - fallCoefficient) * level + fallCoefficient * displayed;
    else
        displayed = level;

    if (displayed > peak)
    {
        peak = displayed;
        holdCount = 0;
    }
    else if (++holdCount >= peakHoldPaints)
    {
        // Dropping to the floor lets the next paint pick up the current displayed value as the new
        // peak.
        peak = -60.0f;
        holdCount = 0;
    }

    const auto bottom = juce::jmax (h - 6.0f, 0.0f) + 3.0f;
    const auto top = (displayed + 60.0f) * (3.0f - bottom) / 60.0f + bottom;
    g.setColour (barColour);
    g.fillRoundedRectangle (barX, top, 2.0f, bottom - top, 2.0f);

    if (showPeak)
    {
        const auto darker = [] (juce::uint8 c) { return static_cast<juce::uint8> (c * 0.5555556f); };
        g.setColour (juce::Colour (darker (barColour.getRed()), darker (barColour.getGreen()),
                                   darker (barColour.getBlue()), barColour.getAlpha()));
        const auto y = (peak + 60.0f) * (0.0f - h) / 60.0f + h;
        g.fillRect (0.0f, y - peakMarkHeight, width, peakMarkHeight);
    }
}
} // namespace Gui
