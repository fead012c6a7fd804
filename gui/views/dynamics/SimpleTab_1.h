#pragma once

#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"
#include "gui/kit/meters/CompressorGainandGRMeter.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// The dynamics section's simple view: the compressor style carousel, threshold meters for the
// de-esser ("DS") and the compressor ("COMP"), TONE and MIX, and one bypass switch that carries
// both bypasses. A 20 ms timer feeds the meters from the section's read-out, the input levels
// through linear smoothers that fall over 0.5 s and rise at once. Message thread only.
class SimpleTab_1 : public SectionView, private juce::Timer
{
public:
    using Context = DynamicsViewContext;

    explicit SimpleTab_1 (Context& context);
    ~SimpleTab_1() override;

    // One meter update, as the timer makes every 20 ms.
    void timerCallback() override;

    CompressorGainandGRMeter deEsserMeter { "DS" }, compressorMeter { "COMP" };
    juce::Slider toneKnob { "TONE" }, mixKnob { "MIX" };

    static constexpr int timerIntervalMs = 20;
    static constexpr int samplesPerTick = 1024;
    static constexpr double fallSeconds = 0.5;

private:
    void themeChanged (bool dark) override;
    void layoutControls() override;
    void controlsEnabledChanged (bool enabled) override;

    Context& dynamicsContext;
    FigmaSliderWhiteSmallLAF toneLook { false, "dB", -2.0f, 2.0f }, mixLook { false, "%", 0.0f, 100.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> compressorLevel, deEsserLevel;
    std::unique_ptr<juce::SliderParameterAttachment> deEsserThresholdAttachment, compressorThresholdAttachment,
        toneAttachment, mixAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> deEsserBypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTab_1)
};
