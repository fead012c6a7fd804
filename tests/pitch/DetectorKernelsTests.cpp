#include "pitch/detect/DetectorKernels.h"
#include "pitch/detect/SmallestOfFive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using ZELaudio::DetectorKernels;

constexpr float scale = 185000.0f;

// A history whose newest sample is at offset `span`, with extremes that make large products.
std::vector<float> randomHistory (int span, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> values ((size_t) span + 1);
    for (auto& value : values)
        value = uniform (generator);
    values[(size_t) span] = 1.0f;
    if (span >= 7)
        values[(size_t) span - 7] = -1.0f;
    return values;
}

std::uint32_t product (float a, float b)
{
    return (std::uint32_t) (std::int32_t) (a * b * scale);
}
} // namespace

// Every kernel set moves lag runs of every length exactly as the scalar sum does, and
// writes nothing past a run.
TEST (DetectorKernels, FollowedLagsMatchTheScalarSums)
{
    struct Case { int firstLag, count; };
    const Case cases[] = { { 1, 1 }, { 2, 3 }, { 5, 4 }, { 16, 5 }, { 30, 7 }, { 31, 8 }, { 45, 9 },
                           { 100, 13 }, { 240, 32 }, { 767, 5 }, { 380, 31 }, { 1, 16 }, { 60, 47 },
                           { 700, 64 } };

    for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
    {
        const auto& kernels = DetectorKernels::available (set);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (kernels.name) + ", lags " + std::to_string (c.firstLag) + " + "
                          + std::to_string (c.count));
            const auto span = 2 * (c.firstLag + c.count) + 16;
            const auto history = randomHistory (span, (unsigned) (c.firstLag * 31 + c.count));
            const auto* x = history.data() + span;

            std::vector<std::uint32_t> correlations ((size_t) c.count + 1, 0x9e3779b9u);
            const DetectorKernels::LagRun runs[] = { { c.firstLag, c.count, correlations.data() },
                                                     { c.firstLag, c.count, correlations.data() } };
            kernels.followLags (x, scale, runs, 2); // the same run twice: every change added twice

            for (int i = 0; i < c.count; ++i)
            {
                const auto lag = c.firstLag + i;
                const auto change = product (x[-lag], x[0]) - product (x[-lag], x[-2 * lag]);
                ASSERT_EQ (correlations[(size_t) i], 0x9e3779b9u + 2u * change) << "lag " << lag;
            }
            EXPECT_EQ (correlations[(size_t) c.count], 0x9e3779b9u);
        }
    }
}

// Following several samples at once adds exactly what one call per sample would, reads no
// further back than the stated bound (the history starts there), and writes nothing past a run.
TEST (DetectorKernels, FollowedLagsOverSeveralSamplesMatchTheScalarSums)
{
    struct Case { int firstLag, count, numSamples; };
    const Case cases[] = { { 1, 1, 2 }, { 2, 3, 5 }, { 5, 4, 3 }, { 16, 5, 10 }, { 30, 7, 5 }, { 31, 8, 4 },
                           { 45, 9, 20 }, { 100, 13, 1 }, { 212, 32, 5 }, { 767, 5, 40 }, { 380, 31, 7 },
                           { 3062, 5, 40 }, { 1, 16, 5 }, { 60, 17, 3 }, { 200, 48, 2 }, { 1500, 64, 11 },
                           { 50, 6, 8 }, { 90, 7, 16 }, { 33, 2, 9 }, { 120, 13, 15 }, { 400, 4, 1 },
                           { 97, 40, 10 }, { 33, 29, 10 }, { 55, 21, 17 }, { 300, 96, 5 },
                           // Ten samples, four to seven lags in the short run: the last two
                           // samples of four lags share one set of lanes.
                           { 1, 4, 10 }, { 61, 6, 10 }, { 9, 7, 10 }, { 3, 12, 10 }, { 700, 4, 10 } };

    for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
    {
        const auto& kernels = DetectorKernels::available (set);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (kernels.name) + ", lags " + std::to_string (c.firstLag) + " + "
                          + std::to_string (c.count) + ", " + std::to_string (c.numSamples) + " samples");
            const auto lastLag = c.firstLag + c.count - 1;
            const auto span = 2 * lastLag + 15 + c.numSamples - 1;
            const auto history = randomHistory (span, (unsigned) (c.firstLag * 17 + c.numSamples));
            const auto* x = history.data() + span;

            std::vector<std::uint32_t> correlations ((size_t) c.count + 1, 0x7f4a7c15u);
            const DetectorKernels::LagRun runs[] = { { c.firstLag, c.count, correlations.data() } };
            kernels.followLags (x, scale, runs, 1, c.numSamples);

            for (int i = 0; i < c.count; ++i)
            {
                const auto lag = c.firstLag + i;
                auto expected = 0x7f4a7c15u;
                for (int j = 0; j < c.numSamples; ++j)
                    expected += product (x[-j - lag], x[-j]) - product (x[-j - lag], x[-j - 2 * lag]);
                ASSERT_EQ (correlations[(size_t) i], expected) << "lag " << lag;
            }
            EXPECT_EQ (correlations[(size_t) c.count], 0x7f4a7c15u);
        }
    }
}

