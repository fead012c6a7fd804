/*
 * Drives a dynamics processor and its editor from both ends: a control is moved and the parameters
 * are read, or a parameter, a theme or audio goes in and the views are read. Tests build fresh
 * rigs, so nothing carries over between them. Where a test needs a certain sample rate or starting
 * view, it sets that before opening the editor. One table of parameter values serves both the
 * reset tests and the check that a control leaves its neighbours alone.
 */
#include "modules/dynamics/AdvancedCompressorTab.h"
#include "modules/dynamics/CompressorTab.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/dynamics/DynamicsModuleContext.h"
#include "tests/modules/ModuleEditorRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The Dynamics module's editor and its two views on the module's context.
namespace
{
// Values are in plain units, not the 0 to 1 range a host uses. The two must differ by more than
// the checks' 1e-3 tolerance, or a reset that did nothing would pass.
struct ModuleDefault
{
    const char* id;
    float value, changed;
};

// Every module parameter in Reset's order, its default and a value away from it.
const ModuleDefault moduleDefaults[] = {
    { "deEsserBypass", 0.0f, 1.0f },
    { "deEsserThreshold", 0.0f, -30.0f },
    { "deEsserCrossOverFreq", 5000.0f, 6000.0f },
    { "deEsserGainReductionLimit", -10.0f, -15.0f },
    { "compressorBypass", 0.0f, 1.0f },
    { "comprPresetChoices", 0.0f, 2.0f },
    { "compressorThreshold", 0.0f, -25.0f },
    { "compressorMakeup", 0.0f, 6.0f },
    { "compressorTimeConstants", 1.0f, 2.0f },
    { "compressorMix", 1.0f, 0.5f },
    { "compressorGainReductionLimit", -20.0f, -30.0f },
    { "compressorTone", 0.0f, 1.0f },
    { "compressorAutoMakeup", 1.0f, 0.0f },
};

struct DynamicsRig : ModuleEditorRig
{
    DynamicsRig()
        : ModuleEditorRig (DynamicsModule::product())
    {
    }

    // A host sets the rate and block size before preparing.
    void prepareLikeAHost (double rate, int blockSize)
    {
        // JUCE's getSampleRate() and getBlockSize() report what this call stores. Calling
        // prepareToPlay() directly does not store it by itself, so a context reading them could
        // see other values.
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // Needs open() first. The pointer cast yields null for a view of another type, and the result
    // is dereferenced at once.
    SimpleTab_1& simple() { return *dynamic_cast<SimpleTab_1*> (editor->simpleView.get()); }
    AdvancedTab_1& advanced() { return *dynamic_cast<AdvancedTab_1*> (editor->advancedView.get()); }

    // Every parameter at its default but the one named.
    void expectOnlyChanged (const juce::String& changedId, float changedValue)
    {
        for (const auto& d : moduleDefaults)
        {
            // For "compressorMix" and 0.5, the mix must read 0.5 and the other twelve rows their
            // defaults. An id missing from the table makes each row expect its default.
            const auto expected = changedId == d.id ? changedValue : d.value;
            EXPECT_NEAR (parameter (d.id), expected, 1e-3f) << d.id;
        }
    }
};

// Moves a slider without mouse events. The synchronous notification runs the listeners before
// setValue() returns, but a value equal to the current one notifies nobody.
void drag (juce::Slider& slider, double value)
{
    slider.setValue (value, juce::sendNotificationSync);
}
} // namespace

TEST (DynamicsModuleViews, EditorPlacesTheViewsOnePixelLower)
{
    for (const auto simpleShown : { true, false })
    {
        SCOPED_TRACE (simpleShown ? "simple" : "advanced");
        DynamicsRig rig;
        rig.processor.uiState = simpleShown;
        auto& editor = rig.open();
        ASSERT_NE (dynamic_cast<CompressorTab*> (editor.simpleView.get()), nullptr);
        ASSERT_NE (dynamic_cast<AdvancedCompressorTab*> (editor.advancedView.get()), nullptr);
        EXPECT_EQ (editor.simpleView->isVisible(), simpleShown);
        EXPECT_EQ (editor.advancedView->isVisible(), ! simpleShown);
        // The hidden view is held to the same bounds as the shown one. 41 + 573 = 614, the height
        // at which the footer's toggle begins.
        for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
            EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (105, 41, 190, 573));
        EXPECT_EQ (editor.viewSwitch.getBounds(), juce::Rectangle<int> (156, 541, 83, 41));
        EXPECT_EQ (editor.footerThemeToggle.getBounds(), juce::Rectangle<int> (192, 614, 108, 36));
    }
}

