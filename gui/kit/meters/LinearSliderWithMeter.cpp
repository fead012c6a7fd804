/*
 * Wraps a slider above a caption strip of up to 12 pixels. The component listens to the slider's
 * mouse events to set pressed, and captionText then switches from name to value, with a repaint on
 * each press, release and value change.
 */
#include "gui/kit/meters/LinearSliderWithMeter.h"

#include "gui/kit/CustomTypefaces.h"

LinearSliderWithMeter::LinearSliderWithMeter (const juce::String& caption) : slider (caption)
{
    setLookAndFeel (&look);
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    captionFont = getBaiJamjureeBoldFont().withPointHeight (9.5f);
    captionFont.setExtraKerningFactor (0.07f);
    slider.onValueChange = [this] { repaint(); };
    slider.addMouseListener (this, false);
}

LinearSliderWithMeter::~LinearSliderWithMeter()
{
    // Both links go before the members do: look is destroyed ahead of slider, which inherits it
    // from this component.
    slider.removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void LinearSliderWithMeter::resized()
{
    const auto c = juce::jmin (getHeight(), 12);
    slider.setBounds (0, 0, getWidth(), getHeight() - c);
}

void LinearSliderWithMeter::paint (juce::Graphics& g)
{
    const auto c = juce::jmin (getHeight(), 12);
    g.setFont (captionFont);
    g.setColour (juce::Colour (darkMode ? 0xFF929AA5 : 0xFF555D6A));
    g.drawText (captionText(), juce::Rectangle<int> (0, getHeight() - c, getWidth(), c), juce::Justification::centred, true);
}

void LinearSliderWithMeter::mouseDown (const juce::MouseEvent& event)
{
    // The component's own mouse events arrive here too, so presses on the caption strip are
    // filtered out.
    if (event.eventComponent != &slider)
        return;
    pressed = true;
    repaint();
}

void LinearSliderWithMeter::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent != &slider)
        return;
    pressed = false;
    repaint();
}

juce::String LinearSliderWithMeter::captionText() const
{
    return pressed ? juce::String (static_cast<int> (slider.getValue())) + "dB" : slider.getName();
}
