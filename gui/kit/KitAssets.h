#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The one way into the kit's embedded assets: the editor's pictures, its vector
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
    knobShadowLight,
    knobShadowDark
};

enum class Vector
{
    logo,
    wordmark,
    linkLight,
    linkDark,
    linkConnectorLeft,
    linkConnectorRight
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

inline constexpr std::array<Picture, 8> allPictures { Picture::tunerBackdropLight,  Picture::tunerBackdropDark,
                                                      Picture::sectionColumnLight,  Picture::sectionColumnDark,
                                                      Picture::contentBackdropDark, Picture::contentBackdropLight,
                                                      Picture::knobShadowLight,     Picture::knobShadowDark };
inline constexpr std::array<Vector, 6> allVectors {
    Vector::logo,     Vector::wordmark,          Vector::linkLight,
    Vector::linkDark, Vector::linkConnectorLeft, Vector::linkConnectorRight
};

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
