#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/editor/EditorServices.h"
#include "gui/editor/preset/PresetPanel.h"
#include "gui/views/settings/AdvancedSettingsTab.h"
#include "gui/views/settings/ScalingPanel.h"
#include "gui/editor/tabs/CustomViewport.h"
#include "gui/editor/tabs/TabbedBar.h"
#include "gui/editor/tuning/TuningPanel.h"
#include "gui/kit/buttons/ExtraSectionButtonLAF.h"
#include "gui/kit/buttons/FigmaMasterBypassButtonLAF.h"
#include "gui/kit/buttons/FigmaResetALLButtonLAF.h"
#include "gui/kit/buttons/TunerButtonLookAndFeel.h"
#include "gui/kit/knobs/FirgmaSliderWhiteMAINLAF.h"
#include "gui/kit/menus/AlertWindowLAF.h"
#include "gui/kit/menus/CogWheelLAF.h"
#include "gui/kit/menus/PopupMenuLAF.h"
#include "gui/kit/meters/LinearDualMeterWithSlider.h"
#include "gui/kit/tabs/ViewPortLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The main plug-in's editor window: a fixed logical 1150 x 650 with the header (logo, preset
// bar, wordmark), the master column (meters with gain sliders, MIX, TUNER, bypass), the main
// area (section tabs or tuning panel), the footer (Reset, tooltip text, SETTINGS) and the two
// settings popups. A 20 ms timer follows the processor. Message thread only.
class ZELBasePluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::Button::Listener,
                                          public juce::Timer,
                                          private TabbedBar::Listener
{
public:
    explicit ZELBasePluginAudioProcessorEditor (ZELBasePluginAudioProcessor& processor);
    ~ZELBasePluginAudioProcessorEditor() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    void setDarkMode (bool dark);
    void updateBypassState();
    void setUiScale (float scale);
    void applyEditorSize();
    // The host's display scale; the UI scale multiplies it.
    void setScaleFactor (float newScale) override;

    // The footer text for a component under the mouse.
    juce::String tooltipFor (const juce::Component* underMouse) const;
    juce::String findTooltipUnderMouse() const;

    static constexpr int editorWidth = 1150, editorHeight = 650;

    //==============================================================================
    // Section order, extra section and reset.
    // Rebuilds the tabs from an order and hands it to the audio thread (announced: the audio
    // thread sends back what it applies).
    void syncTabsToOrder (std::vector<int> order, bool announce = false);
    void showExtraSectionMenu();
    // The Add Tab menu's result: 0 dismissed, 1 to 5 the extra section's kind plus one.
    void extraSectionMenuClosed (int result);
    void addExtraSection();
    void removeExtraSection();
    void addExtraSectionFromSync (std::vector<int> order);
    void removeExtraSectionFromSync (std::vector<int> order);
    void showResetConfirmation (juce::Array<juce::AudioProcessorParameter*> parameters);
    // The reset confirmation's result: 1 resets every parameter, the view flags and the order.
    void resetAll (int result, const juce::Array<juce::AudioProcessorParameter*>& parameters);

    // "Compressor", "EQ", "Distortion", "Time", "FX", "EXTRA_FX", else "NO SELECTION".
    static juce::String sectionName (int sectionId);

private:
    void orderChanged (std::vector<int> order) override;
    void selectedTabChanged (int index) override;
    void tabMoved() override;

    void setupButton (juce::Button& button);
    void setupTooltips();
    void setupButtonTooltips();
    void paintSectionBackdrops (juce::Graphics& g);
    void updateMeters();

    void showTuningPanel (bool shown);
    void firstOrderSync();
    void updateExtraSectionButtons();
    void takePresetOrders();
    void takeAppliedOrders();
    void submitOrder (const std::vector<int>& order, bool announce);
    // Pushes an order the full queue refused again; once taken, older replies are dropped.
    void resendRefusedOrder();
    void onSelectedTabParameter (float value);

public:
    // Members in construction order (destruction runs backwards: looks and attachments go
    // before the controls they serve). Public so the panels' owner code and tests reach them.
    bool extraSectionShown = false;
    std::vector<int> sectionOrder;

    ZELBasePluginAudioProcessor& audioProcessor;
    EditorServices services;
    PresetPanel presetPanel;
    bool addTabMenuOpen = false;
    bool darkMode = true;
    std::unique_ptr<juce::ParameterAttachment> selectedTabAttachment;
    CustomViewport viewport { "View" };
    TabbedBar tabbedBar;
    AdvancedSettingsTab settingsTab;
    LinearDualMeterWithSlider inputMeter { "IN" };
    LinearDualMeterWithSlider outputMeter { "OUT" };
    TuningPanel tuningPanel;
    EditorServices::Levels meterLevels;
    ViewPortLAF viewportLAF;
    juce::Image tunerBackdropLight, tunerBackdropDark, sectionColumnLight, sectionColumnDark, contentBackdropDark,
        contentBackdropLight;
    ScalingPanel scalingPanel;
    juce::Slider mixKnob { "MIX" };
    juce::ToggleButton masterBypassButton { "Master Bypass" };
    juce::ToggleButton tunerButton { "TUNER" };
    juce::ToggleButton tunerPowerButton;
    juce::TextButton resetButton { "Reset" };
    juce::TextButton addTabButton { "Add Tab" };
    juce::TextButton removeTabButton { "Remove Tab" };
    juce::TextButton settingsButton { "SETTINGS" };
    AlertWindowLAF alertLAF;
    FigmaResetALLButtonLAF resetButtonLAF;
    AddTabButtonLAF addTabButtonLAF;
    RemoveTabButtonLAF removeTabButtonLAF;
    CogWheelLAF cogWheelLAF;
    std::unique_ptr<juce::Drawable> logo, wordmark;
    std::unique_ptr<juce::SliderParameterAttachment> inputAttachment, outputAttachment, mixAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment, tunerBypassAttachment;
    FigmaMasterBypassButtonLAF masterBypassLAF;
    FirgmaSliderWhiteMAINLAF masterKnobLAF;
    PopupMenuLAF popupMenuLAF;
    TunerButtonLookAndFeel tunerButtonLAF, tunerPowerButtonLAF;
    std::unique_ptr<juce::AlertWindow> resetAlert;
    std::vector<int> defaultOrder { 0, 1, 2, 3, 4 };
    float lastEditorSize = 3.0f;
    juce::String currentTooltip;
    juce::Font tooltipFont;

private:
    float uiScale = 1.0f, hostScale = 1.0f;
    std::optional<int> lastTabCount;
    std::optional<std::vector<int>> pendingAppliedOrder;
    // An order the full queue refused, pushed again from the timer until taken.
    std::optional<std::pair<std::vector<int>, bool>> unsentOrder;
    juce::Array<juce::AudioProcessorParameter*> resetParameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELBasePluginAudioProcessorEditor)
};
