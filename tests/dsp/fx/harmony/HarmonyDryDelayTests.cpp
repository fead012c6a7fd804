#include "dsp/fx/harmony/HarmonyDryDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Each channel comes out exactly its own input delayed by the whole samples, zeros first,
// whether the blocks are shorter or longer than the delay, vary in length or wrap the
// ring; a reset silences the history.
TEST (HarmonyDryDelay, DelaysEachChannelByWholeSamples)
{
    struct Case
    {
        const char* name;
        int delay, maximumBlock;
        std::vector<int> blocks; // lengths, repeated to the end
    };
    const Case cases[] = {
        { "no delay", 0, 64, { 64, 17 } },
        { "blocks shorter than the delay", 700, 128, { 128, 1, 77 } },
        { "blocks longer than the delay", 5, 512, { 512, 300 } },
        { "the harmonizer's latency", 5689, 512, { 512 } },
    };
    constexpr int numChannels = 2, numSamples = 20000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HarmonyDryDelay delay;
        delay.prepare (numChannels, c.delay, c.maximumBlock);
        std::vector<std::vector<float>> input (numChannels, std::vector<float> (numSamples));
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                input[(size_t) channel][(size_t) i] = (float) (i + 1) * (channel == 0 ? 1.0f : -0.5f);
        auto output = input;

        size_t next = 0;
        for (int start = 0; start < numSamples;)
        {
            const auto length = std::min (c.blocks[next++ % c.blocks.size()], numSamples - start);
            for (int channel = 0; channel < numChannels; ++channel)
                delay.process (channel, output[(size_t) channel].data() + start, length);
            delay.advance (length);
            start += length;
        }
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; i += 97)
                ASSERT_EQ (output[(size_t) channel][(size_t) i],
                           i >= c.delay ? input[(size_t) channel][(size_t) (i - c.delay)] : 0.0f)
                    << "channel " << channel << ", sample " << i;

        delay.reset();
        std::vector<float> block ((size_t) c.maximumBlock, 1.0f);
        delay.process (0, block.data(), c.maximumBlock);
        EXPECT_EQ (block[0], c.delay == 0 ? 1.0f : 0.0f) << "after reset";
    }
}
