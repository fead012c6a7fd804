/*
 * Checks an in-place complex FFT against slow double-precision sums, against its own inverse and
 * against recorded output bits. Signals are float vectors with real and imaginary parts
 * interleaved, so n points take 2n floats. The forward transform leaves frequency order (p, n) at
 * position p, the inverse takes that scrambled layout back to natural time order, and neither
 * divides by n. The twiddle tables have to exist before a transform runs, which the fixture sees
 * to ahead of each test.
 */
#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/convolution/SplitRadixFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <random>
#include <vector>

namespace
{
using Complex = std::complex<double>;

// The seed fixes the generator's output, but how the distribution maps it to floats is up to the
// standard library. These inputs therefore suit checks with a tolerance, while the pinned hashes
// draw theirs from fixedComplex.
std::vector<float> randomComplex (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> data ((size_t) (2 * n));
    for (auto& value : data)
        value = uniform (generator);
    return data;
}

// Our own reference: X (f) = sum_n x (n) e^(sign 2 pi i f n / N), in double precision.
std::vector<Complex> dft (const std::vector<float>& data, int n, int sign)
{
    // The n roots are computed once and picked by f * t modulo n, as the exponential repeats every
    // n steps: with n = 8, f = 3 and t = 5 the product 15 picks root 7. The product is widened to
    // long long so that it cannot overflow before the remainder is taken.
    std::vector<Complex> roots ((size_t) n);
    for (int m = 0; m < n; ++m)
        roots[(size_t) m] = std::polar (1.0, sign * 2.0 * M_PI * m / n);

    std::vector<Complex> result ((size_t) n);
    for (int f = 0; f < n; ++f)
    {
        Complex sum;
        for (int t = 0; t < n; ++t)
            sum +=
                Complex (data[(size_t) (2 * t)], data[(size_t) (2 * t + 1)]) * roots[(size_t) ((long long) f * t % n)];
        result[(size_t) f] = sum;
    }
    return result;
}

// The mean is taken over single floats, not over complex pairs, and data must not be empty or the
// division is zero by zero.
double rms (const std::vector<float>& data)
{
    double sum = 0.0;
    for (auto value : data)
        sum += (double) value * value;
    return std::sqrt (sum / (double) data.size());
}

// The sizes come out in ascending order, which the early break in the forward test relies on.
std::vector<int> allSizes()
{
    std::vector<int> sizes;
    for (int n = SplitRadixFft::minSize; n <= SplitRadixFft::maxSize; n *= 2)
        sizes.push_back (n);
    return sizes;
}

class SplitRadixFftTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before each test, so the tables are ready even when one test is run
    // alone.
    void SetUp() override { SplitRadixFft::buildTwiddleTables(); }

    static void forward (const ConvolutionKernels& kernels, int n, std::vector<float>& data)
    {
        kernels.forwardFft (n, data.data(), SplitRadixFft::tables());
    }

    static void inverse (const ConvolutionKernels& kernels, int n, std::vector<float>& data)
    {
        kernels.inverseFft (n, data.data(), SplitRadixFft::tables());
    }
};
} // namespace

TEST_F (SplitRadixFftTest, OrderMatchesTheScrambledLayout)
{
    struct Case
    {
        int n;
        std::vector<int> expected;
    };
    // The last row is not plain bit reversal: position 6 holds frequency 7 and position 7 holds 3,
    // where bit reversal would give 3 and then 7.
    const Case cases[] = { { 2, { 0, 1 } }, { 4, { 0, 2, 1, 3 } }, { 8, { 0, 4, 2, 6, 1, 5, 7, 3 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        for (int p = 0; p < c.n; ++p)
            EXPECT_EQ (SplitRadixFft::order (p, c.n), c.expected[(size_t) p]);
    }

    for (auto n : allSizes())
    {
        SCOPED_TRACE (n);
        // With n positions, staying in range and never repeating a value proves that order is a
        // permutation, so each frequency has exactly one position.
        std::vector<bool> seen ((size_t) n, false);
        for (int p = 0; p < n; ++p)
        {
            const auto f = SplitRadixFft::order (p, n);
            // This check has to be fatal, since a value out of range would index past the end of
            // seen just below.
            ASSERT_TRUE (f >= 0 && f < n);
            EXPECT_FALSE (seen[(size_t) f]);
            seen[(size_t) f] = true;
        }
    }
}

TEST_F (SplitRadixFftTest, ForwardMatchesTheDftInScrambledOrder)
{
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        for (auto n : allSizes())
        {
            // The direct sum takes n * n steps, about 16.8 million at 4096. As the sizes ascend,
            // the break drops all the larger ones.
            if (n > 4096)
                break;
            SCOPED_TRACE (std::string (kernels.name) + " N=" + std::to_string (n));
            auto data = randomComplex (n, (unsigned) n);
            const auto expected = dft (data, n, +1);
            forward (kernels, n, data);

            double worst = 0.0, scale = 0.0;
            for (int p = 0; p < n; ++p)
            {
                // The data stays scrambled and the reference is looked up instead: for n = 8,
                // position 4 (floats 8 and 9) is compared with expected[1].
                const auto& x = expected[(size_t) SplitRadixFft::order (p, n)];
                worst = std::max (worst, std::abs (Complex (data[(size_t) (2 * p)], data[(size_t) (2 * p + 1)]) - x));
                scale = std::max (scale, std::abs (x));
            }
            // The worst error is taken relative to the largest bin, because the bins grow with n
            // and one absolute bound would not fit every size.
            EXPECT_LT (worst / scale, 2.0e-6);
        }
    }
}

TEST_F (SplitRadixFftTest, InverseOfForwardGivesNTimesTheInput)
{
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        for (auto n : allSizes())
        {
            SCOPED_TRACE (std::string (kernels.name) + " N=" + std::to_string (n));
            const auto input = randomComplex (n, 100u + (unsigned) n);
            auto data = input;
            forward (kernels, n, data);
            inverse (kernels, n, data);

            // A round trip cannot see a mistake that both directions share, such as another
            // consistent order, so the comparisons with dft are needed beside it.
            double worst = 0.0;
            for (size_t i = 0; i < data.size(); ++i)
                worst = std::max (worst, std::abs (data[i] / (double) n - input[i]));
            EXPECT_LT (worst / rms (input), 1.0e-5);
        }
    }
}

