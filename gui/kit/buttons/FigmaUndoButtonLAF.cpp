/*
 * Passes the base class two pictures; false makes it draw the first, the undo icon.
 */
#include "gui/kit/buttons/FigmaUndoButtonLAF.h"

#include "gui/kit/KitAssets.h"

FigmaUndoButtonLAF::FigmaUndoButtonLAF()
    : PresetIconButtonLAF (KitAssets::vector (KitAssets::Vector::undoIcon),
                           KitAssets::vector (KitAssets::Vector::redoIcon), false)
{
}
