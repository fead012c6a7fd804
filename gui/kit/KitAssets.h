#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Stand-in until the artwork lands.
namespace KitAssets
{
enum class Picture
{
    tunerBackdropLight,
    tunerBackdropDark,
    sectionColumnLight,
    sectionColumnDark,
    contentBackdropDark,
    contentBackdropLight
};
enum class Vector
{
    logo,
    wordmark
};
juce::Image picture (Picture);
std::unique_ptr<juce::Drawable> vector (Vector);
} // namespace KitAssets
