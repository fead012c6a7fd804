#pragma once

#include "gui/views/PlaceholderView.h"
#include "gui/views/SectionSetups.h"

ZEL_PLACEHOLDER_VIEW (AdvancedTab_4, TimeViewContext, SectionSetups::time, "TIME")
