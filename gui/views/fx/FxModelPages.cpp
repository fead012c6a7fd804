/*
 * Turns the text of the model parameter's current choice into an effect page, and prepares the
 * pictures, frame set-up and combo-box items for the FX views. Nothing is cached: currentPage
 * reads the parameter anew on each call, so a view asks again after a model change. The match is
 * by text and not by index, so reordering the choices does no harm, while renaming one makes it
 * give Page::none.
 */
#include "gui/views/fx/FxModelPages.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/SectionSetups.h"

namespace FxModelPages
{
Page pageNamed (const juce::String& choiceText)
{
    struct Name
    {
        const char* text;
        Page page;
    };
    // The whole text must match, case included: "Phaser" gives Page::phaser, "phaser" gives
    // Page::none.
    static constexpr Name names[] = { { "Doubler", Page::doubler }, { "Phone", Page::phone },
                                      { "Chorus", Page::chorus },   { "Amplifier", Page::amplifier },
                                      { "Harmony", Page::harmony }, { "Phaser", Page::phaser } };
    for (const auto& name : names)
        if (choiceText == name.text)
            return name.page;
    return Page::none;
}

juce::String currentChoiceText (FxViewContext& context)
{
    // The cast gives null both for a missing parameter and for one that is not a choice, so both
    // end in the empty text below.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (
            context.parameterState().getParameter (context.ids()[FxParameter::model])))
        return choice->getCurrentChoiceName();
    return {};
}

Page currentPage (FxViewContext& context)
{
    return pageNamed (currentChoiceText (context));
}

void fillWithChoices (juce::ComboBox& box, FxViewContext& context, const juce::String& id)
{
    box.clear (juce::dontSendNotification);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (context.parameterState().getParameter (id)))
        box.addItemList (choice->choices, 1);
}

std::vector<juce::Image> carouselPictures()
{
    using KitAssets::Picture;
    std::vector<juce::Image> pictures;
    // Same order as the names in pageNamed; the carousel receives the pictures in this order.
    for (const auto picture : { Picture::fxDoublerCard, Picture::fxPhoneCard, Picture::fxChorusCard,
                                Picture::fxAmplifierCard, Picture::fxHarmonyCard, Picture::fxPhaserCard })
        pictures.push_back (KitAssets::picture (picture));
    return pictures;
}

SectionView::Setup setup (FxViewContext& context)
{
    auto frame = SectionSetups::fx (context);
    frame.pictures = carouselPictures();
    return frame;
}
} // namespace FxModelPages
