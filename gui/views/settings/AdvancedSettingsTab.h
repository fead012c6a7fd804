#pragma once

#include "gui/kit/buttons/AdvancedSettingsPanelLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The settings popup above SETTINGS: the tooltip and theme switches (the editor does their
// work), the size choice (written to the editor size index it is given) and a close button.
// A module editor shows no tooltip switch. Message thread only.
class AdvancedSettingsTab : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    enum class Layout
    {
        mainEditor,
        module
    };

    explicit AdvancedSettingsTab (std::atomic<float>& editorSize, Layout layout = Layout::mainEditor);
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
    std::atomic<float>& editorSize;
    const Layout layout;

public:
    // After the controls they serve, which the destructor detaches first.
    AdvancedSettingsPanelLAF panelLAF;
    GeneralComboBoxLAF comboLAF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedSettingsTab)
};
