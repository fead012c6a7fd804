#include "gui/kit/KitAssets.h"

#include <gtest/gtest.h>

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

        // Every backdrop is drawn over the main area: something painted, and a margin it shows through.
        const auto coverage = coverageOf (image);
        EXPECT_GT (coverage.painted, coverage.samples / 20);
        EXPECT_GT (coverage.clear, 0);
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
