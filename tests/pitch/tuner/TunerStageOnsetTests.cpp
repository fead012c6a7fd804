#include "tests/pitch/tuner/TunerStageRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace TunerStageRig;

// The first periods of a voice after silence reach the output at their level: the plain
// path carries them until the grains take over, in both qualities, at the reported delay,
// with no gap longer than 1.5 ms.
TEST (TunerStage, OnsetsAfterSilencePass)
{
    using namespace ParameterIds;
    struct Case
    {
        const char* name;
        Quality quality;
        float transpose;
    };
    const Case cases[] = {
        { "live", Quality::live, 0.0f },
        { "live, transpose +3", Quality::live, 3.0f },
        { "high quality", Quality::high, 0.0f },
        { "high quality, transpose +3", Quality::high, 3.0f },
        { "high quality, transpose -5", Quality::high, -5.0f },
    };
    constexpr double rate = 48000.0;
    const double burstHz[] = { 220.0, 261.63, 196.0, 329.63 };
    const auto burst = (int) (0.3 * rate), gap = (int) (0.25 * rate);
    const auto longestGap = (int) (0.0015 * rate), onsetWindow = (int) (0.02 * rate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        setUp (h, c.quality, rate);
        h.setParameter (tunerTranspose, c.transpose);
        serviceMessages (h);
        const auto latency = h.processor.getLatencySamples();

        juce::AudioBuffer<float> mono (1, 4 * (burst + gap) + latency);
        mono.clear();
        for (int b = 0; b < 4; ++b)
        {
            const auto tone = TestSignals::voiceLikeSteady (burstHz[b], rate, burst);
            mono.copyFrom (0, gap + b * (burst + gap), tone, 0, 0, burst);
        }
        const auto input = stereoWithTail (mono, 0);
        const auto output = h.process (input);

        for (int b = 0; b < 4; ++b)
        {
            SCOPED_TRACE (testing::Message() << "burst " << b);
            const auto onset = gap + b * (burst + gap);
            // The longest run of near silence inside the burst as it comes out.
            auto run = 0, longest = 0;
            for (int i = onset + latency; i < onset + latency + burst; ++i)
            {
                run = std::abs (output.getSample (0, i)) < 1.0e-3f ? run + 1 : 0;
                longest = std::max (longest, run);
            }
            EXPECT_LE (longest, longestGap);
            // Unshifted, the onset has the input's level. A shifted voice's level depends on
            // where its marks fall in the period, so there the onset lies between the
            // input's level and the rest of its own note, within 3 dB.
            const auto steady = (int) (0.05 * rate);
            const auto inputDb = TestSignals::rmsDb (input, 0, onset, onsetWindow);
            const auto noteDb = TestSignals::rmsDb (output, 0, onset + latency + steady, burst - steady);
            const auto onsetDb = TestSignals::rmsDb (output, 0, onset + latency, onsetWindow);
            if (c.transpose == 0.0f)
            {
                EXPECT_NEAR (onsetDb, inputDb, 3.0f);
            }
            else
            {
                EXPECT_GE (onsetDb, std::min (inputDb, noteDb) - 3.0f);
                EXPECT_LE (onsetDb, std::max (inputDb, noteDb) + 3.0f);
            }
        }
    }
}
