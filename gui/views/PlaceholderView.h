#pragma once

#include "gui/views/SectionView.h"

// The frame and the section's name, standing for a view that is not built yet.
class PlaceholderView : public SectionView
{
public:
    PlaceholderView (ViewFrameContext& context, Setup setup, juce::String sectionTitle);

    void paint (juce::Graphics& g) override;

private:
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderView)
};

// A view class of the given context type that is still a placeholder.
#define ZEL_PLACEHOLDER_VIEW(name, ContextType, setupFunction, sectionTitle)                                          \
    class name : public PlaceholderView                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        using Context = ContextType;                                                                                   \
        explicit name (Context& viewContext) : PlaceholderView (viewContext, setupFunction (viewContext), sectionTitle) {}\
    };
