/*
 * Maps a slider's value linearly to a height, moves the caller's area there and draws the picture,
 * if there is one.
 */
#include "gui/kit/eq/SliderValuePicture.h"

void drawAtSliderValue (juce::Graphics& g, juce::Rectangle<int>& area, const juce::Image& picture,
                        const juce::Slider& slider, float top, float bottom)
{
    const auto v = slider.getValue(), lo = slider.getMinimum(), hi = slider.getMaximum();
    // With area y = 0, height 100, top 10 and bottom 20, the travel runs from 80 up to 10, so the
    // mid-range value lands at 45.
    const auto yBottom = (double) area.getY() + area.getHeight() - bottom;
    const auto yTop = (double) area.getY() + top;
    // A range of no width sits at the bottom.
    const auto y = hi != lo ? (yTop - yBottom) * (v - lo) / (hi - lo) + yBottom : yBottom;
    area.setY ((int) y);
    if (picture.isValid() && ! g.isClipEmpty())
        g.drawImage (
            picture,
            juce::Rectangle<float> ((float) area.getX(), (float) y, (float) area.getWidth(), (float) area.getHeight()),
            juce::RectanglePlacement::centred);
}
