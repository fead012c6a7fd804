#include "modules/distortion/DistortionTab.h"

#include "gui/views/SectionSetups.h"
#include "modules/distortion/DistortionModelPictures.h"

namespace
{
SectionView::Setup moduleSetup (DistortionViewContext& context)
{
    auto setup = SectionSetups::distortion (context);
    setup.resetMessage = "Are you sure you want to reset all\nDistortion parameters to their default values?";
    setup.pictures = DistortionModelPictures::make();
    return setup;
}
} // namespace

DistortionTab::DistortionTab (Context& viewContext) : SectionView (viewContext, moduleSetup (viewContext))
{
    for (auto* knob : { &driveKnob, &outputKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob->setMouseDragSensitivity (dragDistance);
        knob->setLookAndFeel (&knobLook);
    }
    const auto& ids = viewContext.ids();
    driveAttachment = addSlider (driveKnob, ids[DistortionParameter::drive]);
    outputAttachment = addSlider (outputKnob, ids[DistortionParameter::output]);
    driveKnob.setHelpText ("Controls the amount of distortion/saturation.");

    carousel.activeDotColour = juce::Colour (selectedDotColour);
}

DistortionTab::~DistortionTab()
{
    driveAttachment.reset();
    outputAttachment.reset();
    for (auto* knob : { &driveKnob, &outputKnob })
        knob->setLookAndFeel (nullptr);
}

void DistortionTab::layoutControls()
{
    const auto inner = juce::jmax (getWidth() - 4, 0);
    const auto size = juce::jmax (inner - 54, 0);
    driveKnob.setBounds (29, 257, size, size);
    outputKnob.setBounds (0, 0, 0, 0);
}

void DistortionTab::themeChanged (bool dark)
{
    knobLook.setDarkMode (dark);
    driveKnob.repaint();
}
