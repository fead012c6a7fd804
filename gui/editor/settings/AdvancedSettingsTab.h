#pragma once

#include "core/processor/ZELBasePluginAudioProcessor.h"
#include "gui/kit/buttons/AdvancedSettingsPanelLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The settings popup above SETTINGS: the tooltip and theme switches (the editor does their
// work), the size choice and a close button. Message thread only.
class AdvancedSettingsTab : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit AdvancedSettingsTab (ZELBasePluginAudioProcessor& processor);
    ~AdvancedSettingsTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox* box) override;

    juce::ToggleButton showTooltipsToggle { "SHOW TOOLTIPS" };
    juce::ToggleButton darkThemeToggle { "DARK THEME" };
    juce::TextButton closeButton { "X" };
    juce::ComboBox sizeCombo;

private:
    ZELBasePluginAudioProcessor& processor;

public:
    // After the controls they serve, which the destructor detaches first.
    AdvancedSettingsPanelLAF panelLAF;
    GeneralComboBoxLAF comboLAF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedSettingsTab)
};
