#pragma once

#include "gui/kit/KitFont.h"

#include <juce_core/juce_core.h>

// The seven embedded typefaces, shared through juce::SharedResourcePointer: one instance per
// loaded plug-in file while any pointer to it lives. Fonts hold their own references, so a font
// stays valid after the holder is gone.
class CustomTypefaces
{
public:
    CustomTypefaces();  // creates the seven in this order from the embedded bytes
    ~CustomTypefaces(); // releases interSemiBold first, baiJamjureeRegular last

    juce::Typeface::Ptr baiJamjureeRegular, baiJamjureeBold, syncopateBold, syncopateRegular, interRegular, interBold,
        interSemiBold;

private:
    JUCE_DECLARE_NON_COPYABLE (CustomTypefaces)
};

// A font on each face in use, at height 14. Each keeps its own pointer for the life of the
// plug-in file, so the typefaces are parsed once however often editors open and close.
inline juce::Font getBaiJamjureeBoldFont()
{
    static juce::SharedResourcePointer<CustomTypefaces> typefaces;
    return fontOnTypeface (typefaces->baiJamjureeBold, 14.0f);
}

inline juce::Font getInterRegularFont()
{
    static juce::SharedResourcePointer<CustomTypefaces> typefaces;
    return fontOnTypeface (typefaces->interRegular, 14.0f);
}

inline juce::Font getInterBoldFont()
{
    static juce::SharedResourcePointer<CustomTypefaces> typefaces;
    return fontOnTypeface (typefaces->interBold, 14.0f);
}

inline juce::Font getInterSemiBoldFont()
{
    static juce::SharedResourcePointer<CustomTypefaces> typefaces;
    return fontOnTypeface (typefaces->interSemiBold, 14.0f);
}
