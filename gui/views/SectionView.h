#pragma once

#include "gui/kit/buttons/FigmaResetButtonLAF.h"
#include "gui/kit/buttons/PowerButtonLAF.h"
#include "gui/kit/carousel/SlidingImagePanel.h"
#include "gui/kit/menus/AlertWindowLAF.h"
#include "gui/views/SectionViewContext.h"

#include <memory>
#include <vector>

// The frame every simple and advanced section view shares, in the main editor and in the
// module editors: the body, the handle notch its tab is dragged by, the bypass switch that
// greys every other control, Reset after a confirmation, the style carousel, a new undo
// transaction per click and mouse events passed on to the tab it sits in. A view adds its
// controls with addSlider and addButton and keeps the attachments those return, declared
// after the controls. Message thread only.
class SectionView : public juce::Component,
                    public juce::Button::Listener,
                    protected juce::AudioProcessorValueTreeState::Listener
{
public:
    struct Setup
    {
        juce::String bypassId;             // the section's bypass switch
        juce::String choiceId;             // the carousel's choice parameter
        juce::String resetMessage;         // asked before Reset
        std::vector<juce::Image> pictures; // the carousel's, one per choice
    };

    SectionView (ViewFrameContext& context, Setup setup);
    ~SectionView() override;

    void setDarkMode (bool dark);
    // Every control but the bypass switch; a view re-enables its exceptions in controlsEnabledChanged.
    void setControlsEnabled (bool enabled);
    void showResetConfirmation (juce::Array<juce::RangedAudioParameter*> parameters);
    // The confirmation's answer: 1 sets every parameter of the list to its default.
    void resetAnswered (int result, const juce::Array<juce::RangedAudioParameter*>& parameters);

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    const bool isExtra;
    juce::ToggleButton bypassButton;
    juce::TextButton resetButton { "Reset" };
    SlidingImagePanel carousel;
    std::unique_ptr<juce::Drawable> lightNotch, darkNotch, grip;
    std::unique_ptr<juce::AlertWindow> alert;

    static constexpr int bodyBottomMargin = 25;

protected:
    // Adds a control of the view: a visible child in the control lists, attached to id with the
    // undo manager (no attachment for an id the state lacks). Keep the result after the control.
    std::unique_ptr<juce::SliderParameterAttachment> addSlider (juce::Slider& slider, const juce::String& id);
    std::unique_ptr<juce::ButtonParameterAttachment> addButton (juce::Button& button, const juce::String& id);

    virtual void themeChanged (bool) {}
    virtual void viewButtonClicked (juce::Button&) {}
    virtual void layoutControls() {}
    virtual void controlsEnabledChanged (bool) {}
    void parameterChanged (const juce::String&, float) override {}

    bool isBypassed() const { return bypassButton.getToggleState(); }

    ViewFrameContext& context;
    bool darkMode = true;

private:
    PowerButtonLAF powerLook;
    FigmaResetButtonLAF resetLook;
    AlertWindowLAF alertLook;
    std::vector<juce::Slider*> sliders;
    std::vector<juce::Button*> buttons;
    juce::String choiceId;
    juce::String resetMessage;
    juce::Array<juce::RangedAudioParameter*> resetList;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionView)
};
