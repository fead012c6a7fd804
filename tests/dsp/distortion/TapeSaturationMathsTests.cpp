#include "dsp/distortion/TapeMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
float fromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Floats from lo to hi (both positive) whose bit patterns are stride apart, and hi itself.
struct Sweep
{
    float lo, hi;
    std::uint32_t stride;
};

// The sweeps' floats and the single values, in slices of an odd count.
template <typename Visit>
void inSlices (const std::vector<Sweep>& sweeps, const std::vector<float>& singles, Visit visit)
{
    constexpr size_t sliceSize = 65537;
    std::vector<float> slice;
    slice.reserve (sliceSize);
    const auto flush = [&] {
        if (! slice.empty())
            visit (slice);
        slice.clear();
    };
    const auto add = [&] (float x) {
        slice.push_back (x);
        if (slice.size() == sliceSize)
            flush();
    };
    for (const auto& sweep : sweeps)
    {
        for (auto bits = bitsOf (sweep.lo); bits < bitsOf (sweep.hi); bits += sweep.stride)
            add (fromBits (bits));
        add (sweep.hi);
    }
    for (const auto x : singles)
        add (x);
    flush();
}

// Distance of got from the exact value in units of the last place of the float nearest it.
double ulpError (float got, double exact)
{
    const auto nearest = std::abs ((float) exact);
    const auto unit = nearest < 1.17549435e-38f ? std::ldexp (1.0, -149)
                                                : std::ldexp (1.0, std::ilogb (nearest) - 23);
    return std::abs ((double) got - exact) / unit;
}

std::vector<const TapeMaths::Kernels*> availableSets()
{
    std::vector<const TapeMaths::Kernels*> sets { &TapeMaths::portable() };
    for (const auto* set : { TapeMaths::sse2(), TapeMaths::avx2(), &TapeMaths::best() })
        if (set != nullptr)
            sets.push_back (set);
    return sets;
}

constexpr float halfPi = 1.57079637f; // the float nearest pi/2, just above it
} // namespace

// Each function over its whole argument range: every float of the widest binades, a
// sweep of the others and both ends. The largest errors measured are 0.5000000 ulp for log
// and 0.5000006 ulp for cos (the nearest floats but for a few near-halfway cases), so the
// bound is 0.50001 ulp: a term left out of either series fails it. Every set gives the
// same bits, so the stage sounds the same whatever the processor picks.
TEST (TapeMaths, FunctionsStayWithinHalfAnUlpOverTheirWholeRange)
{
    using Kernel = void (*) (float*, int) noexcept;
    struct Case
    {
        const char* name;
        Kernel TapeMaths::Kernels::*kernel;
        double (*exact) (double);
        std::vector<Sweep> sweeps;
        std::vector<float> singles;
    };
    const auto belowHalfPi = std::nextafter (halfPi, 0.0f);
    const Case cases[] = {
        { "log",
          &TapeMaths::Kernels::logs,
          [] (double x) { return std::log (x); },
          { { 1.0f, 2.0f, 1 }, { 2.0f, 256.0f, 16 } },
          // Around the mantissa's split at sqrt(2), and the top end.
          { 1.41421342f, 1.41421354f, 1.41421366f, 2.82842708f, 181.019333f, std::nextafter (256.0f, 0.0f) } },
        { "cos",
          &TapeMaths::Kernels::cosines,
          [] (double x) { return std::cos (x); },
          { { 1.0e-20f, 0.5f, 97 }, { 0.5f, halfPi, 1 } },
          { 0.0f, fromBits (1), 1.17549435e-38f, belowHalfPi } },
    };

    const auto sets = availableSets();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        double largest = 0.0;
        float worstArgument = 0.0f;
        size_t setMismatches = 0;
        inSlices (c.sweeps, c.singles, [&] (const std::vector<float>& arguments) {
            auto reference = arguments;
            (sets[0]->*c.kernel) (reference.data(), (int) reference.size());
            for (size_t i = 0; i < arguments.size(); ++i)
            {
                const auto error = ulpError (reference[i], c.exact ((double) arguments[i]));
                if (error > largest)
                {
                    largest = error;
                    worstArgument = arguments[i];
                }
            }
            for (size_t s = 1; s < sets.size(); ++s)
            {
                auto values = arguments;
                (sets[s]->*c.kernel) (values.data(), (int) values.size());
                if (std::memcmp (values.data(), reference.data(), sizeof (float) * values.size()) != 0)
                    ++setMismatches;
            }
        });
        std::printf ("%s: largest error %.7f ulp, at %.9g\n", c.name, largest, (double) worstArgument);
        EXPECT_LE (largest, 0.50001) << "at " << worstArgument;
        EXPECT_EQ (setMismatches, 0u) << "a vector set gives other bits than the portable one";
    }
}

