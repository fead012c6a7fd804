/*
 * Turns a press on a section tab into a selection and a JUCE drag, and reorders the tabs on drop.
 * A press takes a snapshot of the buttons in tab order; during the drag only that snapshot and the
 * neighbours' positions change. The drop then moves the real tabs until they match the snapshot
 * and reports their section ids to the listeners. The snapshot holds plain pointers to buttons
 * owned by the bar.
 */
#include "gui/editor/tabs/TabbedBar.h"

#include "gui/editor/tabs/ExtendedTabBarButton.h"

namespace
{
// The tab itself slides under the mouse, so the drag gets a transparent one-pixel image; without
// an image JUCE would draw a copy of the tab.
juce::ScaledImage makeInvisibleDragImage()
{
    juce::Image image (juce::Image::SingleChannel, 1, 1, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::transparentBlack);
    return juce::ScaledImage (image, 1.0);
}
} // namespace

TabbedBar::TabbedBar (ZELBasePluginAudioProcessor& owner)
    : juce::TabbedButtonBar (juce::TabbedButtonBar::TabsAtTop), processor (owner), dragImage (makeInvisibleDragImage())
{
    setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::transparentBlack);
    if (&getLookAndFeel() != &barLook)
        setLookAndFeel (&barLook);
}

TabbedBar::~TabbedBar()
{
    // barLook is a member and is gone before the base class destructor runs, so it is detached
    // here.
    setLookAndFeel (nullptr);
}

// The match is exact and case-sensitive: "EQ" gives 1, while "eq" gives 6, an id for which the
// column has no view.
int TabbedBar::sectionIdForName (const juce::String& name)
{
    static const char* const names[] = { "Compressor", "EQ", "Distortion", "Time", "FX", "EXTRA_FX" };
    for (int id = 0; id < 6; ++id)
        if (name == names[id])
            return id;
    return 6;
}

juce::TabBarButton* TabbedBar::createTabButton (const juce::String& tabName, int)
{
    auto* button = new ExtendedTabBarButton (processor, tabName, *this, sectionIdForName (tabName));
    // Lets mouseDown() hear presses on the button. The base bar takes ownership of the returned
    // button.
    button->addMouseListener (this, false);
    return button;
}

void TabbedBar::currentTabChanged (int newIndex, const juce::String&)
{
    listeners.call ([newIndex] (Listener& l) { l.selectedTabChanged (newIndex); });
}

void TabbedBar::takeSnapshot()
{
    tabButtonOrder.clearQuick();
    for (int i = 0; i < getNumTabs(); ++i)
        tabButtonOrder.add (getTabButton (i));
}

void TabbedBar::mouseDown (const juce::MouseEvent& event)
{
    auto* button = dynamic_cast<ExtendedTabBarButton*> (event.eventComponent);
    if (button == nullptr)
        return;

    // Taken afresh so that the button's place in the snapshot equals its tab index.
    takeSnapshot();
    const auto index = tabButtonOrder.indexOf (button);
    if (index >= 0)
        setCurrentTabIndex (index);

    startDragging (juce::var (button->getTitle()), button, dragImage, false, nullptr, nullptr);
}

bool TabbedBar::isInterestedInDragSource (const SourceDetails& details)
{
    return dynamic_cast<ExtendedTabBarButton*> (details.sourceComponent.get()) != nullptr;
}

void TabbedBar::itemDragMove (const SourceDetails& details)
{
    auto* dragged = dynamic_cast<ExtendedTabBarButton*> (details.sourceComponent.get());
    if (dragged == nullptr)
        return;

    listeners.call ([] (Listener& l) { l.tabMoved(); });

    const auto index = tabButtonOrder.indexOf (dragged);
    if (index < 0)
        return;
    const auto count = tabButtonOrder.size();
    auto* left = index > 0 ? tabButtonOrder[index - 1] : nullptr;
    auto* right = index + 1 < count ? tabButtonOrder[index + 1] : nullptr;

    // A neighbour steps aside when the dragged centre crosses its near edge between two moves.
    // With the right tab at 200 and the centre going from 190 to 210, that tab moves to the
    // dragged tab's old place.
    const auto centre = dragged->getX() + dragged->getWidth() / 2;
    const auto last = lastDragCentre.x;

    if (centre > last)
    {
        if (right != nullptr && last < right->getX() && right->getX() <= centre)
        {
            const auto x = left != nullptr ? left->getX() + left->getWidth() + 1 : 0;
            right->setBounds (right->getBounds().withX (x));
            tabButtonOrder.swap (index, index + 1);
        }
    }
    else if (centre < last)
    {
        if (left != nullptr)
        {
            const auto edge = left->getX() + left->getWidth();
            if (last > edge && centre <= edge)
            {
                // The left neighbour is set to end just before the tab on the right, or near the
                // bar's end if there is none.
                const auto x = right != nullptr ? right->getX() - left->getWidth() - 1
                                                : getWidth() - left->getWidth() - 1;
                left->setBounds (left->getBounds().withX (x));
                tabButtonOrder.swap (index, index - 1);
            }
        }
    }

    dragged->toFront (true);
    lastDragCentre = { dragged->getX() + dragged->getWidth() / 2, dragged->getY() + dragged->getHeight() / 2 };
}

void TabbedBar::itemDropped (const SourceDetails&)
{
    auto moved = false;
    for (;;)
    {
        // Read again on each pass, because moveTab() shifts other tabs too. From A B C to B C A,
        // the first pass gives B A C and the second B C A.
        juce::Array<juce::Component*> current;
        for (int i = 0; i < getNumTabs(); ++i)
            current.add (getTabButton (i));
        if (current == tabButtonOrder)
            break;

        auto movedThisPass = false;
        for (int k = 0; k < tabButtonOrder.size() && ! movedThisPass; ++k)
        {
            const auto j = current.indexOf (tabButtonOrder[k]);
            if (j >= 0 && j != k)
            {
                moveTab (j, k);
                movedThisPass = moved = true;
            }
        }
        // Ends the loop when the lists differ but nothing can be moved, as when a button in the
        // snapshot is no longer in the bar.
        if (! movedThisPass)
            break;
    }
    // With the order unchanged no move lays out the bar, so the dragged tab must be put back into
    // its place here.
    if (! moved)
        resized();

    takeSnapshot();
    std::vector<int> order;
    order.reserve ((size_t) tabButtonOrder.size());
    for (auto* component : tabButtonOrder)
    {
        const auto* button = dynamic_cast<ExtendedTabBarButton*> (component);
        order.push_back (button != nullptr ? button->sectionId : 0);
    }
    listeners.call ([&order] (Listener& l) { l.orderChanged (order); });
}

void TabbedBar::dragOperationEnded (const SourceDetails&)
{
    // Uses the bar's own tab order, which itemDragMove() leaves untouched.
    resized();
}