TEST_F (SplitRadixFftTest, InverseMatchesTheDftWithTheOtherSign)
{
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        for (int n : { 2, 4, 8, 16, 32, 64, 512, 2048 })
        {
            SCOPED_TRACE (std::string (kernels.name) + " N=" + std::to_string (n));
            const auto spectrum = randomComplex (n, 7u * (unsigned) n);
            // Position p holds X (order (p)); the reference takes natural order.
            std::vector<float> natural (spectrum.size());
            for (int p = 0; p < n; ++p)
            {
                // For n = 8 and p = 6 the frequency is 7, so floats 12 and 13 move to 14 and 15.
                const auto f = SplitRadixFft::order (p, n);
                natural[(size_t) (2 * f)] = spectrum[(size_t) (2 * p)];
                natural[(size_t) (2 * f + 1)] = spectrum[(size_t) (2 * p + 1)];
            }
            const auto expected = dft (natural, n, -1);
            auto data = spectrum;
            inverse (kernels, n, data);

            double worst = 0.0, scale = 0.0;
            for (int t = 0; t < n; ++t)
            {
                // Time index t is read straight from position t, and there is no division by n on
                // either side, so this also pins the inverse's order and gain.
                worst = std::max (worst, std::abs (Complex (data[(size_t) (2 * t)], data[(size_t) (2 * t + 1)])
                                                   - expected[(size_t) t]));
                scale = std::max (scale, std::abs (expected[(size_t) t]));
            }
            EXPECT_LT (worst / scale, 2.0e-6);
        }
    }
}

TEST_F (SplitRadixFftTest, ImpulseAndComplexExponential)
{
    for (auto n : allSizes())
    {
        SCOPED_TRACE (n);
        std::vector<float> data ((size_t) (2 * n), 0.0f);
        // An impulse at time 0 has the value 1 at every frequency, so this part holds whatever the
        // output order is.
        data[0] = 1.0f;
        SplitRadixFft::forward (n, data.data());
        for (int p = 0; p < n; ++p)
        {
            EXPECT_FLOAT_EQ (data[(size_t) (2 * p)], 1.0f);
            EXPECT_FLOAT_EQ (data[(size_t) (2 * p + 1)], 0.0f);
        }

        // e^(-2 pi i n / N) lands at the one position that holds frequency 1.
        for (int t = 0; t < n; ++t)
        {
            data[(size_t) (2 * t)] = (float) std::cos (2.0 * M_PI * t / n);
            data[(size_t) (2 * t + 1)] = (float) -std::sin (2.0 * M_PI * t / n);
        }
        // The forward sign is positive, so the input's negative exponent cancels at frequency 1
        // and all n terms add up to n.
        SplitRadixFft::forward (n, data.data());
        for (int p = 0; p < n; ++p)
        {
            const auto magnitude = std::hypot (data[(size_t) (2 * p)], data[(size_t) (2 * p + 1)]);
            // The remainder keeps the expected frequency in range: it is 1 for n of 2 or more and
            // would be 0 for a single point.
            const auto expected = SplitRadixFft::order (p, n) == 1 % n ? (double) n : 0.0;
            EXPECT_NEAR (magnitude, expected, 1.0e-5 * n) << "position " << p;
        }
    }

    std::vector<float> eight (16);
    for (int t = 0; t < 8; ++t)
    {
        eight[(size_t) (2 * t)] = (float) std::cos (2.0 * M_PI * t / 8);
        eight[(size_t) (2 * t + 1)] = (float) -std::sin (2.0 * M_PI * t / 8);
    }
    // Position 4 of eight holds frequency 1, so its real part is float 8 and should be the full
    // sum, 8.
    SplitRadixFft::forward (8, eight.data());
    EXPECT_NEAR (eight[8], 8.0f, 1.0e-5f);
}

