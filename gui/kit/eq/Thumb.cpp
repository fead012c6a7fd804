/*
 * Lets a round handle be dragged inside its parent and reports each move through onMove. A press
 * records the limits that the following drag events clamp against, so mouseDown has to come before
 * mouseDrag.
 */
#include "gui/kit/eq/Thumb.h"

namespace
{
constexpr int freeBottom = 19;
}

Thumb::Thumb()
{
    constrainer.setMinimumOnscreenAmounts (20, 20, 20, 20);
}

void Thumb::setDarkMode (bool dark)
{
    darkMode = dark;
    outerTopColour = juce::Colour (dark ? 0xFFBFC8D4 : 0xFF4C596A);
    outerBottomColour = juce::Colour (dark ? 0xFFCCD5E0 : 0xFF1B1F29);
    innerTopColour = juce::Colour (dark ? 0xFF4C596A : 0xFFE5EBF4);
    innerBottomColour = juce::Colour (dark ? 0xFF1B1F29 : 0xFFCCD5E0);
}

void Thumb::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
    // Measured anew at each press, so a resized parent counts from the next press on. A 300 by 200
    // parent gives limits of 300 by 181.
    if (auto* parent = getParentComponent())
        limits = { 0, 0, parent->getWidth(), parent->getHeight() - juce::jmin (parent->getHeight(), freeBottom) };
}

void Thumb::mouseDrag (const juce::MouseEvent& e)
{
    if (limits.getWidth() >= 1 && limits.getHeight() >= 1)
    {
        // The dragger moves the thumb freely and the clamp then pulls it back: with limit 181 and
        // size 20, y = 170 becomes 161.
        dragger.dragComponent (this, e, nullptr);
        const auto clampAxis = [] (int v, int limit, int size) { return v < 0 ? 0 : juce::jmin (v, limit - size); };
        setTopLeftPosition (clampAxis (getX(), limits.getWidth(), getWidth()),
                            clampAxis (getY(), limits.getHeight(), getHeight()));
    }
    else
    {
        dragger.dragComponent (this, e, &constrainer);
    }
    // Runs after the clamp, so listeners get the corrected position.
    if (onMove)
        onMove (getPosition().toDouble());
}

void Thumb::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void Thumb::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (outerTopColour, w / 2.0f, 0.0f, outerBottomColour, w / 2.0f, h, false));
    g.fillEllipse (0.0f, 0.0f, w, h);
    g.setGradientFill (juce::ColourGradient (innerTopColour, w / 2.0f, 0.0f, innerBottomColour, w / 2.0f, h, false));
    g.fillEllipse (4.0f, 4.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 8.0f));
}
