#pragma once

#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// What both time views share beyond the frame: their frame set-up with the carousel pictures
// of the set's reverb types, and the loading of a type's settings after an arrow click.
namespace TimeViewSetup
{
SectionView::Setup frame (TimeViewContext& context);

// An arrow click that stepped the reverb type also loads that type's room, decay, damping and
// diffusion. Set on the carousel's arrows: a button calls onClick after all its listeners,
// so the carousel has written the new type by then.
void loadTypeSettingsOnArrowClicks (SlidingImagePanel& carousel, TimeViewContext& context);
} // namespace TimeViewSetup