TEST_F (SplitRadixFftTest, SpectrumProductsGiveTheCircularConvolution)
{
    for (int set = 0; set < ConvolutionKernels::numAvailable(); ++set)
    {
        const auto& kernels = ConvolutionKernels::available (set);
        for (int n : { 2, 8, 16, 64, 256, 1024, 4096, 32768 })
        {
            SCOPED_TRACE (std::string (kernels.name) + " N=" + std::to_string (n));
            auto a = randomComplex (n, 11u + (unsigned) n);
            auto b = randomComplex (n, 13u + (unsigned) n);
            // The transforms overwrite a and b, so the direct sum needs copies of the inputs.
            const auto aInput = a, bInput = b;

            forward (kernels, n, a);
            forward (kernels, n, b);
            // The destination starts at zero so that accumulating into it leaves the bare product.
            // Both spectra share one scrambled order, so they can be multiplied position by
            // position without sorting.
            std::vector<float> product ((size_t) (2 * n), 0.0f);
            kernels.multiplyAccumulate (product.data(), a.data(), b.data(), n);
            inverse (kernels, n, product);

            // Direct circular sum at a spread of positions (every one for small sizes).
            const auto step = std::max (1, n / 64);
            double worst = 0.0, scale = 0.0;
            // At n = 32768 the step is 512, which gives 64 positions of 32768 terms each instead
            // of the full square.
            for (int t = 0; t < n; t += step)
            {
                Complex sum;
                for (int m = 0; m < n; ++m)
                {
                    // Adding n keeps the index from going negative: t = 1, m = 3 and n = 8 give 6.
                    const auto other = (t - m + n) % n;
                    sum += Complex (aInput[(size_t) (2 * m)], aInput[(size_t) (2 * m + 1)])
                           * Complex (bInput[(size_t) (2 * other)], bInput[(size_t) (2 * other + 1)]);
                }
                const Complex got (product[(size_t) (2 * t)] / (double) n, product[(size_t) (2 * t + 1)] / (double) n);
                worst = std::max (worst, std::abs (got - sum));
                scale = std::max (scale, std::abs (sum));
            }
            EXPECT_LT (worst / scale, 1.0e-5);
        }
    }
}

namespace
{
// FNV-1a over the bits of the floats.
std::uint64_t bitHash (const std::vector<float>& data, std::uint64_t hash)
{
    for (const auto value : data)
    {
        std::uint32_t bits;
        // Copying the bits keeps apart values that compare equal, such as 0.0f and -0.0f.
        std::memcpy (&bits, &value, sizeof bits);
        // Shifting takes the low byte first whatever the machine's byte order: 1.0f, 0x3f800000,
        // feeds in 00, 00, 80, 3f.
        for (int b = 0; b < 4; ++b)
        {
            hash ^= (bits >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// Values from a fixed integer generator, so the inputs are the same on every library.
std::vector<float> fixedComplex (int n, std::uint32_t seed)
{
    std::vector<float> data ((size_t) (2 * n));
    auto state = seed;
    for (auto& value : data)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the language defines, so the sequence
        // depends on the seed alone.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits are centred on zero and divided by 2^23, both exact in a float, giving
        // values from -1 up to but not including 1. For example, 12582912 becomes 4194304 /
        // 8388608 = 0.5.
        value = (float) ((int) (state >> 8) - (1 << 23)) / (float) (1 << 23);
    }
    return data;
}
} // namespace

// Both directions of every size, pinned to the bits each kernel set gave before its
// recursion was reshaped: the convolution's recorded renders and the grain reshaping hang
// on these exact values, and a change of operation order or of a fused multiply in any
// base case or pass shows here first.
TEST_F (SplitRadixFftTest, EachKernelSetKeepsItsTransformBits)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "bits of the optimised build";
#endif
#if ! defined(__x86_64__)
    GTEST_SKIP() << "recorded on x86-64";
#endif
    struct Pinned
    {
        const char* set;
        std::uint64_t hash;
    };
    const Pinned pinned[] = {
        { "portable", 0xcd5d6f42f52e4788ull },
        { "avx2", 0x95fd85b457b17311ull },
    };
    for (int index = 0; index < ConvolutionKernels::numAvailable(); ++index)
    {
        const auto& kernels = ConvolutionKernels::available (index);
        const Pinned* expected = nullptr;
        // The loop variable is a reference, so the stored address points into pinned and stays
        // valid after the loop. A copy would leave it dangling.
        for (const auto& p : pinned)
            if (std::string (p.set) == kernels.name)
                expected = &p;
        // A kernel set without a recorded hash is passed over, so adding a set does not fail this
        // test.
        if (expected == nullptr)
            continue;
        // One hash runs through all sizes and both directions, so a mismatch names the kernel set
        // but not the size.
        auto hash = 1469598103934665603ull;
        for (const auto n : allSizes())
        {
            auto data = fixedComplex (n, (std::uint32_t) n);
            forward (kernels, n, data);
            // The forward result is hashed before the inverse overwrites it, so errors that cancel
            // over the round trip still show.
            hash = bitHash (data, hash);
            inverse (kernels, n, data);
            hash = bitHash (data, hash);
        }
        EXPECT_EQ (hash, expected->hash) << kernels.name << std::hex << " 0x" << hash;
    }
}
