/*
 * Checks the EQ advanced view against the processor's parameters, its pixel layout and its two
 * themes. A rig prepares a processor, makes the context for one set and builds the view on it;
 * tests then move sliders, switches or analyser handles and read the parameters back by id. Steps
 * that arrive through the message queue are followed by a short run of the dispatch loop. The band
 * fader's label is tested on a fader of its own, with mouse events made by hand.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/eq/AdvancedTab_2.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

// The EQ advanced view on the main and the extra set.
namespace
{
// The members are declared in the order they depend on each other, so the view is destroyed before
// its context and the context before the processor.
struct TabRig
{
    explicit TabRig (bool isExtra = false) : context (MainViewContexts::makeEq (harness.processor, isExtra))
    {
        harness.prepare();
        view = std::make_unique<AdvancedTab_2> (*context);
        view->setSize (190, 563);
    }

    std::map<juce::String, float> allValues() const
    {
        std::map<juce::String, float> values;
        for (auto* p : harness.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->paramID] = ranged->getValue();
        return values;
    }

    ProcessorHarness harness;
    std::unique_ptr<EqViewContext> context;
    std::unique_ptr<AdvancedTab_2> view;
};

struct ControlRow
{
    const char* control;
    const char* mainId;
    const char* extraId;
    // Fetches the slider from the view it is given, because every row runs on a new view and a
    // stored reference would dangle.
    std::function<juce::Slider&(AdvancedTab_2&)> slider;
    double value;
};
} // namespace

TEST (AdvancedTab_2, EachControlMovesOnlyItsOwnParameter)
{
    const std::vector<ControlRow> rows {
        { "LOW-CUT", "lowCutFreq", "extraEqLowCutFreq", [] (AdvancedTab_2& v) -> juce::Slider& { return v.lowCut.slider; }, 300.0 },
        { "Low", "lowPeakGain", "extraEqLowPeakGain", [] (AdvancedTab_2& v) -> juce::Slider& { return v.bands[0].valueSlider; }, 7.0 },
        { "Mid", "lowMidGain", "extraEqLowMidGain", [] (AdvancedTab_2& v) -> juce::Slider& { return v.bands[1].valueSlider; }, -5.0 },
        { "High", "midHighGain", "extraEqMidHighGain", [] (AdvancedTab_2& v) -> juce::Slider& { return v.bands[2].valueSlider; }, 3.0 },
        { "Air", "highShelfGain", "extraEqHighShelfGain", [] (AdvancedTab_2& v) -> juce::Slider& { return v.bands[3].valueSlider; }, -9.0 },
        { "Freq 1", "lowPeakFreq", "extraEqLowPeakFreq", [] (AdvancedTab_2& v) -> juce::Slider& { return v.frequencySliders[0]; }, 95.0 },
        { "Freq 2", "lowMidFreq", "extraEqLowMidFreq", [] (AdvancedTab_2& v) -> juce::Slider& { return v.frequencySliders[1]; }, 800.0 },
        { "Freq 3", "midHighFreq", "extraEqMidHighFreq", [] (AdvancedTab_2& v) -> juce::Slider& { return v.frequencySliders[2]; }, 7000.0 },
    };
    for (const auto isExtra : { false, true })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (isExtra ? "extra " : "main ") + row.control);
            TabRig rig (isExtra);
            const auto before = rig.allValues();
            row.slider (*rig.view).setValue (row.value, juce::sendNotificationSync);
            const auto after = rig.allValues();
            const juce::String own = isExtra ? row.extraId : row.mainId;
            // One per cent of the target leaves room for rounding by the parameter's range: 3 Hz
            // at 300, 0.05 dB at -5. Without std::abs the negative gains would give a negative
            // tolerance and always fail.
            EXPECT_NEAR (rig.harness.getParameter (own), row.value, std::abs (row.value) * 0.01);
            for (const auto& [id, value] : after)
            {
                if (id != own)
                {
                    EXPECT_EQ (value, before.at (id)) << id;
                }
            }
        }
}

TEST (AdvancedTab_2, BypassAndStyleFollowTheirOwnSet)
{
    for (const auto isExtra : { false, true })
    {
        SCOPED_TRACE (isExtra ? "extra" : "main");
        TabRig rig (isExtra);
        rig.view->bypassButton.setToggleState (true, juce::sendNotificationSync);
        const juce::String bypassId = isExtra ? "extraEqBypass" : "eqBypass";
        EXPECT_EQ (rig.harness.getParameter (bypassId), 1.0f);
        // The other set's switch must stay off, which shows that the two sets do not share a
        // bypass.
        EXPECT_EQ (rig.harness.getParameter (isExtra ? "eqBypass" : "extraEqBypass"), 0.0f);

        // Bypassed: every control greys but the bypass switch and the analyser's handles.
        for (const auto& band : rig.view->bands)
            EXPECT_FALSE (band.valueSlider.isEnabled());
        EXPECT_FALSE (rig.view->lowCut.isEnabled());
        EXPECT_FALSE (rig.view->resetButton.isEnabled());
        EXPECT_FALSE (rig.view->carousel.leftArrowButton.isEnabled());
        EXPECT_TRUE (rig.view->bypassButton.isEnabled());
        EXPECT_TRUE (rig.view->analyser.isEnabled());
        for (const auto& handle : rig.view->analyser.handles)
            EXPECT_TRUE (handle.isEnabled());
        // Calls the handle's callback directly, as a drag to the left edge would. x = 0 stands for
        // 20 Hz, and handle 1 belongs to the low-mid band, whose frequency must move even while
        // bypassed.
        rig.view->analyser.handles[1].onMove ({ 0.0, 0.0 });
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_NEAR (rig.harness.getParameter (isExtra ? "extraEqLowMidFreq" : "lowMidFreq"), 20.0f, 0.05f);

        // Bypass has to end before the style is tried: the arrow is disabled until then, and a
        // disabled button ignores a triggered click.
        rig.view->bypassButton.setToggleState (false, juce::sendNotificationSync);
        for (const auto& band : rig.view->bands)
            EXPECT_TRUE (band.valueSlider.isEnabled());
        EXPECT_TRUE (rig.view->lowCut.isEnabled());

        rig.view->carousel.rightArrowButton.triggerClick();
        // The click is only posted by triggerClick, so the style parameter changes while this loop
        // runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (rig.harness.getParameter (isExtra ? "extraEqChoices" : "eqChoices"), 1.0f);
        EXPECT_EQ (rig.harness.getParameter (isExtra ? "eqChoices" : "extraEqChoices"), 0.0f);
    }
}

TEST (AdvancedTab_2, LayoutAtTwoHundredThirtyPixels)
{
    TabRig rig;
    rig.view->setSize (230, 563);
    // Four columns of 44 pixels side by side: 26, 70, 114 and 158.
    const int xs[] = { 26, 70, 114, 158 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (rig.view->bands[i].getBounds(), juce::Rectangle<int> (xs[i], 298, 44, 119)) << i;
    EXPECT_EQ (rig.view->analyser.getBounds(), juce::Rectangle<int> (15, 171, 159, 105));
    EXPECT_EQ (rig.view->lowCut.getBounds(), juce::Rectangle<int> (23, 427, 144, 64));
    EXPECT_EQ (rig.view->resetButton.getBounds(), juce::Rectangle<int> (198, 11, 20, 16));
    // The frequency sliders take no room in the view, though they still carry their parameters'
    // values, as the first test shows.
    for (const auto& slider : rig.view->frequencySliders)
        EXPECT_TRUE (slider.getBounds().isEmpty());

    // The thumb shadows: three quarters of W - 50 from x = 27 and the rest less 2; a band at its
    // range start puts its shadow lowest, at its range end 83 pixels higher.
    rig.view->bands[0].valueSlider.setValue (-24.0, juce::sendNotificationSync);
    rig.view->bands[1].valueSlider.setValue (24.0, juce::sendNotificationSync);
    const auto areas = rig.view->thumbShadowAreas();
    // Worked out, the shadow at the range start has y = 253 + 119 - 27 = 345 and the one at the
    // range end y = 253 + 9 = 262, which is 83 higher. The columns begin at x = 27, one pixel
    // right of the faders.
    EXPECT_EQ (areas[0], juce::Rectangle<int> (27, 253 + 119 - 27, 44, 119));
    EXPECT_EQ (areas[1], juce::Rectangle<int> (71, 253 + 9, 44, 119));
    EXPECT_EQ (areas[3].getX(), 27 + 3 * 44);
    // The last column takes what the first three leave of 176 pixels, less 2: 176 - 132 - 2 = 42.
    // It begins at 27 + 132 = 159.
    EXPECT_EQ (areas[3].getWidth(), 176 - 3 * 44 - 2);

    // Narrow views shrink the columns to nothing without negative sizes.
    for (const auto width : { 0, 20, 52 })
    {
        rig.view->setSize (width, 100);
        for (const auto& band : rig.view->bands)
            EXPECT_GE (band.getWidth(), 0);
        for (const auto& area : rig.view->thumbShadowAreas())
            EXPECT_GE (area.getWidth(), 0);
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        // Nothing is compared here; painting with empty areas just has to get through.
        rig.view->paintEntireComponent (g, false);
    }
}

TEST (AdvancedTab_2, BandLabelShowsTheValueWhilePressed)
{
    struct Case
    {
        double value;
        const char* text;
    };
    EQVerticalSliders band ("Mid");
    band.valueSlider.setRange (-24.0, 24.0);
    band.setSize (44, 119);
    // The slider gets 107 of the 119 pixels in height, which leaves 12 below it.
    EXPECT_EQ (band.valueSlider.getBounds(), juce::Rectangle<int> (0, 0, 44, 107));
    // The text cuts the fraction off towards zero instead of rounding: 12.7 reads 12 and -23.9
    // reads -23. -0.4 becomes a plain 0 without a minus sign.
    for (const auto c : { Case { 12.7, "12dB" }, Case { -0.4, "0dB" }, Case { -23.9, "-23dB" }, Case { 0.0, "0dB" } })
    {
        band.valueSlider.setValue (c.value);
        EXPECT_EQ (band.labelText(), "Mid");
        // A single press with no drag, its position at the origin, naming the inner slider as its
        // source. It is handed straight to the band, so no window is needed.
        const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, &band.valueSlider, &band.valueSlider, juce::Time(), {},
                                             juce::Time(), 1, false);
        band.mouseDown (event);
        EXPECT_EQ (band.labelText(), juce::String (c.text));
        band.mouseUp (event);
        EXPECT_EQ (band.labelText(), "Mid");
    }
    EXPECT_EQ (band.getValue(), 0.0); // the outer slider never moves
}

TEST (AdvancedTab_2, ThemeReachesAnalyserAndFaders)
{
    TabRig rig;
    struct Case
    {
        bool dark;
        juce::uint32 curve;
    };
    for (const auto c : { Case { false, 0xFF4C596A }, Case { true, 0xFFC0CBDA } })
    {
        rig.view->setDarkMode (c.dark);
        EXPECT_EQ (rig.view->analyser.curveColour.getARGB(), c.curve);
        EXPECT_EQ (rig.view->analyser.handles[0].darkMode, c.dark);
        for (const auto& band : rig.view->bands)
            EXPECT_EQ (band.isDarkMode, c.dark);
        // The active dot has the same colour in both themes.
        EXPECT_EQ (rig.view->carousel.activeDotColour.getARGB(), 0xFFF18701u);
    }
}