// Several runs in one call, as the octave windows are followed: each run moves by exactly
// the scalar sums of its own lags, whatever the other runs' lengths, and nothing past a run
// is written.
TEST (DetectorKernels, SeveralRunsInOneCallMatchTheScalarSums)
{
    struct Case { int firstLag, count; };
    const Case runCases[] = { { 700, 5 }, { 350, 5 }, { 40, 37 }, { 233, 5 }, { 12, 8 }, { 2, 3 }, { 99, 16 } };
    constexpr int numRuns = (int) (sizeof (runCases) / sizeof (runCases[0]));
    const int sampleCounts[] = { 1, 5, 9, 10, 17, 40 };

    for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
    {
        const auto& kernels = DetectorKernels::available (set);
        for (const auto numSamples : sampleCounts)
        {
            SCOPED_TRACE (std::string (kernels.name) + ", " + std::to_string (numSamples) + " samples");
            const auto span = 2 * 704 + 15 + numSamples - 1;
            const auto history = randomHistory (span, (unsigned) (numSamples * 7 + 3));
            const auto* x = history.data() + span;

            std::vector<std::vector<std::uint32_t>> correlations;
            std::vector<DetectorKernels::LagRun> runs;
            for (const auto& c : runCases)
                correlations.emplace_back ((size_t) c.count + 1, 0x5bd1e995u);
            for (int r = 0; r < numRuns; ++r)
                runs.push_back ({ runCases[r].firstLag, runCases[r].count, correlations[(size_t) r].data() });
            kernels.followLags (x, scale, runs.data(), numRuns, numSamples);

            for (int r = 0; r < numRuns; ++r)
            {
                for (int i = 0; i < runCases[r].count; ++i)
                {
                    const auto lag = runCases[r].firstLag + i;
                    auto expected = 0x5bd1e995u;
                    for (int j = 0; j < numSamples; ++j)
                        expected += product (x[-j - lag], x[-j]) - product (x[-j - lag], x[-j - 2 * lag]);
                    ASSERT_EQ (correlations[(size_t) r][(size_t) i], expected) << "run " << r << ", lag " << lag;
                }
                EXPECT_EQ (correlations[(size_t) r][(size_t) runCases[r].count], 0x5bd1e995u) << "run " << r;
            }
        }
    }
}

TEST (DetectorKernels, CoarseLagsMatchTheScalarSums)
{
    for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
    {
        const auto& kernels = DetectorKernels::available (set);
        SCOPED_TRACE (kernels.name);
        constexpr int span = 2 * 96 + 16;
        const auto history = randomHistory (span, 7u);
        const auto* x = history.data() + span;

        std::vector<std::uint32_t> energy (96, 17u), correlation (96, 0xfffffff0u);
        kernels.followCoarseLags (x, scale, energy.data(), correlation.data());
        for (int lag = 2; lag <= 96; ++lag)
        {
            const auto index = (size_t) (lag - 2);
            ASSERT_EQ (energy[index], 17u + product (x[0], x[0]) - product (x[-2 * lag], x[-2 * lag])) << "lag " << lag;
            ASSERT_EQ (correlation[index], 0xfffffff0u + product (x[-lag], x[0]) - product (x[-lag], x[-2 * lag]))
                << "lag " << lag;
        }
        EXPECT_EQ (energy[95], 17u);
        EXPECT_EQ (correlation[95], 0xfffffff0u);
    }
}

