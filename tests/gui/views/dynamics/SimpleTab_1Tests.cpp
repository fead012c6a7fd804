/*
 * Drives the dynamics simple view without a window and compares its controls, meters and layout
 * with the processor's parameters. Each test builds a fresh processor, context and view, acts on a
 * control, a parameter or a reading, and checks the other side. Meter tests call timerCallback by
 * hand, so a tick happens just when the test wants it. Where exact readings matter, a wrapper
 * context supplies them between processor and view; the bypass test processes real audio instead.
 */
#include "core/ids/MasterIds.h"
#include "gui/editor/MainViewContexts.h"
#include "gui/views/dynamics/SimpleTab_1.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

// The dynamics simple view on the main and the extra set of a processor, and on a context
// whose readings, rate and master bypass a test chooses (as a module's context would give them).
namespace
{
// Member order matters: the context is made from the harness's processor and the view from the
// context, so they are destroyed in reverse, view first.
struct ViewRig
{
    explicit ViewRig (bool isExtra = false)
        : context (MainViewContexts::makeDynamics (harness.processor, isExtra))
    {
    }

    // Built on request, not in the constructor, so that a test can set parameters first and see
    // how a new view takes them up. A second call replaces the view and leaves the earlier
    // reference dangling.
    SimpleTab_1& build()
    {
        view = std::make_unique<SimpleTab_1> (*context);
        view->setSize (190, 563);
        view->setDarkMode (true);
        return *view;
    }

    const DynamicsIdSet& ids() const { return context->ids(); }

    ProcessorHarness harness;
    std::unique_ptr<DynamicsViewContext> context;
    std::unique_ptr<SimpleTab_1> view;
};

// The processor's context with the readings, the rate and the master bypass set by the test.
class ScriptedContext final : public DynamicsViewContext
{
public:
    // Keeps only a reference, so the wrapped context must outlive this one. The tests declare the
    // rig first, then this context, then the view.
    explicit ScriptedContext (DynamicsViewContext& processorContext)
        : inner (processorContext)
    {
    }

    juce::AudioProcessorValueTreeState& parameterState() override { return inner.parameterState(); }
    juce::UndoManager* undoManager() override { return inner.undoManager(); }
    juce::Array<juce::RangedAudioParameter*> resetList() const override { return inner.resetList(); }
    // This, sampleRate and readout answer from the fields at each call, so a test can change them
    // between two ticks without rebuilding the view.
    bool masterBypassed() const override { return masterBypass; }
    float meterFloorDb() const override { return inner.meterFloorDb(); }
    bool isExtraSet() const override { return inner.isExtraSet(); }
    double sampleRate() const override { return rate; }
    const DynamicsIdSet& ids() const override { return inner.ids(); }
    DynamicsReadout readout() const override { return reading; }
    int blockSize() const override { return inner.blockSize(); }
    bool showsCompressorHistogram() const override { return inner.showsCompressorHistogram(); }
    void setShowsCompressorHistogram (bool shown) override { inner.setShowsCompressorHistogram (shown); }

    DynamicsViewContext& inner;
    DynamicsReadout reading;
    double rate = 48000.0;
    bool masterBypass = false;
};

void setInputLevels (ScriptedContext& context, float db)
{
    context.reading.compressor.inputLevelDb = db;
    context.reading.deEsser.inputLevelDb = db;
}

// Every parameter's plain value, by id.
std::map<juce::String, float> allValues (ZELBasePluginAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->paramID] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

void expectControlsEnabled (SimpleTab_1& view, bool enabled)
{
    for (auto* control : std::initializer_list<juce::Component*> {
             &view.toneKnob, &view.mixKnob, &view.deEsserMeter.thresholdSlider, &view.compressorMeter.thresholdSlider,
             &view.resetButton, &view.carousel, &view.carousel.leftArrowButton, &view.carousel.rightArrowButton })
        EXPECT_EQ (control->isEnabled(), enabled) << control->getName();
    // Were the switch greyed along with the rest, a bypassed view could not be switched back on.
    EXPECT_TRUE (view.bypassButton.isEnabled());
}
} // namespace

