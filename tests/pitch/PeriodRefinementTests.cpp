/*
 * Compares the contiguous-window form of the period refinement with the form that reads samples
 * through a callable, then measures the refined period against signals of known period. Both tests
 * take synthetic samples from one generator, stored oldest first, and work backwards from the
 * newest sample. The first compares results as bit patterns at several end positions and, where
 * vector code is built in, the intermediate sums too. The second allows a tolerance, because it
 * holds the result against the true period and not against another computation.
 */
#include "pitch/PeriodRefinement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
enum class Shape
{
    sine,
    voice,
    noise,
    silence,
    constant,
    clipped
};

// length samples, oldest first, of a shape repeating every truePeriod samples.
std::vector<float> makeHistory (Shape shape, double truePeriod, int length)
{
    std::vector<float> history ((size_t) length);
    // Seeded afresh in this call, so the same arguments give the same samples and a bit difference
    // can be reproduced.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const auto twoPi = 2.0 * 3.14159265358979323846;
    for (int i = 0; i < length; ++i)
    {
        // Worked out in double from the index, so the period may be fractional: at 100.3, sample
        // 1003 is the first after 0 to fall on a whole number of cycles (ten). Noise, silence and
        // constant do not use it.
        const auto phase = twoPi * i / truePeriod;
        auto value = 0.0;
        switch (shape)
        {
            case Shape::sine: value = 0.7 * std::sin (phase); break;
            case Shape::voice:
                for (int h = 1; h <= 8; ++h)
                    value += 0.4 / h * std::sin (h * phase + 0.3 * h);
                // At most 0.005 either way, so successive periods are close but not identical.
                value += 0.01 * noise (random);
                break;
            case Shape::noise: value = noise (random); break;
            case Shape::silence: value = 0.0; break;
            case Shape::constant: value = 0.25; break;
            case Shape::clipped: value = std::clamp (3.0 * std::sin (phase), -1.0, 1.0); break;
        }
        history[(size_t) i] = (float) value;
    }
    return history;
}

std::uint64_t bitsOf (double value)
{
    // Copying the bytes keeps what == would hide: 0.0 and -0.0 come out different, and a NaN
    // equals a NaN with the same bits.
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The contiguous form gives the generic form's result bit for bit, over the paths of the
// fit: a period that is the best lag, one either side of it, no repetition, no energy,
// and the limits of the lag range.
TEST (PeriodRefinement, WindowFormMatchesTheGenericFormBitForBit)
{
    struct Case
    {
        const char* name;
        Shape shape;
        double truePeriod;
        int period, maximumPeriod;
    };
    const Case cases[] = {
        { "sine, fractional period", Shape::sine, 100.3, 100, 1000 },
        { "sine, best lag one below", Shape::sine, 99.2, 100, 1000 },
        { "sine, best lag one above", Shape::sine, 100.8, 100, 1000 },
        { "voice, long period", Shape::voice, 480.37, 480, 960 },
        { "voice, period at the maximum", Shape::voice, 200.4, 200, 200 },
        { "voice, one below the maximum", Shape::voice, 199.7, 199, 200 },
        { "clipped voice-like tone", Shape::clipped, 73.61, 74, 500 },
        { "shortest period", Shape::sine, 2.2, 2, 100 },
        { "three samples", Shape::sine, 3.4, 3, 100 },
        { "noise does not repeat", Shape::noise, 150.0, 150, 400 },
        { "silence", Shape::silence, 120.0, 120, 400 },
        { "constant", Shape::constant, 120.0, 120, 400 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Room before the samples the refinement reads, so that a read beyond them would show.
        const auto count = 2 * c.period + 2;
        const auto history = makeHistory (c.shape, c.truePeriod, count + 37);
        // For period 100 the refinement is allotted 202 samples and the history holds 239, so the
        // ends are 238, 212 and 201. The last leaves nothing to spare: age 201 is then the first
        // element.
        for (const auto end : { count + 36, count + 10, count - 1 })
        {
            const auto* newest = history.data() + end;
            const auto generic =
                ZELaudio::refinePeriodFromHistory ([newest] (int age) { return newest[-age]; }, c.period,
                                                   c.maximumPeriod, 0.25);
            const auto window = ZELaudio::refinePeriodInWindow (newest, c.period, c.maximumPeriod, 0.25);
            EXPECT_EQ (bitsOf (generic), bitsOf (window)) << generic << " against " << window;

#if ZEL_PERIOD_REFINEMENT_SSE
            // The sums too: the energy decides only near the repetition threshold.
            namespace Detail = ZELaudio::PeriodRefinementDetail;
            const auto plain = Detail::sumsAround ([newest] (int age) { return newest[-age]; }, c.period);
            const auto vector = Detail::sumsAroundInWindow (newest, c.period);
            EXPECT_EQ (bitsOf (plain.energy), bitsOf (vector.energy));
            EXPECT_EQ (bitsOf (plain.below), bitsOf (vector.below));
            EXPECT_EQ (bitsOf (plain.here), bitsOf (vector.here));
            EXPECT_EQ (bitsOf (plain.above), bitsOf (vector.above));
#endif
#if ZEL_PERIOD_REFINEMENT_AVX
            // Being built with AVX code does not mean the processor has it, so this is asked at
            // run time. The block uses Detail and plain from the SSE block above, so it compiles
            // only where that one is enabled too.
            if (ZELaudio::PeriodRefinementDetail::periodRefinementHasAvx())
            {
                const auto wide = Detail::sumsAroundInWindowAvx (newest, c.period);
                EXPECT_EQ (bitsOf (plain.energy), bitsOf (wide.energy));
                EXPECT_EQ (bitsOf (plain.below), bitsOf (wide.below));
                EXPECT_EQ (bitsOf (plain.here), bitsOf (wide.here));
                EXPECT_EQ (bitsOf (plain.above), bitsOf (wide.above));
                const auto windowAvx = ZELaudio::refinePeriodInWindow (newest, c.period, c.maximumPeriod, 0.25, true);
                EXPECT_EQ (bitsOf (generic), bitsOf (windowAvx)) << generic << " against " << windowAvx;
            }
#endif
        }
    }
}

// The refined period of a clean tone lies close to its true period, also where the whole
// period given is one off.
TEST (PeriodRefinement, FindsTheFractionalPeriodOfATone)
{
    struct Case
    {
        const char* name;
        double truePeriod;
        int period;
    };
    const Case cases[] = {
        { "given the nearest lag", 100.3, 100 },
        { "given one above", 99.4, 100 },
        { "given one below", 180.6, 180 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same count as in the first test, with no room added: 202 samples for period 100, the
        // newest at index 201.
        const auto history = makeHistory (Shape::voice, c.truePeriod, 2 * c.period + 2);
        const auto refined =
            ZELaudio::refinePeriodInWindow (history.data() + history.size() - 1, c.period, 1000, 0.25);
        // Tighter than the error of the period passed in, which is 0.3 in the first case and 0.6
        // in the others, so returning that period unchanged would fail.
        EXPECT_NEAR (refined, c.truePeriod, 0.1);
    }
}
