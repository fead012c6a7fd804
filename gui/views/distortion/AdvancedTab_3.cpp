/*
 * Adds five knobs and a link button for distortion to the shared section frame. The constructor
 * gives each control its look, then registers it with SectionView, which attaches it to its
 * parameter and greys it on bypass. The base class later calls themeChanged and layoutControls,
 * which pass the theme to the looks and place the controls. Drive and output share one look, so a
 * change to it affects both.
 */
#include "gui/views/distortion/AdvancedTab_3.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/distortion/DistortionKnobs.h"
#include "gui/views/distortion/DistortionModelCards.h"

AdvancedTab_3::AdvancedTab_3 (Context& viewContext)
    : SectionView (viewContext, DistortionModelCards::setup (viewContext)),
      leftBracket (KitAssets::vector (KitAssets::Vector::linkConnectorLeft)),
      rightBracket (KitAssets::vector (KitAssets::Vector::linkConnectorRight))
{
    const auto& ids = viewContext.ids();
    DistortionKnobs::setUp (drive, mediumLook, "Controls the amount of distortion/saturation.");
    DistortionKnobs::setUp (mix, mixLook, "Blends between the distorted and clean signal.");
    DistortionKnobs::setUp (output, mediumLook, "Adjusts the final output level after distortion.");
    DistortionKnobs::setUp (bias, biasLook,
                            "Changes the DC offset of the distortion, adjusting the symmetry of the distortion curve.");
    DistortionKnobs::setUp (tone, toneLook, "Adjusts the tone of the signal making it brighter or darker.");
    driveAttachment = addSlider (drive, ids.drive);
    mixAttachment = addSlider (mix, ids.mix);
    outputAttachment = addSlider (output, ids.output);
    biasAttachment = addSlider (bias, ids.bias);
    toneAttachment = addSlider (tone, ids.tone);

    link.setLookAndFeel (&linkLook);
    link.setHelpText ("Automatically adjusts output level to match input level changes");
    linkAttachment = addButton (link, ids.link);

    // A bracket that failed to load is skipped. These are plain children outside the control
    // lists, so bypass does not disable them.
    for (auto* bracket : { leftBracket.get(), rightBracket.get() })
        if (bracket != nullptr)
            addAndMakeVisible (bracket);

    // The controls added above were stacked over the carousel, which the base class added earlier;
    // this raises it again without taking keyboard focus.
    carousel.toFront (false);
    carousel.activeDotColour = juce::Colour (DistortionModelCards::selectedDotColour);
}

AdvancedTab_3::~AdvancedTab_3()
{
    // JUCE requires a look to outlive its use, so every control lets go before the members are
    // destroyed.
    for (auto* knob : { &drive, &mix, &output, &bias, &tone })
        knob->setLookAndFeel (nullptr);
    link.setLookAndFeel (nullptr);
}

void AdvancedTab_3::themeChanged (bool dark)
{
    mediumLook.setDarkMode (dark);
    for (auto* look : { &biasLook, &toneLook, &mixLook })
        look->darkMode = dark;
    linkLook.darkMode = dark;
    // Setting darkMode on a look notifies no component, so the controls using it are redrawn
    // explicitly.
    for (auto* knob : { &drive, &mix, &output, &bias, &tone })
        knob->repaint();
    link.repaint();
}

void AdvancedTab_3::layoutControls()
{
    // Two columns with mix centred below. The link button spans 88 to 102, between the brackets
    // that end at 82 and start at 105. Mix begins at 392 while bias and tone end at 401, so their
    // bounds overlap by nine pixels at the corners.
    drive.setBounds (11, 180, 80, 113);
    output.setBounds (97, 180, 80, 113);
    if (leftBracket != nullptr)
        leftBracket->setTransformToFit ({ 56.0f, 295.0f, 26.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
    if (rightBracket != nullptr)
        rightBracket->setTransformToFit ({ 105.0f, 295.0f, 26.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
    link.setBounds (88, 297, 14, 14);
    bias.setBounds (23, 327, 63, 74);
    tone.setBounds (101, 327, 63, 74);
    mix.setBounds (63, 392, 63, 74);
}
