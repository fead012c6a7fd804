/*
 * Checks which input and output layouts the channel rule accepts, with and without mono to stereo
 * allowed, and how it prepares a buffer that has more outputs than inputs. The first test runs a
 * table of layout pairs through the helper below; the second compares changed copies with an
 * untouched buffer.
 */
#include "core/frame/BusRule.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layouts;
    layouts.inputBuses.add (in);
    layouts.outputBuses.add (out);
    return layouts;
}
} // namespace

TEST (BusRule, AcceptsMonoStereoAndMonoToStereoOnlyWhereAllowed)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto quad = juce::AudioChannelSet::quadraphonic();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool withMonoToStereo, withoutMonoToStereo;
    };
    // Only mono into stereo depends on the flag; the other pairs give the same answer either way.
    const Case cases[] = {
        { mono, mono, true, true },       { stereo, stereo, true, true }, { mono, stereo, true, false },
        { stereo, mono, false, false },   { quad, quad, false, false },   { stereo, quad, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        EXPECT_EQ (BusRule { true }.accepts (layout (c.in, c.out)), c.withMonoToStereo);
        EXPECT_EQ (BusRule { false }.accepts (layout (c.in, c.out)), c.withoutMonoToStereo);
    }
}

TEST (BusRule, ChannelSetUpCopiesMonoInputAndClearsOutputsWithoutInput)
{
    // Sample i of a channel holds channel * 10 + i + 1, so channel 2 is 21 to 24. No value is zero
    // or repeated, which tells a copied, a cleared and an untouched channel apart.
    juce::AudioBuffer<float> buffer (3, 4);
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 4; ++i)
            buffer.setSample (channel, i, (float) (channel * 10 + i + 1));

    auto monoToStereo = buffer;
    BusRule::setUpChannels (monoToStereo, 1, 2);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (monoToStereo.getSample (1, i), buffer.getSample (0, i));
        // Channel 2 lies beyond the two outputs, so it must keep its values.
        EXPECT_EQ (monoToStereo.getSample (2, i), buffer.getSample (2, i));
    }

    auto stereoToThree = buffer;
    BusRule::setUpChannels (stereoToThree, 2, 3);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (stereoToThree.getSample (1, i), buffer.getSample (1, i));
        EXPECT_EQ (stereoToThree.getSample (2, i), 0.0f);
    }
}
