/*
 * Maps the Picture, Vector and Face enums to bytes compiled into the plug-in, and turns pictures
 * and drawings into JUCE objects. Three constant tables tie each value to its bytes, and the
 * overloads of rowOf search them from the top. A caller can ask for a size without decoding
 * anything, for a decoded picture or drawing, or for raw font bytes. The two decode functions take
 * plain bytes, so they also work on data that is not in the tables. No result is cached here: each
 * request for a picture or drawing decodes it again, so code that paints often does better to keep
 * what it gets.
 */
#include "KitAssets.h"

#include "gui/kit/PngCheck.h"

#include <ZelEditorAssets.h>
#include <ZelFontAssets.h>

namespace KitAssets
{
namespace
{
// Points at one embedded asset and owns nothing, so copying it is cheap and nothing is ever freed
// through it. The length has to travel with the pointer, because PNG and font data contain zero
// bytes and cannot be measured as C strings.
struct Embedded
{
    const char* data;
    int size;
};

// Holds what both picture lookups need: png feeds picture() and size feeds expectedSize(). The
// table fills the rows by position, so the fields must stay in the order enum value, data with
// length, size pair.
struct PictureRow
{
    Picture picture;
    Embedded png;
    // Stated in the table rather than read from the PNG, so a picture rasterised at another size
    // needs this value changed too. Light and dark versions can differ widely: mixKnobLight is 170
    // by 193, mixKnobDark 426 by 528.
    PixelSize size;
};

// The sizes agree with assets/editor/pictures.txt, which the build rasterises.
const PictureRow pictureRows[] = {
    { Picture::tunerBackdropLight,
      { ZelEditorAssets::TunerBackdropLight_png, ZelEditorAssets::TunerBackdropLight_pngSize },
      { 2021, 1422 } },
    { Picture::tunerBackdropDark,
      { ZelEditorAssets::TunerBackdropDark_png, ZelEditorAssets::TunerBackdropDark_pngSize },
      { 2021, 1422 } },
    { Picture::sectionColumnLight,
      { ZelEditorAssets::SectionColumnLight_png, ZelEditorAssets::SectionColumnLight_pngSize },
      { 513, 1342 } },
    { Picture::sectionColumnDark,
      { ZelEditorAssets::SectionColumnDark_png, ZelEditorAssets::SectionColumnDark_pngSize },
      { 512, 1416 } },
    { Picture::contentBackdropDark,
      { ZelEditorAssets::ContentBackdropDark_png, ZelEditorAssets::ContentBackdropDark_pngSize },
      { 2268, 336 } },
    { Picture::contentBackdropLight,
      { ZelEditorAssets::ContentBackdropLight_png, ZelEditorAssets::ContentBackdropLight_pngSize },
      { 2268, 336 } },
    { Picture::bypassBackdropLight,
      { ZelEditorAssets::BypassBackdropLight_png, ZelEditorAssets::BypassBackdropLight_pngSize },
      { 69, 69 } },
    { Picture::bypassBackdropDark,
      { ZelEditorAssets::BypassBackdropDark_png, ZelEditorAssets::BypassBackdropDark_pngSize },
      { 206, 206 } },
    { Picture::extraShadowLight,
      { ZelEditorAssets::ExtraShadowLight_png, ZelEditorAssets::ExtraShadowLight_pngSize },
      { 70, 77 } },
    { Picture::extraShadowDark,
      { ZelEditorAssets::ExtraShadowDark_png, ZelEditorAssets::ExtraShadowDark_pngSize },
      { 70, 76 } },
    { Picture::mixKnobLight,
      { ZelEditorAssets::MixKnobLight_png, ZelEditorAssets::MixKnobLight_pngSize },
      { 170, 193 } },
    { Picture::mixKnobDark, { ZelEditorAssets::MixKnobDark_png, ZelEditorAssets::MixKnobDark_pngSize }, { 426, 528 } },
    { Picture::switchShadowLight,
      { ZelEditorAssets::SwitchShadowLight_png, ZelEditorAssets::SwitchShadowLight_pngSize },
      { 38, 36 } },
    { Picture::switchShadowDark,
      { ZelEditorAssets::SwitchShadowDark_png, ZelEditorAssets::SwitchShadowDark_pngSize },
      { 37, 35 } },
    { Picture::knobShadowLight,
      { ZelEditorAssets::KnobShadowLight_png, ZelEditorAssets::KnobShadowLight_pngSize },
      { 88, 94 } },
    { Picture::knobShadowDark,
      { ZelEditorAssets::KnobShadowDark_png, ZelEditorAssets::KnobShadowDark_pngSize },
      { 426, 528 } },
    // section view looks
    { Picture::knobShadowSmall, { ZelEditorAssets::KnobShadowSmall_png, ZelEditorAssets::KnobShadowSmall_pngSize }, { 70, 77 } },
    { Picture::knobShadowSmallDark, { ZelEditorAssets::KnobShadowSmallDark_png, ZelEditorAssets::KnobShadowSmallDark_pngSize }, { 139, 152 } },
    { Picture::knobShadowMedium, { ZelEditorAssets::KnobShadowMedium_png, ZelEditorAssets::KnobShadowMedium_pngSize }, { 88, 94 } },
    { Picture::knobShadowLarge, { ZelEditorAssets::KnobShadowLarge_png, ZelEditorAssets::KnobShadowLarge_pngSize }, { 136, 158 } },
    { Picture::knobGlowDark, { ZelEditorAssets::KnobGlowDark_png, ZelEditorAssets::KnobGlowDark_pngSize }, { 426, 528 } },
    { Picture::eqThumbDark, { ZelEditorAssets::EqThumbDark_png, ZelEditorAssets::EqThumbDark_pngSize }, { 43, 34 } },
    { Picture::eqShadowLight, { ZelEditorAssets::EqShadowLight_png, ZelEditorAssets::EqShadowLight_pngSize }, { 49, 46 } },
    { Picture::eqShadowDark, { ZelEditorAssets::EqShadowDark_png, ZelEditorAssets::EqShadowDark_pngSize }, { 48, 45 } },
    { Picture::horizontalShadowDark, { ZelEditorAssets::HorizontalShadowDark_png, ZelEditorAssets::HorizontalShadowDark_pngSize }, { 84, 56 } },
    { Picture::segmentShadow, { ZelEditorAssets::SegmentShadow_png, ZelEditorAssets::SegmentShadow_pngSize }, { 68, 47 } },
    { Picture::fieldBoxLight, { ZelEditorAssets::FieldBoxLight_png, ZelEditorAssets::FieldBoxLight_pngSize }, { 68, 39 } },
    { Picture::fieldBoxDark, { ZelEditorAssets::FieldBoxDark_png, ZelEditorAssets::FieldBoxDark_pngSize }, { 67, 38 } },
    { Picture::voiceShadowLight, { ZelEditorAssets::VoiceShadowLight_png, ZelEditorAssets::VoiceShadowLight_pngSize }, { 38, 36 } },
    { Picture::voiceShadowDark, { ZelEditorAssets::VoiceShadowDark_png, ZelEditorAssets::VoiceShadowDark_pngSize }, { 37, 35 } },
    { Picture::responseGridLight,
      { ZelEditorAssets::ResponseGridLight_png, ZelEditorAssets::ResponseGridLight_pngSize },
      { 481, 324 } },
    { Picture::responseGridDark,
      { ZelEditorAssets::ResponseGridDark_png, ZelEditorAssets::ResponseGridDark_pngSize },
      { 480, 324 } },

    // dynamics views
    { Picture::compressorStyleClean, { ZelEditorAssets::CompressorStyleClean_png, ZelEditorAssets::CompressorStyleClean_pngSize }, { 201, 135 } },
    { Picture::compressorStyleAnalogue, { ZelEditorAssets::CompressorStyleAnalogue_png, ZelEditorAssets::CompressorStyleAnalogue_pngSize }, { 201, 135 } },
    { Picture::compressorStyleTube, { ZelEditorAssets::CompressorStyleTube_png, ZelEditorAssets::CompressorStyleTube_pngSize }, { 201, 135 } },
    { Picture::compressorStyleDynamic, { ZelEditorAssets::CompressorStyleDynamic_png, ZelEditorAssets::CompressorStyleDynamic_pngSize }, { 201, 135 } },
    { Picture::thresholdThumbLight, { ZelEditorAssets::ThresholdThumbLight_png, ZelEditorAssets::ThresholdThumbLight_pngSize }, { 168, 56 } },
    { Picture::thresholdThumbDark, { ZelEditorAssets::ThresholdThumbDark_png, ZelEditorAssets::ThresholdThumbDark_pngSize }, { 168, 56 } },
    // FX carousel cards
    { Picture::fxDoublerCard, { ZelEditorAssets::FxDoublerCard_png, ZelEditorAssets::FxDoublerCard_pngSize }, { 201, 135 } },
    { Picture::fxPhoneCard, { ZelEditorAssets::FxPhoneCard_png, ZelEditorAssets::FxPhoneCard_pngSize }, { 201, 135 } },
    { Picture::fxChorusCard, { ZelEditorAssets::FxChorusCard_png, ZelEditorAssets::FxChorusCard_pngSize }, { 201, 135 } },
    { Picture::fxAmplifierCard, { ZelEditorAssets::FxAmplifierCard_png, ZelEditorAssets::FxAmplifierCard_pngSize }, { 201, 135 } },
    { Picture::fxHarmonyCard, { ZelEditorAssets::FxHarmonyCard_png, ZelEditorAssets::FxHarmonyCard_pngSize }, { 201, 135 } },
    { Picture::fxPhaserCard, { ZelEditorAssets::FxPhaserCard_png, ZelEditorAssets::FxPhaserCard_pngSize }, { 201, 135 } },
    // time views
    { Picture::reverbRoom, { ZelEditorAssets::ReverbRoom_png, ZelEditorAssets::ReverbRoom_pngSize }, { 201, 135 } },
    { Picture::reverbHall, { ZelEditorAssets::ReverbHall_png, ZelEditorAssets::ReverbHall_pngSize }, { 201, 135 } },
    { Picture::reverbChamber, { ZelEditorAssets::ReverbChamber_png, ZelEditorAssets::ReverbChamber_pngSize }, { 201, 135 } },
    { Picture::reverbPlate, { ZelEditorAssets::ReverbPlate_png, ZelEditorAssets::ReverbPlate_pngSize }, { 201, 135 } },
    { Picture::reverbDarkHall, { ZelEditorAssets::ReverbDarkHall_png, ZelEditorAssets::ReverbDarkHall_pngSize }, { 201, 135 } },
    { Picture::reverbRetro, { ZelEditorAssets::ReverbRetro_png, ZelEditorAssets::ReverbRetro_pngSize }, { 201, 135 } },
    { Picture::reverbCathedral, { ZelEditorAssets::ReverbCathedral_png, ZelEditorAssets::ReverbCathedral_pngSize }, { 201, 135 } },
    { Picture::reverbChurch, { ZelEditorAssets::ReverbChurch_png, ZelEditorAssets::ReverbChurch_pngSize }, { 201, 135 } },
    { Picture::reverbConcertHall, { ZelEditorAssets::ReverbConcertHall_png, ZelEditorAssets::ReverbConcertHall_pngSize }, { 201, 135 } },
    { Picture::reverbSmall, { ZelEditorAssets::ReverbSmall_png, ZelEditorAssets::ReverbSmall_pngSize }, { 201, 135 } },
    { Picture::reverbMedium, { ZelEditorAssets::ReverbMedium_png, ZelEditorAssets::ReverbMedium_pngSize }, { 201, 135 } },
    { Picture::reverbLarge, { ZelEditorAssets::ReverbLarge_png, ZelEditorAssets::ReverbLarge_pngSize }, { 201, 135 } },
    { Picture::reverbHuge, { ZelEditorAssets::ReverbHuge_png, ZelEditorAssets::ReverbHuge_pngSize }, { 201, 135 } },
    { Picture::timeMeterLight, { ZelEditorAssets::TimeMeterLight_png, ZelEditorAssets::TimeMeterLight_pngSize }, { 195, 294 } },
    { Picture::timeMeterDark, { ZelEditorAssets::TimeMeterDark_png, ZelEditorAssets::TimeMeterDark_pngSize }, { 195, 294 } },
    { Picture::simpleTimeMeterLight, { ZelEditorAssets::SimpleTimeMeterLight_png, ZelEditorAssets::SimpleTimeMeterLight_pngSize }, { 234, 342 } },
    { Picture::simpleTimeMeterDark, { ZelEditorAssets::SimpleTimeMeterDark_png, ZelEditorAssets::SimpleTimeMeterDark_pngSize }, { 234, 342 } },
    // distortion model cards
    { Picture::distModelTape, { ZelEditorAssets::DistModelTape_png, ZelEditorAssets::DistModelTape_pngSize }, { 201, 135 } },
    { Picture::distModelSoftClipper, { ZelEditorAssets::DistModelSoftClipper_png, ZelEditorAssets::DistModelSoftClipper_pngSize }, { 201, 135 } },
    { Picture::distModelTube, { ZelEditorAssets::DistModelTube_png, ZelEditorAssets::DistModelTube_pngSize }, { 201, 135 } },
    { Picture::distModelFuzz, { ZelEditorAssets::DistModelFuzz_png, ZelEditorAssets::DistModelFuzz_pngSize }, { 201, 135 } },
    // EQ style carousel
    { Picture::eqStyleClassic, { ZelEditorAssets::EqStyleClassic_png, ZelEditorAssets::EqStyleClassic_pngSize }, { 201, 135 } },
    { Picture::eqStylePop, { ZelEditorAssets::EqStylePop_png, ZelEditorAssets::EqStylePop_pngSize }, { 201, 135 } },
    { Picture::eqStyleModern, { ZelEditorAssets::EqStyleModern_png, ZelEditorAssets::EqStyleModern_pngSize }, { 201, 135 } },
    { Picture::eqStyleVintage, { ZelEditorAssets::EqStyleVintage_png, ZelEditorAssets::EqStyleVintage_pngSize }, { 201, 135 } },
};

// The drawing counterpart of PictureRow, filled by position in the same way: svg goes to vector(),
// size to expectedSize().
struct VectorRow
{
    Vector vector;
    Embedded svg;
    // An SVG can be drawn at any scale; this pair is what expectedSize() reports and does not
    // alter the Drawable that vector() returns.
    PixelSize size;
};

// Rows are found by enum value, not by index, so they can be regrouped freely, except that
// whichever row is first is the fallback of rowOf. A new Vector value needs a row here, and the
// compiler does not notice a missing one; the lookup then asserts and gives the logo. If a value
// were listed twice, the earlier row would win. Light and dark forms are separate values with
// their own sizes, such as notchLight at 93 by 32 and notchDark at 92 by 31, so the caller picks
// the theme before the lookup.
const VectorRow vectorRows[] = {
    { Vector::logo, { ZelEditorAssets::logo_svg, ZelEditorAssets::logo_svgSize }, { 63, 21 } },
    { Vector::wordmark, { ZelEditorAssets::wordmark_svg, ZelEditorAssets::wordmark_svgSize }, { 92, 12 } },
    { Vector::resetIconLight,
      { ZelEditorAssets::reseticonlight_svg, ZelEditorAssets::reseticonlight_svgSize },
      { 23, 19 } },
    { Vector::resetIconDark, { ZelEditorAssets::reseticondark_svg, ZelEditorAssets::reseticondark_svgSize }, { 22, 18 } },
    { Vector::notchLight, { ZelEditorAssets::notchlight_svg, ZelEditorAssets::notchlight_svgSize }, { 93, 32 } },
    { Vector::notchDark, { ZelEditorAssets::notchdark_svg, ZelEditorAssets::notchdark_svgSize }, { 92, 31 } },
    { Vector::grip, { ZelEditorAssets::grip_svg, ZelEditorAssets::grip_svgSize }, { 17, 17 } },
    { Vector::histogramBackgroundLight,
      { ZelEditorAssets::histogrambackgroundlight_svg, ZelEditorAssets::histogrambackgroundlight_svgSize },
      { 160, 73 } },
    { Vector::histogramBackgroundDark,
      { ZelEditorAssets::histogrambackgrounddark_svg, ZelEditorAssets::histogrambackgrounddark_svgSize },
      { 160, 73 } },
    { Vector::bypassIconOff,
      { ZelEditorAssets::BypassIconOff_svg, ZelEditorAssets::BypassIconOff_svgSize },
      { 26, 26 } },
    { Vector::bypassIconOn, { ZelEditorAssets::BypassIconOn_svg, ZelEditorAssets::BypassIconOn_svgSize }, { 26, 26 } },
    { Vector::resetAll, { ZelEditorAssets::ResetAll_svg, ZelEditorAssets::ResetAll_svgSize }, { 114, 27 } },
    { Vector::mixScale, { ZelEditorAssets::MixScale_svg, ZelEditorAssets::MixScale_svgSize }, { 142, 122 } },
    { Vector::undoIcon, { ZelEditorAssets::UndoIcon_svg, ZelEditorAssets::UndoIcon_svgSize }, { 27, 27 } },
    { Vector::redoIcon, { ZelEditorAssets::RedoIcon_svg, ZelEditorAssets::RedoIcon_svgSize }, { 27, 27 } },
    { Vector::saveIcon, { ZelEditorAssets::SaveIcon_svg, ZelEditorAssets::SaveIcon_svgSize }, { 27, 27 } },
    { Vector::switchTrackLight,
      { ZelEditorAssets::SwitchTrackLight_svg, ZelEditorAssets::SwitchTrackLight_svgSize },
      { 41, 21 } },
    { Vector::switchTrackDarkOn,
      { ZelEditorAssets::SwitchTrackDarkOn_svg, ZelEditorAssets::SwitchTrackDarkOn_svgSize },
      { 40, 20 } },
    { Vector::switchTrackDarkOff,
      { ZelEditorAssets::SwitchTrackDarkOff_svg, ZelEditorAssets::SwitchTrackDarkOff_svgSize },
      { 40, 20 } },
    { Vector::switchThumbLight,
      { ZelEditorAssets::SwitchThumbLight_svg, ZelEditorAssets::SwitchThumbLight_svgSize },
      { 20, 19 } },
    { Vector::switchThumbDark,
      { ZelEditorAssets::SwitchThumbDark_svg, ZelEditorAssets::SwitchThumbDark_svgSize },
      { 19, 18 } },
    { Vector::linkLight, { ZelEditorAssets::linklight_svg, ZelEditorAssets::linklight_svgSize }, { 26, 26 } },
    { Vector::linkDark, { ZelEditorAssets::linkdark_svg, ZelEditorAssets::linkdark_svgSize }, { 26, 26 } },
    { Vector::linkConnectorLeft,
      { ZelEditorAssets::linkconnectorleft_svg, ZelEditorAssets::linkconnectorleft_svgSize },
      { 28, 11 } },
    { Vector::linkConnectorRight,
      { ZelEditorAssets::linkconnectorright_svg, ZelEditorAssets::linkconnectorright_svgSize },
      { 28, 11 } },
    // section view looks
    { Vector::tickRingMedium, { ZelEditorAssets::tickringmedium_svg, ZelEditorAssets::tickringmedium_svgSize }, { 64, 56 } },
    { Vector::tickRingLarge, { ZelEditorAssets::tickringlarge_svg, ZelEditorAssets::tickringlarge_svgSize }, { 104, 89 } },
    { Vector::tickRingSmall, { ZelEditorAssets::tickringsmall_svg, ZelEditorAssets::tickringsmall_svgSize }, { 41, 36 } },
    { Vector::tickRingSmallText, { ZelEditorAssets::tickringsmalltext_svg, ZelEditorAssets::tickringsmalltext_svgSize }, { 41, 36 } },
    { Vector::tickRingInterval, { ZelEditorAssets::tickringinterval_svg, ZelEditorAssets::tickringinterval_svgSize }, { 41, 36 } },
    { Vector::eqThumbLight, { ZelEditorAssets::eqthumblight_svg, ZelEditorAssets::eqthumblight_svgSize }, { 49, 46 } },
    { Vector::horizontalThumbLight, { ZelEditorAssets::horizontalthumblight_svg, ZelEditorAssets::horizontalthumblight_svgSize }, { 116, 190 } },
    { Vector::horizontalThumbDark, { ZelEditorAssets::horizontalthumbdark_svg, ZelEditorAssets::horizontalthumbdark_svgSize }, { 34, 12 } },
    { Vector::fieldArrows, { ZelEditorAssets::fieldarrows_svg, ZelEditorAssets::fieldarrows_svgSize }, { 15, 15 } },
    { Vector::voice1, { ZelEditorAssets::voice1_svg, ZelEditorAssets::voice1_svgSize }, { 18, 21 } },
    { Vector::voice2, { ZelEditorAssets::voice2_svg, ZelEditorAssets::voice2_svgSize }, { 19, 21 } },
    { Vector::voiceTrackLight, { ZelEditorAssets::voicetracklight_svg, ZelEditorAssets::voicetracklight_svgSize }, { 41, 21 } },
    { Vector::voiceTrackDarkBypassed, { ZelEditorAssets::voicetrackdarkbypassed_svg, ZelEditorAssets::voicetrackdarkbypassed_svgSize }, { 40, 20 } },
    { Vector::voiceTrackDarkActive, { ZelEditorAssets::voicetrackdarkactive_svg, ZelEditorAssets::voicetrackdarkactive_svgSize }, { 40, 20 } },
    { Vector::voiceThumbLight, { ZelEditorAssets::voicethumblight_svg, ZelEditorAssets::voicethumblight_svgSize }, { 20, 19 } },
    { Vector::voiceThumbDark, { ZelEditorAssets::voicethumbdark_svg, ZelEditorAssets::voicethumbdark_svgSize }, { 19, 18 } },

    { Vector::compConnectorRight, { ZelEditorAssets::compconnectorright_svg, ZelEditorAssets::compconnectorright_svgSize }, { 15, 11 } },
    { Vector::compConnectorLeft, { ZelEditorAssets::compconnectorleft_svg, ZelEditorAssets::compconnectorleft_svgSize }, { 17, 11 } },
    // EQ analyser
    { Vector::spectrumBackground, { ZelEditorAssets::spectrumbackground_svg, ZelEditorAssets::spectrumbackground_svgSize }, { 161, 108 } },
};

// Has no size field, unlike the other two row types: an outline font has no pixel size, and the
// height is chosen when a juce::Font is made from the typeface.
struct FaceRow
{
    Face face;
    Embedded file;
};

// The rows mix .ttf and .otf files, which makes no difference here because fontBytes() hands the
// bytes on unparsed. Each face that CustomTypefaces loads needs its row; a missing one would
// assert and load baiJamjureeRegular in its place.
const FaceRow faceRows[] = {
    { Face::baiJamjureeRegular, { ZelFontAssets::BaiJamjureeRegular_ttf, ZelFontAssets::BaiJamjureeRegular_ttfSize } },
    { Face::baiJamjureeBold, { ZelFontAssets::BaiJamjureeBold_ttf, ZelFontAssets::BaiJamjureeBold_ttfSize } },
    { Face::syncopateBold, { ZelFontAssets::SyncopateBold_ttf, ZelFontAssets::SyncopateBold_ttfSize } },
    { Face::syncopateRegular, { ZelFontAssets::SyncopateRegular_ttf, ZelFontAssets::SyncopateRegular_ttfSize } },
    { Face::interRegular, { ZelFontAssets::InterRegular_otf, ZelFontAssets::InterRegular_otfSize } },
    { Face::interBold, { ZelFontAssets::InterBold_otf, ZelFontAssets::InterBold_otfSize } },
    { Face::interSemiBold, { ZelFontAssets::InterSemiBold_otf, ZelFontAssets::InterSemiBold_otfSize } },
};

// Returns the first match as a reference into the static table, so it stays valid while the
// plug-in file is loaded and callers can bind further references to its fields. For mixKnobDark,
// eleven rows fail to match and the twelfth gives 426 by 528. The search is linear, a small cost
// next to decoding a PNG.
const PictureRow& rowOf (Picture picture)
{
    for (const auto& row : pictureRows)
        if (row.picture == picture)
            return row;
    // Reached only when a Picture value has no row. A debug build reports it here; a release build
    // normally carries on to the fallback below.
    jassertfalse;
    // The function returns a reference, so it must name a real row: an unlisted value yields the
    // light tuner backdrop and its 2021 by 1422 size.
    return pictureRows[0];
}

// Overloaded on the enum type, so a Vector value can only ever search the vector table. grip is
// the seventh row: six comparisons fail, then the match gives a size of 17 by 17.
const VectorRow& rowOf (Vector vector)
{
    for (const auto& row : vectorRows)
        if (row.vector == vector)
            return row;
    jassertfalse;
    // An unlisted drawing becomes the logo, 63 by 21, so vector() still has bytes to decode.
    return vectorRows[0];
}

// Runs only when font bytes are requested, which CustomTypefaces does once per face while it is
// being constructed. interSemiBold is in the last row and so takes all seven comparisons.
const FaceRow& rowOf (Face face)
{
    for (const auto& row : faceRows)
        if (row.face == face)
            return row;
    jassertfalse;
    // An unlisted face falls back to baiJamjureeRegular, so text would still appear, though in
    // another typeface, instead of the loader being given no data.
    return faceRows[0];
}
} // namespace

// Costs only a table search, so a caller can reserve space before decoding the picture, or without
// decoding it at all. The answer is the size stated in the table, even if the PNG itself cannot be
// decoded.
PixelSize expectedSize (Picture p)
{
    return rowOf (p).size;
}

// Follows the same rule as for pictures: nothing is parsed. Both link connectors, for example,
// report 28 by 11.
PixelSize expectedSize (Vector v)
{
    return rowOf (v).size;
}

// The image is invalid if the bytes fail the check or the decoding, so test isValid() before
// relying on its dimensions.
juce::Image picture (Picture p)
{
    // Binds to the row's own entry without copying it, and takes data and length from the same row
    // so that they belong together.
    const auto& png = rowOf (p).png;
    // The table keeps lengths as int while the decoders count in size_t; the cast relies on the
    // length not being negative, since a negative one would turn into a huge size.
    return decodePicture (png.data, (size_t) png.size);
}

// The caller owns the result and gets a separate object from each call. That matters because a
// juce::Drawable is a Component and can have only one parent at a time, so two views cannot share
// one. The pointer is null when decoding fails.
std::unique_ptr<juce::Drawable> vector (Vector v)
{
    const auto& svg = rowOf (v).svg;
    return decodeVector (svg.data, (size_t) svg.size);
}

// The returned image holds its own pixels, so the source bytes are not needed once the call is
// over.
juce::Image decodePicture (const void* data, size_t size)
{
    // The check comes before the decoder, so bytes it turns down are never handed to JUCE. The
    // caller then gets a default juce::Image, whose isValid() is false.
    if (! isSoundPng (data, size))
        return {};
    // This also returns an invalid image on failure, so a caller needs just one test for both ways
    // of failing.
    return juce::ImageFileFormat::loadFrom (data, size);
}

std::unique_ptr<juce::Drawable> decodeVector (const void* data, size_t size)
{
    // A null pointer or zero length gives a null result without starting a parser. The PNG check
    // is not used here, since the table's drawings are SVG text.
    if (data == nullptr || size == 0)
        return {};
    // JUCE tries the bytes as a bitmap first and then as SVG, and returns null if neither works. A
    // bitmap passed in would therefore come back as a drawable image rather than be refused.
    return juce::Drawable::createFromImageData (data, size);
}

// Hands out the embedded pointer and length without copying, so the caller must not free or change
// the bytes; they last as long as the plug-in file is loaded. CustomTypefaces passes both values
// straight to typefaceFromFontData.
FontBytes fontBytes (Face f)
{
    const auto& file = rowOf (f).file;
    return { file.data, (size_t) file.size };
}
} // namespace KitAssets
