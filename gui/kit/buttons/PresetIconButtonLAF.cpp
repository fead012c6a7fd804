/*
 * Owns two icon pictures, fixes at construction which one is drawn, and recolours that one in
 * place for rest or hover at every paint. If the chosen picture is null, nothing is drawn.
 */
#include "gui/kit/buttons/PresetIconButtonLAF.h"

PresetIconButtonLAF::PresetIconButtonLAF (std::unique_ptr<juce::Drawable> first, std::unique_ptr<juce::Drawable> second,
                                          bool drawsSecondIcon)
    : firstIcon (std::move (first)),
      secondIcon (std::move (second)),
      drawsSecond (drawsSecondIcon)
{
}

void PresetIconButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool)
{
    auto* icon = drawsSecond ? secondIcon.get() : firstIcon.get();
    if (icon == nullptr)
        return;
    // Recoloured on every paint: every part turns to the one colour of the state.
    const juce::Colour rest (restColour), hover (hoverColour);
    // The pair is swapped between the states, so leaving the button turns the hover colour back
    // into the rest colour.
    icon->replaceColour (highlighted ? rest : hover, highlighted ? hover : rest);
    icon->drawWithin (g, button.getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
