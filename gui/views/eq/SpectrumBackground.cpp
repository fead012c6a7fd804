/*
 * Shows a vector drawing from the kit's assets as a child component and refits it whenever the
 * panel changes size.
 */
#include "gui/views/eq/SpectrumBackground.h"

#include "gui/kit/KitAssets.h"

SpectrumBackground::SpectrumBackground() : picture (KitAssets::vector (KitAssets::Vector::spectrumBackground))
{
    if (picture != nullptr)
        addAndMakeVisible (*picture);
}

SpectrumBackground::~SpectrumBackground()
{
    picture.reset();
}

void SpectrumBackground::paint (juce::Graphics& g)
{
    juce::Path clip;
    clip.addRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    g.reduceClipRegion (clip);
}

void SpectrumBackground::resized()
{
    // An empty panel keeps the previous transform, since fitting to a zero size has no usable
    // scale.
    if (picture != nullptr && getWidth() > 0 && getHeight() > 0)
        picture->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
