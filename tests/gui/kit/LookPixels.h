#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Paints a look's drawing into a transparent image at a given magnification, so that strokes a
// pixel or two wide have fully covered pixels to sample.
inline juce::Image paintMagnified (int width, int height, float scale,
                                   const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// A component's own painting (children included) at a magnification.
inline juce::Image paintComponent (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

// The most opaque pixel's alpha in an area.
inline int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
    return best;
}

inline bool colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}
