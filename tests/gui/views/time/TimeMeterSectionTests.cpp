/*
 * Checks the meter panels without running audio: chosen dB readings are stored straight into the
 * processor's level fields, the panel is polled, and its bar levels are compared with the expected
 * ones. MeterRig supplies the processor and its context, so parameters and readings have to be in
 * place before pollLevels() is called. The layout tests skip the readings and compare picture
 * rectangles, a knob position and a few snapshot pixels instead.
 */
#include "gui/editor/MainViewContexts.h"
#include "gui/views/time/SimpleTimeMeterSection.h"
#include "gui/views/time/TimeMeterSection.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

// The time meter panels: which readings they show under the bypass and level rules, the
// floor as a setting, and their fixed layout.
namespace
{
// A context of the main plug-in with another meter floor, as a module would have.
class FloorContext final : public TimeViewContext
{
public:
    // Keeps a reference to the wrapped context, so that one must outlive this object.
    FloorContext (TimeViewContext& wrapped, float floorDb)
        : inner (wrapped),
          floor (floorDb)
    {
    }

    juce::AudioProcessorValueTreeState& parameterState() override { return inner.parameterState(); }
    juce::UndoManager* undoManager() override { return inner.undoManager(); }
    juce::Array<juce::RangedAudioParameter*> resetList() const override { return inner.resetList(); }
    bool masterBypassed() const override { return inner.masterBypassed(); }
    // The one answer that is not forwarded; the panel sees the real parameters and readings with a
    // different floor.
    float meterFloorDb() const override { return floor; }
    bool isExtraSet() const override { return inner.isExtraSet(); }
    double sampleRate() const override { return inner.sampleRate(); }
    const TimeIds& ids() const override { return inner.ids(); }
    TimeReadout readout() const override { return inner.readout(); }
    void applyReverbTypeDefaults (int type) override { inner.applyReverbTypeDefaults (type); }
    int outputChannelCount() const override { return inner.outputChannelCount(); }

private:
    TimeViewContext& inner;
    float floor;
};

// One prepared processor with the time context of either set. The context is built on
// harness.processor, so it is declared after the harness and destroyed before it.
struct MeterRig
{
    explicit MeterRig (bool extraSet)
        : isExtra (extraSet)
    {
        harness.prepare();
        context = MainViewContexts::makeTime (harness.processor, isExtra);
    }

    const juce::String& id (TimeParameter p) const { return (isExtra ? extraTimeIds : mainTimeIds)[p]; }
    TimeProcessor& time() { return isExtra ? harness.processor.extraTimeSlot.dsp : harness.processor.timeSlot.dsp; }

    // What the audio thread would have published for a running section.
    void publish (float reverbDb, float delayDb, float reverbDuckDb, float delayDuckDb)
    {
        // Left and right, input and output get the same number, so the four bars of a half can be
        // checked against one value. No block is processed afterwards that could overwrite it.
        auto& t = time();
        for (auto* level :
             { &t.reverbInputLevelLeft, &t.reverbInputLevelRight, &t.reverbOutputLevelLeft, &t.reverbOutputLevelRight })
            level->store (reverbDb);
        for (auto* level :
             { &t.delay.inputLevelLeft, &t.delay.inputLevelRight, &t.delay.outputLevelLeft, &t.delay.outputLevelRight })
            level->store (delayDb);
        t.reverb.ducker.gainComputer.maxGainReduction.store (reverbDuckDb);
        t.delay.ducker.gainComputer.maxGainReduction.store (delayDuckDb);
    }

    const bool isExtra;
    ProcessorHarness harness;
    std::unique_ptr<TimeViewContext> context;
};

void expectHalf (const TimeMeterPanel& panel, bool reverb, float levelDb, float reductionDb)
{
    // Relies on the four bars of a half being consecutive in the panel's enum, starting with the
    // left input.
    const auto first = reverb ? TimeMeterPanel::reverbInLeft : TimeMeterPanel::delayInLeft;
    for (int i = first; i < first + 4; ++i)
        EXPECT_FLOAT_EQ (panel.levelBars[(size_t) i].level, levelDb) << "bar " << i;
    EXPECT_FLOAT_EQ ((reverb ? panel.reverbReductionBar : panel.delayReductionBar).level, reductionDb);
}
} // namespace