TEST (DynamicsSimpleView, EachControlMovesOnlyItsOwnParameterOfItsSet)
{
    struct Row
    {
        const char* name;
        // Each move must end on a value other than the one a fresh view has, or the EXPECT_NE
        // below fails. The synchronous notification runs the listeners before the call returns, so
        // no message loop is needed.
        std::function<void (SimpleTab_1&)> move;
        std::function<std::vector<juce::String> (const DynamicsIdSet&)> expected;
    };
    const Row rows[] = {
        { "DS threshold",
          [] (SimpleTab_1& v) { v.deEsserMeter.thresholdSlider.setValue (-20.0, juce::sendNotificationSync); },
          [] (const DynamicsIdSet& ids)
          { return std::vector<juce::String> { ids.deEsser[DeEsserParameter::threshold] }; } },
        { "COMP threshold",
          [] (SimpleTab_1& v) { v.compressorMeter.thresholdSlider.setValue (-33.0, juce::sendNotificationSync); },
          [] (const DynamicsIdSet& ids)
          { return std::vector<juce::String> { ids.compressor[CompressorParameter::threshold] }; } },
        { "TONE", [] (SimpleTab_1& v) { v.toneKnob.setValue (1.5, juce::sendNotificationSync); },
          [] (const DynamicsIdSet& ids)
          { return std::vector<juce::String> { ids.compressor[CompressorParameter::tone] }; } },
        { "MIX", [] (SimpleTab_1& v) { v.mixKnob.setValue (0.4, juce::sendNotificationSync); },
          [] (const DynamicsIdSet& ids)
          { return std::vector<juce::String> { ids.compressor[CompressorParameter::mix] }; } },
        { "style arrow",
          [] (SimpleTab_1& v) { v.carousel.rightArrowButton.setToggleState (true, juce::sendNotificationSync); },
          [] (const DynamicsIdSet& ids)
          { return std::vector<juce::String> { ids.compressor[CompressorParameter::style] }; } },
        { "bypass", [] (SimpleTab_1& v) { v.bypassButton.setToggleState (true, juce::sendNotificationSync); },
          [] (const DynamicsIdSet& ids)
          {
              return std::vector<juce::String> { ids.compressor[CompressorParameter::bypass],
                                                 ids.deEsser[DeEsserParameter::bypass] };
          } },
    };

    for (const auto isExtra : { false, true })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (isExtra ? "extra: " : "main: ") + row.name);
            ViewRig rig (isExtra);
            auto& view = rig.build();
            // Taken after build, because building the view can itself align the two bypass
            // parameters, and only the control's own effect should count.
            const auto before = allValues (rig.harness.processor);
            row.move (view);
            const auto after = allValues (rig.harness.processor);

            const auto expected = row.expected (rig.ids());
            for (const auto& id : expected)
                EXPECT_NE (after.at (id), before.at (id)) << id;
            // Exact equality fits here, as an untouched parameter goes through the same conversion
            // twice. Checking every id also catches a control wired to the other set.
            for (const auto& [id, value] : after)
                if (std::find (expected.begin(), expected.end(), id) == expected.end())
                {
                    EXPECT_EQ (value, before.at (id)) << id << " moved";
                }
        }
}

