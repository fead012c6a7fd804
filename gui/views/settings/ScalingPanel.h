#pragma once

#include "gui/kit/buttons/ScalingPanelLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The scaling popup shown by a click on the logo: the size choice, the version and a close
// button. Message thread only.
class ScalingPanel : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit ScalingPanel (std::atomic<float>& editorSize);
    ~ScalingPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    juce::TextButton closeButton { "X" };
    juce::ComboBox sizeCombo;

private:
    std::atomic<float>& editorSize;
    juce::Font panelFont;
    juce::Label titleLabel;

public:
    // After the controls they serve, which the destructor detaches first.
    GeneralComboBoxLAF comboLAF;
    ScalingPanelLAF panelLAF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalingPanel)
};
