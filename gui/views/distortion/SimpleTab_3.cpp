/*
 * Ties one large DRIVE knob to its parameter and fits it to the view's width.
 */
#include "gui/views/distortion/SimpleTab_3.h"

#include "gui/views/distortion/DistortionKnobs.h"
#include "gui/views/distortion/DistortionModelCards.h"

SimpleTab_3::SimpleTab_3 (Context& viewContext)
    : SectionView (viewContext, DistortionModelCards::setup (viewContext))
{
    DistortionKnobs::setUp (drive, largeLook, "Controls the amount of distortion/saturation.");
    driveAttachment = addSlider (drive, viewContext.ids().drive);
    carousel.activeDotColour = juce::Colour (DistortionModelCards::selectedDotColour);
}

SimpleTab_3::~SimpleTab_3()
{
    drive.setLookAndFeel (nullptr);
}

void SimpleTab_3::themeChanged (bool dark)
{
    largeLook.setDarkMode (dark);
}

void SimpleTab_3::layoutControls()
{
    // Leaves 29 pixels free on each side: a width of 189 gives a 131 pixel square, and one under
    // 58 gives zero.
    const auto side = juce::jmax (getWidth() - 58, 0);
    drive.setBounds (29, 257, side, side);
}
