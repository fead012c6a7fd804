/*
 * Declares a view that holds the controls of all effects at once and changes only their visibility
 * when the model changes. The order of the members matters, because they are destroyed from last
 * to first: the page hop goes before the attachments, the attachments before the controls, and the
 * controls before their looks.
 */
#pragma once

#include "gui/kit/fx/FigmaScaleSliderLAF.h"
#include "gui/kit/knobs/FirgmaSliderWhiteLargeLAF.h"
#include "gui/kit/menus/GeneralComboBoxLAF.h"
#include "gui/views/fx/FxModelPages.h"
#include "gui/views/fx/PageSwitchHop.h"

#include <memory>
#include <vector>

// The FX section's simple view: the model carousel and one large LEVEL knob of the chosen
// effect; for the harmony also its key and scale.
class SimpleTab_5 : public SectionView
{
public:
    using Context = FxViewContext;
    using Page = FxModelPages::Page;

    explicit SimpleTab_5 (Context& context);
    ~SimpleTab_5() override;

    void hideAllEffects();
    void showSelectedEffect();

    struct PageControl
    {
        // Points at a member of the view and does not own it.
        juce::Component* component;
        FxParameter parameter;
        Page page;
    };
    const std::vector<PageControl>& pageControls() const { return controls; }

private:
    FirgmaSliderWhiteLargeLAF largeLook;
    FigmaScaleSliderLAF scaleLook;
    GeneralComboBoxLAF comboLook;

public:
    juce::Slider scale { "Scale" };
    juce::Slider doublerLevel { "LEVEL" }, phoneLevel { "LEVEL" }, chorusLevel { "LEVEL" }, ampLevel { "LEVEL" },
        harmonyLevel { "LEVEL" }, phaserLevel { "LEVEL" };
    juce::ComboBox keyBox;

private:
    void layoutControls() override;
    void themeChanged (bool dark) override;
    void viewButtonClicked (juce::Button& button) override;
    void controlsEnabledChanged (bool enabled) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    Context& fxContext;
    // Filled once in the constructor; the pointers stay valid because the view cannot be copied.
    std::vector<PageControl> controls;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::unique_ptr<juce::ComboBoxParameterAttachment> keyAttachment;
    // Declared last so that its timer stops before the controls that showSelectedEffect touches
    // are destroyed.
    PageSwitchHop pageSwitch { [this] { showSelectedEffect(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTab_5)
};
