#include "KitFont.h"

#if JUCE_LINUX || JUCE_BSD
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
// JUCE 7.0.5 on FreeType dereferences a null face when the data does not parse (and a missing
// charmap when the face has none), so data goes to it only after FreeType itself has read a
// face with a charmap, a height and an outline for a common letter.
bool freeTypeReadsFace (const void* data, size_t size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    bool usable = false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        usable =
            face->num_charmaps > 0
            && (FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0 || FT_Set_Charmap (face, face->charmaps[0]) == 0)
            && face->ascender - face->descender > 0
            && FT_Load_Char (face, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0
            && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0;
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return usable;
}
#else
bool freeTypeReadsFace (const void*, size_t)
{
    return true;
}
#endif

// FreeType yields a typeface object even for data it cannot read: without a face it has no
// name and its glyphs come from the fallback typeface. A usable face has a name, a height and
// an outline of its own for a common letter.
bool hasOwnOutlines (juce::Typeface& typeface)
{
    if (typeface.getName().isEmpty() || typeface.getAscent() <= 0.0f)
        return false;

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions ("H", glyphs, offsets);
    juce::Path outline;
    return glyphs.size() == 1 && typeface.getOutlineForGlyph (glyphs.getFirst(), outline) && ! outline.isEmpty();
}
} // namespace

juce::Font fontOnTypeface (juce::Typeface::Ptr typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size)
{
    if (data != nullptr && size > 0 && freeTypeReadsFace (data, size))
        if (auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);
            typeface != nullptr && hasOwnOutlines (*typeface))
            return typeface;
    return defaultSansSerifTypeface();
}

juce::Typeface::Ptr defaultSansSerifTypeface()
{
    return juce::Font::getDefaultTypefaceForFont (juce::Font());
}
