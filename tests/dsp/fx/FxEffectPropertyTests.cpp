/*
 * Runs five different effects through one set of tests by wrapping them in an EffectRig, which
 * hides how their settings, seeds and clean start are reached. A make function builds the effect,
 * gives it settings away from the defaults and hands over the rig; the test then prepares it and
 * runs blocks through it. Rigs are built anew for each effect and case, so no state passes from
 * one to the next. Several tests compare two rigs exactly, which works because equal rigs get
 * equal settings and the doubler equal seeds.
 */
#include "dsp/fx/Amplifier.h"
#include "dsp/fx/Doubler.h"
#include "dsp/fx/PhoneEffect.h"
#include "dsp/fx/ZELChorus.h"
#include "dsp/fx/ZELPhaser.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The section properties every FX effect keeps, checked on all five with the same cases.
namespace
{
constexpr double rate = 48000.0;
constexpr int maximumBlock = 512;

// One effect with what it needs around it: its model choice (the amplifier), the hook after
// prepare (the doubler's fixed seeds), a way to move its settings (step 0 .. any) and its
// clean start.
struct EffectRig
{
    // Declared before the effect and so destroyed after it: the amplifier keeps a plain pointer to
    // this choice.
    std::unique_ptr<juce::AudioParameterChoice> choice;
    // Held by its framework base class, which offers prepare, process and reset only. Everything
    // else an effect can do is reached through the functions below.
    std::unique_ptr<juce::dsp::ProcessorBase> effect;
    // Does nothing unless a make function replaces it, so prepare can call it without a check.
    std::function<void()> afterPrepare = [] {};
    std::function<void (int step)> vary;
    std::function<void()> startClean;

    // The hook comes last, so the doubler's seeds are set on an effect that is already prepared
    // and reset, and two rigs start their wander from the same point.
    void prepare (double sampleRate, int numChannels, int blockSize = maximumBlock)
    {
        effect->prepare (SectionHarness::spec (sampleRate, blockSize, numChannels));
        effect->reset();
        afterPrepare();
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize = maximumBlock)
    {
        return SectionHarness::processInBlocks (*effect, input, blockSize);
    }
};

// A value that walks through a range, ends included, as the step goes on.
float sweep (int step, float lowest, float highest, int stride)
{
    const auto position = (step * stride) % 5;
    return lowest + (highest - lowest) * (float) position / 4.0f;
}

EffectRig makeDoubler()
{
    EffectRig rig;
    auto doubler = std::make_unique<Doubler>();
    // A plain pointer taken before the effect moves into the rig. It stays valid because moving a
    // unique_ptr, or the rig around it, leaves the object where it is.
    auto* d = doubler.get();
    rig.vary = [d] (int step) {
        // Halved and lifted to 0.5 .. 1, so the level does not reach 0, where the doubler's voices
        // would not run and the tests would see only the dry signal.
        d->setLevel (sweep (step, 0.0f, 1.0f, 3) * 0.5f + 0.5f);
        d->setWidth (sweep (step, 0.0f, 1.0f, 2));
        d->setVoices (sweep (step, 0.0f, 100.0f, 1));
    };
    rig.afterPrepare = [d] { d->seedModulators (29); };
    rig.startClean = [d] { d->startClean(); };
    // Gives the effect settings before it is prepared. Here step 3 means level 1, width 0.25 and
    // voices 75.
    rig.vary (3);
    rig.effect = std::move (doubler);
    return rig;
}

EffectRig makePhone()
{
    EffectRig rig;
    auto phone = std::make_unique<PhoneEffect>();
    auto* p = phone.get();
    rig.vary = [p] (int step) {
        const auto level = sweep (step, 0.0f, 100.0f, 1);
        p->setLevel (level);
        // The effect has a level field beside its setter, and both get the same value here.
        p->level = level;
        p->setDirt (sweep (step, 0.0f, 100.0f, 2));
        p->setResonance (sweep (step, 0.0f, 12.0f, 3));
        p->setCentreFrequency (sweep (step, 1000.0f, 3000.0f, 4));
    };
    rig.startClean = [p] { p->startClean(); };
    rig.vary (3);
    rig.effect = std::move (phone);
    return rig;
}

EffectRig makeChorus()
{
    EffectRig rig;
    auto chorus = std::make_unique<ZELChorus>();
    auto* c = chorus.get();
    // The level starts at 25 and not 0, so the wet path takes part at every step.
    rig.vary = [c] (int step) {
        c->setLevel (sweep (step, 25.0f, 100.0f, 1));
        c->setRate (sweep (step, 0.0f, 1.5f, 2));
        c->setDepth (sweep (step, 0.0f, 100.0f, 3));
        c->setDelay (sweep (step, 0.0f, 100.0f, 4));
    };
    rig.startClean = [c] { c->startClean(); };
    rig.vary (3);
    rig.effect = std::move (chorus);
    return rig;
}

EffectRig makeAmplifier()
{
    EffectRig rig;
    rig.choice = FxTest::makeAmpModelChoice (1);
    auto amplifier = std::make_unique<Amplifier>();
    auto* a = amplifier.get();
    auto* choice = rig.choice.get();
    // Connected before the first vary call and before prepare, so the effect has its model choice
    // from the start.
    a->modelChoice = choice;
    rig.vary = [a, choice] (int step) {
        *choice = step % 3;
        // Puts the level at 0 on steps 1, 5, 9 and so on, and above it on the next. Step 2 gives
        // 62.5, for example, so the change from dry only to amplified happens again and again.
        a->setLevel (step % 4 == 1 ? 0.0f : sweep (step, 25.0f, 100.0f, 1));
        a->setDrive (sweep (step, 1.0f, 5.0f, 2));
        a->setLowsDb (sweep (step, -12.0f, 12.0f, 3));
        a->setMidsDb (sweep (step, -12.0f, 12.0f, 4));
        a->setHighsDb (sweep (step, -12.0f, 12.0f, 1));
    };
    rig.startClean = [a] { a->startClean(); };
    rig.vary (3);
    rig.effect = std::move (amplifier);
    return rig;
}

EffectRig makePhaser()
{
    EffectRig rig;
    auto phaser = std::make_unique<ZELPhaser>();
    auto* p = phaser.get();
    // At step 3 this gives level 81.25, rate 0.5, full depth and feedback 0.25, so the tests that
    // do not vary the settings still hear the phaser at work.
    rig.vary = [p] (int step) {
        p->setLevel (sweep (step, 25.0f, 100.0f, 1));
        p->setRate (sweep (step, 0.0f, 2.0f, 2));
        p->setDepth (sweep (step, 0.0f, 100.0f, 3));
        p->setFeedback (sweep (step, 0.0f, 0.5f, 4));
    };
    rig.startClean = [p] { p->startClean(); };
    rig.vary (3);
    rig.effect = std::move (phaser);
    return rig;
}

// Holds a maker and not a finished rig, so a test can build as many fresh copies of one effect as
// it compares.
struct EffectCase
{
    const char* name;
    EffectRig (*make)();
};

const EffectCase effects[] = {
    { "Doubler", makeDoubler },     { "Phone", makePhone },   { "Chorus", makeChorus },
    { "Amplifier", makeAmplifier }, { "Phaser", makePhaser },
};
} // namespace

