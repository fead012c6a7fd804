/*
 * Switches a section column between its simple and advanced views, and turns presses in its grip
 * into a sideways drag. The processor's flag is the shared state: a click writes it and shows the
 * matching view, while paint() compares it with the value last applied here and catches up when it
 * was changed elsewhere. Both paths end in switchViews(), which builds a missing view and hides
 * its counterpart. Mouse events from the views are forwarded here, so handlers convert them to
 * this button's coordinates first. Section and kind must be range-checked before they index the
 * view arrays.
 */
#include "gui/editor/tabs/ExtendedTabBarButton.h"

#include "core/SectionId.h"
#include "core/state/ViewFlags.h"
#include "gui/editor/tabs/TabbedBar.h"
#include "gui/editor/views/MainTab.h"
#include "gui/views/distortion/AdvancedTab_3.h"
#include "gui/views/distortion/SimpleTab_3.h"
#include "gui/views/dynamics/AdvancedTab_1.h"
#include "gui/views/dynamics/SimpleTab_1.h"
#include "gui/views/eq/AdvancedTab_2.h"
#include "gui/views/eq/SimpleTab_2.h"
#include "gui/views/fx/AdvancedTab_5.h"
#include "gui/views/fx/SimpleTab_5.h"
#include "gui/views/time/AdvancedTab_4.h"
#include "gui/views/time/SimpleTab_4.h"

namespace
{
// Views start this far below the button's top; switchViews() and resized() must use the same
// offset.
constexpr int contentTop = 11;
const juce::Rectangle<int> switchBounds { 51, 511, 83, 41 };

template <typename Simple, typename Advanced>
void makeViews (std::unique_ptr<SectionView>& view, bool simple, ZELBasePluginAudioProcessor& processor, bool isExtra)
{
    if (simple)
        view = std::make_unique<MainTab<Simple>> (processor, isExtra);
    else
        view = std::make_unique<MainTab<Advanced>> (processor, isExtra);
}

// Gives nullptr for a kind outside 0 to 4. switchViews() uses the result unchecked, so its callers
// test the range first.
std::unique_ptr<SectionView> createView (int kind, bool simple, ZELBasePluginAudioProcessor& processor, bool isExtra)
{
    std::unique_ptr<SectionView> view;
    switch (kind)
    {
        case 0: makeViews<SimpleTab_1, AdvancedTab_1> (view, simple, processor, isExtra); break;
        case 1: makeViews<SimpleTab_2, AdvancedTab_2> (view, simple, processor, isExtra); break;
        case 2: makeViews<SimpleTab_3, AdvancedTab_3> (view, simple, processor, isExtra); break;
        case 3: makeViews<SimpleTab_4, AdvancedTab_4> (view, simple, processor, isExtra); break;
        case 4: makeViews<SimpleTab_5, AdvancedTab_5> (view, simple, processor, isExtra); break;
        default: break;
    }
    return view;
}
} // namespace

ExtendedTabBarButton::ExtendedTabBarButton (ZELBasePluginAudioProcessor& p, const juce::String& name, TabbedBar& bar,
                                            int id)
    : juce::TabBarButton (name, bar), processor (p), sectionId (id), owner (bar)
{
    // The callbacks read the bounds at each drag step, so a bar or tab resized meanwhile is still
    // limited correctly.
    constrainer = std::make_unique<HorizontalConstrainer>();
    constrainer->getAreaBounds = [this] { return owner.getLocalBounds(); };
    constrainer->getItemBounds = [this] { return getBounds(); };

    if (auto* flag = viewFlag())
    {
        const auto simple = flag->load();
        viewSwitch.setToggleState (simple, juce::dontSendNotification);
        showView (simple);
    }

    addAndMakeVisible (viewSwitch);
    viewSwitch.addListener (this);
    viewSwitch.setLookAndFeel (&switchLook);
    // Views built later are added as children after the switch and would otherwise cover it.
    viewSwitch.setAlwaysOnTop (true);

    // Runs after showView() so that a view built above gets the processor's setting instead of the
    // default of darkMode.
    setDarkMode (processor.isShowingLightMode.load());
}

ExtendedTabBarButton::~ExtendedTabBarButton()
{
    // switchLook is declared after viewSwitch and so is destroyed first; the switch must let go of
    // it before that.
    viewSwitch.setLookAndFeel (nullptr);
    for (auto* views : { &extraAdvancedViews, &extraSimpleViews, &advancedViews, &simpleViews })
        for (auto it = views->rbegin(); it != views->rend(); ++it)
            it->reset();
}

int ExtendedTabBarButton::extraKind() const
{
    return processor.extraProcessorType.load();
}

