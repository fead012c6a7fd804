/*
 * Wraps an inner slider that does the dragging and draws the fader, while the outer component
 * paints only the label strip. Value changes and presses on the inner slider both lead to a
 * repaint here, which keeps the label current.
 */
#include "gui/views/eq/EQVerticalSliders.h"

#include "gui/kit/CustomTypefaces.h"

EQVerticalSliders::EQVerticalSliders (const juce::String& bandName)
    : valueSlider (bandName),
      labelFont (getInterSemiBoldFont().withPointHeight (9.0f).withExtraKerningFactor (0.07f))
{
    // The inner slider has no look of its own and inherits this one as a child.
    setLookAndFeel (&look);
    addAndMakeVisible (valueSlider);
    valueSlider.setSliderStyle (juce::Slider::LinearVertical);
    valueSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    valueSlider.onValueChange = [this] { repaint(); };
    // Forwards the inner slider's presses to mouseDown and mouseUp below, which set isDragging.
    valueSlider.addMouseListener (this, false);
}

EQVerticalSliders::~EQVerticalSliders()
{
    valueSlider.removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void EQVerticalSliders::setDarkMode (bool dark)
{
    isDarkMode = dark;
    look.setDarkMode (dark);
    repaint();
}

juce::String EQVerticalSliders::labelText() const
{
    // The cast drops the fraction towards zero: -3.9 shows as -3dB and -0.7 as 0dB.
    if (isDragging)
        return juce::String ((int) valueSlider.getValue()) + "dB";
    return valueSlider.getName();
}

void EQVerticalSliders::mouseDown (const juce::MouseEvent&)
{
    isDragging = true;
    repaint();
}

void EQVerticalSliders::mouseUp (const juce::MouseEvent&)
{
    isDragging = false;
    repaint();
}

void EQVerticalSliders::paint (juce::Graphics& g)
{
    const auto strip = juce::jmin (getHeight(), labelHeight);
    g.setFont (labelFont);
    g.setColour (juce::Colour (isDarkMode ? 0xFF929AA5 : 0xFF555D6A));
    g.drawText (labelText(), juce::Rectangle<int> (0, getHeight() - strip, getWidth(), strip),
                juce::Justification::centred, true);
}

void EQVerticalSliders::resized()
{
    // At a height of 119 the slider gets 107 and the label 12; below 12 the label takes
    // everything.
    valueSlider.setBounds (0, 0, getWidth(), getHeight() - juce::jmin (getHeight(), labelHeight));
}