// The estimates the detector's gates rely on: within a relative 3e-4 of the exact sums.
TEST (DetectorKernels, EstimatedSumsStayWithinTheGatesBound)
{
    for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
    {
        const auto& kernels = DetectorKernels::available (set);
        for (int n : { 0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 100, 1535, 4095 })
        {
            SCOPED_TRACE (std::string (kernels.name) + ", " + std::to_string (n) + " samples");
            const auto a = randomHistory (n, 3u + (unsigned) n), b = randomHistory (n, 5u + (unsigned) n);
            const auto sums = kernels.estimateSums (a.data(), b.data(), n);
            double difference = 0.0, energy = 0.0;
            for (int j = 0; j < n; ++j)
            {
                const double p = a[(size_t) j], q = b[(size_t) j];
                difference += (p - q) * (p - q);
                energy += p * p + q * q;
            }
            EXPECT_NEAR (sums.difference, difference, 3.0e-4 * difference);
            EXPECT_NEAR (sums.energy, energy, 3.0e-4 * energy);
            EXPECT_NEAR (kernels.estimateDifference (a.data(), b.data(), n), difference, 3.0e-4 * difference);
        }
    }
}

// The early-stopping comparison gives the answer of the whole estimate in every set: limits
// just either side of the estimate (where a wrong partial sum or a dropped tail would show),
// far below it (the early stop) and far above it, over lengths every lane step splits.
TEST (DetectorKernels, DifferenceExceedsAnswersAsTheWholeEstimate)
{
    for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
    {
        const auto& kernels = DetectorKernels::available (set);
        for (int n : { 0, 1, 7, 15, 16, 17, 63, 64, 65, 100, 127, 128, 129, 436, 1535, 4095 })
        {
            SCOPED_TRACE (std::string (kernels.name) + ", " + std::to_string (n) + " samples");
            auto a = randomHistory (n, 13u + (unsigned) n), b = randomHistory (n, 17u + (unsigned) n);
            // A tail that carries most of the sum, so stopping before it would be wrong.
            for (int j = n * 3 / 4; j < n; ++j)
                b[(size_t) j] = -a[(size_t) j];
            const auto estimate = (double) kernels.estimateDifference (a.data(), b.data(), n);
            for (double factor : { 0.0, 0.01, 0.5, 0.999999, 1.0, 1.000001, 2.0 })
            {
                const auto threshold = estimate * factor - (factor == 0.0 ? 1.0 : 0.0);
                EXPECT_EQ (kernels.differenceExceeds (a.data(), b.data(), n, threshold), estimate > threshold)
                    << "threshold " << factor << " x the estimate";
            }
            EXPECT_FALSE (kernels.differenceExceeds (a.data(), b.data(), n, estimate));
            EXPECT_TRUE (kernels.differenceExceeds (a.data(), b.data(), n, std::nextafter (estimate, -1.0)));
        }
    }
}

