#pragma once

#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// Each section's frame set-up (bypass switch, carousel choice, Reset question), shared by its
// simple and advanced views wherever they are shown. Views add their carousel pictures.
namespace SectionSetups
{
SectionView::Setup dynamics (DynamicsViewContext& context);
SectionView::Setup eq (EqViewContext& context);
SectionView::Setup distortion (DistortionViewContext& context);
SectionView::Setup time (TimeViewContext& context);
SectionView::Setup fx (FxViewContext& context);
} // namespace SectionSetups
