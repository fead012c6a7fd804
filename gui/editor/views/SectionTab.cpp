#include "gui/editor/views/SectionTab.h"

#include "gui/kit/CustomTypefaces.h"

SectionTab::SectionTab (ZELBasePluginAudioProcessor& owner, bool extra, juce::String name)
    : isExtra (extra), processor (owner), title (std::move (name))
{
}

void SectionTab::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat().reduced (4.0f, 0.0f);
    g.setColour (juce::Colour (darkMode ? 0xFF2A2E35 : 0xFFE5EBF4).withAlpha (0.6f));
    g.fillRoundedRectangle (area, 12.0f);
    g.setColour (juce::Colour (darkMode ? 0xFF929AA5 : 0xFF555D6A));
    g.setFont (getInterSemiBoldFont().withHeight (13.0f));
    g.drawText (isExtra ? "EXTRA " + title : title, area.removeFromTop (60.0f), juce::Justification::centred, true);
}

void SectionTab::setDarkMode (bool dark)
{
    darkMode = dark;
    repaint();
}
