/*
 * Wraps an inner horizontal slider under a caption that shows the name at rest and the frequency
 * while the mouse is down. The value lives in the inner slider, whose changes and mouse events are
 * passed here to keep the caption current.
 */
#include "gui/kit/fx/PhoneFreqSlider.h"

#include "gui/kit/CustomTypefaces.h"

PhoneFreqSlider::PhoneFreqSlider (const juce::String& name)
    : juce::Slider (name),
      frequencySlider (name)
{
    font = getBaiJamjureeBoldFont().withPointHeight (10.5f);
    font.setExtraKerningFactor (0.08f);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    addAndMakeVisible (frequencySlider);
    frequencySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    frequencySlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    frequencySlider.setLookAndFeel (&sliderLook);
    frequencySlider.onValueChange = [this] { repaint(); };
    // Presses land on the inner slider, so without this listener the caption would not switch when
    // it is dragged.
    frequencySlider.addMouseListener (this, false);
}

PhoneFreqSlider::~PhoneFreqSlider()
{
    frequencySlider.removeMouseListener (this);
    // Detached so that the slider does not point at sliderLook while the members are destroyed.
    frequencySlider.setLookAndFeel (nullptr);
}

juce::String PhoneFreqSlider::captionText() const
{
    // The cast drops the fraction: 440.9 reads "440Hz".
    if (pressed)
        return juce::String (static_cast<int> (frequencySlider.getValue())) + "Hz";
    return frequencySlider.getName();
}

void PhoneFreqSlider::paint (juce::Graphics& g)
{
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (captionText(), juce::Rectangle<int> (0, 7, getWidth(), 20), juce::Justification::centred, true);
}

void PhoneFreqSlider::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At 100 by 60 the slider gets x = 5, y = 20, width 90 and height 40.
    const auto strip = juce::jmin (h, 40);
    frequencySlider.setBounds (5, h - strip, juce::jmax (w - 10, 0), strip);
}

void PhoneFreqSlider::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PhoneFreqSlider::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}
