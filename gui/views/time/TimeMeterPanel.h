#pragma once

#include "gui/kit/KitAssets.h"
#include "gui/kit/meters/LinearGainMeter.h"
#include "gui/kit/meters/LinearGainReductionMeter.h"
#include "gui/kit/time/TimeMeterSectionDuckSliderLAF.h"
#include "gui/views/SectionViewContexts.h"

#include <array>
#include <memory>

// The reverb and delay meters of a time view: per effect four level bars (in and out, left
// and right), the ducker's gain-reduction bar, labels, a backdrop and the duck knob bound to
// the context's set. A 20 ms timer polls the read-out and repaints only the bars whose value
// or fall moved. Levels below the context's meter floor read empty; the bars span floor to
// 0 dB. The two time views' panels derive from it with their own form and layout.
// Message thread only.
class TimeMeterPanel : public juce::Component, private juce::Timer
{
public:
    struct Form
    {
        KitAssets::Picture lightPicture, darkPicture;
        float titlePointHeight;
    };

    enum Bar
    {
        reverbInLeft,
        reverbInRight,
        reverbOutLeft,
        reverbOutRight,
        delayInLeft,
        delayInRight,
        delayOutLeft,
        delayOutRight,
        numLevelBars
    };

    TimeMeterPanel (TimeViewContext& context, const Form& form);
    ~TimeMeterPanel() override;

    void setDarkMode (bool dark);
    // Reads the section and stores what each bar shows, repainting the bars that changed.
    void pollLevels();

    void paint (juce::Graphics& g) override;

    juce::Slider reverbDuckKnob { "Duck" }, delayDuckKnob { "Duck" };
    std::array<Gui::LinearGainMeter, numLevelBars> levelBars;
    Gui::LinearGainReductionMeter reverbReductionBar, delayReductionBar;
    juce::Label reverbTitle, delayTitle, reverbIn, reverbOut, reverbDuck, delayIn, delayOut, delayDuck;

protected:
    // The two backdrop areas, reverb half then delay half.
    virtual std::array<juce::Rectangle<float>, 2> pictureAreas() const = 0;

private:
    void timerCallback() override { pollLevels(); }
    float toBar (float levelDb) const;

    TimeViewContext& context;
    bool darkMode = true;
    TimeMeterSectionDuckSliderLAF duckLook;
    juce::Image lightPicture, darkPicture;
    juce::Colour textColour { 0xFF555D6A };
    std::array<float, numLevelBars> shownLevels {};
    float shownReverbReduction = 0.0f, shownDelayReduction = 0.0f;
    std::unique_ptr<juce::SliderParameterAttachment> reverbDuckAttachment, delayDuckAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeMeterPanel)
};
