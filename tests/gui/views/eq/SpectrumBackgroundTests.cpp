#include "gui/views/eq/SpectrumBackground.h"

#include <gtest/gtest.h>

// The grid panel: its picture fills the bounds, clipped to rounded corners.
TEST (SpectrumBackground, PictureFillsTheRoundedPanel)
{
    SpectrumBackground panel;
    ASSERT_NE (panel.picture, nullptr);
    EXPECT_TRUE (panel.picture->isVisible());
    panel.setSize (161, 108);
    EXPECT_NEAR (panel.picture->getBoundsInParent().getWidth(), 161, 1);

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    // Grey panel inside, nothing drawn in the clipped corner.
    const auto centre = image.getPixelAt (80, 30);
    EXPECT_GT (centre.getAlpha(), 200);
    EXPECT_GT (centre.getBrightness(), 0.7f);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    for (const auto size : { juce::Point<int> { 0, 0 }, { 3, 1 } })
    {
        panel.setSize (size.x, size.y);
        juce::Image small (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (small);
        panel.paintEntireComponent (g, false);
    }
}