TEST (FxEffectProperties, NonFiniteInputNeverEscapesAndTheNextBlockRecovers)
{
    // A block with NaNs and infinities comes out finite, and what follows is what the effect
    // gives when those samples were silence.
    const auto input = TestSignals::whiteNoise (8192, 0.3f, 2, 26);
    auto poisoned = input, zeroed = input;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int k = 0; k < 3; ++k)
        for (int channel = 0; channel < 2; ++channel)
        {
            // The six positions run from 600 to 679, all within the second block of 512. The first
            // block shows normal running, and the fourteen after it show the recovery.
            const auto position = 600 + 37 * k + 5 * channel;
            poisoned.setSample (channel, position, bad[k]);
            zeroed.setSample (channel, position, 0.0f);
        }
    for (const auto& e : effects)
    {
        SCOPED_TRACE (e.name);
        // Separate instances with equal settings and seeds, so the bad samples are the only
        // difference between the two runs.
        auto hit = e.make(), clean = e.make();
        hit.prepare (rate, 2);
        clean.prepare (rate, 2);
        const auto hitOut = hit.run (poisoned);
        const auto cleanOut = clean.run (zeroed);
        // Checked on its own because comparisons with NaN are false, so a NaN could slip past a
        // search for the largest difference.
        EXPECT_TRUE (TestSignals::allFinite (hitOut));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (FxTest::maxDifference (hitOut, cleanOut, channel), 0.0f);
    }
}

TEST (FxEffectProperties, SilenceStaysSilent)
{
    for (const auto& e : effects)
        for (const int numChannels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (e.name) + ", " + juce::String (numChannels) + " channels");
            auto rig = e.make();
            rig.prepare (rate, numChannels);
            juce::AudioBuffer<float> silence (numChannels, 24000);
            silence.clear();
            const auto output = rig.run (silence);
            for (int channel = 0; channel < numChannels; ++channel)
                EXPECT_EQ (output.getMagnitude (channel, 0, output.getNumSamples()), 0.0f);
        }
}

TEST (FxEffectProperties, BlockSizesOneSeventeenAndTheMaximumAgree)
{
    // 6000 is a multiple of neither 512 nor 17, so both runs end in a shorter block, of 368 and 16
    // samples.
    const auto input = TestSignals::whiteNoise (6000, 0.3f, 2, 27);
    for (const auto& e : effects)
    {
        SCOPED_TRACE (e.name);
        auto reference = e.make();
        reference.prepare (rate, 2);
        const auto expected = reference.run (input, maximumBlock);
        for (const int blockSize : { 1, 17 })
        {
            SCOPED_TRACE (blockSize);
            auto rig = e.make();
            // Still prepared for the maximum of 512, so blocks far smaller than announced must
            // work too. Ramps and movement have to advance by samples and not by blocks for the
            // results to agree.
            rig.prepare (rate, 2);
            const auto output = rig.run (input, blockSize);
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_LT (FxTest::maxDifference (output, expected, channel), 2.0e-5f);
        }
    }
}

