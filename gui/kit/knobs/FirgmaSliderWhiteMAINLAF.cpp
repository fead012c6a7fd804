#include "gui/kit/knobs/FirgmaSliderWhiteMAINLAF.h"

void FirgmaSliderWhiteMAINLAF::setDarkMode (bool dark)
{
    darkMode = dark;
    c1 = juce::Colour (dark ? 0xFF929AA5 : 0xFFF2F8FF);
    c2 = juce::Colour (dark ? 0xFF1F2229 : 0xFF949EAC);
    c3 = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    c4 = juce::Colour (dark ? 0xFF434951 : 0xFFE5EBF4);
    c5 = juce::Colour (dark ? 0xFF212429 : 0xFFCED6E0);
    c6 = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
}