// Main sections index their flag table by id; the extra slot uses its kind plus one, so kind 2
// reads extraFlags[3]. The kind is loaded once, so the tested value is also the index. Callers
// must handle nullptr, given for other ids and kinds.
std::atomic<bool>* ExtendedTabBarButton::viewFlag() const
{
    if (sectionId >= SectionId::compressor && sectionId <= SectionId::fx)
        return &(processor.*(ViewFlags::mainFlags[sectionId].flag));
    if (sectionId == SectionId::extra)
    {
        const auto kind = extraKind();
        if (kind >= 0 && kind <= 4)
            return &(processor.*(ViewFlags::extraFlags[1 + kind].flag));
    }
    return nullptr;
}

// Main sections use slots 0 to 4 and the extra kinds 5 to 9, so extra kind 2 uses slot 7. Ask only
// after viewFlag() has returned a flag, since other ids or kinds may fall outside the array.
int ExtendedTabBarButton::appliedFlagIndex() const
{
    return sectionId == SectionId::extra ? 5 + extraKind() : sectionId;
}

//==============================================================================
void ExtendedTabBarButton::setDarkMode (bool dark)
{
    // Kept for views that do not exist yet: switchViews() applies it when they are shown. Existing
    // views are updated even while hidden.
    darkMode = dark;
    for (int kind = 0; kind < 5; ++kind)
        for (auto* view : { simpleViews[(size_t) kind].get(), advancedViews[(size_t) kind].get() })
            if (view != nullptr)
                view->setDarkMode (dark);
    for (int kind = 0; kind < 5; ++kind)
        for (auto* view : { extraSimpleViews[(size_t) kind].get(), extraAdvancedViews[(size_t) kind].get() })
            if (view != nullptr)
                view->setDarkMode (dark);
    switchLook.darkMode = dark;
    switchLook.textColour = juce::Colour (dark ? 0xFF929AA5 : 0xFF555D6A);
    viewSwitch.repaint();
}

void ExtendedTabBarButton::showView (bool simple)
{
    if (sectionId >= SectionId::compressor && sectionId <= SectionId::fx)
        switchViews (sectionId, simple, false);
    else if (sectionId == SectionId::extra)
        showExtraView (simple);
}

void ExtendedTabBarButton::showExtraView (bool simple)
{
    // The kind is read at each call, so the view follows the processor's present choice; a kind
    // out of range changes nothing.
    const auto kind = extraKind();
    if (kind >= 0 && kind <= 4)
        switchViews (kind, simple, true);
}

void ExtendedTabBarButton::switchViews (int kind, bool simple, bool isExtra)
{
    // For kind 2 with simple true and isExtra false, simpleViews[2] is shown and advancedViews[2]
    // hidden.
    auto& shownList = isExtra ? (simple ? extraSimpleViews : extraAdvancedViews) : (simple ? simpleViews : advancedViews);
    auto& hiddenList = isExtra ? (simple ? extraAdvancedViews : extraSimpleViews) : (simple ? advancedViews : simpleViews);
    auto& shown = shownList[(size_t) kind];
    if (shown == nullptr)
    {
        shown = createView (kind, simple, processor, isExtra);
        // The view covers the grip, so its own mouse events must reach this button too. With
        // false, events of the view's children are not forwarded.
        shown->addMouseListener (this, false);
    }
    shown->setVisible (true);
    addAndMakeVisible (*shown);
    shown->setDarkMode (darkMode);
    // The button may still have no height, as in the constructor; the clamp keeps the view's
    // height from going negative.
    shown->setBounds (0, contentTop, getWidth(), juce::jmax (getHeight() - contentTop, 0));
    if (auto& hidden = hiddenList[(size_t) kind])
        hidden->setVisible (false);
}

juce::Component* ExtendedTabBarButton::currentSimpleView() const
{
    if (sectionId >= SectionId::compressor && sectionId <= SectionId::fx)
        return simpleViews[(size_t) sectionId].get();
    const auto kind = extraKind();
    if (sectionId == SectionId::extra && kind >= 0 && kind <= 4)
        return extraSimpleViews[(size_t) kind].get();
    return nullptr;
}

juce::Component* ExtendedTabBarButton::currentAdvancedView() const
{
    if (sectionId >= SectionId::compressor && sectionId <= SectionId::fx)
        return advancedViews[(size_t) sectionId].get();
    const auto kind = extraKind();
    if (sectionId == SectionId::extra && kind >= 0 && kind <= 4)
        return extraAdvancedViews[(size_t) kind].get();
    return nullptr;
}

