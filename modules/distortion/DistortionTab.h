#pragma once

#include "gui/kit/knobs/FirgmaSliderWhiteLargeLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// The Distortion module's simple view: the model carousel, one large DRIVE knob, the bypass
// switch and Reset of every module parameter. The Output knob is never seen (zero size); it
// carries the output parameter for the In/Out link. Message thread only.
class DistortionTab : public SectionView
{
public:
    using Context = DistortionViewContext;

    explicit DistortionTab (Context& context);
    ~DistortionTab() override;

    static constexpr int dragDistance = 500;
    static constexpr juce::uint32 selectedDotColour = 0xFF88C565;

    juce::Slider driveKnob { "DRIVE" };
    juce::Slider outputKnob { "Output" };

protected:
    void layoutControls() override;
    void themeChanged (bool dark) override;

private:
    FirgmaSliderWhiteLargeLAF knobLook;

public:
    std::unique_ptr<juce::SliderParameterAttachment> driveAttachment, outputAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionTab)
};
