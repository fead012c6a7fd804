#pragma once

#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// The frame set-up both distortion views share: the section's switch, Reset question and the
// model carousel with one card per model, in the model choice's order.
namespace DistortionModelCards
{
inline constexpr juce::uint32 selectedDotColour = 0xFF88C565;

SectionView::Setup setup (DistortionViewContext& context);
} // namespace DistortionModelCards
