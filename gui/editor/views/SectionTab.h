#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/views/SectionView.h"

#include <memory>

// Holds a tab's view context, built before the view frame that uses it.
struct OwnedViewContext
{
    std::unique_ptr<ViewFrameContext> ownedContext;
};

// A section's view in its tab column, built by the tab button as (processor, isExtra): the
// shared frame on the section's main or extra set. Until a section's own view exists it
// shows the frame and the section's name. Message thread only.
class SectionTab : private OwnedViewContext, public SectionView
{
public:
    SectionTab (ZELBasePluginAudioProcessor& processor, bool isExtra, int sectionKind);

    void paint (juce::Graphics& g) override;

    // What a kind's frame is built from.
    struct Parts
    {
        std::unique_ptr<ViewFrameContext> context;
        SectionView::Setup setup;
        juce::String title;
    };

private:
    explicit SectionTab (Parts parts);

    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionTab)
};

// The simple and advanced views of the five sections.
#define ZEL_SECTION_TAB(name, kind)                                                                                    \
    class name : public SectionTab                                                                                     \
    {                                                                                                                  \
    public:                                                                                                            \
        name (ZELBasePluginAudioProcessor& p, bool extra) : SectionTab (p, extra, kind) {}                             \
    };

ZEL_SECTION_TAB (SimpleTab_1, 0)
ZEL_SECTION_TAB (AdvancedTab_1, 0)
ZEL_SECTION_TAB (SimpleTab_2, 1)
ZEL_SECTION_TAB (AdvancedTab_2, 1)
ZEL_SECTION_TAB (SimpleTab_3, 2)
ZEL_SECTION_TAB (AdvancedTab_3, 2)
ZEL_SECTION_TAB (SimpleTab_4, 3)
ZEL_SECTION_TAB (AdvancedTab_4, 3)
ZEL_SECTION_TAB (SimpleTab_5, 4)
ZEL_SECTION_TAB (AdvancedTab_5, 4)

#undef ZEL_SECTION_TAB
