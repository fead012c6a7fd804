/*
 * Draws a slider as a rounded track cut into three labelled segments, with a shadowed pill over
 * the chosen one. setDarkMode copies one of two palettes into the colour members and
 * drawLinearSlider reads them at paint time, so a mode switch shows at the next repaint. The label
 * boxes depend on the slider's size alone, and the pill is built on the same boxes.
 */
#include "gui/kit/dynamics/FigmaTimeConstantSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

namespace
{
struct Palette
{
    juce::uint32 track, selection, selectedText, label;
};
constexpr Palette lightPalette { 0xFFBFC8D4, 0xFFE5EBF4, 0xFF555D6A, 0xFF949EAC };
constexpr Palette darkPalette { 0xFF14161A, 0xFF949EAC, 0xFF929AA5, 0xFF949EAC };
const char* const labels[] = { "Fast", "Slow", "Auto" };

float trackHeight (int height)
{
    // Keeps one pixel free above and below and caps the track at 20: height 30 gives 20, 16 gives
    // 14, and 1 gives 0 instead of a negative height.
    return juce::jmin ((float) juce::jmax (0, height - 2), 20.0f);
}
} // namespace

FigmaTimeConstantSliderLAF::FigmaTimeConstantSliderLAF()
    : labelFont (getInterBoldFont().withPointHeight (8.5f)),
      selectionShadow (KitAssets::picture (KitAssets::Picture::segmentShadow))
{
}

void FigmaTimeConstantSliderLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    const auto& p = dark ? darkPalette : lightPalette;
    trackColour = juce::Colour (p.track);
    selectionColour = juce::Colour (p.selection);
    selectedTextColour = juce::Colour (p.selectedText);
    labelColour = juce::Colour (p.label);
}

std::array<juce::Rectangle<int>, 3> FigmaTimeConstantSliderLAF::segments (int width, int height)
{
    const auto u = (float) juce::jmax (0, width - 2);
    const auto t = trackHeight (height);
    const auto third = u / 3.0f;
    // The minimum absorbs float rounding and the last box takes the remainder. Width 92 gives u =
    // 90 and boxes 30 wide at x = 1, 31 and 61.
    const auto second = juce::jmin (u - third, third);
    return { juce::Rectangle<float> (1.0f, 1.0f, third, t).toNearestInt(),
             juce::Rectangle<float> (1.0f + third, 1.0f, second, t).toNearestInt(),
             juce::Rectangle<float> (1.0f + third + second, 1.0f, u - third - second, t).toNearestInt() };
}

void FigmaTimeConstantSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                   juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto u = (float) juce::jmax (0, w - 2);
    const auto t = trackHeight (h);

    g.setColour (trackColour);
    g.fillRoundedRectangle (1.0f, 1.0f, u, t, 8.0f);

    const auto boxes = segments (w, h);
    g.setFont (labelFont.withHeight (8.5f));
    g.setColour (labelColour);
    for (size_t i = 0; i < boxes.size(); ++i)
        g.drawFittedText (labels[i], boxes[i], juce::Justification::centred, 1);

    // The match is exact: 1.0 selects "Slow", while 0.5 selects nothing and leaves just the track
    // and the plain labels.
    const auto value = slider.getValue();
    int selected = -1;
    for (int i = 0; i < 3; ++i)
        if (value == (double) i)
            selected = i;
    if (selected < 0)
        return;

    const auto b = boxes[(size_t) selected].toFloat();
    if (selectionShadow.isValid())
        g.drawImage (
            selectionShadow,
            { b.getX() - 40.0f, t - 15.0f, u + 18.0f, juce::jmax (0.0f, (float) juce::jmax (0, h - 2) - t + 18.0f) },
            juce::RectanglePlacement::centred);
    g.setColour (selectionColour);
    g.fillRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (0.0f, b.getWidth() - 2.0f),
                            juce::jmax (0.0f, b.getHeight() - 2.0f), 8.0f);
    // The pill has covered the plain label, so it is drawn again on top.
    g.setColour (darkMode ? trackColour : selectedTextColour);
    g.drawFittedText (labels[selected], boxes[(size_t) selected], juce::Justification::centred, 1);
}