// The values the stage meets at rest come out exact, and arrays shorter than a group of
// four are computed like long ones.
TEST (TapeMaths, RestValuesAreExactAndShortArraysAgree)
{
    for (const auto* set : availableSets())
    {
        float one[] = { 1.0f }, zero[] = { 0.0f };
        set->logs (one, 1);
        set->cosines (zero, 1);
        EXPECT_EQ (bitsOf (one[0]), bitsOf (0.0f));
        EXPECT_EQ (zero[0], 1.0f);

        const float arguments[] = { 1.0f, 3.7f, 200.0f, 0.3f, 1.5f, 0.9f, 256.0f };
        for (int count = 1; count <= 7; ++count)
        {
            float shortArray[7], longArray[64];
            for (int i = 0; i < 64; ++i)
                longArray[i] = arguments[i % 7];
            std::memcpy (shortArray, arguments, sizeof (shortArray));
            set->logs (shortArray, count);
            set->logs (longArray, 64);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ (bitsOf (shortArray[i]), bitsOf (longArray[i])) << count << " values, index " << i;
        }
    }
}

// The vector sine gives the C library's bits, which the stage's head bump depends on:
// every float of [0.5, 2) where both of its polynomials and the reduction run, a sweep
// below, the edges of its branches, and the arguments it hands to the library. The set
// best() picks is checked as well, so a machine where it takes the vector form is covered.
TEST (TapeMaths, VectorSineGivesTheLibrarysBits)
{
    std::vector<TapeMaths::ArrayFunction> forms { TapeMaths::best().sines };
    if (const auto vector = TapeMaths::fmaSines())
        forms.push_back (vector);
    else
        std::printf ("no AVX2 and FMA here: only the chosen set is checked\n");

    const std::vector<Sweep> sweeps { { 0.5f, 2.0f, 1 }, { 1.0e-30f, 0.5f, 101 }, { 2.0f, 1.0e6f, 4099 } };
    const std::vector<float> singles {
        0.0f, fromBits (1), 1.17549435e-38f, fromBits (0x397fffffu), fromBits (0x39800000u),
        fromBits (0x3f3fffffu), fromBits (0x3f400000u), 0.785398126f, 0.785398185f, halfPi,
        std::nextafter (2.0f, 0.0f), INFINITY, NAN,
    };
    size_t mismatches = 0;
    float firstMismatch = 0.0f;
    inSlices (sweeps, singles, [&] (const std::vector<float>& positive) {
        for (const auto sign : { 1.0f, -1.0f })
        {
            auto arguments = positive;
            for (auto& x : arguments)
                x = std::copysign (x, sign);
            auto expected = arguments;
            for (auto& x : expected)
                x = std::sin (x);
            for (const auto form : forms)
            {
                auto values = arguments;
                form (values.data(), (int) values.size());
                for (size_t i = 0; i < values.size(); ++i)
                    if (bitsOf (values[i]) != bitsOf (expected[i]) && mismatches++ == 0)
                        firstMismatch = arguments[i];
            }
        }
    });
    EXPECT_EQ (mismatches, 0u) << "first at " << firstMismatch;
}

// The log best() picks gives the portable set's bits on every float of [1, 256], the whole
// range the stage feeds it: a fused step that moves even one rounding fails it.
TEST (TapeMaths, ChosenLogMatchesThePortableOneOnEveryArgument)
{
    constexpr int groupSize = 4096;
    std::vector<float> chosen ((size_t) groupSize), portable ((size_t) groupSize);
    size_t mismatches = 0;
    float firstMismatch = 0.0f;
    const auto last = bitsOf (256.0f);
    for (auto bits = bitsOf (1.0f); bits <= last;)
    {
        int count = 0;
        for (; count < groupSize && bits <= last; ++count, ++bits)
            portable[(size_t) count] = fromBits (bits);
        chosen = portable;
        TapeMaths::best().logs (chosen.data(), count);
        TapeMaths::portable().logs (portable.data(), count);
        for (int i = 0; i < count; ++i)
            if (bitsOf (chosen[(size_t) i]) != bitsOf (portable[(size_t) i]) && mismatches++ == 0)
                firstMismatch = fromBits (bits - (std::uint32_t) (count - i));
    }
    EXPECT_EQ (mismatches, 0u) << "first at " << firstMismatch;
}
