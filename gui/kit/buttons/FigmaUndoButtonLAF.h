#pragma once

#include "gui/kit/buttons/PresetIconButtonLAF.h"

// The preset bar's Undo button.
class FigmaUndoButtonLAF : public PresetIconButtonLAF
{
public:
    FigmaUndoButtonLAF();
};
