/*
 * Places the larger view's meter children and backdrops for the polling and painting done in
 * TimeMeterPanel. The split is taken from the width less a 5 px margin on each side, with reverb
 * on the left and delay on the right. resized() and pictureAreas() repeat that calculation and
 * must stay in step.
 */
#include "gui/views/time/TimeMeterSection.h"

TimeMeterSection::TimeMeterSection (TimeViewContext& viewContext)
    : TimeMeterPanel (viewContext, { KitAssets::Picture::timeMeterLight, KitAssets::Picture::timeMeterDark, 8.0f })
{
}

// At 144 x 125, w is 134 and half is 67, giving areas from x 5 to 70 and 74 to 139, both 98 high,
// with a 4 px gap between.
std::array<juce::Rectangle<float>, 2> TimeMeterSection::pictureAreas() const
{
    const auto w = juce::jmax (getWidth() - 10, 0);
    const auto half = juce::jmin (w, w / 2);
    const auto p = (float) juce::jmax (getHeight() - 27, 0);
    return { juce::Rectangle<float> (5.0f, 0.0f, (float) juce::jmax (half - 2, 0), p),
             juce::Rectangle<float> ((float) (half + 7), 0.0f, (float) juce::jmax (w - half - 2, 0), p) };
}

void TimeMeterSection::resized()
{
    const auto w = juce::jmax (getWidth() - 10, 0);
    const auto h = juce::jmin (w, w / 2);
    // An odd width gives the spare pixel to the delay side: w = 135 makes h 67 and r 68. The delay
    // knob alone uses m, half of the full width, 72 at 144.
    const auto r = w - h;
    const auto m = juce::jmin (getWidth(), getWidth() / 2);

    reverbDuckKnob.setBounds (0, 98, 68, 25);
    delayDuckKnob.setBounds (m, 98, 68, 25);
    reverbTitle.setBounds (5, 0, h, 25);
    delayTitle.setBounds (h + 6, 0, r, 25);

    reverbIn.setBounds (9, 75, 30, 25);
    reverbDuck.setBounds (5, 75, h, 25);
    reverbOut.setBounds (42, 75, 30, 25);
    levelBars[reverbInLeft].setBounds (13, 25, 4, 56);
    levelBars[reverbInRight].setBounds (20, 25, 4, 56);
    reverbReductionBar.setBounds (36, 25, 6, 56);
    levelBars[reverbOutLeft].setBounds (52, 25, 4, 56);
    levelBars[reverbOutRight].setBounds (59, 25, 4, 56);

    delayIn.setBounds (h + 11, 75, 30, 25);
    delayDuck.setBounds (h + 25, 75, r, 25);
    delayOut.setBounds (h + 49, 75, 30, 25);
    levelBars[delayInLeft].setBounds (h + 15, 25, 4, 56);
    levelBars[delayInRight].setBounds (h + 22, 25, 4, 56);
    delayReductionBar.setBounds (h + 37, 25, 6, 56);
    levelBars[delayOutLeft].setBounds (h + 54, 25, 4, 56);
    levelBars[delayOutRight].setBounds (h + 61, 25, 4, 56);
}
