#pragma once

#include "gui/kit/buttons/AdvancedSettingsPanelLAF.h"
#include "gui/kit/buttons/FigmaSimpleAdvancedButtonLAF.h"
#include "gui/kit/menus/CogWheelLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/settings/AdvancedSettingsTab.h"
#include "gui/views/settings/ScalingPanel.h"
#include "modules/frame/AudioPluginAudioProcessor.h"
#include "modules/frame/PresetPanel.h"

#include <memory>

// The editor every module plug-in shows: a fixed logical 400 x 650, scaled as a whole by the
// size index, with the preset bar, the module's simple or advanced view and the switch
// between them, the footer (logo, SETTINGS), the settings overlay and the size popup. A
// 20 ms timer follows the size index. Message thread only.
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        public juce::Button::Listener,
                                        public juce::Timer
{
public:
    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);
    ~AudioPluginAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    // The module's theme: the views, the view switch, the background.
    void setDarkMode (bool dark);
    void setUiScale (float scale);
    void applyEditorSize();
    // The host's display scale; the size index multiplies it.
    void setScaleFactor (float newScale) override;

    static constexpr int editorWidth = 400, editorHeight = 650;
    static constexpr juce::uint32 backgroundColour = 0xff16181e;

    AudioPluginAudioProcessor& audioProcessor;
    bool isDarkMode = true;

    // Members in construction order; looks go after the controls they serve.
    juce::ToggleButton footerThemeToggle { "DARK THEME" };
    std::unique_ptr<SectionView> simpleView, advancedView;
    PresetPanel presetPanel;
    juce::Image backgroundLight, backgroundDark;
    juce::ToggleButton viewSwitch;
    juce::TextButton settingsButton { "SETTINGS" };
    FigmaSimpleAdvancedButtonLAF viewSwitchLAF;
    CogWheelLAF cogWheelLAF;
    AdvancedSettingsPanelLAF settingsPanelLAF;
    AdvancedSettingsTab settingsTab;
    ScalingPanel scalingPanel;
    float cachedEditorSize = 3.0f;
    std::unique_ptr<juce::Drawable> logo;

private:
    // Shows the view the processor's flag names and sets the switch to it, without notification.
    void showViewOfFlag();
    juce::Rectangle<int> viewArea() const;

    float hostScale = 1.0f, uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};
