/*
 * Checks the convolution kernels in two ways: against plain sums written out here, and against one
 * another bit by bit. The first three tests loop over the kernel sets available on the machine,
 * while the last two ask for the AVX2 and AVX-512 sets by name and are skipped where these are
 * null. Inputs come from seeded generators, so a failure repeats with the same data. Output
 * buffers for the products and direct convolutions have one extra element, which shows a write
 * past the end.
 */
#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/convolution/SplitRadixFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// The same n and seed give the same values, so separate calls in one test use different seeds.
std::vector<double> randomValues (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> values ((size_t) n);
    // Rounded to float and kept as double: the float copies made for the complex kernels then hold
    // exactly the values the reference sums use.
    for (auto& value : values)
        value = (double) (float) uniform (generator);
    return values;
}
} // namespace

// Every kernel set, at the lengths where the vector loops hand over to their tails.
TEST (ConvolutionKernels, DirectConvolutionMatchesTheSum)
{
    struct Case { int numTaps, numOutputs; };
    const Case cases[] = { { 1, 1 }, { 1, 3 }, { 3, 4 }, { 7, 7 }, { 64, 8 }, { 64, 39 }, { 255, 40 },
                           { 256, 41 }, { 100, 64 }, { 2048, 441 }, { 5, 4096 } };

    // Indices 0 to numAvailable() - 1, so the sets covered depend on the machine.
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (kernels.name) + ", " + std::to_string (c.numTaps) + " taps, "
                          + std::to_string (c.numOutputs) + " outputs");
            // Output i reads history[i] to history[i + numTaps - 1]. With 64 taps and 39 outputs
            // the last read is 38 + 63 = 101, and 63 + 39 = 102 values are just enough.
            const auto history = randomValues (c.numTaps - 1 + c.numOutputs, 1u + (unsigned) c.numTaps);
            const auto taps = randomValues (c.numTaps, 2u + (unsigned) c.numOutputs);
            std::vector<float> out ((size_t) c.numOutputs + 1, 123.0f);
            kernels.directConvolve (out.data(), history.data(), taps.data(), c.numTaps, c.numOutputs);

            for (int i = 0; i < c.numOutputs; ++i)
            {
                double sum = 0.0;
                // Taps and history both run forwards. The kernel doesn't reverse the taps; a
                // caller who wants a convolution has to pass them reversed.
                for (int k = 0; k < c.numTaps; ++k)
                    sum += taps[(size_t) k] * history[(size_t) (i + k)];
                // The tolerance grows with the sum, as the output is rounded to float, and stays
                // at 1e-6 for sums near zero.
                ASSERT_NEAR (out[(size_t) i], sum, 1.0e-6 * (1.0 + std::abs (sum))) << "output " << i;
            }
            EXPECT_EQ (out[(size_t) c.numOutputs], 123.0f); // nothing written past the end
        }
    }
}

TEST (ConvolutionKernels, MultiplyAccumulateAddsComplexProducts)
{
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        // n counts complex values, stored as real and imaginary parts in turn, so the arrays hold
        // 2 n floats.
        for (int n : { 1, 3, 4, 5, 128 })
        {
            SCOPED_TRACE (std::string (kernels.name) + ", " + std::to_string (n));
            // start has one element more than the products need; it must come through unchanged.
            const auto x = randomValues (2 * n, 3u), h = randomValues (2 * n, 4u), start = randomValues (2 * n + 1, 5u);
            std::vector<float> xf (x.begin(), x.end()), hf (h.begin(), h.end()), acc (start.begin(), start.end());
            kernels.multiplyAccumulate (acc.data(), xf.data(), hf.data(), n);
            for (int j = 0; j < n; ++j)
            {
                // The usual complex product, added to what was there: 1 + 2i times 3 + 4i adds 1*3
                // - 2*4 = -5 to the real part and 1*4 + 2*3 = 10 to the imaginary part.
                const auto re = start[(size_t) (2 * j)] + x[(size_t) (2 * j)] * h[(size_t) (2 * j)]
                                - x[(size_t) (2 * j + 1)] * h[(size_t) (2 * j + 1)];
                const auto im = start[(size_t) (2 * j + 1)] + x[(size_t) (2 * j)] * h[(size_t) (2 * j + 1)]
                                + x[(size_t) (2 * j + 1)] * h[(size_t) (2 * j)];
                EXPECT_NEAR (acc[(size_t) (2 * j)], re, 1.0e-6);
                EXPECT_NEAR (acc[(size_t) (2 * j + 1)], im, 1.0e-6);
            }
            EXPECT_EQ (acc[(size_t) (2 * n)], (float) start[(size_t) (2 * n)]);
        }
    }
}

