/*
 * Turns a slider's position into an angle and fills the discs and pointer of a knob, keeping no
 * state between calls.
 */
#include "gui/kit/knobs/KnobDrawing.h"

namespace KnobDrawing
{
void fillDisc (juce::Graphics& g, juce::Rectangle<float> disc, juce::Rectangle<float> gradientArea, juce::Colour top,
               juce::Colour bottom, juce::ColourGradient& scratch, float alpha)
{
    if (disc.isEmpty())
        return;
    // Equal x values make the gradient vertical. It follows gradientArea, so a smaller disc shows
    // just the middle of the range.
    scratch = juce::ColourGradient (top.withMultipliedAlpha (alpha), gradientArea.getCentreX(), gradientArea.getY(),
                                    bottom.withMultipliedAlpha (alpha), gradientArea.getCentreX(),
                                    gradientArea.getBottom(), false);
    g.setGradientFill (scratch);
    g.fillEllipse (disc);
}

void fillPointer (juce::Graphics& g, juce::Point<float> centre, float r, float width, float height, float corner,
                  float angle, juce::Colour colour, float alpha)
{
    juce::Path pointer;
    pointer.addRoundedRectangle (-0.04f * r, -0.85f * r, width, height, corner);
    // Rotating before moving keeps the pivot at the centre; angle 0 points up.
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    g.setColour (colour.withMultipliedAlpha (alpha));
    g.fillPath (pointer);
}

// For example, 4 to 8 at position 0.25 gives 5.
float angleOf (float startAngle, float endAngle, float position)
{
    return startAngle + position * (endAngle - startAngle);
}
} // namespace KnobDrawing
