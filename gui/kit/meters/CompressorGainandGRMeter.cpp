/*
 * A meter with a level bar, a gain reduction bar, a dB scale and a threshold slider laid over
 * them. setLevels passes new values to the bars and requests repaints until the display has
 * settled. Each paint advances the held reduction and refreshes both label texts, so the hold time
 * is counted in paints, not in milliseconds. The threshold slider's callbacks also repaint,
 * because its value reaches the name label only through paint.
 */
#include "gui/kit/meters/CompressorGainandGRMeter.h"

#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

#include <cmath>

CompressorGainandGRMeter::CompressorGainandGRMeter (const juce::String& name)
    : juce::Slider (name),
      thresholdSlider (name),
      nameLabel (name, name)
{
    // The element type is spelled out because the pointers have different types, from which a
    // plain braced list could not deduce one.
    for (auto* child : std::initializer_list<juce::Component*> { &levelBar, &reductionBar, &nameLabel, &valueLabel })
        addAndMakeVisible (child);

    thresholdSlider.setSliderStyle (juce::Slider::LinearVertical);
    thresholdSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    auto nameFont = getBaiJamjureeBoldFont().withPointHeight (10.0f);
    nameFont.setExtraKerningFactor (0.08f);
    nameLabel.setFont (nameFont);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, scaleColour);
    valueLabel.setFont (getInterBoldFont().withPointHeight (9.0f));
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, textColour);

    levelBar.trackColour = trackColour;
    levelBar.showPeak = false;
    reductionBar.trackColour = trackColour;
    reductionBar.barColour = juce::Colour (reductionColour);
    reductionBar.rangeDb = -60.0f;

    look.lightFirst = KitAssets::picture (KitAssets::Picture::segmentShadow);
    look.darkFirst = KitAssets::picture (KitAssets::Picture::horizontalShadowDark);
    look.lightSecond = KitAssets::picture (KitAssets::Picture::thresholdThumbLight);
    look.darkSecond = KitAssets::picture (KitAssets::Picture::thresholdThumbDark);
    // Child components without a look of their own inherit this one, including the threshold
    // slider added next.
    setLookAndFeel (&look);

    // Above the bars, so it takes the mouse over them.
    addAndMakeVisible (thresholdSlider);
    thresholdSlider.onValueChange = [this] { repaint(); };
    // The name and the threshold trade places when the slider is pressed and released.
    thresholdSlider.onDragStart = [this] { repaint(); };
    thresholdSlider.onDragEnd = [this] { repaint(); };
}

CompressorGainandGRMeter::~CompressorGainandGRMeter()
{
    // The look is a member and is destroyed before the Slider base, so it must be detached first.
    setLookAndFeel (nullptr);
}

juce::String CompressorGainandGRMeter::decibelText (float db)
{
    // Converting NaN or infinity to int is undefined, so these read as 0dB. The cast below drops
    // the fraction towards zero: -5.9 gives "-5dB".
    if (! std::isfinite (db))
        db = 0.0f;
    return juce::String (static_cast<int> (db)) + "dB";
}

bool CompressorGainandGRMeter::showsSettled (float inputLevelDb, float gainReductionDb) const
{
    constexpr auto closeEnoughDb = 1.0e-3f;
    const auto level = juce::jlimit (-60.0f, 0.0f, inputLevelDb);
    const auto reduction = juce::jlimit (-60.0f, 0.0f, gainReductionDb);
    // Comparing the targets alone is not enough: repaints must go on while a bar's displayed or
    // smoothed value still lags, or while an older, deeper reduction is held. Otherwise the hold,
    // which advances only in paint, could not run out.
    return level == levelBar.level && level == levelBar.displayed && reduction == reductionBar.level
           && std::abs (reductionBar.smoothed - reduction) < closeEnoughDb && heldReduction == reduction;
}

