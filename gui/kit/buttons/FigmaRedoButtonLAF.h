#pragma once

#include "gui/kit/buttons/PresetIconButtonLAF.h"

// The preset bar's Redo button.
class FigmaRedoButtonLAF : public PresetIconButtonLAF
{
public:
    FigmaRedoButtonLAF();
};
