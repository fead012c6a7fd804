#include "KitAssets.h"

#include <ZelEditorAssets.h>
#include <ZelFontAssets.h>

namespace KitAssets
{
namespace
{
struct Embedded
{
    const char* data;
    int size;
};

struct PictureRow
{
    Picture picture;
    Embedded png;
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
    { Picture::knobShadowLight,
      { ZelEditorAssets::KnobShadowLight_png, ZelEditorAssets::KnobShadowLight_pngSize },
      { 88, 94 } },
    { Picture::knobShadowDark,
      { ZelEditorAssets::KnobShadowDark_png, ZelEditorAssets::KnobShadowDark_pngSize },
      { 426, 528 } },
};

struct VectorRow
{
    Vector vector;
    Embedded svg;
    PixelSize size;
};

const VectorRow vectorRows[] = {
    { Vector::logo, { ZelEditorAssets::logo_svg, ZelEditorAssets::logo_svgSize }, { 63, 21 } },
    { Vector::wordmark, { ZelEditorAssets::wordmark_svg, ZelEditorAssets::wordmark_svgSize }, { 92, 12 } },
    { Vector::linkLight, { ZelEditorAssets::linklight_svg, ZelEditorAssets::linklight_svgSize }, { 26, 26 } },
    { Vector::linkDark, { ZelEditorAssets::linkdark_svg, ZelEditorAssets::linkdark_svgSize }, { 26, 26 } },
    { Vector::linkConnectorLeft,
      { ZelEditorAssets::linkconnectorleft_svg, ZelEditorAssets::linkconnectorleft_svgSize },
      { 28, 11 } },
    { Vector::linkConnectorRight,
      { ZelEditorAssets::linkconnectorright_svg, ZelEditorAssets::linkconnectorright_svgSize },
      { 28, 11 } },
};

struct FaceRow
{
    Face face;
    Embedded file;
};

const FaceRow faceRows[] = {
    { Face::baiJamjureeRegular, { ZelFontAssets::BaiJamjureeRegular_ttf, ZelFontAssets::BaiJamjureeRegular_ttfSize } },
    { Face::baiJamjureeBold, { ZelFontAssets::BaiJamjureeBold_ttf, ZelFontAssets::BaiJamjureeBold_ttfSize } },
    { Face::syncopateBold, { ZelFontAssets::SyncopateBold_ttf, ZelFontAssets::SyncopateBold_ttfSize } },
    { Face::syncopateRegular, { ZelFontAssets::SyncopateRegular_ttf, ZelFontAssets::SyncopateRegular_ttfSize } },
    { Face::interRegular, { ZelFontAssets::InterRegular_otf, ZelFontAssets::InterRegular_otfSize } },
    { Face::interBold, { ZelFontAssets::InterBold_otf, ZelFontAssets::InterBold_otfSize } },
    { Face::interSemiBold, { ZelFontAssets::InterSemiBold_otf, ZelFontAssets::InterSemiBold_otfSize } },
};

const PictureRow& rowOf (Picture picture)
{
    for (const auto& row : pictureRows)
        if (row.picture == picture)
            return row;
    jassertfalse;
    return pictureRows[0];
}

const VectorRow& rowOf (Vector vector)
{
    for (const auto& row : vectorRows)
        if (row.vector == vector)
            return row;
    jassertfalse;
    return vectorRows[0];
}

const FaceRow& rowOf (Face face)
{
    for (const auto& row : faceRows)
        if (row.face == face)
            return row;
    jassertfalse;
    return faceRows[0];
}
} // namespace

PixelSize expectedSize (Picture p)
{
    return rowOf (p).size;
}

PixelSize expectedSize (Vector v)
{
    return rowOf (v).size;
}

juce::Image picture (Picture p)
{
    const auto& png = rowOf (p).png;
    return juce::ImageFileFormat::loadFrom (png.data, (size_t) png.size);
}

std::unique_ptr<juce::Drawable> vector (Vector v)
{
    const auto& svg = rowOf (v).svg;
    return juce::Drawable::createFromImageData (svg.data, (size_t) svg.size);
}

FontBytes fontBytes (Face f)
{
    const auto& file = rowOf (f).file;
    return { file.data, (size_t) file.size };
}
} // namespace KitAssets
