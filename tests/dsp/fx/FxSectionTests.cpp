/*
 * Tests the processor that runs one of six effects, picked by the text of a choice parameter. A
 * SectionRig owns the parameters and the processor; tests set levels through parameterChanged,
 * call prepare, select a model and run buffers through in blocks. Output is compared sample by
 * sample with the input, with a second rig, or with the same effect run directly by runAlone. Such
 * comparisons hold only because prepare also resets and seeds every rig alike. The other tests
 * look at leftover sound after a switch, reported latency and heap use.
 */
#include "core/ids/FxIds.h"
#include "dsp/fx/FXProcessor.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>

using namespace TestSignals;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The order is shared with both arrays in runAlone and the model numbers in the case tables: 3 is
// the amplifier in all of them. Reorder them together.
const juce::StringArray modelNames { "Doubler", "Phone", "Chorus", "Amplifier", "Harmony", "Phaser" };

// Every effect audible, through the section's own parameter handling.
void makeAudible (FXProcessor& fx)
{
    const auto& ids = mainFxIds;
    // Only the first element names the pair type; the braces after it are converted to that type.
    for (const auto& [id, value] : { std::pair<const juce::String*, float> { &ids.doubleLevel, 100.0f },
                                     { &ids.doublerWidth, 60.0f },
                                     { &ids.phoneLevel, 60.0f },
                                     { &ids.chorusLevel, 70.0f },
                                     { &ids.chorusDepth, 80.0f },
                                     { &ids.ampLevel, 80.0f },
                                     { &ids.harmonyLevel, 100.0f },
                                     { &ids.phaserLevel, 90.0f } })
        fx.parameterChanged (*id, value, false);
}

// An FX section on its own model choice (and the amplifier's), prepared.
struct SectionRig
{
    explicit SectionRig (const juce::StringArray& choices = modelNames)
        : model ({ "paramFXChoices", 1 }, "FX Model", choices, 0), ampModel (FxTest::makeAmpModelChoice())
    {
        fx.modelChoice = &model;
        fx.amplifier.modelChoice = ampModel.get();
    }

    void prepare (int numChannels = 2)
    {
        fx.prepare (SectionHarness::spec (rate, blockSize, numChannels));
        fx.reset();
        // The same seed in every rig makes the doubler's modulation repeat, which the exact
        // comparison with runAlone depends on.
        fx.doubler.seedModulators (17);
    }

    // The index counts within the rig's own choice list. The section reads the parameter through
    // its pointer, so nothing in fx has to be called.
    void select (int index) { model = index; }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        // Neither prepares nor resets, so what fx holds carries over from one run to the next; the
        // select-again test relies on that.
        return SectionHarness::processInBlocks (fx, input, blockSize);
    }

    // Both parameters are declared before fx and so destroyed after it, which keeps the pointers
    // fx holds valid for its whole life.
    juce::AudioParameterChoice model;
    std::unique_ptr<juce::AudioParameterChoice> ampModel;
    FXProcessor fx;
};

// The effect a model runs, standing alone with the same settings.
juce::AudioBuffer<float> runAlone (int modelIndex, const juce::AudioBuffer<float>& input)
{
    // A full rig gives the lone effect its settings, preparation and seed by the same route as the
    // one under test; only the section's own process is left out.
    SectionRig reference;
    makeAudible (reference.fx);
    reference.prepare();
    auto& fx = reference.fx;
    juce::dsp::ProcessorBase* effects[] = { &fx.doubler,   &fx.phone,      &fx.chorus,
                                            &fx.amplifier, &fx.harmonizer, &fx.phaser };
    // As the section does when it selects the effect.
    const std::function<void()> startClean[] = {
        [&] { fx.doubler.startClean(); },   [&] { fx.phone.startClean(); },      [&] { fx.chorus.startClean(); },
        [&] { fx.amplifier.startClean(); }, [&] { fx.harmonizer.startClean(); }, [&] { fx.phaser.startClean(); }
    };
    // The index is used unchecked and must be 0 to 5. The caller deals with -1 itself by expecting
    // the input back.
    startClean[modelIndex]();
    return SectionHarness::processInBlocks (*effects[modelIndex], input, blockSize);
}
} // namespace

