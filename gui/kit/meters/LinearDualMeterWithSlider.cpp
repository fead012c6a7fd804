/*
 * Combines two level bars, a gain slider and two labels into one column and keeps their geometry
 * and colours in step. setLevels hands values to the bars and repaints; the bars smooth them and
 * hold peaks in their own paint, and the column's paint reads those peaks back for the readout.
 * The column also refreshes both label texts while painting, so a change shows only after a
 * repaint.
 */
#include "gui/kit/meters/LinearDualMeterWithSlider.h"

#include "gui/kit/CustomTypefaces.h"

LinearDualMeterWithSlider::LinearDualMeterWithSlider (const juce::String& name)
    : juce::Slider (name), gainSlider (name), nameLabel ({}, name)
{
    // Later children lie on top, so the slider comes last to draw over the bars and receive the
    // mouse.
    for (auto* child : std::initializer_list<juce::Component*> { &leftMeter, &rightMeter, &nameLabel, &readoutLabel,
                                                                 &gainSlider })
        addAndMakeVisible (child);

    gainSlider.setSliderStyle (juce::Slider::LinearVertical);
    gainSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    auto nameFont = getBaiJamjureeBoldFont().withPointHeight (10.0f);
    nameFont.setExtraKerningFactor (0.08f);
    nameLabel.setFont (nameFont);
    nameLabel.setJustificationType (juce::Justification::centred);
    readoutLabel.setFont (getInterBoldFont().withHeight (9.0f));
    readoutLabel.setJustificationType (juce::Justification::centred);

    for (auto* meter : { &leftMeter, &rightMeter })
    {
        meter->trackColour = juce::Colour (0xFFBBC5D4);
        meter->showPeak = false;
    }

    // The gain slider has no look of its own and inherits this one from its parent.
    setLookAndFeel (&look);
    gainSlider.onValueChange = [this] { repaint(); };
}

LinearDualMeterWithSlider::~LinearDualMeterWithSlider()
{
    // look is a member and is destroyed before the Slider base, so the base must let go of it
    // first.
    setLookAndFeel (nullptr);
}

juce::String LinearDualMeterWithSlider::levelText (float db)
{
    if (db <= -59.0f)
        return "-inf";
    return juce::String (static_cast<int> (db)) + "dB";
}

void LinearDualMeterWithSlider::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto t = juce::jmin (h, 20);
    leftMeter.setBounds (20, t + 5, 6, 229);
    rightMeter.setBounds (28, t + 5, 6, 229);
    nameLabel.setBounds (0, t + 243, w, 20);
    readoutLabel.setBounds (0, 0, w, t);
    // Header and name strip take 20 pixels each. At a height of 283 the slider spans 20 to 263,
    // ending just where the name label begins.
    gainSlider.setBounds (0, t, w, juce::jmax (h - t - 20, 0));
}

void LinearDualMeterWithSlider::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto t = juce::jmin (getHeight(), 20);

    // A parent paints before its children, so these peaks date from the bars' previous paint.
    readoutLabel.setText (levelText (juce::jmin (leftMeter.peak, rightMeter.peak)), juce::dontSendNotification);

    // The 3 pixel insets match those of the bar in LinearGainMeter::paint, so ticks line up with
    // levels. With the bars at y = 25 and 229 high, the scale runs from 251 up to 28 and -30 dB
    // falls at 139.5.
    const auto top = static_cast<float> (leftMeter.getY() + 3);
    const auto bottom = static_cast<float> (juce::jmax (leftMeter.getHeight() - 6, 0)) + top;
    g.setColour (barColour.withAlpha (static_cast<juce::uint8> (0xB2)));
    for (int d = -60; d <= 0; d += 3)
    {
        const auto y = (static_cast<float> (d) + 60.0f) * (top - bottom) / 60.0f + bottom;
        g.drawLine (8.0f, y, 10.75f, y, 1.0f);
        g.drawLine (static_cast<float> (w) - 10.75f, y, static_cast<float> (w) - 8.0f, y, 1.0f);
    }

    g.setColour (readoutBoxColour);
    g.fillRoundedRectangle (static_cast<float> (w / 2) - 19.5f, static_cast<float> (t) - 18.0f, 39.0f, 16.0f, 5.0f);

    const auto dragging = gainSlider.isMouseButtonDown();
    nameLabel.setText (dragging ? juce::String (static_cast<int> (gainSlider.getValue())) + "dB" : getName(),
                       juce::dontSendNotification);
}

void LinearDualMeterWithSlider::setLevels (float leftDb, float rightDb)
{
    // Repaints even for unchanged levels, because the fall and the peak hold advance only when the
    // bars paint.
    leftMeter.level = leftDb;
    leftMeter.repaint();
    rightMeter.level = rightDb;
    rightMeter.repaint();
    repaint();
}

void LinearDualMeterWithSlider::setDarkMode (bool dark)
{
    darkMode = dark;
    trackColour = juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4);
    barColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF4C596A);
    readoutBoxColour = juce::Colour (dark ? 0xFF555D6A : 0xFFCCD5E0);
    labelTextColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);

    for (auto* label : { &nameLabel, &readoutLabel })
        label->setColour (juce::Label::textColourId, labelTextColour);
    for (auto* meter : { &leftMeter, &rightMeter })
    {
        meter->trackColour = trackColour;
        meter->barColour = barColour;
        meter->repaint();
    }
    look.darkMode = dark;
}
