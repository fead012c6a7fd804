/*
 * Declares a view that owns the controls of all effect pages at once and switches between them by
 * visibility, so a page change creates and destroys no controls or attachments. The order of the
 * members matters: looks come first, then controls, then attachments and the page switch, and C++
 * destroys them in the reverse order.
 */
#pragma once

#include "gui/kit/fx/FigmaScaleSliderLAF.h"
#include "gui/kit/fx/FigmaVoiceIntervalSliderLAF.h"
#include "gui/kit/fx/HarmonizerBypassButtonLAF.h"
#include "gui/kit/fx/PhoneFreqSlider.h"
#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallWithSmallTextLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"
#include "gui/views/fx/FxModelPages.h"
#include "gui/views/fx/PageSwitchHop.h"

#include <memory>
#include <vector>

// The FX section's advanced view: the model carousel and, below it, the controls of the chosen
// effect's page only. Shift-pressing a harmony control swaps LEVEL and DRY LEVEL in place; the
// plug-in keeps the swap while it lives. SPREAD and WIDTH stay off on a mono track.
class AdvancedTab_5 : public SectionView
{
public:
    using Context = FxViewContext;
    using Page = FxModelPages::Page;

    explicit AdvancedTab_5 (Context& context);
    ~AdvancedTab_5() override;

    // Leaves the view with no page controls until showSelectedEffect is called.
    void hideAllEffects();
    void showSelectedEffect();

    void mouseDown (const juce::MouseEvent& event) override;
    // Drags on the sliders reach the view through the same mouse listener as presses; the empty
    // body keeps them from the base class.
    void mouseDrag (const juce::MouseEvent&) override {}

    // A page control with its parameter and its page.
    struct PageControl
    {
        // Points to a member of the view and does not own it.
        juce::Component* component;
        FxParameter parameter;
        Page page;
    };
    // Read-only access to the table; the reference and the pointers in it are valid as long as the
    // view.
    const std::vector<PageControl>& pageControls() const { return controls; }

private:
    // The looks stand ahead of the controls on purpose: members die in reverse order, so a look
    // outlives the controls that point to it. Moving them below would break that.
    FigmaSliderWhiteMediumLAF mediumLook;
    FigmaSliderWhiteSmallLAF smallLook { true, "%", 0.0f, 100.0f }, spreadLook { true, "%", 0.0f, 100.0f },
        delayLook { true, " ms", 15.0f, 40.0f };
    FigmaSliderWhiteSmallWithSmallTextLAF toneLook { true, "dB", -12.0f, 12.0f },
        centsLook { true, " Cent", -100.0f, 100.0f };
    FigmaScaleSliderLAF scaleLook;
    HarmonizerBypassButtonLAF voice1Look { 1 }, voice2Look { 2 };
    FigmaVoiceIntervalSliderLAF intervalLook;
    GeneralComboBoxLAF comboLook;

public:
    juce::Slider doublerLevel { "LEVEL" }, doublerVar { "VAR" }, doublerWidth { "WIDTH" };
    juce::Slider phoneLevel { "LEVEL" }, phoneDirt { "DIRT" }, phoneRes { "RES" };
    PhoneFreqSlider phoneFreq { "CENTER-FREQ" };
    juce::Slider chorusLevel { "LEVEL" }, chorusRate { "RATE" }, chorusDepth { "DEPTH" }, chorusDelay { "DELAY" };
    juce::ComboBox ampModelBox;
    juce::Slider ampLevel { "LEVEL" }, ampDrive { "DRIVE" }, ampLows { "Lows" }, ampMids { "Mids" },
        ampHighs { "Highs" };
    juce::ComboBox keyBox;
    juce::Slider harmonyLevel { "LEVEL" }, dryLevel { "DRY LEVEL" }, spread { "SPREAD" }, voice1Interval { "Voice 1" },
        voice2Interval { "Voice 2" }, cents { "Cents" }, scale { "Scale" };
    juce::ToggleButton voice1Switch { "Voice 1" }, voice2Switch { "Voice 2" };
    juce::Slider phaserLevel { "LEVEL" }, phaserRate { "RATE" }, phaserDepth { "DEPTH" }, phaserFeedback { "FDBK" };

private:
    void setupSlider (juce::Slider& slider);
    void setupComboBoxes();
    void createAttachments();
    void setupTooltips();
    void applyMonoRule();
    // Gives the one level knob the harmony page should show, never null.
    juce::Slider* harmonyLevelShown();

    void layoutControls() override;
    void themeChanged (bool dark) override;
    void viewButtonClicked (juce::Button& button) override;
    void controlsEnabledChanged (bool enabled) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Borrowed, and still used in the destructor, so the context must outlive the view.
    Context& fxContext;
    std::vector<PageControl> controls;
    std::vector<juce::Slider*> sliderList;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
    // Kept apart from sliderAttachments because it binds the slider inside phoneFreq, not
    // phoneFreq itself.
    std::unique_ptr<juce::SliderParameterAttachment> phoneFreqAttachment;
    // Declared after the controls and attachments, so it is destroyed before the things its
    // callback touches.
    PageSwitchHop pageSwitch { [this] { showSelectedEffect(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedTab_5)
};
