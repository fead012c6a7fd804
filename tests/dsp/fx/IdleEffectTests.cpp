#include "dsp/fx/ZELChorus.h"
#include "dsp/fx/ZELPhaser.h"
#include "tests/dsp/fx/FxTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The chorus and the phaser do not run at level 0 once their mixing has arrived there, and
// start clean when the level rises: the output is the input, bit for bit, while they rest,
// and afterwards the same as that of the effect cleaned at that moment and run from there.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Rig
{
    std::function<std::unique_ptr<juce::dsp::ProcessorBase>()> make;
    std::function<void (juce::dsp::ProcessorBase&, float)> setLevel;
    std::function<void (juce::dsp::ProcessorBase&)> startClean;
};

template <typename Effect>
Rig rigFor()
{
    return { [] { return std::make_unique<Effect>(); },
             [] (juce::dsp::ProcessorBase& e, float percent) { static_cast<Effect&> (e).setLevel (percent); },
             [] (juce::dsp::ProcessorBase& e) { static_cast<Effect&> (e).startClean(); } };
}

juce::AudioBuffer<float> part (const juce::AudioBuffer<float>& source, int start, int length)
{
    juce::AudioBuffer<float> result (source.getNumChannels(), length);
    for (int channel = 0; channel < source.getNumChannels(); ++channel)
        result.copyFrom (channel, 0, source, channel, start, length);
    return result;
}
} // namespace

TEST (IdleEffects, RestAtLevelZeroAndStartCleanWhenTheLevelRises)
{
    struct Case
    {
        const char* name;
        Rig rig;
        int numChannels;
    };
    const Case cases[] = {
        { "chorus, mono", rigFor<ZELChorus>(), 1 },
        { "chorus, stereo", rigFor<ZELChorus>(), 2 },
        { "phaser, mono", rigFor<ZELPhaser>(), 1 },
        { "phaser, stereo", rigFor<ZELPhaser>(), 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto noise = TestSignals::whiteNoise (blockSize * 200, 0.5f, c.numChannels, 41);
        const auto heard = part (noise, 0, blockSize * 40);
        const auto resting = part (noise, blockSize * 40, blockSize * 40);
        const auto again = part (noise, blockSize * 80, blockSize * 40);

        auto effect = c.rig.make();
        c.rig.setLevel (*effect, 60.0f);
        effect->prepare (SectionHarness::spec (rate, blockSize, c.numChannels));
        const auto heardOutput = SectionHarness::processInBlocks (*effect, heard, blockSize);
        EXPECT_GT (FxTest::maxDifference (heardOutput, heard, 0), 0.01f);

        // Down to 0: the mixing ramps out, then the effect rests and passes the input.
        c.rig.setLevel (*effect, 0.0f);
        const auto restingOutput = SectionHarness::processInBlocks (*effect, resting, blockSize);
        const auto settled = (int) (0.06 * rate);
        for (int channel = 0; channel < c.numChannels; ++channel)
            EXPECT_EQ (FxTest::maxDifference (restingOutput, resting, channel, settled), 0.0f);

        // Up again: clean, without allocating, as an effect cleaned at that moment.
        c.rig.setLevel (*effect, 80.0f);
        juce::AudioBuffer<float> output (again);
        {
            AllocationScope scope;
            juce::dsp::AudioBlock<float> first (output);
            first = first.getSubBlock (0, blockSize);
            effect->process (juce::dsp::ProcessContextReplacing<float> (first));
            EXPECT_EQ (scope.allocations(), 0);
        }
        const auto rest =
            SectionHarness::processInBlocks (*effect, part (again, blockSize, again.getNumSamples() - blockSize), blockSize);

        auto reference = c.rig.make();
        c.rig.setLevel (*reference, 0.0f);
        reference->prepare (SectionHarness::spec (rate, blockSize, c.numChannels));
        c.rig.startClean (*reference);
        c.rig.setLevel (*reference, 80.0f);
        const auto expected = SectionHarness::processInBlocks (*reference, again, blockSize);
        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            EXPECT_EQ (FxTest::maxDifference (output, expected, channel, 0, blockSize), 0.0f);
            for (int i = 0; i < rest.getNumSamples(); ++i)
                ASSERT_EQ (rest.getSample (channel, i), expected.getSample (channel, blockSize + i)) << "sample " << i;
        }
    }
}
