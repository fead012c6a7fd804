#include "gui/kit/KitAssets.h"
#include "tools/artwork-generator/PictureTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Samples a grid of pixels: how many are painted at all, and how many are fully transparent.
struct Coverage
{
    int painted = 0, clear = 0, samples = 0;
};

Coverage coverageOf (const juce::Image& image)
{
    Coverage c;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
        {
            const auto alpha = pixels.getPixelColour (x, y).getAlpha();
            c.painted += alpha > 0 ? 1 : 0;
            c.clear += alpha == 0 ? 1 : 0;
            ++c.samples;
        }
    return c;
}
} // namespace

TEST (KitAssets, EveryPictureDecodesAtItsSizeWithArtworkAndTransparentMargins)
{
    for (const auto which : KitAssets::allPictures)
    {
        SCOPED_TRACE (static_cast<int> (which));
        const auto image = KitAssets::picture (which);
        ASSERT_TRUE (image.isValid()); // an empty stand-in (the generator did not run) fails here
        const auto expected = KitAssets::expectedSize (which);
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
        EXPECT_TRUE (image.hasAlphaChannel());

        // Every picture has artwork; those drawn over something keep a margin that shows
        // through (the response grids fill their clipped panel edge to edge).
        const auto coverage = coverageOf (image);
        EXPECT_GT (coverage.painted, coverage.samples / 20);
        const auto fillsItsPanel = which == KitAssets::Picture::responseGridLight
                                   || which == KitAssets::Picture::responseGridDark;
        if (! fillsItsPanel)
        {
            EXPECT_GT (coverage.clear, 0);
        }
    }
}

TEST (KitAssets, EveryVectorParsesOnItsCanvasWithItsArtworkInside)
{
    for (const auto which : KitAssets::allVectors)
    {
        SCOPED_TRACE (static_cast<int> (which));
        const auto drawable = KitAssets::vector (which);
        ASSERT_NE (drawable, nullptr);
        const auto* canvas = dynamic_cast<const juce::DrawableComposite*> (drawable.get());
        ASSERT_NE (canvas, nullptr);

        const auto expected = KitAssets::expectedSize (which);
        EXPECT_EQ (canvas->getContentArea(), juce::Rectangle<float> ((float) expected.width, (float) expected.height));

        // The artwork lies on its canvas: not empty, nothing outside it, at least half of each side used.
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_FALSE (bounds.isEmpty());
        EXPECT_TRUE (canvas->getContentArea().expanded (0.5f).contains (bounds)) << bounds.toString();
        EXPECT_GT (bounds.getWidth(), 0.5f * (float) expected.width);
        EXPECT_GT (bounds.getHeight(), 0.5f * (float) expected.height);
    }
}

TEST (KitAssets, PictureTableAndFacadeListTheSamePictures)
{
    // Every row the build rasterises is reachable, at the size it is made.
    juce::String error;
    const auto rows = parsePictureTable (
        juce::File (ZEL_SOURCE_DIR).getChildFile ("assets/editor/pictures.txt").loadFileAsString(), error);
    ASSERT_TRUE (error.isEmpty()) << error;
    ASSERT_EQ (rows.size(), KitAssets::allPictures.size());

    std::multiset<std::pair<int, int>> tableSizes, facadeSizes;
    for (const auto& row : rows)
        tableSizes.insert ({ row.width, row.height });
    for (const auto which : KitAssets::allPictures)
        facadeSizes.insert ({ KitAssets::expectedSize (which).width, KitAssets::expectedSize (which).height });
    EXPECT_EQ (tableSizes, facadeSizes);
}

TEST (KitAssets, DataThatDoesNotDecodeGivesNothing)
{
    juce::Image source (juce::Image::ARGB, 9, 7, true);
    source.setPixelAt (3, 4, juce::Colours::orange);
    juce::MemoryOutputStream written;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (source, written));
    const auto png = written.getMemoryBlock();
    const auto decoded = KitAssets::decodePicture (png.getData(), png.getSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getPixelAt (3, 4), juce::Colours::orange);

    const auto damaged = [&png] (size_t at, size_t keep)
    {
        juce::MemoryBlock copy (png.getData(), keep);
        if (at < keep)
            copy[at] = (char) (copy[at] ^ 0x5A);
        return copy;
    };
    const juce::MemoryBlock cases[] = {
        damaged (png.getSize(), png.getSize() - 1),          // cut short
        damaged (png.getSize(), 40),                         // only the header
        damaged (png.getSize() - 20, png.getSize()),         // a byte of the image stream
        damaged (18, png.getSize()),                         // a byte of the header
        juce::MemoryBlock ("\x89PNG\r\n\x1a\n garbage", 16), // the signature, then nonsense
    };
    for (const auto& bad : cases)
        EXPECT_FALSE (KitAssets::decodePicture (bad.getData(), bad.getSize()).isValid()) << bad.getSize();
    EXPECT_FALSE (KitAssets::decodePicture (nullptr, 0).isValid());

    EXPECT_EQ (KitAssets::decodeVector ("not a picture", 13), nullptr);
    EXPECT_EQ (KitAssets::decodeVector (nullptr, 0), nullptr);
}
