#pragma once

#include "gui/kit/buttons/PresetIconButtonLAF.h"

// The preset bar's Save button.
class FigmaSaveButtonLAF : public PresetIconButtonLAF
{
public:
    FigmaSaveButtonLAF();
};
