#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A section's view in its tab column, built by the tab button as (processor, isExtra). Until a
// section's own view exists it shows the section's name on a plain body. Message thread only.
class SectionTab : public juce::Component
{
public:
    SectionTab (ZELBasePluginAudioProcessor& processor, bool isExtra, juce::String title);

    void paint (juce::Graphics& g) override;
    void setDarkMode (bool dark);

    const bool isExtra;

protected:
    ZELBasePluginAudioProcessor& processor;

private:
    juce::String title;
    bool darkMode = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionTab)
};

// The simple and advanced views of the five sections.
#define ZEL_SECTION_TAB(name, title)                                                                                   \
    class name : public SectionTab                                                                                     \
    {                                                                                                                  \
    public:                                                                                                            \
        name (ZELBasePluginAudioProcessor& p, bool extra) : SectionTab (p, extra, title) {}                            \
    };

ZEL_SECTION_TAB (SimpleTab_1, "DYNAMICS")
ZEL_SECTION_TAB (AdvancedTab_1, "DYNAMICS")
ZEL_SECTION_TAB (SimpleTab_2, "EQ")
ZEL_SECTION_TAB (AdvancedTab_2, "EQ")
ZEL_SECTION_TAB (SimpleTab_3, "SATURATION")
ZEL_SECTION_TAB (AdvancedTab_3, "SATURATION")
ZEL_SECTION_TAB (SimpleTab_4, "TIME")
ZEL_SECTION_TAB (AdvancedTab_4, "TIME")
ZEL_SECTION_TAB (SimpleTab_5, "FX")
ZEL_SECTION_TAB (AdvancedTab_5, "FX")

#undef ZEL_SECTION_TAB