// The model text picks the effect, whatever its place in the choice list; a text that
// names none leaves the block as it came.
TEST (FXProcessor, TheModelTextPicksTheEffect)
{
    struct Case
    {
        const char* name;
        juce::StringArray choices;
        // Position in choices, not in modelNames: index 0 of the reordered list is "Phaser", hence
        // expectedModel 5.
        int index;
        int expectedModel; // index into modelNames; -1 for none
    };
    const juce::StringArray reordered { "Phaser", "Harmony", "Amplifier", "Chorus", "Phone", "Doubler" };
    // The last two cases select index 0, so the texts tried are "Flanger" and "doubler". Neither
    // equals an entry of modelNames, so the input must come back unchanged.
    const Case cases[] = {
        { "Doubler", modelNames, 0, 0 },
        { "Phone", modelNames, 1, 1 },
        { "Chorus", modelNames, 2, 2 },
        { "Amplifier", modelNames, 3, 3 },
        { "Harmony", modelNames, 4, 4 },
        { "Phaser", modelNames, 5, 5 },
        { "Phaser first in another list", reordered, 0, 5 },
        { "Doubler last in another list", reordered, 5, 0 },
        { "Harmony second in another list", reordered, 1, 4 },
        { "an unknown text", { "Flanger", "Doubler " }, 0, -1 },
        { "a text differing in case", { "doubler", "phaser" }, 0, -1 },
    };
    const auto input = voiceLikeSteady (220.0, rate, 24000, 0.4f, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SectionRig rig (c.choices);
        makeAudible (rig.fx);
        rig.prepare();
        rig.select (c.index);
        const auto output = rig.run (input);
        const auto expected = c.expectedModel < 0 ? input : runAlone (c.expectedModel, input);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (FxTest::maxDifference (output, expected, channel), 0.0f);
        // Equality alone would also hold if both rigs passed the input through, so a real effect
        // must move the signal as well.
        if (c.expectedModel >= 0)
        {
            EXPECT_GT (FxTest::maxDifference (output, input, 0), 0.01f);
        }
    }
}

TEST (FXProcessor, BypassPassesTheBlockExactlyWhateverTheModel)
{
    const auto input = whiteNoise (8192, 0.4f, 2, 23);
    for (int model = 0; model < modelNames.size(); ++model)
    {
        SCOPED_TRACE (modelNames[model].toStdString());
        SectionRig rig;
        // With the effects turned up, an unchanged output points to the bypass and not to an
        // effect at zero level.
        makeAudible (rig.fx);
        rig.fx.parameterChanged (mainFxIds.bypass, 1.0f, false);
        rig.prepare();
        rig.select (model);
        const auto output = rig.run (input);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (FxTest::maxDifference (output, input, channel), 0.0f);
        EXPECT_EQ (rig.fx.getModelLatencySamples(), 0);
    }
}

// An effect that is selected again starts clean: nothing it held when it was left comes
// out (the doubler's and harmonizer's delays, the chorus lines, the cabinet, the filters).
TEST (FXProcessor, AnEffectSelectedAgainStartsClean)
{
    const auto noise = whiteNoise (blockSize * 40, 0.5f, 2, 29);
    juce::AudioBuffer<float> silence (2, (int) rate);
    silence.clear();
    for (int model = 0; model < modelNames.size(); ++model)
    {
        SCOPED_TRACE (modelNames[model].toStdString());
        SectionRig rig;
        makeAudible (rig.fx);
        rig.prepare();
        rig.select (model);
        rig.run (noise);
        // Running another model for one block is what makes the section leave the first; the
        // modulo takes model 5 on to 0.
        rig.select ((model + 1) % modelNames.size());
        // This buffer only refers to the first 512 samples of silence and copies nothing, so
        // silence has to outlive the call.
        rig.run (juce::AudioBuffer<float> (silence.getArrayOfWritePointers(), 2, blockSize));
        rig.select (model);
        const auto output = rig.run (silence);
        // The whole second is checked, so a tail that comes out late is caught too. The limit is
        // -120 dB relative to full scale.
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT (output.getMagnitude (channel, 0, output.getNumSamples()), 1.0e-6f);
    }
}

