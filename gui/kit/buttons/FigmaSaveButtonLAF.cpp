/*
 * Passes the base class two pictures; false makes it draw the first, the save icon.
 */
#include "gui/kit/buttons/FigmaSaveButtonLAF.h"

#include "gui/kit/KitAssets.h"

FigmaSaveButtonLAF::FigmaSaveButtonLAF()
    : PresetIconButtonLAF (KitAssets::vector (KitAssets::Vector::saveIcon),
                           KitAssets::vector (KitAssets::Vector::redoIcon), false)
{
}
