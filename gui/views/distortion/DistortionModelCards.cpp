/*
 * Extends the distortion section's common set-up with its model pictures.
 */
#include "gui/views/distortion/DistortionModelCards.h"

#include "gui/kit/KitAssets.h"
#include "gui/views/SectionSetups.h"

namespace DistortionModelCards
{
SectionView::Setup setup (DistortionViewContext& context)
{
    auto result = SectionSetups::distortion (context);
    // Pushed back in this order, so moving an entry pairs a model with another card.
    for (const auto card : { KitAssets::Picture::distModelTape, KitAssets::Picture::distModelSoftClipper,
                             KitAssets::Picture::distModelTube, KitAssets::Picture::distModelFuzz })
        result.pictures.push_back (KitAssets::picture (card));
    return result;
}
} // namespace DistortionModelCards
