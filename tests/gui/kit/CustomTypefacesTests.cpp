/*
 * These tests check that the embedded typefaces are owned by one shared holder and that fonts
 * built on them stay usable. A table of pointers to members names each face and the family and
 * style it must report, and a width helper shows that a font can lay out glyphs. The order
 * matters: the lifetime test needs a process in which the holder has no other owner, because the
 * font helpers called later keep references. The last test feeds broken font data to the loader
 * and expects the default sans face back.
 */
#include "gui/kit/CustomTypefaces.h"
#include "gui/kit/KitAssets.h"

#include <gtest/gtest.h>

namespace
{
// The range 0, -1 takes in the whole line and true counts whitespace too, so the result is the
// full extent of the text. A font with no usable glyphs would give a width near zero.
float laidOutWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

using Member = juce::Typeface::Ptr CustomTypefaces::*;

// The pointer to member lets a static table pick a field before a holder exists; a test applies it
// later to the live object.
struct FaceCase
{
    const char* name;
    Member member;
    const char* family;
    const char* style;
};

// In the order the holder creates them.
const FaceCase faces[] = {
    { "Bai Jamjuree Regular", &CustomTypefaces::baiJamjureeRegular, "Bai Jamjuree", "Regular" },
    { "Bai Jamjuree Bold", &CustomTypefaces::baiJamjureeBold, "Bai Jamjuree", "Bold" },
    { "Syncopate Bold", &CustomTypefaces::syncopateBold, "Syncopate", "Bold" },
    { "Syncopate Regular", &CustomTypefaces::syncopateRegular, "Syncopate", "Regular" },
    { "Inter Regular", &CustomTypefaces::interRegular, "Inter", "Regular" },
    { "Inter Bold", &CustomTypefaces::interBold, "Inter", "Bold" },
    { "Inter SemiBold", &CustomTypefaces::interSemiBold, "Inter", "Semi Bold" },
};
} // namespace

// Runs first in this file: no font helper has kept a holder alive yet when it runs alone.
TEST (CustomTypefaces, FontBuiltFromTheHolderStillLaysOutTextAfterEveryHolderIsGone)
{
    // Declared outside the block so that it outlives the holder pointer created inside.
    juce::Font font;
    {
        juce::SharedResourcePointer<CustomTypefaces> only;
        // A count of one means this pointer is the sole owner and the closing brace destroys the
        // holder. With another owner the holder would survive and the checks below would prove
        // nothing, so the test skips instead.
        if (only.getReferenceCount() != 1)
            GTEST_SKIP() << "a font helper already keeps the holder alive in this process";
        font = fontOnTypeface (only->interRegular, 18.0f);
    }
    EXPECT_EQ (font.getTypefaceName(), "Inter");
    EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    EXPECT_GT (laidOutWidth (font, "Cantora 440 Hz"), 50.0f);
}

TEST (CustomTypefaces, HoldsTheSevenEmbeddedFacesInOrder)
{
    juce::SharedResourcePointer<CustomTypefaces> typefaces;
    const auto systemSans = defaultSansSerifTypeface()->getName();
    for (const auto& c : faces)
    {
        SCOPED_TRACE (c.name);
        const auto& face = (*typefaces).*(c.member);
        // An assertion that ends the test, since the lines below dereference the face.
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), c.family);
        EXPECT_EQ (face->getStyle(), c.style);
        EXPECT_NE (face->getName(), systemSans);
    }
}

TEST (CustomTypefaces, PointersAndFontHelpersShareOneHolderAndItsFaces)
{
    juce::SharedResourcePointer<CustomTypefaces> first, second;
    EXPECT_EQ (&first.get(), &second.get());

    struct HelperCase
    {
        const char* name;
        juce::Font (*helper)();
        Member member;
        const char* family;
    };
    const HelperCase helpers[] = {
        { "Bai Jamjuree Bold", getBaiJamjureeBoldFont, &CustomTypefaces::baiJamjureeBold, "Bai Jamjuree" },
        { "Inter Regular", getInterRegularFont, &CustomTypefaces::interRegular, "Inter" },
        { "Inter Bold", getInterBoldFont, &CustomTypefaces::interBold, "Inter" },
        { "Inter SemiBold", getInterSemiBoldFont, &CustomTypefaces::interSemiBold, "Inter" },
    };
    for (const auto& c : helpers)
    {
        SCOPED_TRACE (c.name);
        const auto font = c.helper();
        // Compares addresses, not names: a helper that loaded its own copy of the same font would
        // fail here.
        EXPECT_EQ (font.getTypefacePtr(), (*first).*(c.member));
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        // A new height keeps the face; only a change of style flags would drop it.
        EXPECT_EQ (font.withHeight (11.0f).getTypefacePtr(), (*second).*(c.member));
        EXPECT_GT (laidOutWidth (font, "Cantora"), 10.0f);
    }
    // The two pointers above account for two references, so anything more belongs to the helpers,
    // which must have run by now.
    EXPECT_GT (first.getReferenceCount(), 2); // the helpers keep theirs
}

TEST (CustomTypefaces, DataThatIsNoUsableFontGivesTheDefaultSansFace)
{
    const auto inter = KitAssets::fontBytes (KitAssets::Face::interRegular);
    const auto bai = KitAssets::fontBytes (KitAssets::Face::baiJamjureeBold);

    juce::MemoryBlock garbage (4096);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    juce::Random random (20);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // A TrueType header that claims tables it does not carry.
    juce::MemoryBlock hollow (512, true);
    const unsigned char header[] = { 0x00, 0x01, 0x00, 0x00, 0x00, 0x09 };
    hollow.copyFrom (header, 0, sizeof (header));

    struct BadCase
    {
        const char* name;
        const void* data;
        size_t size;
    };
    // The two cut cases pass the real data with a size of 1024, so the loader is told of the first
    // 1024 bytes only.
    const BadCase cases[] = {
        { "nothing", nullptr, 0 },
        { "random bytes", garbage.getData(), garbage.getSize() },
        { "hollow header", hollow.getData(), hollow.getSize() },
        { "OpenType cut after its tables", inter.data, 1024 },
        { "TrueType cut after its tables", bai.data, 1024 },
    };

    const auto sans = defaultSansSerifTypeface();
    ASSERT_NE (sans, nullptr);
    // Two empty names would compare equal in the loop, so the reference name must hold text first.
    ASSERT_TRUE (sans->getName().isNotEmpty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto face = typefaceFromFontData (c.data, c.size);
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), sans->getName());
        EXPECT_GT (laidOutWidth (fontOnTypeface (face, 14.0f), "Cantora"), 10.0f);
    }

    // The whole file is a usable face.
    EXPECT_EQ (typefaceFromFontData (inter.data, inter.size)->getName(), "Inter");
}
