/*
 * Checks that the kit's pictures and drawings load with the dimensions listed here, and that the
 * lit colour of the tick rings can be replaced completely. Both tests ask KitAssets for an asset
 * by its enum value: pictures come back as images measured in pixels, drawings as drawables whose
 * content area is compared. An asset replaced by one of another size fails here until its table
 * row is changed too.
 */
#include "gui/kit/KitAssets.h"

#include <gtest/gtest.h>

// The section looks' pictures at the sizes their looks are laid out for.
TEST (SectionLookAssets, EveryPictureAndDrawingHasItsLooksSize)
{
    using P = KitAssets::Picture;
    using V = KitAssets::Vector;
    struct PictureCase
    {
        const char* name;
        P picture;
        int width, height;
    };
    const PictureCase pictures[] = {
        { "small knob shadow", P::knobShadowSmall, 70, 77 },
        { "small knob dark shadow", P::knobShadowSmallDark, 139, 152 },
        { "medium knob shadow", P::knobShadowMedium, 88, 94 },
        { "large knob shadow", P::knobShadowLarge, 136, 158 },
        { "knob dark glow", P::knobGlowDark, 426, 528 },
        { "EQ dark thumb", P::eqThumbDark, 43, 34 },
        { "EQ light shadow", P::eqShadowLight, 49, 46 },
        { "EQ dark shadow", P::eqShadowDark, 48, 45 },
        { "horizontal dark shadow", P::horizontalShadowDark, 84, 56 },
        { "segment shadow", P::segmentShadow, 68, 47 },
        { "light field box", P::fieldBoxLight, 68, 39 },
        { "dark field box", P::fieldBoxDark, 67, 38 },
        { "voice light shadow", P::voiceShadowLight, 38, 36 },
        { "voice dark shadow", P::voiceShadowDark, 37, 35 },
    };
    for (const auto& c : pictures)
    {
        SCOPED_TRACE (c.name);
        // A null juce::Image reports 0 by 0, so a picture that did not load fails both checks, and
        // the loop still goes on to the next one.
        const auto image = KitAssets::picture (c.picture);
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }

    struct VectorCase
    {
        const char* name;
        V vector;
        int width, height;
    };
    const VectorCase vectors[] = {
        { "medium ring", V::tickRingMedium, 64, 56 },
        { "large ring", V::tickRingLarge, 104, 89 },
        { "small ring", V::tickRingSmall, 41, 36 },
        { "small text ring", V::tickRingSmallText, 41, 36 },
        { "interval ring", V::tickRingInterval, 41, 36 },
        { "EQ light thumb", V::eqThumbLight, 49, 46 },
        { "horizontal light thumb", V::horizontalThumbLight, 116, 190 },
        { "horizontal dark thumb", V::horizontalThumbDark, 34, 12 },
        { "arrows", V::fieldArrows, 15, 15 },
        { "voice 1", V::voice1, 18, 21 },
        { "voice 2", V::voice2, 19, 21 },
        { "light track", V::voiceTrackLight, 41, 21 },
        { "dark bypassed track", V::voiceTrackDarkBypassed, 40, 20 },
        { "dark active track", V::voiceTrackDarkActive, 40, 20 },
        { "light thumb", V::voiceThumbLight, 20, 19 },
        { "dark thumb", V::voiceThumbDark, 19, 18 },
    };
    for (const auto& c : vectors)
    {
        SCOPED_TRACE (c.name);
        const auto drawable = KitAssets::vector (c.vector);
        // The cast gives null both for a missing drawing and for one that is not a composite. The
        // ASSERT then ends the test, because canvas is dereferenced next. The expected rectangle
        // starts at 0, 0, so the content area's origin is checked along with its size.
        const auto* canvas = dynamic_cast<const juce::DrawableComposite*> (drawable.get());
        ASSERT_NE (canvas, nullptr);
        EXPECT_EQ (canvas->getContentArea(), juce::Rectangle<float> ((float) c.width, (float) c.height));
    }
}

TEST (SectionLookAssets, TickRingsCarryOnlyTheColourTheLooksReplace)
{
    for (const auto ring :
         { KitAssets::Vector::tickRingMedium, KitAssets::Vector::tickRingLarge, KitAssets::Vector::tickRingSmall,
           KitAssets::Vector::tickRingSmallText, KitAssets::Vector::tickRingInterval })
    {
        SCOPED_TRACE (static_cast<int> (ring));
        auto drawable = KitAssets::vector (ring);
        ASSERT_NE (drawable, nullptr);
        // Replacing the ring colour must recolour every mark: nothing of it remains afterwards.
        EXPECT_TRUE (drawable->replaceColour (juce::Colour (0xFFBFC8D4), juce::Colour (0xFF5B6067)));
        // replaceColour returns whether anything changed. The first call therefore proves that the
        // ring has the lit colour at all, and the same call repeated must find none of it left.
        // The two colours are the lit and dim ones that the knob tests tell apart.
        EXPECT_FALSE (drawable->replaceColour (juce::Colour (0xFFBFC8D4), juce::Colour (0xFF5B6067)));
    }
}