//==============================================================================
int ExtendedTabBarButton::getBestTabLength (int)
{
    const auto tabs = juce::jmax (owner.getNumTabs(), 1);
    // Ids past the extra slot share the bar's present width evenly; the clamp above avoids
    // dividing by zero in an empty bar.
    if (sectionId > SectionId::extra)
        return owner.getWidth() / tabs;
    // A column takes a fifth of the enclosing viewport: at a width of 1000 each is 200, and six
    // tabs make a bar of 1200 that has to scroll.
    for (auto* ancestor = getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (ancestor))
            return viewport->getWidth() / 5;
    // Without a viewport the parent's width is split into at least five, so a few tabs do not grow
    // wider than a fifth.
    if (auto* parent = getParentComponent())
        return parent->getWidth() / juce::jmax (owner.getNumTabs(), 5);
    return 0;
}

void ExtendedTabBarButton::buttonClicked (juce::Button* button)
{
    if (button != &viewSwitch)
        return;
    const auto state = viewSwitch.getToggleState();
    if (auto* flag = viewFlag())
    {
        flag->exchange (state);
        // Recording the value here keeps the next paint() from treating this click as an outside
        // change.
        appliedViewFlags[(size_t) appliedFlagIndex()] = state;
    }
    showView (state);
    resizeBar();
    resized();
    owner.resized();
}

void ExtendedTabBarButton::resizeBar()
{
    // The bar is made exactly as wide as its tabs need, and as high as this button.
    owner.setBounds (owner.getX(), owner.getY(), getBestTabLength (0) * juce::jmax (owner.getNumTabs(), 1),
                     getHeight());
}

// Draws nothing, but serves as the point where a flag changed outside this button is noticed. If
// the flag turned true while the applied value is false, the simple view is shown and the switch
// set to match.
void ExtendedTabBarButton::paint (juce::Graphics&)
{
    auto* flag = viewFlag();
    if (flag == nullptr)
        return;
    const auto value = flag->load();
    auto& applied = appliedViewFlags[(size_t) appliedFlagIndex()];
    if (value == applied)
        return;
    applied = value;
    showView (value);
    // No notification, or buttonClicked() would run and write the flag again.
    viewSwitch.setToggleState (value, juce::dontSendNotification);
    resized();
}

void ExtendedTabBarButton::resized()
{
    const juce::Rectangle<int> content { 0, contentTop, getWidth(), juce::jmax (getHeight() - contentTop, 0) };
    // The hidden view is sized as well, so both fit when the switch changes.
    for (auto* view : { currentSimpleView(), currentAdvancedView() })
        if (view != nullptr)
            view->setBounds (content);
    viewSwitch.setBounds (switchBounds);
    // The bar lays out its buttons in turn, which can lead back here. JUCE calls resized() only
    // when the size really changes, so this stops once the sizes settle.
    resizeBar();
    owner.resized();
}

//==============================================================================
bool ExtendedTabBarButton::isInGrip (juce::Point<float> position)
{
    return position.x >= 47.0f && position.x <= 139.0f && position.y >= 10.0f && position.y <= 41.0f;
}

void ExtendedTabBarButton::mouseEnter (const juce::MouseEvent& event)
{
    // A view's origin lies 11 pixels lower: its point (60, 5) is (60, 16) here, which is inside
    // the grip.
    const auto onButton = event.getEventRelativeTo (this);
    setMouseCursor (isInGrip (onButton.position) ? juce::MouseCursor::DraggingHandCursor
                                                 : juce::MouseCursor::NormalCursor);
}

void ExtendedTabBarButton::mouseDown (const juce::MouseEvent& event)
{
    // Events of the views arrive here too: everything is judged in this button's coordinates.
    const auto onButton = event.getEventRelativeTo (this);
    if (isInGrip (onButton.position))
    {
        // Only a press in the grip lets mouseDrag() move the tab; a press elsewhere still goes on
        // to select it. Bringing it to the front keeps it above the neighbours it slides over.
        isDraggingTab = true;
        toFront (true);
        dragger.startDraggingComponent (this, onButton);
    }
    juce::TabBarButton::mouseDown (onButton);
    // The bar hears presses on the button itself; a press forwarded from a view reaches it here.
    if (event.eventComponent != this)
        owner.mouseDown (onButton);
}

void ExtendedTabBarButton::mouseDrag (const juce::MouseEvent& event)
{
    if (isDraggingTab)
        dragger.dragComponent (this, event.getEventRelativeTo (this), constrainer.get());
}

void ExtendedTabBarButton::mouseUp (const juce::MouseEvent& event)
{
    // Cleared on release so that a later drag begun outside the grip does not move the tab.
    isDraggingTab = false;
    juce::TabBarButton::mouseUp (event.getEventRelativeTo (this));
}
