#include "gui/kit/buttons/TunerButtonLookAndFeel.h"

void TunerButtonLookAndFeel::setDarkMode (bool dark)
{
    darkMode = dark;
    c0 = juce::Colour (dark ? 0xFF434951 : 0xFFEFF4FB);
    c1 = juce::Colour (dark ? 0xFF212429 : 0xFFE0E8F2);
    c2 = juce::Colour (dark ? 0xFF929AA5 : 0xFF505B6B);
    c3 = juce::Colour (dark ? 0xFF929AA5 : 0xFFFFFFFF);
    c4 = juce::Colour (dark ? 0xFF1F2229 : 0xFFB6C2D1);
    c5 = juce::Colour (dark ? 0xFF15181D : 0xFFAAB7C8);
    c6 = juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4);
}
