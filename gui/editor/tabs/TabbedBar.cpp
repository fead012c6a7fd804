#include "gui/editor/tabs/TabbedBar.h"

TabbedBar::TabbedBar (ZELBasePluginAudioProcessor& owner)
    : juce::TabbedButtonBar (juce::TabbedButtonBar::TabsAtTop), processor (owner)
{
    setLookAndFeel (&barLook);
    setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::transparentBlack);
}

TabbedBar::~TabbedBar()
{
    setLookAndFeel (nullptr);
}

void TabbedBar::currentTabChanged (int newIndex, const juce::String&)
{
    listeners.call ([newIndex] (Listener& l) { l.selectedTabChanged (newIndex); });
}

int TabbedBar::sectionIdForName (const juce::String& name)
{
    static const char* const names[] = { "Compressor", "EQ", "Distortion", "Time", "FX", "EXTRA_FX" };
    for (int id = 0; id < 6; ++id)
        if (name == names[id])
            return id;
    return 6;
}
