#include "gui/kit/CustomTypefaces.h"

CustomTypefaces::CustomTypefaces() = default;
CustomTypefaces::~CustomTypefaces() = default;

juce::Font getBaiJamjureeBoldFont() { return juce::Font (14.0f, juce::Font::bold); }
juce::Font getInterRegularFont() { return juce::Font (14.0f); }
juce::Font getInterBoldFont() { return juce::Font (14.0f, juce::Font::bold); }
juce::Font getInterSemiBoldFont() { return juce::Font (14.0f); }
