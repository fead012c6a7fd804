/*
 * Looks up a carousel picture for each reverb type name in a fixed table. The result has the same
 * length and order as the names, so a choice index also selects its picture.
 */
#include "gui/views/time/TimeViewPictures.h"

#include "gui/kit/KitAssets.h"

namespace TimeViewPictures
{
std::vector<juce::Image> reverbTypes (const juce::StringArray& typeNames)
{
    using P = KitAssets::Picture;
    struct Named
    {
        const char* name;
        P picture;
    };
    static constexpr Named named[] = {
        { "Room", P::reverbRoom },
        { "Hall", P::reverbHall },
        { "Chamber", P::reverbChamber },
        { "Plate", P::reverbPlate },
        { "Dark Hall", P::reverbDarkHall },
        { "Retro", P::reverbRetro },
        { "Cathedral", P::reverbCathedral },
        { "Church", P::reverbChurch },
        { "Concert Hall", P::reverbConcertHall },
        { "Small", P::reverbSmall },
        { "Medium", P::reverbMedium },
        { "Large", P::reverbLarge },
        { "Huge", P::reverbHuge },
    };
    std::vector<juce::Image> pictures;
    for (const auto& typeName : typeNames)
    {
        // Starts as a null image, and an unmatched name still adds it; skipping it would shift
        // later pictures onto the wrong types. The match is exact, including case.
        juce::Image picture;
        for (const auto& entry : named)
            if (typeName == entry.name)
                picture = KitAssets::picture (entry.picture);
        pictures.push_back (picture);
    }
    return pictures;
}
} // namespace TimeViewPictures
