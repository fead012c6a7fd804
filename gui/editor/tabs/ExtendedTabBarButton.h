#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/tabs/HorizontalConstrainer.h"
#include "gui/views/SectionView.h"
#include "gui/kit/buttons/FigmaSimpleAdvancedButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class TabbedBar;

// One section column of the tab bar: owns its section's views (built on first show, kept
// hidden afterwards), shows the simple or advanced one by its switch, follows the processor's
// view flags, and slides sideways when dragged by its grip. Message thread only.
class ExtendedTabBarButton : public juce::TabBarButton, public juce::Button::Listener
{
public:
    ExtendedTabBarButton (ZELBasePluginAudioProcessor& processor, const juce::String& name, TabbedBar& bar,
                          int sectionId);
    ~ExtendedTabBarButton() override;

    void setDarkMode (bool dark);
    void showView (bool simple);
    void showExtraView (bool simple);

    int getBestTabLength (int depth) override;
    void buttonClicked (juce::Button* button) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // The handle under the views' top notch, in button coordinates, edges included.
    static bool isInGrip (juce::Point<float> position);

    // The views of this column's section and set that exist (nullptr until first shown).
    juce::Component* currentSimpleView() const;
    juce::Component* currentAdvancedView() const;

    juce::ComponentDragger dragger;
    std::unique_ptr<HorizontalConstrainer> constrainer;
    bool darkMode = true;
    ZELBasePluginAudioProcessor& processor;
    const int sectionId;
    bool isDraggingTab = false;
    juce::ToggleButton viewSwitch;
    FigmaSimpleAdvancedButtonLAF switchLook;
    std::array<bool, 10> appliedViewFlags {};
    std::array<std::unique_ptr<SectionView>, 5> simpleViews, advancedViews, extraSimpleViews, extraAdvancedViews;

private:
    // The processor's view flag of this column (the extra kind's for the extra slot), or none.
    std::atomic<bool>* viewFlag() const;
    int appliedFlagIndex() const;
    int extraKind() const;
    void switchViews (int kind, bool simple, bool isExtra);
    void resizeBar();

    TabbedBar& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtendedTabBarButton)
};