TEST (DynamicsModuleViews, ContextBindsTheMainIdsAndTheModulesResetList)
{
    DynamicsRig rig;
    rig.prepareLikeAHost (44100.0, 333);
    const auto context = DynamicsModuleContext::make (rig.processor);
    // Addresses are compared, not text: the context must refer to the ParameterIds objects
    // themselves, and an equal copy would fail.
    EXPECT_EQ (&context->ids().compressor.threshold, &ParameterIds::compressorThreshold);
    EXPECT_EQ (&context->ids().deEsser.threshold, &ParameterIds::deEsserThreshold);
    EXPECT_FALSE (context->isExtraSet());
    EXPECT_FALSE (context->masterBypassed());
    EXPECT_EQ (context->blockSize(), 333);
    EXPECT_EQ (context->sampleRate(), 44100.0);

    const auto list = context->resetList();
    // Asserted first because the loop indexes the table by the list's positions, and a longer list
    // would run past its end.
    ASSERT_EQ (list.size(), (int) std::size (moduleDefaults));
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i]->getParameterID(), moduleDefaults[i].id);

    context->setShowsCompressorHistogram (false);
    EXPECT_FALSE (rig.processor.compHistoVisible.load());
    EXPECT_FALSE (context->showsCompressorHistogram());
}