TEST (TimeMeterSections, ShowTheReadingsUnlessTheRulesSilenceThem)
{
    // ownBypass is the bypass of the set under test and otherBypass that of the opposite set,
    // whichever of the two extraSet selects.
    struct Case
    {
        const char* name;
        bool extraSet, masterBypass, ownBypass, otherBypass;
        float reverbPercent, delayPercent;
        bool reverbShown, delayShown;
    };
    // The two sets differ at 0 %: the main set's half goes to the bottom, while the extra set goes
    // on showing its levels. The 1 % row pins the main set's limit to zero itself, not to some
    // small amount.
    const Case cases[] = {
        { "main running", false, false, false, false, 50.0f, 40.0f, true, true },
        { "extra running", true, false, false, false, 50.0f, 40.0f, true, true },
        { "main under master bypass", false, true, false, false, 50.0f, 40.0f, false, false },
        { "extra under master bypass", true, true, false, false, 50.0f, 40.0f, false, false },
        { "main bypassed, extra running", false, false, true, false, 50.0f, 40.0f, false, false },
        { "extra bypassed, main running", true, false, true, false, 50.0f, 40.0f, false, false },
        { "main shown while extra bypassed", false, false, false, true, 50.0f, 40.0f, true, true },
        { "main reverb at exactly 0 %", false, false, false, false, 0.0f, 40.0f, false, true },
        { "main delay at exactly 0 %", false, false, false, false, 50.0f, 0.0f, true, false },
        { "main reverb at 1 %", false, false, false, false, 1.0f, 40.0f, true, true },
        { "extra keeps its levels at 0 %", true, false, false, false, 0.0f, 0.0f, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterRig rig (c.extraSet);
        auto& h = rig.harness;
        h.setParameter (rig.id (TimeParameter::reverbMix), c.reverbPercent);
        h.setParameter (rig.id (TimeParameter::delayLevel), c.delayPercent);
        h.setParameter (rig.id (TimeParameter::reverbDuck), -10.0f);
        h.setParameter (rig.id (TimeParameter::delayDuck), -10.0f);
        h.setParameter (rig.id (TimeParameter::bypass), c.ownBypass ? 1.0f : 0.0f);
        // Picks the opposite table on purpose: a main case writes the extra set's bypass, and an
        // extra case the main set's.
        h.setParameter ((c.extraSet ? mainTimeIds : extraTimeIds).bypass, c.otherBypass ? 1.0f : 0.0f);
        h.setParameter ("mainBypass", c.masterBypass ? 1.0f : 0.0f);
        // Four different numbers, so a half that read the other half's level or reduction would
        // fail.
        rig.publish (-12.0f, -18.0f, -4.0f, -6.0f);

        TimeMeterSection panel (*rig.context);
        panel.setSize (144, 125);
        panel.pollLevels();

        // The section itself reports no reduction while its effect is at 0 %.
        const auto reverbDuck = c.reverbPercent > 0.0f ? -4.0f : 0.0f;
        // In "extra keeps its levels at 0 %" the bars are expected at -12 and -18 dB but both
        // reductions at 0, because the percentages are 0. Under master bypass the levels are
        // expected at -60 and the reductions at 0.
        const auto delayDuck = c.delayPercent > 0.0f ? -6.0f : 0.0f;
        expectHalf (panel, true, c.reverbShown ? -12.0f : -60.0f, c.reverbShown ? reverbDuck : 0.0f);
        expectHalf (panel, false, c.delayShown ? -18.0f : -60.0f, c.delayShown ? delayDuck : 0.0f);
    }
}

TEST (TimeMeterSections, BarsFollowNewReadingsAndFallAtTheSampleRate)
{
    MeterRig rig (false);
    rig.harness.setParameter (mainTimeIds.reverbMix, 50.0f);
    rig.harness.setParameter (mainTimeIds.delayLevel, 50.0f);
    SimpleTimeMeterSection panel (*rig.context);
    panel.setSize (160, 145);

    rig.publish (-6.0f, -6.0f, 0.0f, 0.0f);
    panel.pollLevels();
    // The second reading is lower than the first. One poll must bring the level to -30 and -24 dB;
    // a level that held its peak or eased down from -6 would fail.
    rig.publish (-30.0f, -24.0f, 0.0f, 0.0f);
    panel.pollLevels();
    expectHalf (panel, true, -30.0f, 0.0f);
    expectHalf (panel, false, -24.0f, 0.0f);
    // 48000 / 1024 is 46.875 steps a second, times 0.5 gives 23.4375, so the coefficient is exp
    // (-1 / 23.4375), about 0.958. A panel that ignored the prepared sample rate would get another
    // value.
    const auto expected = std::exp (-1.0f / (48000.0f / 1024.0f * 0.5f));
    EXPECT_FLOAT_EQ (panel.levelBars[0].fallCoefficient, expected);
}

// The bar's own scale stays at -60 to 0 dB and the reading is scaled by 60 / |floor|. With a floor
// of -72, -36 dB becomes -30 and -66 dB becomes -55. Readings outside the range are held at the
// ends: -90 gives -60 and +3 gives 0.
TEST (TimeMeterSections, AnotherFloorIsStretchedOverTheWholeBar)
{
    struct Case
    {
        float floorDb, levelDb, barDb;
    };
    const Case cases[] = {
        { -60.0f, -30.0f, -30.0f }, { -72.0f, -36.0f, -30.0f }, { -72.0f, -66.0f, -55.0f },
        { -72.0f, -90.0f, -60.0f }, { -72.0f, 3.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.floorDb) + " dB floor, " + juce::String (c.levelDb) + " dB");
        MeterRig rig (false);
        rig.harness.setParameter (mainTimeIds.reverbMix, 50.0f);
        rig.harness.setParameter (mainTimeIds.delayLevel, 50.0f);
        // Wraps the rig's context and is used by the panel, so it is declared between the two. The
        // panel gets no size here because the levels do not depend on one.
        FloorContext context (*rig.context, c.floorDb);
        TimeMeterSection panel (context);
        rig.publish (c.levelDb, c.levelDb, 0.0f, 0.0f);
        panel.pollLevels();
        EXPECT_NEAR (panel.levelBars[TimeMeterPanel::reverbOutRight].level, c.barDb, 1e-4f);
        EXPECT_NEAR (panel.levelBars[TimeMeterPanel::delayInLeft].level, c.barDb, 1e-4f);

        // Under bypass the bars rest at the bottom whatever the floor.
        rig.harness.setParameter ("mainBypass", 1.0f);
        // A second poll is needed, since the bars take up the bypass when the levels are polled.
        panel.pollLevels();
        EXPECT_FLOAT_EQ (panel.levelBars[TimeMeterPanel::reverbInLeft].level, -60.0f);
    }
}