void CompressorGainandGRMeter::setLevels (float inputLevelDb, float gainReductionDb)
{
    // Nothing to redraw while the bars and the box already show these values.
    if (showsSettled (inputLevelDb, gainReductionDb))
        return;
    levelBar.level = inputLevelDb;
    levelBar.repaint();
    reductionBar.level = gainReductionDb;
    reductionBar.repaint();
    repaint();
}

void CompressorGainandGRMeter::holdReduction()
{
    const auto newest = juce::jlimit (-60.0f, 0.0f, reductionBar.level);
    // Deeper reduction is more negative and is taken at once. With -8 held and -3 arriving, -8
    // stays until reductionHoldPaints paints have passed without a deeper value, then -3 shows.
    if (newest < heldReduction)
    {
        heldReduction = newest;
        paintsSinceDeeper = 0;
    }
    else if (++paintsSinceDeeper >= reductionHoldPaints)
    {
        // Starting again from the newest value (0 when there is none) keeps a steady reduction on show.
        heldReduction = newest;
        paintsSinceDeeper = 0;
    }
}

void CompressorGainandGRMeter::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());

    holdReduction();
    // The text is set before the child labels paint, so the new value appears in this same pass.
    valueLabel.setText (decibelText (heldReduction), juce::dontSendNotification);

    const auto top = static_cast<float> (levelBar.getY() + 3);
    const auto bottom = top + static_cast<float> (juce::jmax (levelBar.getHeight() - 6, 0));
    g.setColour (scaleColour.withAlpha (static_cast<juce::uint8> (0xB2)));
    for (int db = -60; db <= 0; db += 6)
    {
        // Maps 0 dB to top and -60 dB to bottom, both 3 px inside the bar. With the bar at y = 25
        // and 110 px high these are 28 and 132, so -30 dB falls at 80 and the marks are 10.4 px
        // apart.
        const auto y = bottom + (static_cast<float> (db) + 60.0f) * (top - bottom) / 60.0f;
        g.drawLine (9.0f, y, 11.75f, y, 1.0f);
        g.drawLine (w - 11.75f, y, w - 9.0f, y, 1.0f);
    }

    g.setColour (valueBoxColour);
    g.fillRoundedRectangle (static_cast<float> (getWidth() / 2) - 19.5f,
                            static_cast<float> (juce::jmin (getHeight(), 20)) - 18.0f, 39.0f, 16.0f, 5.0f);

    // The thumb index is -1 when nothing is being dragged, so the label then goes back to the
    // name.
    const auto held = thresholdSlider.getThumbBeingDragged() >= 0;
    nameLabel.setText (held ? decibelText (static_cast<float> (thresholdSlider.getValue())) : thresholdSlider.getName(),
                       juce::dontSendNotification);
}

void CompressorGainandGRMeter::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The bars and the value label have fixed x positions, while paint centres the value box, so
    // they line up at a width of about 50 px.
    levelBar.setBounds (18, 25, 6, 110);
    reductionBar.setBounds (26, 25, 6, 110);
    nameLabel.setBounds (0, 143, w, 20);
    valueLabel.setBounds (5, -2, 39, 25);
    // Covers the bars and stops short of the name: at h = 163 it runs from y = 15 to 140, with the
    // name label starting at 143. The limits keep the height from going negative.
    thresholdSlider.setBounds (0, 15, w, juce::jmax (juce::jmax (h - 23, 0) - 15, 0));
}

// Labels and bars hold their own copies of the colours, so each must be written again here. The
// reduction bar's fill is left alone and stays the same in both themes.
void CompressorGainandGRMeter::setDarkMode (bool dark)
{
    darkMode = dark;
    look.darkMode = dark;
    trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4);
    scaleColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF4C596A);
    valueBoxColour = juce::Colour (dark ? 0xFF555D6A : 0xFFCCD5E0);
    textColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);

    valueLabel.setColour (juce::Label::textColourId, juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A));
    nameLabel.setColour (juce::Label::textColourId, textColour);
    levelBar.trackColour = trackColour;
    levelBar.barColour = scaleColour;
    levelBar.repaint();
    reductionBar.trackColour = trackColour;
    repaint();
}