// The latency the processor adds for the section: the amplifier's as copied at prepare,
// the harmonizer's, else nothing; nothing while bypassed.
TEST (FXProcessor, ModelLatencyFollowsTheSelectedModel)
{
    struct Case
    {
        int model;
        bool bypassed;
        int expected; // -1: the amplifier's own latency
    };
    const Case cases[] = { { 0, false, 0 },    { 1, false, 0 }, { 2, false, 0 }, { 3, false, -1 },
                           { 4, false, 5689 }, { 5, false, 0 }, { 3, true, 0 },  { 4, true, 0 } };
    SectionRig rig;
    rig.fx.parameterChanged (mainFxIds.voice1Interval, 2.0f, false); // -3 semitones, as the layout's default
    rig.prepare();
    // The table's -1 is read as this 6. Asserting it first stops the test here if the amplifier's
    // own figure changes.
    ASSERT_EQ (rig.fx.amplifier.getLatencySamples(), 6);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (modelNames[c.model] + (c.bypassed ? " bypassed" : ""));
        rig.select (c.model);
        // One rig serves all the cases, so bypass is written each time, off as well as on;
        // otherwise it would leak into the next case. No block is processed before the latency is
        // read.
        rig.fx.parameterChanged (mainFxIds.bypass, c.bypassed ? 1.0f : 0.0f, false);
        EXPECT_EQ (rig.fx.getModelLatencySamples(), c.expected < 0 ? 6 : c.expected);
    }
    rig.fx.modelChoice = nullptr;
    EXPECT_EQ (rig.fx.getModelLatencySamples(), 0);
}

// Each instance answers only to its own set's ids; the amplifier and the harmonizer see
// every id and ignore what is not theirs.
TEST (FXProcessor, AnswersOnlyToItsOwnSet)
{
    struct Case
    {
        const char* name;
        int model;
        const juce::String* id;
        float value;
        // Tells the section which set it belongs to, not where the id comes from: the fourth case
        // passes a main id with true and expects no change.
        bool isExtra;
        bool changesOutput;
    };
    const Case cases[] = {
        { "main dry level on the main section", 4, &mainFxIds.dryVoiceLevel, 0.0f, false, true },
        { "extra dry level on the main section", 4, &extraFxIds.dryVoiceLevel, 0.0f, false, false },
        { "extra dry level on the extra section", 4, &extraFxIds.dryVoiceLevel, 0.0f, true, true },
        { "main dry level on the extra section", 4, &mainFxIds.dryVoiceLevel, 0.0f, true, false },
        { "extra double level on the main section", 0, &extraFxIds.doubleLevel, 30.0f, false, false },
        { "extra double level on the extra section", 0, &extraFxIds.doubleLevel, 30.0f, true, true },
        { "extra amp level on the main section", 3, &extraFxIds.ampLevel, 100.0f, false, false },
        { "main amp level on the main section", 3, &mainFxIds.ampLevel, 100.0f, false, true },
        { "another section's id", 4, &ParameterIds::paramDryVoiceLevel, 0.0f, false, true },
    };
    const auto input = whiteNoise (16384, 0.4f, 2, 31);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each run builds its own rig, so the two outputs differ only through the one parameter
        // change. Without makeAudible, both start from the processor's default levels.
        const auto run = [&] (bool change)
        {
            SectionRig rig;
            rig.prepare();
            rig.select (c.model);
            if (change)
                rig.fx.parameterChanged (*c.id, c.value, c.isExtra);
            return rig.run (input);
        };
        const auto changed = FxTest::maxDifference (run (true), run (false), 0) > 1.0e-3f;
        EXPECT_EQ (changed, c.changesOutput);
    }
}

// Nothing is allocated in process, also while the model switches on every block and the
// harmony voices start.
TEST (FXProcessor, SwitchingModelsNeverAllocates)
{
    SectionRig rig;
    makeAudible (rig.fx);
    rig.prepare();
    auto input = voiceLikeSteady (220.0, rate, blockSize * 8, 0.4f, 2);
    juce::dsp::AudioBlock<float> whole (input);
    const auto processBlock = [&] (int k)
    {
        // Wraps round the eight blocks of input. Processing is in place, so later rounds take in
        // earlier output, which is harmless when only allocations are counted.
        auto block = whole.getSubBlock ((size_t) ((k % 8) * blockSize), blockSize);
        rig.fx.process (juce::dsp::ProcessContextReplacing<float> (block));
    };
    // Each model runs once before counting starts, so work done only on an effect's first block
    // stays out of the count.
    for (int model = 0; model < modelNames.size(); ++model)
    {
        rig.select (model);
        processBlock (model);
    }

    AllocationScope scope;
    for (int k = 0; k < 60; ++k)
    {
        // Multiplying by 5 modulo 6 gives 0, 5, 4, 3, 2, 1 and repeats, so every block switches
        // model and all six are visited ten times. The selection itself is counted too.
        rig.select ((k * 5) % modelNames.size());
        processBlock (k);
    }
    EXPECT_EQ (scope.allocations(), 0);
    EXPECT_EQ (scope.frees(), 0);
}
