/*
 * Places the compact panel's children and backdrops; TimeMeterPanel creates, polls and paints
 * them. The width is split in two, reverb left and delay right, with the delay's items offset by
 * the half width. resized() and pictureAreas() each compute that half, so a change to one split
 * needs the same change in the other.
 */
#include "gui/views/time/SimpleTimeMeterSection.h"

SimpleTimeMeterSection::SimpleTimeMeterSection (TimeViewContext& viewContext)
    : TimeMeterPanel (viewContext,
                      { KitAssets::Picture::simpleTimeMeterLight, KitAssets::Picture::simpleTimeMeterDark, 8.5f })
{
}

// Keeps a 4 px gap between the halves and 31 px below for the knobs. At 160 x 145 the areas run
// from x 0 to 78 and 82 to 160, both 114 high.
std::array<juce::Rectangle<float>, 2> SimpleTimeMeterSection::pictureAreas() const
{
    const auto w = getWidth();
    const auto half = juce::jmin (w, w / 2);
    const auto p = (float) juce::jmax (getHeight() - 31, 0);
    return { juce::Rectangle<float> (0.0f, 0.0f, (float) juce::jmax (half - 2, 0), p),
             juce::Rectangle<float> ((float) (half + 2), 0.0f, (float) juce::jmax (w - half - 2, 0), p) };
}

void SimpleTimeMeterSection::resized()
{
    const auto h = juce::jmin (getWidth(), getWidth() / 2);

    // The rows have fixed heights: the knobs' y of 114 matches the backdrops' lower edge only at a
    // panel height of 145.
    reverbDuckKnob.setBounds (8, 114, 68, 25);
    delayDuckKnob.setBounds (h + 10, 114, 68, 25);
    reverbTitle.setBounds (0, 0, juce::jmax (h - 2, 0), 25);
    delayTitle.setBounds (h + 2, 0, juce::jmax (h - 2, 0), 25);

    reverbIn.setBounds (7, 91, 30, 25);
    reverbDuck.setBounds (24, 91, 30, 25);
    reverbOut.setBounds (45, 91, 30, 25);
    levelBars[reverbInLeft].setBounds (11, 31, 4, 66);
    levelBars[reverbInRight].setBounds (17, 31, 4, 66);
    reverbReductionBar.setBounds (36, 31, 6, 66);
    levelBars[reverbOutLeft].setBounds (57, 31, 4, 66);
    levelBars[reverbOutRight].setBounds (63, 31, 4, 66);

    delayIn.setBounds (h + 9, 91, 30, 25);
    delayDuck.setBounds (h + 26, 91, 30, 25);
    delayOut.setBounds (h + 52, 91, 30, 25);
    levelBars[delayInLeft].setBounds (h + 13, 31, 4, 66);
    levelBars[delayInRight].setBounds (h + 19, 31, 4, 66);
    delayReductionBar.setBounds (h + 38, 31, 6, 66);
    levelBars[delayOutLeft].setBounds (h + 59, 31, 4, 66);
    levelBars[delayOutRight].setBounds (h + 65, 31, 4, 66);
}
