#pragma once

#include "gui/kit/buttons/FigmaDistortionAutoGainButtonLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteMediumLAF.h"
#include "gui/kit/knobs/FigmaSliderWhiteSmallLAF.h"
#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"

// The distortion's advanced view: the model carousel, DRIVE and OUTPUT joined by the In/Out link
// switch between their brackets, then BIAS, TONE and MIX. The processor moves the output while
// the link is on.
class AdvancedTab_3 : public SectionView
{
public:
    using Context = DistortionViewContext;

    explicit AdvancedTab_3 (Context& context);
    ~AdvancedTab_3() override;

private:
    FigmaSliderWhiteMediumLAF mediumLook;

public:
    // BIAS and MIX read 0 to 100 % for their 0 to 1 range, TONE -2 to 2 dB.
    FigmaSliderWhiteSmallLAF biasLook { true, "%", 0.0f, 100.0f };
    FigmaSliderWhiteSmallLAF toneLook { true, "dB", -2.0f, 2.0f };
    FigmaSliderWhiteSmallLAF mixLook { false, "%", 0.0f, 100.0f };

    juce::Slider drive { "DRIVE" }, mix { "MIX" }, output { "OUTPUT" }, bias { "BIAS" }, tone { "TONE" };
    juce::ToggleButton link;
    std::unique_ptr<juce::Drawable> leftBracket, rightBracket;

private:
    void themeChanged (bool dark) override;
    void layoutControls() override;

    FigmaDistortionAutoGainButtonLAF linkLook;
    std::unique_ptr<juce::SliderParameterAttachment> driveAttachment, mixAttachment, outputAttachment, biasAttachment,
        toneAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> linkAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedTab_3)
};