// Writing the first product of a sum gives the bits of adding it to zeros, signed zeros,
// tiny, huge and non-finite products included, at the lengths where vectors hand over.
TEST (ConvolutionKernels, MultiplyGivesTheBitsOfAZeroedSum)
{
    const float specials[] = { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 3.0e38f, -3.0e38f, INFINITY, NAN, 1.0f, -1.0f };
    constexpr int numSpecials = (int) (sizeof (specials) / sizeof (specials[0]));
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        for (int n : { 1, 3, 4, 5, 8, 13, 16, 64, 1029, 2048 })
        {
            SCOPED_TRACE (std::string (kernels.name) + ", " + std::to_string (n));
            const auto x = randomValues (2 * n, 31u + (unsigned) n), h = randomValues (2 * n, 32u);
            std::vector<float> xf (x.begin(), x.end()), hf (h.begin(), h.end());
            // Every third float becomes a special value. The two arrays step through the list at
            // different speeds, so that a value meets different partners: at j = 18, x has
            // infinity and h has 1e-30; at j = 21, x has NaN and h has -1e-30.
            for (int j = 0; j < 2 * n; j += 3)
            {
                xf[(size_t) j] = specials[(j / 3) % numSpecials];
                hf[(size_t) j] = specials[(j / 7) % numSpecials];
            }
            // The sum starts from zeros, while actual is filled with 123 throughout: an element
            // that multiply left unwritten, or added to, would differ.
            std::vector<float> expected ((size_t) (2 * n + 1), 0.0f), actual ((size_t) (2 * n + 1), 123.0f);
            expected[(size_t) (2 * n)] = 123.0f;
            kernels.multiplyAccumulate (expected.data(), xf.data(), hf.data(), n);
            kernels.multiply (actual.data(), xf.data(), hf.data(), n);
            // Bytes are compared because == would fail for equal NaNs and pass for zeros of
            // different sign. The sign matters here: adding -0 to a zeroed sum gives +0, so
            // multiply has to give +0 there too.
            ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * expected.size()));
        }
    }
}

// The AVX2 set sums each output over the taps in order, one fused multiply-add per tap,
// at every length where its vector loops hand over to one another.
TEST (ConvolutionKernels, Avx2DirectConvolutionIsTheFusedSumInTapOrder)
{
    const auto* kernels = ConvolutionKernels::avx2();
    if (kernels == nullptr)
        GTEST_SKIP() << "no AVX2";

    struct Case { int numTaps, numOutputs; };
    const Case cases[] = { { 1, 1 }, { 3, 4 }, { 64, 39 }, { 256, 512 }, { 256, 441 }, { 300, 1030 }, { 64, 4096 },
                           { 2048, 200 }, { 17, 131 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.numTaps) + " taps, " + std::to_string (c.numOutputs) + " outputs");
        // Not const, as it is scaled below by 1.000 to 1.006. The product of two float-sized
        // values fits a double exactly (24 + 24 bits in 53); scaling ends that, so rounding once
        // per tap can differ from rounding twice.
        auto history = randomValues (c.numTaps - 1 + c.numOutputs, 7u + (unsigned) c.numTaps);
        const auto taps = randomValues (c.numTaps, 8u + (unsigned) c.numOutputs);
        // Values of the size of an input block times a tap, so that the sums round.
        for (size_t i = 0; i < history.size(); ++i)
            history[i] *= 1.0 + 1.0e-3 * (double) (i % 7);
        std::vector<float> out ((size_t) c.numOutputs + 1, 123.0f);
        kernels->directConvolve (out.data(), history.data(), taps.data(), c.numTaps, c.numOutputs);

        for (int i = 0; i < c.numOutputs; ++i)
        {
            // The reference stays in double through all taps and is narrowed to float once at the
            // end. A kernel that summed in float, or narrowed earlier, could miss the exact
            // comparison.
            double sum = 0.0;
            for (int k = 0; k < c.numTaps; ++k)
                sum = std::fma (taps[(size_t) k], history[(size_t) (i + k)], sum);
            ASSERT_EQ (out[(size_t) i], (float) sum) << "output " << i;
        }
        EXPECT_EQ (out[(size_t) c.numOutputs], 123.0f);
    }
}

