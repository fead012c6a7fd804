#pragma once

#include "gui/kit/buttons/FigmaDistortionAutoGainButtonLAF.h"
#include "gui/kit/dynamics/FigmaTimeConstantSliderLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallWithSmallTextLAF.h"
#include "gui/kit/meters/Histogram.h"
#include "gui/kit/meters/LinearSliderWithMeter.h"
#include "gui/kit/time/SliderWithScrollingTextLAF.h"
#include "gui/views/SectionSetups.h"

// The Dynamics section's advanced view: the compressor and the de-esser that runs with it, for
// the main or the extra set. A 20 ms timer feeds both histories and the de-esser threshold's
// meter; a press on a compressor control shows the compressor's history, a press on a de-esser
// control the de-esser's (kept by the plug-in). One bypass switch moves both bypass parameters.
// Message thread only.
class AdvancedTab_1 : public SectionView, private juce::Timer, private juce::Slider::Listener
{
public:
    using Context = DynamicsViewContext;

    explicit AdvancedTab_1 (Context& context);
    ~AdvancedTab_1() override;

    // The value a meter shows for a new reading, given the smoother of that reading and the
    // samples of one tick. A rising level (a deepening reduction) shows at once; a falling one
    // glides over the smoother's ramp, but only when the host's blocks are longer than a tick.
    static float applyLevelBallistics (const Context& context, juce::SmoothedValue<float>& smoother, float valueDb,
                                       int samplesPerTick);
    static float applyGainReductionBallistics (const Context& context, juce::SmoothedValue<float>& smoother,
                                               float valueDb, int samplesPerTick);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    // Looks first: the controls below use them and go before them.
    FigmaSliderWhiteSmallWithSmallTextLAF thresholdLook { true, "dB", -60.0f, 0.0f },
        makeupLook { true, "dB", 0.0f, 24.0f }, mixLook { false, "%", 0.0f, 100.0f },
        toneLook { false, "dB", -2.0f, 2.0f }, frequencyLook { true, "Hz", 2500.0f, 7000.0f };
    FigmaTimeConstantSliderLAF timeConstantLook;
    SliderWithScrollingTextLAF compressorRangeLook { true }, deEsserRangeLook { false };
    FigmaDistortionAutoGainButtonLAF autoMakeupLook;

    juce::Slider threshold, makeup, timeConstant, mix, tone, compressorRange, deEsserRange, frequency;
    LinearSliderWithMeter deEsserThreshold { "DS" };
    juce::ToggleButton autoMakeup;
    Gui::Meters::Histogram compressorHistogram, deEsserHistogram;
    std::unique_ptr<juce::Drawable> rightConnector, leftConnector;
    juce::Image thumbShadow;

private:
    void themeChanged (bool dark) override;
    void viewButtonClicked (juce::Button& button) override;
    void layoutControls() override;
    void controlsEnabledChanged (bool enabled) override;
    void sliderValueChanged (juce::Slider*) override;

    void updateMakeupEnabled();
    void showChosenHistogram();
    bool copyCurveSettings (const DynamicsReadout& reading);
    bool isCompressorControl (const juce::Component* component) const;
    bool isDeEsserControl (const juce::Component* component) const;

    Context& dynamics;
    juce::SmoothedValue<float> compressorReduction, compressorInput, compressorOutput, deEsserReduction, deEsserInput,
        deEsserOutput, thresholdMeterPeak;

    std::unique_ptr<juce::SliderParameterAttachment> thresholdAttachment, makeupAttachment, timeConstantAttachment,
        mixAttachment, toneAttachment, compressorRangeAttachment, deEsserRangeAttachment, frequencyAttachment,
        deEsserThresholdAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> autoMakeupAttachment;
    std::unique_ptr<juce::ParameterAttachment> deEsserBypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedTab_1)
};
