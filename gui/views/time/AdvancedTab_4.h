#pragma once

#include "gui/kit/buttons/DelayPingPongButtonLAF.h"
#include "gui/kit/knobs/EQSliderLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallWithSmallTextLAF.h"
#include "gui/kit/time/DelayRateSliderLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"
#include "gui/views/time/TimeMeterSection.h"

// The Time section's advanced view: every reverb and delay setting, the reverb-type carousel
// (an arrow click also loads the type's room, decay, damping and diffusion) and the full meter
// panel. Width works only with Ping-Pong on, and neither works on a mono output.
class AdvancedTab_4 : public SectionView
{
public:
    using Context = TimeViewContext;

    explicit AdvancedTab_4 (Context& context);
    ~AdvancedTab_4() override;

    void paint (juce::Graphics& g) override;

    juce::Slider reverbSlider { "Reverb" }, decayKnob { "Decay" }, roomSizeKnob { "Room Size" },
        dampingKnob { "Damping" }, diffusionKnob { "Diffussion" }, delaySlider { "Delay" }, widthKnob { "Width" },
        feedbackKnob { "Feedback" }, rateKnob { "Rate" };
    juce::ToggleButton pingPongButton { "Ping-Pong" };
    TimeMeterSection meterSection;

private:
    void themeChanged (bool dark) override;
    void viewButtonClicked (juce::Button& button) override;
    void layoutControls() override;
    void controlsEnabledChanged (bool enabled) override;
    void updateStereoControls();

    Context& timeContext;
    DelayPingPongButtonLAF pingPongLook;
    EQSliderLAF levelLook { false };
    FigmaSliderWhiteSmallWithSmallTextLAF percentLook { true, "%", 0.0f, 100.0f };
    FigmaSliderWhiteSmallWithSmallTextLAF widthLook { true, "%", -100.0f, 100.0f };
    FigmaSliderWhiteSmallWithSmallTextLAF dampingLook { true, "Hz", 300.0f, 15000.0f };
    DelayRateSliderLAF rateLook { false };
    juce::Image thumbShadow;
    std::unique_ptr<juce::SliderParameterAttachment> reverbAttachment, decayAttachment, roomSizeAttachment,
        dampingAttachment, diffusionAttachment, delayAttachment, widthAttachment, feedbackAttachment, rateAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> pingPongAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedTab_4)
};
