#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The carousel pictures of the four EQ styles (Classic, Pop, Modern, Vintage, in choice
// order): the curve each style gives at a full master amount, over a faint grid on a dark
// ground, leaving the lower part to the carousel's name and dots; 201 x 135.
namespace EqStylePictures
{
inline constexpr int width = 201, height = 135;

std::vector<juce::Image> make();
} // namespace EqStylePictures
