#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/tabs/TabbedBarLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The row of section columns, one tab per place of the processing order. Message thread only.
class TabbedBar : public juce::TabbedButtonBar, public juce::DragAndDropTarget, public juce::DragAndDropContainer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void orderChanged (std::vector<int> order) = 0;
        virtual void selectedTabChanged (int index) = 0;
        virtual void tabMoved() = 0;
    };

    explicit TabbedBar (ZELBasePluginAudioProcessor& processor);
    ~TabbedBar() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    void currentTabChanged (int newIndex, const juce::String& newName) override;

    bool isInterestedInDragSource (const SourceDetails&) override { return false; }
    void itemDropped (const SourceDetails&) override {}

    // The section id a tab of this name stands for; 6 for an unknown name.
    static int sectionIdForName (const juce::String& name);

private:
    ZELBasePluginAudioProcessor& processor;
    TabbedBarLAF barLook;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedBar)
};
