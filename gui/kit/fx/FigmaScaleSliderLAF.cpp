/*
 * Draws a slider as a track with three labelled segments and a raised thumb on the one whose index
 * equals the slider's value. setDarkMode fills the colour members from a palette, and
 * drawLinearSlider uses them at the next paint.
 */
#include "gui/kit/fx/FigmaScaleSliderLAF.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

namespace
{
struct Palette
{
    juce::uint32 track, thumb, selectedLabel, label;
};
constexpr Palette lightPalette { 0xFFBFC8D4, 0xFFE5EBF4, 0xFF555D6A, 0xFF949EAC };
constexpr Palette darkPalette { 0xFF14161A, 0xFF949EAC, 0xFF14161A, 0xFF949EAC };
const char* const labels[] = { "Major", "Minor", "H. Minor" };
} // namespace

FigmaScaleSliderLAF::FigmaScaleSliderLAF()
    : font (getInterBoldFont().withPointHeight (10.0f)),
      thumbShadow (KitAssets::picture (KitAssets::Picture::segmentShadow))
{
}

void FigmaScaleSliderLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    const auto& p = dark ? darkPalette : lightPalette;
    trackColour = juce::Colour (p.track);
    thumbColour = juce::Colour (p.thumb);
    selectedLabelColour = juce::Colour (p.selectedLabel);
    labelColour = juce::Colour (p.label);
}

void FigmaScaleSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                            juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = (float) juce::jmax (slider.getWidth() - 2, 0), h = (float) juce::jmax (slider.getHeight() - 2, 0);
    const auto t = juce::jmin (h, 20.0f);
    // The space below the track; it serves only to place and size the thumb's shadow.
    const juce::Rectangle<float> rest { 1.0f, 1.0f + t, w, h - t };

    g.setColour (trackColour);
    g.fillRoundedRectangle (1.0f, 1.0f, w, t, 8.0f);

    // The minimums keep rounding from pushing the segments past w, and the third takes the rest. A
    // slider 122 wide has w = 120 and segments of 40 at x = 1, 41 and 81.
    const auto s1 = juce::jmin (w, w / 3.0f);
    const auto s2 = juce::jmin (w - s1, w / 3.0f);
    const juce::Rectangle<float> segments[] = { { 1.0f, 1.0f, s1, t },
                                                { 1.0f + s1, 1.0f, s2, t },
                                                { 1.0f + s1 + s2, 1.0f, w - s1 - s2, t } };
    g.setFont (font.withHeight (10.0f));
    g.setColour (labelColour);
    for (int i = 0; i < 3; ++i)
        g.drawText (labels[i], segments[i].toNearestInt(), juce::Justification::centred, true);

    // Stays -1 unless the value is exactly 0, 1 or 2; the labels then appear without a thumb.
    int selected = -1;
    for (int i = 0; i < 3; ++i)
        if (slider.getValue() == (double) i)
            selected = i;
    if (selected < 0)
        return;

    const auto& s = segments[selected];
    // Set before the shadow because drawImage uses the opacity of the current colour; both
    // palettes have opaque thumbs.
    g.setColour (thumbColour);
    if (thumbShadow.isValid())
        g.drawImage (thumbShadow,
                     { s.getX() - 66.0f, rest.getY() - 26.0f, rest.getWidth() + 34.0f, rest.getHeight() + 34.0f },
                     juce::RectanglePlacement::centred);
    const auto thumb = s.reduced (1.0f);
    g.fillRoundedRectangle (thumb.withSize (juce::jmax (0.0f, thumb.getWidth()), juce::jmax (0.0f, thumb.getHeight())),
                            8.0f);
    // The thumb hides the first label, so it is drawn a second time.
    g.setColour (darkMode ? trackColour : selectedLabelColour);
    g.drawText (labels[selected], s.toNearestInt(), juce::Justification::centred, true);
}
