#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The carousel pictures of the four distortion models (Tape, Soft Clipper, Tube, Fuzz, in
// choice order): each model's transfer curve over a faint grid on a dark ground, leaving the
// lower part to the carousel's name and dots; 201 x 135.
namespace DistortionModelPictures
{
inline constexpr int width = 201, height = 135;

std::vector<juce::Image> make();
} // namespace DistortionModelPictures
