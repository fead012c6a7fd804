/*
 * Each paint clamps level, updates smoothed and draws the bar from it, so the release speed
 * follows the repaint rate.
 */
#include "gui/kit/meters/LinearGainReductionMeter.h"

namespace Gui
{
void LinearGainReductionMeter::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    g.setColour (trackColour);
    g.fillRoundedRectangle (0.0f, 0.0f, trackWidth, h, 3.0f);

    level = juce::jlimit (-60.0f, 0.0f, level);
    if (level > smoothed)
        smoothed = (1.0f - releaseCoefficient) * level + releaseCoefficient * smoothed;
    else
        smoothed = level;

    // Both values are negative, so the length is positive: -5 dB over -20 fills a quarter of h.
    const auto length = h * smoothed / rangeDb;
    g.setColour (barColour);
    g.fillRoundedRectangle (barX, 3.0f, 2.0f, juce::jmin (juce::jmax (0.0f, h - 6.0f), length), 3.0f);
}
} // namespace Gui
