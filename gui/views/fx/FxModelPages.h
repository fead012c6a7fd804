#pragma once

#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

#include <vector>

// What both FX views share: the effect page of the model's current choice text, the carousel
// pictures and the frame set-up.
namespace FxModelPages
{
enum class Page
{
    doubler,
    phone,
    chorus,
    amplifier,
    harmony,
    phaser,
    none
};

// The page a choice text names ("Doubler" ... "Phaser"); any other text names none.
Page pageNamed (const juce::String& choiceText);
// The current choice text of the set's FX model, empty when the state has no such choice.
juce::String currentChoiceText (FxViewContext& context);
Page currentPage (FxViewContext& context);

// The value texts of a choice parameter as combo-box items with ids from 1; an id the state
// lacks leaves the box empty.
void fillWithChoices (juce::ComboBox& box, FxViewContext& context, const juce::String& id);

std::vector<juce::Image> carouselPictures();
SectionView::Setup setup (FxViewContext& context);

const juce::Colour activeDotColour { 0xFFA15EFF };
} // namespace FxModelPages
