#pragma once

#include <juce_graphics/juce_graphics.h>

// Stand-in until the embedded faces land: the framework's default faces.
class CustomTypefaces
{
public:
    CustomTypefaces();
    ~CustomTypefaces();
    juce::Typeface::Ptr baiJamjureeRegular, baiJamjureeBold, syncopateBold, syncopateRegular, interRegular,
        interBold, interSemiBold;
};

juce::Font getBaiJamjureeBoldFont();
juce::Font getInterRegularFont();
juce::Font getInterBoldFont();
juce::Font getInterSemiBoldFont();
