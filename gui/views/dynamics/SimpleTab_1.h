#pragma once

#include "gui/views/PlaceholderView.h"
#include "gui/views/SectionSetups.h"

ZEL_PLACEHOLDER_VIEW (SimpleTab_1, DynamicsViewContext, SectionSetups::dynamics, "DYNAMICS")