TEST (FxEffectProperties, ReportedLatencyIsTheMeasuredImpulseDelay)
{
    // The doubler, phone, chorus and phaser report none: the voice starts with the impulse.
    // The amplifier's latency is the delay of its dry voice (level 0 leaves only that).
    struct Case
    {
        const char* name;
        EffectRig (*make)();
        bool dryAmplifier;
    };
    const Case cases[] = {
        { "Doubler", makeDoubler, false },
        { "Phone", makePhone, false },
        { "Chorus", makeChorus, false },
        { "Phaser", makePhaser, false },
        { "Amplifier, level 0", makeAmplifier, true },
    };
    for (const auto& c : cases)
        for (const auto sampleRate : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (sampleRate));
            auto rig = c.make();
            // Gives null for the other four effects, which then count as reporting 0.
            auto* amplifier = dynamic_cast<Amplifier*> (rig.effect.get());
            if (c.dryAmplifier)
                amplifier->setLevel (0.0f);
            rig.prepare (sampleRate, 2);
            // Read after prepare, because the latency in samples depends on the sample rate.
            const auto reported = amplifier != nullptr ? amplifier->getLatencySamples() : 0;
            const auto response = rig.run (TestSignals::impulse (4096, 0, 1.0f, 2));
            // The impulse sits at sample 0, so the index found is the delay itself. If no sample
            // exceeds the threshold the result is empty and equals no number, so silence fails as
            // well.
            EXPECT_EQ (TestSignals::firstSampleAbove (response, 0, 0.01f), reported);
            if (c.dryAmplifier)
            {
                // 0.125 ms cut down to whole samples: 5.5 becomes 5 at 44100 Hz, and 96000 Hz
                // gives 12.
                EXPECT_EQ (reported, (int) (sampleRate * 0.000125));
            }
        }
}

TEST (FxEffectProperties, ProcessNeverAllocatesAfterWarmUp)
{
    // Settings moving between blocks, clean starts and (for the amplifier) model switches
    // and the level leaving 0 included.
    const auto input = TestSignals::whiteNoise (maximumBlock, 0.3f, 2, 28);
    for (const auto& e : effects)
        for (const int numChannels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (e.name) + ", " + juce::String (numChannels) + " channels");
            auto rig = e.make();
            rig.prepare (rate, numChannels);
            juce::AudioBuffer<float> block (numChannels, maximumBlock);
            // Fills the block afresh before each call, since processing in place leaves the
            // effect's output in it. The copy goes into memory that already exists and adds
            // nothing to the count.
            const auto feed = [&] {
                for (int channel = 0; channel < numChannels; ++channel)
                    block.copyFrom (channel, 0, input, channel, 0, maximumBlock);
                juce::dsp::AudioBlock<float> audio (block);
                rig.effect->process (juce::dsp::ProcessContextReplacing<float> (audio));
            };
            feed();
            feed();

            // Opened before the settings move, so the setters and clean starts are held to the
            // same rule as process.
            AllocationScope scope;
            for (int step = 0; step < 24; ++step)
            {
                rig.vary (step);
                // Cleans on steps 6, 13 and 20, right after the settings have moved, so a clean
                // start meets new values that no block has used yet.
                if (step % 7 == 6)
                    rig.startClean();
                feed();
                feed();
            }
            EXPECT_EQ (scope.allocations(), 0);
            EXPECT_EQ (scope.frees(), 0);
        }
}

TEST (FxEffectProperties, NoFrameworkAssertionAcrossRatesLayoutsAndSettings)
{
    // Negative chorus and phaser depths, centre frequencies near Nyquist at low rates,
    // wider blocks than the framework's convolution takes: nothing may trip a debug
    // assertion (run in a debug build to see them).
    const auto assertions = FxTest::juceAssertionsDuring ([] {
        for (const auto& e : effects)
            for (const auto sampleRate : { 22050.0, 44100.0, 192000.0 })
                for (const int numChannels : { 1, 2, 3 })
                {
                    auto rig = e.make();
                    rig.prepare (sampleRate, numChannels, 256);
                    const auto input = TestSignals::whiteNoise (256, 0.5f, numChannels, 30);
                    // Ten steps take each swept setting through its five positions twice and the
                    // amplifier through all three models.
                    for (int step = 0; step < 10; ++step)
                    {
                        rig.vary (step);
                        rig.run (input, 256);
                    }
                    rig.startClean();
                    rig.run (input, 256);
                }
    });
    // The message is built only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE (assertions.empty()) << assertions.size() << " assertions, the first: " << assertions.front();
}
