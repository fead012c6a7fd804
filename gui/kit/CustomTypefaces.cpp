/*
 * Turns the embedded font bytes into the shared typefaces, asking KitAssets for each face by its
 * enum value, and lets go of them in the reverse of the order they were created.
 */
#include "CustomTypefaces.h"

#include "gui/kit/KitAssets.h"

namespace
{
juce::Typeface::Ptr embedded (KitAssets::Face face)
{
    const auto bytes = KitAssets::fontBytes (face);
    return typefaceFromFontData (bytes.data, bytes.size);
}
} // namespace

CustomTypefaces::CustomTypefaces()
    : baiJamjureeRegular (embedded (KitAssets::Face::baiJamjureeRegular)),
      baiJamjureeBold (embedded (KitAssets::Face::baiJamjureeBold)),
      syncopateBold (embedded (KitAssets::Face::syncopateBold)),
      syncopateRegular (embedded (KitAssets::Face::syncopateRegular)),
      interRegular (embedded (KitAssets::Face::interRegular)),
      interBold (embedded (KitAssets::Face::interBold)),
      interSemiBold (embedded (KitAssets::Face::interSemiBold))
{
}

CustomTypefaces::~CustomTypefaces()
{
    // Assigning null in the body fixes the release order here; the members' own destructors then
    // find only null pointers.
    interSemiBold = nullptr;
    interBold = nullptr;
    interRegular = nullptr;
    syncopateRegular = nullptr;
    syncopateBold = nullptr;
    baiJamjureeBold = nullptr;
    baiJamjureeRegular = nullptr;
}
