#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/tabs/TabbedBarLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The row of section columns, one tab per place of the processing order. A tab dragged by its
// grip slides along the row, its neighbours step aside as its centre passes their edges, and
// the drop reports the new order to the listeners. Message thread only.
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

    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;
    void currentTabChanged (int newIndex, const juce::String& newName) override;
    void mouseDown (const juce::MouseEvent& event) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    // A drag released outside the bar puts the tabs back in their places.
    void dragOperationEnded (const SourceDetails& details) override;

    // True from a press on a tab until the framework's drag ends.
    bool isTabDragActive() const { return isDragAndDropActive(); }

    // The section id a tab of this name stands for; 6 for any other name.
    static int sectionIdForName (const juce::String& name);

    // The tab buttons in the order of the last snapshot (reordered during a drag).
    const juce::Array<juce::Component*>& getTabButtonOrder() const { return tabButtonOrder; }

private:
    void takeSnapshot();

    ZELBasePluginAudioProcessor& processor;
    TabbedBarLAF barLook;
    juce::ListenerList<Listener> listeners;
    juce::Array<juce::Component*> tabButtonOrder;
    juce::Point<int> lastDragCentre;
    juce::ScaledImage dragImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedBar)
};
