#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The one way into the kit's embedded assets: the editor's pictures, its two vector
// drawings and the bytes of the typefaces.
namespace KitAssets
{
enum class Picture
{
    tunerBackdropLight,
    tunerBackdropDark,
    sectionColumnLight,
    sectionColumnDark,
    contentBackdropDark,
    contentBackdropLight,
    // section view looks
    knobShadowSmall,
    knobShadowSmallDark,
    knobShadowMedium,
    knobShadowLarge,
    knobGlowDark,
    eqThumbDark,
    eqShadowLight,
    eqShadowDark,
    horizontalShadowDark,
    segmentShadow,
    fieldBoxLight,
    fieldBoxDark,
    voiceShadowLight,
    voiceShadowDark
};

enum class Vector
{
    logo,
    wordmark,
    resetIconLight,
    resetIconDark,
    notchLight,
    notchDark,
    grip,
    histogramBackgroundLight,
    histogramBackgroundDark,
    // section view looks
    tickRingMedium,
    tickRingLarge,
    tickRingSmall,
    tickRingSmallText,
    tickRingInterval,
    eqThumbLight,
    horizontalThumbLight,
    horizontalThumbDark,
    fieldArrows,
    voice1,
    voice2,
    voiceTrackLight,
    voiceTrackDarkBypassed,
    voiceTrackDarkActive,
    voiceThumbLight,
    voiceThumbDark
};

// The typefaces, in the order CustomTypefaces creates them.
enum class Face
{
    baiJamjureeRegular,
    baiJamjureeBold,
    syncopateBold,
    syncopateRegular,
    interRegular,
    interBold,
    interSemiBold
};

struct PixelSize
{
    int width, height;
};

inline constexpr std::array<Picture, 20> allPictures {
    Picture::tunerBackdropLight, Picture::tunerBackdropDark, Picture::sectionColumnLight, Picture::sectionColumnDark,
    Picture::contentBackdropDark, Picture::contentBackdropLight,
    // section view looks
    Picture::knobShadowSmall,
    Picture::knobShadowSmallDark,
    Picture::knobShadowMedium,
    Picture::knobShadowLarge,
    Picture::knobGlowDark,
    Picture::eqThumbDark,
    Picture::eqShadowLight,
    Picture::eqShadowDark,
    Picture::horizontalShadowDark,
    Picture::segmentShadow,
    Picture::fieldBoxLight,
    Picture::fieldBoxDark,
    Picture::voiceShadowLight,
    Picture::voiceShadowDark
};
inline constexpr std::array<Vector, 25> allVectors { Vector::logo,
                                                    Vector::wordmark,
                                                    Vector::resetIconLight,
                                                    Vector::resetIconDark,
                                                    Vector::notchLight,
                                                    Vector::notchDark,
                                                    Vector::grip,
                                                    Vector::histogramBackgroundLight,
                                                    Vector::histogramBackgroundDark,
    // section view looks
    Vector::tickRingMedium,
    Vector::tickRingLarge,
    Vector::tickRingSmall,
    Vector::tickRingSmallText,
    Vector::tickRingInterval,
    Vector::eqThumbLight,
    Vector::horizontalThumbLight,
    Vector::horizontalThumbDark,
    Vector::fieldArrows,
    Vector::voice1,
    Vector::voice2,
    Vector::voiceTrackLight,
    Vector::voiceTrackDarkBypassed,
    Vector::voiceTrackDarkActive,
    Vector::voiceThumbLight,
    Vector::voiceThumbDark };

// The size each asset is made at: pixels of a picture, the canvas of a vector drawing.
PixelSize expectedSize (Picture);
PixelSize expectedSize (Vector);

juce::Image picture (Picture);                   // decoded PNG; a null image when it does not decode
std::unique_ptr<juce::Drawable> vector (Vector); // parsed SVG; nullptr when it does not parse

struct FontBytes
{
    const void* data;
    size_t size;
};

FontBytes fontBytes (Face);
} // namespace KitAssets
