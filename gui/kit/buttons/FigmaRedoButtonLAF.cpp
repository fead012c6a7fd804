/*
 * Passes the base class two pictures; true makes it draw the second, the redo icon.
 */
#include "gui/kit/buttons/FigmaRedoButtonLAF.h"

#include "gui/kit/KitAssets.h"

FigmaRedoButtonLAF::FigmaRedoButtonLAF()
    : PresetIconButtonLAF (KitAssets::vector (KitAssets::Vector::undoIcon),
                           KitAssets::vector (KitAssets::Vector::redoIcon), true)
{
}
