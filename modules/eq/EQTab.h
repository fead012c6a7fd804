#pragma once

#include "gui/kit/fx/PhoneFreqSlider.h"
#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"
#include "gui/views/eq/ResponseCurve.h"

// The EQ module's simple view: the style carousel, the response curve of the module's EQ, one
// MASTER knob (while this view is shown the master amount rewrites the four band gains from
// the style), the low-cut slider, the bypass switch and Reset of every module parameter.
// Message thread only.
class EQTab : public SectionView, private juce::Timer
{
public:
    using Context = EqViewContext;

    explicit EQTab (Context& context);
    ~EQTab() override;

    static constexpr int dragDistance = 500;
    static constexpr juce::uint32 selectedDotColour = 0xFFF18701;

    ResponseCurve responseCurve;
    juce::Slider masterKnob { "MASTER" };
    // Its inner slider carries the low-cut frequency.
    PhoneFreqSlider lowCut { "LOW-CUT" };

protected:
    void layoutControls() override;
    void themeChanged (bool dark) override;

private:
    void timerCallback() override { responseCurve.repaint(); }

    FigmaSliderWhiteMediumLAF masterLook;

public:
    std::unique_ptr<juce::SliderParameterAttachment> masterAttachment, lowCutAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQTab)
};