//==============================================================================
namespace
{
// The using-declaration makes pictureAreas() public for the tests, and the inherited constructors
// let it be built like the panel itself.
template <typename Panel>
struct ExposedPanel : Panel
{
    using Panel::Panel;
    using Panel::pictureAreas;
};

// Compares the rectangles with exact numbers, then checks in a snapshot that the painting agrees
// with them.
template <typename Panel>
void expectLayout (int width, int height, juce::Rectangle<float> reverbPicture, juce::Rectangle<float> delayPicture,
                   int delayKnobX)
{
    MeterRig rig (false);
    ExposedPanel<Panel> panel (*rig.context);
    panel.setSize (width, height);
    const auto areas = panel.pictureAreas();
    EXPECT_EQ (areas[0], reverbPicture);
    EXPECT_EQ (areas[1], delayPicture);
    EXPECT_EQ (panel.delayDuckKnob.getX(), delayKnobX);

    // The backdrops are drawn there: a gap between the halves, none past the delay half.
    panel.setDarkMode (false);
    // Taken at scale 1, so component coordinates can be used directly as pixel coordinates.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    const auto y = (int) reverbPicture.getCentreY();
    const juce::Colour fill { 0xFFCED6E0 };
    // The probes lie just inside the outer edges and just past the reverb picture. For the 144 px
    // panel that is x = 6, 137 and 71 at y = 49, where 71 falls in the gap between 70 and 74 and
    // must stay fully transparent.
    EXPECT_EQ (image.getPixelAt ((int) reverbPicture.getX() + 1, y), fill);
    EXPECT_EQ (image.getPixelAt ((int) delayPicture.getRight() - 2, y), fill);
    EXPECT_EQ (image.getPixelAt ((int) reverbPicture.getRight() + 1, y).getAlpha(), 0);
}
} // namespace

TEST (TimeMeterSections, LayOutTheirPicturesAndKnobs)
{
    // The first panel leaves 5 px free at either side (5 to 70, 74 to 139 of 144); the simple one
    // uses its full width (0 to 78, 82 to 160). Both keep a 4 px gap.
    expectLayout<TimeMeterSection> (144, 125, { 5, 0, 65, 98 }, { 74, 0, 65, 98 }, 72);
    expectLayout<SimpleTimeMeterSection> (160, 145, { 0, 0, 78, 114 }, { 82, 0, 78, 114 }, 90);
}

// The margins and gap of the normal layout take 14 px, more than the widest case here, so the
// picture width has to stop at 0 instead of turning negative.
TEST (TimeMeterSections, TinySizesDrawEmptyPictures)
{
    MeterRig rig (false);
    ExposedPanel<TimeMeterSection> panel (*rig.context);
    for (const auto width : { 0, 4, 9 })
    {
        panel.setSize (width, 20);
        for (const auto& area : panel.pictureAreas())
            EXPECT_EQ (area.getWidth(), 0.0f);
        // The image has a fixed size of its own, so painting can be tried even when the panel is 0
        // px wide. No pixel is checked; the painting just has to get through.
        juce::Image image (juce::Image::ARGB, 16, 24, true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
    }
}
