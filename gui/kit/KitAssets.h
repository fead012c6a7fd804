/*
 * Gives each embedded picture, vector drawing and typeface an enum value and declares the
 * functions that turn such a value into something usable. A Picture goes to picture() for a
 * juce::Image, a Vector to vector() for a juce::Drawable, and a Face to fontBytes() for the
 * pointer and size that typefaceFromFontData takes. The allPictures and allVectors arrays let code
 * walk a whole set, for instance to compare each decoded asset with its expectedSize(). The two
 * decode functions work from bytes the caller supplies, without an enum value.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The one way into the kit's embedded assets: the editor's pictures, its vector
// drawings and the bytes of the typefaces.
namespace KitAssets
{
// Values run from 0 to 68 without gaps, and allPictures repeats their order. The language does not
// tie the two together, so a new picture has to be added in both places and the array's size
// raised.
enum class Picture
{
    tunerBackdropLight,
    tunerBackdropDark,
    sectionColumnLight,
    sectionColumnDark,
    // Dark comes before light in this pair, unlike the pairs around it. A theme therefore can't be
    // chosen by adding one to the light value: contentBackdropLight is 5, and 6 is
    // bypassBackdropLight.
    contentBackdropDark,
    contentBackdropLight,
    bypassBackdropLight,
    bypassBackdropDark,
    extraShadowLight,
    extraShadowDark,
    mixKnobLight,
    mixKnobDark,
    switchShadowLight,
    switchShadowDark,
    knobShadowLight,
    knobShadowDark,
    // section view looks
    knobShadowSmall,
    knobShadowSmallDark,
    knobShadowMedium,
    knobShadowLarge,
    knobGlowDark,
    // The light counterpart, eqThumbLight, is a Vector, so code that switches theme here has to
    // switch between picture() and vector() as well.
    eqThumbDark,
    eqShadowLight,
    eqShadowDark,
    horizontalShadowDark,
    segmentShadow,
    fieldBoxLight,
    fieldBoxDark,
    voiceShadowLight,
    voiceShadowDark,
    responseGridLight,
    responseGridDark,

    // dynamics views
    compressorStyleClean,
    compressorStyleAnalogue,
    compressorStyleTube,
    compressorStyleDynamic,
    thresholdThumbLight,
    thresholdThumbDark,
    // FX carousel cards
    fxDoublerCard,
    fxPhoneCard,
    fxChorusCard,
    fxAmplifierCard,
    fxHarmonyCard,
    fxPhaserCard,
    // time views
    reverbRoom,
    reverbHall,
    reverbChamber,
    reverbPlate,
    reverbDarkHall,
    reverbRetro,
    reverbCathedral,
    reverbChurch,
    reverbConcertHall,
    reverbSmall,
    reverbMedium,
    reverbLarge,
    reverbHuge,
    timeMeterLight,
    timeMeterDark,
    simpleTimeMeterLight,
    simpleTimeMeterDark,
    // distortion model cards
    distModelTape,
    distModelSoftClipper,
    distModelTube,
    distModelFuzz,
    // EQ style carousel
    eqStyleClassic,
    eqStylePop,
    eqStyleModern,
    eqStyleVintage
};

// As a scoped enum of its own, it lets expectedSize choose its overload by type, and passing a
// Picture to vector() does not compile.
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
    bypassIconOff,
    bypassIconOn,
    resetAll,
    mixScale,
    undoIcon,
    redoIcon,
    saveIcon,
    switchTrackLight,
    // On comes before off here (17 and 18), while bypassIconOff comes before bypassIconOn (9 and
    // 10), so adding a bool to a base value can't serve both.
    switchTrackDarkOn,
    switchTrackDarkOff,
    switchThumbLight,
    switchThumbDark,
    linkLight,
    linkDark,
    linkConnectorLeft,
    linkConnectorRight,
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
    voiceThumbDark,

    compConnectorRight,
    compConnectorLeft,
    // EQ analyser
    spectrumBackground
};

// The typefaces, in the order CustomTypefaces creates them.
enum class Face
{
    baiJamjureeRegular,
    baiJamjureeBold,
    // Bold precedes regular for this family only (2 and 3); sorting it to match the others would
    // break the order stated above.
    syncopateBold,
    syncopateRegular,
    interRegular,
    interBold,
    interSemiBold
};

// An aggregate without default values: fill it as { width, height }, since a plain local
// declaration leaves both numbers indeterminate.
struct PixelSize
{
    int width, height;
};

// The count has to match the list. Too many entries fail to compile, but with too few the rest are
// silently zero-initialised, and zero is tunerBackdropLight, so a loop would meet that picture
// again.
inline constexpr std::array<Picture, 69> allPictures {
    Picture::tunerBackdropLight,
    Picture::tunerBackdropDark,
    Picture::sectionColumnLight,
    Picture::sectionColumnDark,
    Picture::contentBackdropDark,
    Picture::contentBackdropLight,
    Picture::bypassBackdropLight,
    Picture::bypassBackdropDark,
    Picture::extraShadowLight,
    Picture::extraShadowDark,
    Picture::mixKnobLight,
    Picture::mixKnobDark,
    Picture::switchShadowLight,
    Picture::switchShadowDark,
    Picture::knobShadowLight,
    Picture::knobShadowDark,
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
    Picture::voiceShadowDark,
    Picture::responseGridLight,
    Picture::responseGridDark,
    Picture::compressorStyleClean,
    Picture::compressorStyleAnalogue,
    Picture::compressorStyleTube,
    Picture::compressorStyleDynamic,
    Picture::thresholdThumbLight,
    Picture::thresholdThumbDark,
    Picture::fxDoublerCard,
    Picture::fxPhoneCard,
    Picture::fxChorusCard,
    Picture::fxAmplifierCard,
    Picture::fxHarmonyCard,
    Picture::fxPhaserCard,
    Picture::reverbRoom,
    Picture::reverbHall,
    Picture::reverbChamber,
    Picture::reverbPlate,
    Picture::reverbDarkHall,
    Picture::reverbRetro,
    Picture::reverbCathedral,
    Picture::reverbChurch,
    Picture::reverbConcertHall,
    Picture::reverbSmall,
    Picture::reverbMedium,
    Picture::reverbLarge,
    Picture::reverbHuge,
    Picture::timeMeterLight,
    Picture::timeMeterDark,
    Picture::simpleTimeMeterLight,
    Picture::simpleTimeMeterDark,
    Picture::distModelTape,
    Picture::distModelSoftClipper,
    Picture::distModelTube,
    Picture::distModelFuzz,
    Picture::eqStyleClassic,
    Picture::eqStylePop,
    Picture::eqStyleModern,
    Picture::eqStyleVintage
};
// Same rule as allPictures: a missing entry would compile and show up as an extra Vector::logo,
// the value zero.
inline constexpr std::array<Vector, 44> allVectors {
    Vector::logo,
    Vector::wordmark,
    Vector::resetIconLight,
    Vector::resetIconDark,
    Vector::notchLight,
    Vector::notchDark,
    Vector::grip,
    Vector::histogramBackgroundLight,
    Vector::histogramBackgroundDark,
    Vector::bypassIconOff,
    Vector::bypassIconOn,
    Vector::resetAll,
    Vector::mixScale,
    Vector::undoIcon,
    Vector::redoIcon,
    Vector::saveIcon,
    Vector::switchTrackLight,
    Vector::switchTrackDarkOn,
    Vector::switchTrackDarkOff,
    Vector::switchThumbLight,
    Vector::switchThumbDark,
    Vector::linkLight,
    Vector::linkDark,
    Vector::linkConnectorLeft,
    Vector::linkConnectorRight,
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
    Vector::voiceThumbDark,
    Vector::compConnectorRight,
    Vector::compConnectorLeft,
    Vector::spectrumBackground
};

// The size each asset is made at: pixels of a picture, the canvas of a vector drawing.
PixelSize expectedSize (Picture);
PixelSize expectedSize (Vector);

// juce::Image is a handle to shared pixel data: copying the result is cheap, but drawing into one
// copy changes the others.
juce::Image picture (Picture);                   // decoded PNG; a null image when it does not decode
// The caller owns the drawing. A juce::Drawable is a Component with at most one parent, so two
// places that add it as a child need one each.
std::unique_ptr<juce::Drawable> vector (Vector); // parsed SVG; nullptr when it does not parse

// A picture from PNG bytes and a drawing from SVG bytes; what does not decode gives a null
// image or nullptr (the looks then leave that picture out).
juce::Image decodePicture (const void* data, size_t size);
// Test the result before use, as failure is reported only through nullptr.
std::unique_ptr<juce::Drawable> decodeVector (const void* data, size_t size);

// A plain view of font data: it frees nothing, so the memory behind the pointer has to outlive its
// use.
struct FontBytes
{
    const void* data;
    size_t size;
};

FontBytes fontBytes (Face);
} // namespace KitAssets