TEST (DynamicsSimpleView, OneSwitchCarriesBothBypassesAndGreysTheRest)
{
    struct Case
    {
        const char* name;
        float compressorBypass, deEsserBypass;
    };
    for (const auto& c :
         { Case { "both running", 0.0f, 0.0f }, Case { "both bypassed", 1.0f, 1.0f },
           Case { "only the compressor bypassed", 1.0f, 0.0f }, Case { "only the de-esser bypassed", 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.name);
        ViewRig rig;
        const auto& compressorId = rig.ids().compressor[CompressorParameter::bypass];
        const auto& deEsserId = rig.ids().deEsser[DeEsserParameter::bypass];
        rig.harness.setParameter (compressorId, c.compressorBypass);
        rig.harness.setParameter (deEsserId, c.deEsserBypass);

        // Built apart, the two follow the de-esser's.
        auto& view = rig.build();
        // With only the compressor bypassed (1, 0), the de-esser's 0 wins: the switch is off, the
        // compressor's parameter is pulled back to 0 and the controls are enabled.
        const auto bypassed = c.deEsserBypass > 0.5f;
        EXPECT_EQ (view.bypassButton.getToggleState(), bypassed);
        EXPECT_FLOAT_EQ (rig.harness.getParameter (compressorId), c.deEsserBypass);
        expectControlsEnabled (view, ! bypassed);

        // A host change of either one moves the switch and the other one.
        rig.harness.setParameter (compressorId, bypassed ? 0.0f : 1.0f);
        // In the same example the compressor goes to 1 and the de-esser must follow; then the
        // de-esser returns to 0 and takes the compressor along. Both directions are tried because
        // a one-way link would pass only half.
        EXPECT_FLOAT_EQ (rig.harness.getParameter (deEsserId), bypassed ? 0.0f : 1.0f);
        expectControlsEnabled (view, bypassed);
        rig.harness.setParameter (deEsserId, bypassed ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (rig.harness.getParameter (compressorId), bypassed ? 1.0f : 0.0f);
        expectControlsEnabled (view, ! bypassed);
    }
}

TEST (DynamicsSimpleView, LevelsFallLinearlyOverHalfASecondAndRiseAtOnce)
{
    struct Case
    {
        double rate;
        // 48000 gives 24000 / 1024 = 23.4, so 24 ticks; 44100 gives 22050 / 1024 = 21.5, so 22;
        // 96000 gives 48000 / 1024 = 46.9, so 47.
        int ticksToFall; // ceil (floor (0.5 x rate) / 1024); none before a rate is known
    };
    for (const auto& c : { Case { 48000.0, 24 }, Case { 44100.0, 22 }, Case { 96000.0, 47 }, Case { 0.0, 0 } })
    {
        SCOPED_TRACE (c.rate);
        ViewRig rig;
        ScriptedContext context (*rig.context);
        context.rate = c.rate;
        SimpleTab_1 view (context);
        auto& shown = view.compressorMeter.levelBar.level;

        setInputLevels (context, -10.0f);
        view.timerCallback();
        EXPECT_FLOAT_EQ (shown, -10.0f);

        // The drop starts a ramp; each later tick moves it 1024 samples along.
        setInputLevels (context, -40.0f);
        // Not counted, as this tick only sets the ramp's target and the level still stands at -10.
        // Without a rate there is no ramp, and this same tick lands on -40.
        view.timerCallback();
        int ticks = 0;
        // The limit of 100 turns a level that never arrives into a failed count instead of a
        // hanging test.
        while (shown > -40.0f && ticks < 100)
        {
            view.timerCallback();
            ++ticks;
            if (ticks == 12 && c.rate == 48000.0)
            {
                // Twelve ticks are 12288 of 24000 samples, a fraction of 0.512, so the level
                // stands at -10 - 15.36 = -25.36 dB. A curved fall could take the right number of
                // ticks and still miss this point.
                EXPECT_NEAR (shown, -10.0f - 30.0f * 12.0f * 1024.0f / 24000.0f, 1e-3f);
            }
        }
        if (c.ticksToFall == 0)
        {
            EXPECT_FLOAT_EQ (shown, -40.0f); // on the tick of the drop
        }
        EXPECT_EQ (ticks, c.ticksToFall);
        EXPECT_FLOAT_EQ (view.deEsserMeter.levelBar.level, -40.0f);

        // Partway down a fall, a level above the shown one shows on its tick.
        setInputLevels (context, -60.0f);
        // The first tick starts the ramp and three move it. The slowest case is 96000: 3072 /
        // 48000 x 20 dB = 1.28 dB, so -41.28, just under the -41 checked below. One tick fewer
        // would not get there.
        for (int i = 0; i < 4; ++i)
            view.timerCallback();
        EXPECT_LT (shown, -41.0f);
        setInputLevels (context, -41.0f);
        view.timerCallback();
        EXPECT_FLOAT_EQ (shown, -41.0f);
        setInputLevels (context, -3.0f);
        view.timerCallback();
        EXPECT_FLOAT_EQ (shown, -3.0f);
    }
}

TEST (DynamicsSimpleView, ReductionsGoStraightToTheirMeters)
{
    ViewRig rig;
    ScriptedContext context (*rig.context);
    SimpleTab_1 view (context);
    // Two different values, so that sections wired crosswise would show. One tick must bring them
    // over exactly, without the ramp the levels have.
    context.reading.compressor.gainReductionDb = -7.5f;
    context.reading.deEsser.gainReductionDb = -2.25f;
    view.timerCallback();
    EXPECT_FLOAT_EQ (view.compressorMeter.reductionBar.level, -7.5f);
    EXPECT_FLOAT_EQ (view.deEsserMeter.reductionBar.level, -2.25f);
}

TEST (DynamicsSimpleView, BypassShowsTheFloorAndNoReductionWhateverTheSectionDoes)
{
    struct Case
    {
        const char* name;
        bool master, section;
    };
    for (const auto& c : { Case { "master bypass", true, false }, Case { "section bypass", false, true } })
    {
        SCOPED_TRACE (c.name);
        ViewRig rig;
        auto& harness = rig.harness;
        harness.prepare();
        // At amplitude 0.7 the tone peaks near -3 dB, far above both thresholds, so each section
        // has plenty to reduce.
        harness.setParameter (ParameterIds::compressorThreshold, -40.0f);
        harness.setParameter (ParameterIds::deEsserThreshold, -50.0f);
        auto& view = rig.build();

        // A loud bright tone: both reduce, both meters show it.
        const auto tone = TestSignals::sine (6000.0, harness.sampleRate, 8192, 0.7f);
        harness.process (tone);
        view.timerCallback();
        EXPECT_GT (view.compressorMeter.levelBar.level, -20.0f);
        EXPECT_LT (view.compressorMeter.reductionBar.level, -1.0f);
        EXPECT_LT (view.deEsserMeter.reductionBar.level, -1.0f);

        if (c.master)
            harness.setParameter (ParameterIds::mainBypass, 1.0f);
        if (c.section)
            view.bypassButton.setToggleState (true, juce::sendNotificationSync);
        harness.process (tone);
        // One tick has to be enough: bypass drops the level to the floor at once, where an
        // ordinary fall would only have started its half-second ramp.
        view.timerCallback();
        for (auto* meter : { &view.deEsserMeter, &view.compressorMeter })
        {
            EXPECT_FLOAT_EQ (meter->levelBar.level, -60.0f) << meter->getName();
            EXPECT_FLOAT_EQ (meter->reductionBar.level, 0.0f) << meter->getName();
        }
    }
}

TEST (DynamicsSimpleView, ThemeReachesTheMetersKnobsAndNotches)
{
    ViewRig rig;
    auto& view = rig.build();
    // build() leaves the view dark, so beginning with light makes each pass a real change of
    // theme.
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark);
        view.setDarkMode (dark);
        EXPECT_EQ (view.deEsserMeter.darkMode, dark);
        EXPECT_EQ (view.compressorMeter.look.darkMode, dark);
        EXPECT_EQ (view.compressorMeter.levelBar.trackColour, juce::Colour (dark ? 0xFF555D6A : 0xFFBBC5D4));
        EXPECT_EQ (view.darkNotch->isVisible(), dark);
        EXPECT_EQ (view.lightNotch->isVisible(), ! dark);
        // The knobs' looks draw their theme: the view paints without a stray default look.
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        // This is about the middle of the tone knob, which spans x 63 to 126 and y 344 to 416; an
        // alpha above 0 means something was drawn there.
        EXPECT_GT (image.getPixelAt (95, 380).getAlpha(), 0);
    }
}

TEST (DynamicsSimpleView, LayoutPlacesTheMetersAndKnobs)
{
    ViewRig rig;
    auto& view = rig.build();
    // These bounds hold for the 190 x 563 size set in build(). The meters stand 6 pixels apart (41
    // + 50 = 91, next at 97), and the mix knob starts where the tone knob ends (344 + 72 = 416).
    EXPECT_EQ (view.deEsserMeter.getBounds(), juce::Rectangle<int> (41, 173, 50, 164));
    EXPECT_EQ (view.compressorMeter.getBounds(), juce::Rectangle<int> (97, 173, 50, 164));
    EXPECT_EQ (view.toneKnob.getBounds(), juce::Rectangle<int> (63, 344, 63, 72));
    EXPECT_EQ (view.mixKnob.getBounds(), juce::Rectangle<int> (63, 416, 63, 72));
    EXPECT_EQ (view.carousel.getBounds(), juce::Rectangle<int> (15, 45, 160, 110));
    EXPECT_EQ (view.deEsserMeter.nameLabel.getText(), "DS");
    EXPECT_EQ (view.compressorMeter.nameLabel.getText(), "COMP");
}