// The AVX-512 set gives the AVX2 set's bits for every kernel, at the sizes where its wide
// loops hand over to the AVX2 code and at the sizes the convolver runs.
TEST (ConvolutionKernels, Avx512SetGivesTheAvx2Bits)
{
    const auto* wide = ConvolutionKernels::avx512();
    // The AVX2 results are the reference, so both sets are needed.
    const auto* narrow = ConvolutionKernels::avx2();
    if (wide == nullptr || narrow == nullptr)
        GTEST_SKIP() << "no AVX-512";

    struct DirectCase { int numTaps, numOutputs; };
    const DirectCase directCases[] = { { 1, 1 },     { 3, 7 },    { 256, 512 }, { 256, 441 }, { 64, 200 },
                                       { 17, 131 },  { 300, 1030 }, { 5, 15 },  { 255, 16 },  { 2048, 65 } };
    for (const auto& c : directCases)
    {
        SCOPED_TRACE (std::to_string (c.numTaps) + " taps, " + std::to_string (c.numOutputs) + " outputs");
        auto history = randomValues (c.numTaps - 1 + c.numOutputs, 21u + (unsigned) c.numTaps);
        for (size_t i = 0; i < history.size(); ++i)
            history[i] *= 1.0 + 1.0e-3 * (double) (i % 7);
        const auto taps = randomValues (c.numTaps, 22u + (unsigned) c.numOutputs);
        // actual is copied from expected, so both start with the same marker at the end, and the
        // byte comparison covers it.
        std::vector<float> expected ((size_t) c.numOutputs + 1, 123.0f), actual = expected;
        narrow->directConvolve (expected.data(), history.data(), taps.data(), c.numTaps, c.numOutputs);
        wide->directConvolve (actual.data(), history.data(), taps.data(), c.numTaps, c.numOutputs);
        ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * expected.size()));
    }

    for (int n : { 1, 3, 4, 7, 8, 13, 16, 64, 1029, 2048 })
    {
        SCOPED_TRACE ("products of " + std::to_string (n));
        const auto x = randomValues (2 * n, 23u), h = randomValues (2 * n, 24u), start = randomValues (2 * n + 1, 25u);
        std::vector<float> xf (x.begin(), x.end()), hf (h.begin(), h.end()), expected (start.begin(), start.end());
        // Both sets add to the same starting values, which is needed for the bits to agree.
        auto actual = expected;
        narrow->multiplyAccumulate (expected.data(), xf.data(), hf.data(), n);
        wide->multiplyAccumulate (actual.data(), xf.data(), hf.data(), n);
        ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * expected.size()));
    }

    // The transforms below take their factors from these tables, so they are built first.
    SplitRadixFft::buildTwiddleTables();
    // Each size is twice the one before, up to and including maxSize.
    for (int n = SplitRadixFft::minSize; n <= SplitRadixFft::maxSize; n *= 2)
    {
        SCOPED_TRACE ("transform of " + std::to_string (n));
        const auto values = randomValues (2 * n, 26u + (unsigned) n);
        std::vector<float> expected (values.begin(), values.end());
        auto actual = expected;
        // The transforms work in place, so each set has its own copy of the values.
        narrow->forwardFft (n, expected.data(), SplitRadixFft::tables());
        wide->forwardFft (n, actual.data(), SplitRadixFft::tables());
        ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * expected.size()));
        // The inverse takes the forward result as its input. The check above has shown both copies
        // to be equal, so a difference found after this belongs to the inverse.
        narrow->inverseFft (n, expected.data(), SplitRadixFft::tables());
        wide->inverseFft (n, actual.data(), SplitRadixFft::tables());
        ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * expected.size()));
    }
}