// Rows get a fresh rig, move one control and check the whole table, so a control that also touches
// a second parameter fails, not just one wired to the wrong parameter.
TEST (DynamicsModuleViews, EachControlMovesOnlyItsParameter)
{
    struct Row
    {
        const char* name;
        const char* id;
        float value;
        std::function<void (DynamicsRig&)> move;
    };
    // The targets differ from the defaults, so a dead control cannot pass. The carousel starts at
    // choice 0, and one step right gives 1.
    const Row rows[] = {
        { "simple DS threshold", "deEsserThreshold", -30.0f,
          [] (DynamicsRig& r) { drag (r.simple().deEsserMeter.thresholdSlider, -30.0); } },
        { "simple COMP threshold", "compressorThreshold", -25.0f,
          [] (DynamicsRig& r) { drag (r.simple().compressorMeter.thresholdSlider, -25.0); } },
        { "simple TONE", "compressorTone", 1.0f, [] (DynamicsRig& r) { drag (r.simple().toneKnob, 1.0); } },
        { "simple MIX", "compressorMix", 0.5f, [] (DynamicsRig& r) { drag (r.simple().mixKnob, 0.5); } },
        { "simple carousel", "comprPresetChoices", 1.0f,
          [] (DynamicsRig& r) { r.simple().carousel.rightArrowButton.triggerClick(); } },
        { "advanced Threshold", "compressorThreshold", -25.0f,
          [] (DynamicsRig& r) { drag (r.advanced().threshold, -25.0); } },
        { "advanced Makeup", "compressorMakeup", 6.0f, [] (DynamicsRig& r) { drag (r.advanced().makeup, 6.0); } },
        { "advanced Time Constant", "compressorTimeConstants", 2.0f,
          [] (DynamicsRig& r) { drag (r.advanced().timeConstant, 2.0); } },
        { "advanced Mix", "compressorMix", 0.5f, [] (DynamicsRig& r) { drag (r.advanced().mix, 0.5); } },
        { "advanced Tone", "compressorTone", 1.0f, [] (DynamicsRig& r) { drag (r.advanced().tone, 1.0); } },
        { "advanced comp Range", "compressorGainReductionLimit", -30.0f,
          [] (DynamicsRig& r) { drag (r.advanced().compressorRange, -30.0); } },
        { "advanced auto gain", "compressorAutoMakeup", 0.0f,
          [] (DynamicsRig& r) { r.advanced().autoMakeup.triggerClick(); } },
        { "advanced DS threshold", "deEsserThreshold", -30.0f,
          [] (DynamicsRig& r) { drag (r.advanced().deEsserThreshold.slider, -30.0); } },
        { "advanced DS Range", "deEsserGainReductionLimit", -15.0f,
          [] (DynamicsRig& r) { drag (r.advanced().deEsserRange, -15.0); } },
        { "advanced Freq", "deEsserCrossOverFreq", 6000.0f,
          [] (DynamicsRig& r) { drag (r.advanced().frequency, 6000.0); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        DynamicsRig rig;
        rig.open();
        row.move (rig);
        // triggerClick() posts its click as a message, so the button and carousel rows change
        // nothing until that message is handled.
        pump (10);
        rig.expectOnlyChanged (row.id, row.value);
    }

    // One switch carries both bypasses, in either view and from the host.
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced bypass" : "simple bypass");
        DynamicsRig rig;
        auto& editor = rig.open();
        auto& view = advanced ? *editor.advancedView : *editor.simpleView;
        view.bypassButton.triggerClick();
        pump (10);
        EXPECT_EQ (rig.parameter ("compressorBypass"), 1.0f);
        EXPECT_EQ (rig.parameter ("deEsserBypass"), 1.0f);
        // Clears only one of the two parameters. The other must follow, or one switch would have
        // to show two different states.
        rig.setParameter ("deEsserBypass", 0.0f);
        pump (10);
        EXPECT_EQ (rig.parameter ("compressorBypass"), 0.0f);
        EXPECT_TRUE (editor.simpleView->resetButton.isEnabled());
        EXPECT_TRUE (editor.advancedView->carousel.isEnabled());
    }
}

TEST (DynamicsModuleViews, MakeupFollowsTheAutoGainSwitch)
{
    DynamicsRig rig;
    rig.open();
    auto& view = rig.advanced();
    // Auto makeup defaults to 1, so manual makeup must start out disabled before anything is
    // changed.
    EXPECT_FALSE (view.makeup.isEnabled());
    rig.setParameter ("compressorAutoMakeup", 0.0f);
    pump (10);
    EXPECT_TRUE (view.makeup.isEnabled());
    rig.setParameter ("compressorAutoMakeup", 1.0f);
    pump (10);
    EXPECT_FALSE (view.makeup.isEnabled());
}

TEST (DynamicsModuleViews, PressingAControlChoosesTheHistogramKeptByTheProcessor)
{
    DynamicsRig rig;
    rig.processor.uiState = false;
    rig.open();
    auto& view = rig.advanced();
    EXPECT_TRUE (view.compressorHistogram.isVisible());

    struct Step
    {
        const char* name;
        juce::Component* control;
        bool compressorShown;
    };
    // The expected choice flips at each step, starting from a visible compressor histogram, so an
    // ignored press leaves the old value and fails.
    const Step steps[] = {
        { "Freq", &view.frequency, false },
        { "Threshold", &view.threshold, true },
        { "DS threshold", &view.deEsserThreshold.slider, false },
        { "Mix", &view.mix, true },
        { "DS Range", &view.deEsserRange, false },
        { "Time Constant", &view.timeConstant, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        view.mouseDown (pressOn (*step.control, { 2.0f, 2.0f }));
        EXPECT_EQ (rig.processor.compHistoVisible.load(), step.compressorShown);
        // The view is painted offscreen before the histograms are looked at, so a visibility that
        // is settled during painting is up to date.
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        EXPECT_EQ (view.compressorHistogram.isVisible(), step.compressorShown);
        EXPECT_EQ (view.deEsserHistogram.isVisible(), ! step.compressorShown);
    }

    // A new editor on the same processor opens on the last choice.
    rig.open();
    EXPECT_FALSE (rig.advanced().compressorHistogram.isVisible() && ! rig.processor.compHistoVisible.load());
    // The view is fetched anew because the earlier reference belongs to the previous editor. The
    // last step chose the compressor, so its histogram must show.
    EXPECT_EQ (rig.advanced().compressorHistogram.isVisible(), rig.processor.compHistoVisible.load());
}

TEST (DynamicsModuleViews, LevelFallsOverSixtyMillisecondsOnlyWithLongBlocks)
{
    struct Case
    {
        int blockSize;
        std::vector<float> shown; // after each tick of a drop from -10 to -40 dB
    };
    // A tick is 48000 / 50 = 960 samples and the glide 0.06 x 48000 = 2880, so a fall takes three
    // ticks: 30 dB becomes 10 dB a tick, giving -20, -30, -40. With 512-sample blocks the first
    // tick already reaches the target.
    const Case cases[] = {
        { 1024, { -20.0f, -30.0f, -40.0f, -40.0f } },
        { 512, { -40.0f, -40.0f, -40.0f, -40.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        DynamicsRig rig;
        rig.prepareLikeAHost (48000.0, c.blockSize);
        const auto context = DynamicsModuleContext::make (rig.processor);
        const auto n = (int) (48000.0 / 50.0);
        juce::SmoothedValue<float> level, reduction;
        level.reset ((int) (0.06 * 48000.0));
        reduction.reset ((int) (0.06 * 48000.0));
        level.setCurrentAndTargetValue (-10.0f);
        reduction.setCurrentAndTargetValue (-12.0f);
        for (const auto expected : c.shown)
        {
            // The same target comes in on each tick and must not restart the glide. A restart at
            // -20 would spread the remaining 20 dB over three ticks and show -26.67, not -30.
            EXPECT_NEAR (AdvancedTab_1::applyLevelBallistics (*context, level, -40.0f, n), expected, 0.01f);
            // A reduction that releases glides the same way (from -12 dB to none, 4 dB a tick).
            const auto released = AdvancedTab_1::applyGainReductionBallistics (*context, reduction, 0.0f, n);
            // Ties the reduction to the level's progress. At -20 the level has fallen 10 dB, so
            // the reduction is -12 + 4 = -8; at -30 it is -4, at -40 it is 0.
            EXPECT_NEAR (released, expected == -40.0f ? 0.0f : -12.0f + 4.0f * (-10.0f - expected) / 10.0f, 0.01f);
        }
        // A rise shows at once.
        EXPECT_EQ (AdvancedTab_1::applyLevelBallistics (*context, level, -5.0f, n), -5.0f);
    }
}

TEST (DynamicsModuleViews, ResetYesBringsAllThirteenToDefaultsAndNoChangesNothing)
{
    for (const auto advanced : { false, true })
    {
        SCOPED_TRACE (advanced ? "advanced view" : "simple view");
        DynamicsRig rig;
        auto& editor = rig.open();
        auto& view = advanced ? *editor.advancedView : *editor.simpleView;
        const auto list = DynamicsModuleContext::make (rig.processor)->resetList();
        for (const auto& d : moduleDefaults)
            rig.setParameter (d.id, d.changed);
        pump (10);

        // The answer is passed in directly, with no dialog to click. 0 is No and 1 is Yes, and the
        // list holds the parameters that a Yes resets.
        view.resetAnswered (0, list);
        for (const auto& d : moduleDefaults)
            EXPECT_NEAR (rig.parameter (d.id), d.changed, 1e-3f) << d.id;

        view.resetAnswered (1, list);
        pump (10);
        for (const auto& d : moduleDefaults)
            EXPECT_NEAR (rig.parameter (d.id), d.value, 1e-3f) << d.id;
        EXPECT_TRUE (view.resetButton.isEnabled());
    }
}

TEST (DynamicsModuleViews, ThemeReachesBothViews)
{
    DynamicsRig rig;
    auto& editor = rig.open();
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark);
        editor.setDarkMode (dark);
        for (auto* view : { editor.simpleView.get(), editor.advancedView.get() })
        {
            ASSERT_NE (view->darkNotch, nullptr);
            EXPECT_EQ (view->darkNotch->isVisible(), dark);
            EXPECT_EQ (view->lightNotch->isVisible(), ! dark);
            // The body's ground follows the theme.
            const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
            // At scale 1 the snapshot's pixels match the view's own coordinates. The point lies
            // midway across, 95 of 190, and brightness below 0.5 counts as dark.
            EXPECT_EQ (image.getPixelAt (95, 520).getPerceivedBrightness() < 0.5f, dark);
        }
    }
}

TEST (DynamicsModuleViews, TheHiddenViewsMetersMoveWithTheAudio)
{
    DynamicsRig rig;
    rig.prepareLikeAHost (48000.0, 512);
    rig.processor.uiState = true;
    rig.open();
    auto& hidden = rig.advanced();
    ASSERT_FALSE (hidden.isVisible());
    EXPECT_FLOAT_EQ (hidden.deEsserThreshold.look.meterLevelDb, -60.0f);

    juce::MidiBuffer midi;
    for (int tick = 0; tick < 5; ++tick)
    {
        // A sine with a peak of 0.5 is about -9 dB RMS, well above the -30 dB checked below, which
        // leaves room for a slow meter.
        auto block = TestSignals::sine (440.0, 48000.0, 512, 0.5f, 2);
        rig.processor.processBlock (block, midi);
        pump (25);
    }
    EXPECT_GT (hidden.deEsserThreshold.look.meterLevelDb, -30.0f);
}

TEST (DynamicsModuleViews, ThresholdMarkerRunsFrom356To275)
{
    DynamicsRig rig;
    rig.processor.uiState = false;
    rig.open();
    auto& view = rig.advanced();

    // The view's own painting (no children) at a threshold value.
    const auto paintAt = [&] (float thresholdDb)
    {
        rig.setParameter ("deEsserThreshold", thresholdDb);
        pump (10);
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paint (g);
        return image;
    };
    // The marker sits at different heights at the two ends of the range while the rest should
    // paint alike, so comparing the images leaves just the markers.
    const auto atMinimum = paintAt (-60.0f), atMaximum = paintAt (0.0f);

    // Rows where the two differ: the marker at 0 dB above, the marker at -60 dB below.
    std::vector<int> rows;
    // Columns 15 to 58 are the marker's 44-pixel box. The break adds a row once, so the rows rise
    // without repeats, as the grouping below needs.
    for (int y = 0; y < atMinimum.getHeight(); ++y)
        for (int x = 15; x < 59; ++x)
            if (atMinimum.getPixelAt (x, y) != atMaximum.getPixelAt (x, y))
            {
                rows.push_back (y);
                break;
            }
    ASSERT_FALSE (rows.empty());
    // A row that does not directly follow the one before starts a new group: rows 300, 301, 381,
    // 382 would give tops 300 and 381.
    std::vector<int> clusterTops { rows.front() };
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] != rows[i - 1] + 1)
            clusterTops.push_back (rows[i]);
    ASSERT_EQ (clusterTops.size(), 2u);
    EXPECT_EQ (clusterTops[1] - clusterTops[0], 356 - 275);
    // Each marker is centred in its box (x 15, y 275 or 356, 44 x 115).
    const auto upperBottom = *std::prev (std::find (rows.begin(), rows.end(), clusterTops[1]));
    // The midpoint of a group's first and last rows is its centre. The box centres are 275 + 57.5
    // = 332.5 and 356 + 57.5 = 413.5.
    EXPECT_NEAR ((clusterTops[0] + upperBottom) / 2.0, 275 + 115 / 2.0, 2.0);
    EXPECT_NEAR ((clusterTops[1] + rows.back()) / 2.0, 356 + 115 / 2.0, 2.0);
}