// The track step's scan in every set against a plain loop: runs of every length the lane
// widths split differently, ties, lags rejected by either test, bounds that do not fit lanes.
TEST (DetectorKernels, TrackScanFindsTheFirstSmallestAcceptedDifference)
{
    struct Case
    {
        int firstLag, count;
        float threshold;
        std::int64_t silenceBound;
        int silenceSlack;
        bool ties;
    };
    const Case cases[] = {
        { 16, 32, 0.25f, 1, 0, false },    { 14, 18, 0.25f, 1, 0, true },  { 2, 3, 0.25f, -1, 1, false },
        { 60, 64, 0.5f, 40, 0, true },     { 700, 47, 0.25f, 2, 0, false }, { 31, 15, 1.0f, 0, 0, true },
        { 16, 32, 0.25f, 200000000, 0, false }, { 100, 33, 0.0f, 1, 0, false }, { 5, 1, 0.25f, -3, 1, false },
    };
    std::mt19937 generator (11u);
    for (const auto& c : cases)
    {
        // Totals falling into the past with wrapping low halves, correlations near half the
        // energies so that both tests cut some lags.
        std::vector<std::uint64_t> totals ((size_t) (2 * c.count + 2));
        std::uniform_int_distribution<std::uint64_t> step (0, 3000000);
        std::uint64_t total = 0xfffffff000000000ull;
        for (auto& entry : totals)
            entry = (total -= step (generator));
        const auto newest = totals.front() + 0x1234567u;
        const auto* older = totals.data() + 2 * (c.count - 1) + 1; // older[-2 i] for i < count
        std::vector<std::uint32_t> correlations ((size_t) c.count);
        for (int i = 0; i < c.count; ++i)
        {
            const auto energy = (std::int32_t) (newest - older[-2 * i]);
            std::uniform_int_distribution<int> share (-600, 600);
            correlations[(size_t) i] =
                (std::uint32_t) (energy / 2 - (std::int32_t) ((std::int64_t) energy * share (generator) / 2000));
            // Two differences only, so the smallest is shared by many lags in every lane.
            if (c.ties)
            {
                const auto difference = 1000 + (energy & 1);
                correlations[(size_t) i] = (std::uint32_t) ((energy - difference) / 2);
            }
        }

        int expectedIndex = -1;
        float expectedDifference = 0.0f;
        for (int i = 0; i < c.count; ++i)
        {
            const auto energy = (std::int32_t) (newest - older[-2 * i]);
            const auto difference = (float) (std::int32_t) ((std::uint32_t) energy - 2u * correlations[(size_t) i]);
            if (c.threshold * (float) energy >= difference
                && (std::int64_t) energy - c.silenceSlack >= c.silenceBound * (c.firstLag + i)
                && (expectedIndex < 0 || difference < expectedDifference))
            {
                expectedIndex = i;
                expectedDifference = difference;
            }
        }

        for (int set = 0; set < DetectorKernels::numAvailable(); ++set)
        {
            const auto& kernels = DetectorKernels::available (set);
            SCOPED_TRACE (std::string (kernels.name) + ", lags " + std::to_string (c.firstLag) + " + "
                          + std::to_string (c.count));
            const auto best = kernels.scanTrackLags ({ correlations.data(), older, newest, c.firstLag, c.count,
                                                       c.threshold, c.silenceBound, c.silenceSlack });
            EXPECT_EQ (best.index, expectedIndex);
            if (expectedIndex >= 0)
            {
                EXPECT_EQ (best.difference, expectedDifference);
            }
        }
    }
}

#if ZEL_SMALLEST_OF_FIVE_SSE
// The five-lag minimum against a plain first-on-ties loop, for every choice of five values
// from a few levels: ties in and across the lanes, the fifth value below, equal to and
// above the others, negative values.
TEST (DetectorKernels, SmallestOfFiveFindsTheFirstSmallest)
{
    const float levels[] = { -0.5f, 0.0f, 0.25f, 1.0f };
    for (int combination = 0; combination < 4 * 4 * 4 * 4 * 4; ++combination)
    {
        float values[5];
        for (int i = 0, rest = combination; i < 5; ++i, rest /= 4)
            values[i] = levels[rest % 4];

        int expected = 0;
        for (int i = 1; i < 5; ++i)
            if (values[i] < values[expected])
                expected = i;

        float smallest = 0.0f;
        const auto index = ZELaudio::firstSmallestOfFive (_mm_loadu_ps (values), values[4], smallest);
        ASSERT_EQ (index, expected) << "values " << values[0] << " " << values[1] << " " << values[2] << " "
                                    << values[3] << " " << values[4];
        ASSERT_EQ (smallest, values[expected]);
    }
}
#endif
