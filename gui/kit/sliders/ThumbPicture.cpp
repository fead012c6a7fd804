/*
 * Draws a whole picture through the transform that fits only its body rectangle into the target.
 */
#include "gui/kit/sliders/ThumbPicture.h"

void drawThumbPicture (juce::Graphics& g, const juce::Drawable& picture, juce::Rectangle<float> body,
                       juce::Rectangle<float> area)
{
    if (body.isEmpty() || area.isEmpty())
        return;
    picture.draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (body, area));
}
