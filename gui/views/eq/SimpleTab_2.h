#pragma once

#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/eq/LowCutSlider.h"
#include "gui/views/eq/ResponseCurve.h"

// The EQ's simple view: the style carousel, the response curve of the set's settings, the
// MASTER amount knob and the low-cut slider, for the main or the extra set. Message thread.
class SimpleTab_2 : public SectionView, private juce::Timer
{
public:
    using Context = EqViewContext;

    explicit SimpleTab_2 (Context& context);
    ~SimpleTab_2() override;

    void mouseDrag (const juce::MouseEvent& event) override;

    ResponseCurve responseCurve;
    juce::Slider masterKnob;
    LowCutSlider lowCutSlider { "LOW-CUT" };

private:
    void themeChanged (bool dark) override;
    void layoutControls() override;
    void timerCallback() override;

    FigmaSliderWhiteMediumLAF masterLook;
    std::unique_ptr<juce::SliderParameterAttachment> masterAttachment, lowCutAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTab_2)
};
