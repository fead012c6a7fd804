#include "gui/kit/fx/PhoneFreqSlider.h"
#include "tests/support/PressEvents.h"

#include <gtest/gtest.h>

// The caption reads the name, or the frequency in whole hertz while a press is down on the
// strip or on the inner slider.
TEST (PhoneFreqSlider, CaptionShowsTheFrequencyWhilePressed)
{
    PhoneFreqSlider slider ("CENTER-FREQ");
    slider.frequencySlider.setRange (1000.0, 3000.0);
    slider.frequencySlider.setValue (1500.9);
    EXPECT_EQ (slider.getName(), "CENTER-FREQ");
    EXPECT_EQ (slider.frequencySlider.getName(), "CENTER-FREQ");
    EXPECT_EQ (slider.captionText(), "CENTER-FREQ");

    for (auto* pressed :
         { static_cast<juce::Component*> (&slider), static_cast<juce::Component*> (&slider.frequencySlider) })
    {
        slider.mouseDown (pressOn (*pressed));
        EXPECT_EQ (slider.captionText(), "1500Hz");
        slider.mouseUp (pressOn (*pressed));
        EXPECT_EQ (slider.captionText(), "CENTER-FREQ");
    }

    // The outer slider's own handling is gone: a press or drag on the strip moves nothing.
    slider.mouseDrag (pressOn (slider));
    EXPECT_DOUBLE_EQ (slider.frequencySlider.getValue(), 1500.9);
}

TEST (PhoneFreqSlider, InnerSliderFillsTheBottomStrip)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> inner;
    };
    for (const auto& c :
         { Case { 144, 64, { 5, 24, 134, 40 } }, Case { 8, 20, { 5, 0, 0, 20 } }, Case { 0, 0, { 5, 0, 0, 0 } } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        PhoneFreqSlider slider ("CENTER-FREQ");
        slider.setSize (c.width, c.height);
        EXPECT_EQ (slider.frequencySlider.getBounds(), c.inner);
        EXPECT_EQ (slider.frequencySlider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (
            slider.frequencySlider.getLookAndFeel().getSliderLayout (slider.frequencySlider).textBoxBounds.getWidth(),
            0);
    }
}

// Painted headless in both themes' caption colours without drawing the base slider.
TEST (PhoneFreqSlider, PaintsTheCaptionInItsColour)
{
    PhoneFreqSlider slider ("CENTER-FREQ");
    slider.setSize (144, 64);
    slider.frequencySlider.setRange (1000.0, 3000.0);
    for (const auto colour : { juce::Colour (0xFF929AA5), juce::Colour (0xFF555D6A) })
    {
        slider.textColour = colour;
        juce::Image image (juce::Image::ARGB, 144, 64, true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, true);
        auto found = false;
        for (int y = 7; y < 24 && ! found; ++y)
            for (int x = 0; x < 144 && ! found; ++x)
                found = image.getPixelAt (x, y) == colour;
        EXPECT_TRUE (found);
    }
}
