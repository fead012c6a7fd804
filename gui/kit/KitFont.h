#pragma once

#include <juce_graphics/juce_graphics.h>

// Fonts on the kit's embedded typefaces. JUCE 7 has no font options: every font the kit makes
// from a typeface goes through here, so a move to a later framework touches this file only.
//
// A JUCE 7 font made from a typeface drops it when its style flags change (bold, italic ...):
// keep one font per face and change only its height.
juce::Font fontOnTypeface (juce::Typeface::Ptr typeface, float height);

// Parses font file data into a typeface. Data that yields no usable face (not a font,
// truncated, no outlines) gives the framework's default sans-serif typeface instead.
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);

// The framework's default sans-serif typeface.
juce::Typeface::Ptr defaultSansSerifTypeface();
