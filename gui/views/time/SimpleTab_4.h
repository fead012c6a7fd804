#pragma once

#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"
#include "gui/kit/time/DelayRateSliderLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"
#include "gui/views/time/SimpleTimeMeterSection.h"

#include <atomic>

// The Time section's simple view: reverb and delay amounts, the delay's synced rate, the
// reverb-type carousel (an arrow click also loads the type's room, decay, damping and
// diffusion) and the compact meter panel with the duck knobs. The Rate knob follows the
// sync choice from any thread: the listener stores the index, a message-thread timer applies it.
class SimpleTab_4 : public SectionView, private juce::Timer
{
public:
    using Context = TimeViewContext;

    explicit SimpleTab_4 (Context& context);
    ~SimpleTab_4() override;

    juce::Slider reverbKnob { "REVERB" }, delayKnob { "DELAY" }, rateKnob { "Rate" };
    SimpleTimeMeterSection meterSection;

private:
    void themeChanged (bool dark) override;
    void layoutControls() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    Context& timeContext;
    FigmaSliderWhiteSmallLAF levelLook { true, "%", 0.0f, 100.0f };
    DelayRateSliderLAF rateLook { true };
    std::atomic<int> pendingRate { -1 };
    std::unique_ptr<juce::SliderParameterAttachment> reverbAttachment, delayAttachment, rateAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTab_4)
};
