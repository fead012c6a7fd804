#pragma once

#include "gui/kit/knobs/FirgmaSliderWhiteLargeLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// The distortion's simple view: the model carousel over one large DRIVE knob. While the set's
// In/Out link is on the output follows the drive; the processor keeps that up, so this view
// needs no output control of its own.
class SimpleTab_3 : public SectionView
{
public:
    using Context = DistortionViewContext;

    explicit SimpleTab_3 (Context& context);
    ~SimpleTab_3() override;

private:
    FirgmaSliderWhiteLargeLAF largeLook;

public:
    juce::Slider drive { "DRIVE" };

private:
    void themeChanged (bool dark) override;
    void layoutControls() override;

    std::unique_ptr<juce::SliderParameterAttachment> driveAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTab_3)
};
