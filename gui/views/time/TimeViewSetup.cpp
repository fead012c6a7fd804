/*
 * Prepares the reverb-type carousel for the time views: frame() adds the pictures to the section's
 * set-up, and the second function hooks the arrows to the type's default settings.
 */
#include "gui/views/time/TimeViewSetup.h"

#include "gui/views/SectionSetups.h"
#include "gui/views/time/TimeViewPictures.h"

namespace TimeViewSetup
{
SectionView::Setup frame (TimeViewContext& context)
{
    auto setup = SectionSetups::time (context);
    // Without a choice parameter under this id, the set-up keeps the pictures it came with.
    if (auto* type = dynamic_cast<juce::AudioParameterChoice*> (context.parameterState().getParameter (setup.choiceId)))
        setup.pictures = TimeViewPictures::reverbTypes (type->choices);
    return setup;
}

void loadTypeSettingsOnArrowClicks (SlidingImagePanel& carousel, TimeViewContext& context)
{
    auto* type = dynamic_cast<juce::AudioParameterChoice*> (
        context.parameterState().getParameter (context.ids()[TimeParameter::reverbType]));
    if (type == nullptr)
        return;
    // The index is read at click time. The context is held by reference and must outlive these
    // handlers.
    const auto load = [type, &context] { context.applyReverbTypeDefaults (type->getIndex()); };
    carousel.leftArrowButton.onClick = load;
    carousel.rightArrowButton.onClick = load;
}
} // namespace TimeViewSetup
