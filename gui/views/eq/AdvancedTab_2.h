#pragma once

#include "gui/views/SectionView.h"
#include "gui/views/SectionViewContexts.h"
#include "gui/views/eq/EQVerticalSliders.h"
#include "gui/views/eq/LowCutSlider.h"
#include "gui/views/eq/SpectrumAnalyzer.h"

#include <array>
#include <memory>

// The EQ section's advanced view: the style carousel, the live spectrum with the three band
// handles, the four band-gain faders and the low cut. The band frequencies have no fader of
// their own: hidden sliders carry them for the handles. Bypass greys every control but the
// analyser, whose handles stay draggable. Message thread only.
class AdvancedTab_2 : public SectionView, private juce::Timer
{
public:
    using Context = EqViewContext;

    explicit AdvancedTab_2 (Context& context);
    ~AdvancedTab_2() override;

    void paint (juce::Graphics& g) override;

    SpectrumAnalyzer analyser;
    std::array<EQVerticalSliders, 4> bands { EQVerticalSliders ("Low"), EQVerticalSliders ("Mid"),
                                             EQVerticalSliders ("High"), EQVerticalSliders ("Air") };
    std::array<juce::Slider, 3> frequencySliders;
    LowCutSlider lowCut { "LOW-CUT" };

    // Where the band faders' thumb shadows go for the current values.
    std::array<juce::Rectangle<int>, 4> thumbShadowAreas() const;

private:
    void themeChanged (bool dark) override;
    void viewButtonClicked (juce::Button& button) override;
    void layoutControls() override;
    void controlsEnabledChanged (bool enabled) override;
    void timerCallback() override { analyser.repaint(); }

    Context& eqContext;
    juce::Image lightShadow, darkShadow;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 4> bandAttachments;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 3> frequencyAttachments;
    std::unique_ptr<juce::SliderParameterAttachment> lowCutAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedTab_2)
};
