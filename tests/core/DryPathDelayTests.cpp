#include "core/DryPathDelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A plain delay line: every sample ever written, read back delay samples late (zeros
// before the start).
struct ReferenceDelay
{
    std::vector<std::vector<float>> history;

    float next (int channel, float in, int delay)
    {
        auto& h = history[(size_t) channel];
        h.push_back (in);
        const auto at = (int) h.size() - 1 - delay;
        return at >= 0 ? h[(size_t) at] : 0.0f;
    }
};

struct DelayCase
{
    const char* name;
    int maximumDelay;
    std::vector<int> delays;     // per block, set before it
    std::vector<int> blockSizes; // cycled
    bool inPlace;
};
} // namespace

// Blocks of assorted lengths (shorter and longer than the ring, across its wrap) with the
// delay changed between them: the output must equal a plain delay line sample for sample,
// in place and into another buffer.
TEST (DryPathDelayBitForBit, MatchesAPlainDelayLine)
{
    const std::vector<DelayCase> cases {
        { "no delay", 40, { 0 }, { 17, 64, 3 }, false },
        { "short blocks", 40, { 13 }, { 5, 7, 1, 29 }, false },
        { "blocks longer than the ring", 40, { 21 }, { 97, 41, 40, 130 }, false },
        { "largest delay", 40, { 40 }, { 33, 41, 1, 80 }, false },
        { "delay changes", 40, { 7, 30, 0, 40, 12, 1, 39 }, { 23, 56, 11, 41 }, false },
        { "in place, delay changes", 40, { 7, 30, 0, 40, 12, 1, 39 }, { 23, 56, 11, 41 }, true },
        { "no ring", 0, { 0, 5 }, { 16, 3 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr int numChannels = 2;
        DryPathDelay delay;
        delay.prepare (numChannels, c.maximumDelay);
        ReferenceDelay reference;
        reference.history.resize (numChannels);

        float value = 1.0f;
        for (int block = 0; block < 24; ++block)
        {
            const auto n = c.blockSizes[(size_t) block % c.blockSizes.size()];
            delay.setDelay (c.delays[(size_t) block % c.delays.size()]);
            juce::AudioBuffer<float> source (numChannels, n), destination (numChannels, n);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    source.setSample (ch, i, (value += 1.0f) * (ch == 0 ? 1.0f : -1.0f));
            destination.clear();

            std::vector<std::vector<float>> expected ((size_t) numChannels);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    expected[(size_t) ch].push_back (reference.next (ch, source.getSample (ch, i), delay.getDelay()));

            if (c.inPlace)
                delay.process (source, source, numChannels, n);
            else
                delay.process (source, destination, numChannels, n);
            const auto& out = c.inPlace ? source : destination;

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (out.getSample (ch, i), expected[(size_t) ch][(size_t) i])
                        << "block " << block << " channel " << ch << " sample " << i;
        }
    }
}
