// The sets run the polynomials of TapeMathsBody.h; the AVX2 set is compiled for AVX2
// without FMA, so its products and sums round as in the other two. Everything below the
// target pragma has internal linkage and is handed out only after the processor was
// checked.
#include "dsp/distortion/TapeMaths.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__) || defined(_M_X64)
 #define ZEL_TAPE_MATHS_SSE2 1
 #include <emmintrin.h>
#else
 #define ZEL_TAPE_MATHS_SSE2 0
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define ZEL_TAPE_MATHS_AVX2 1
#else
 #define ZEL_TAPE_MATHS_AVX2 0
#endif

namespace TapeMaths
{
namespace
{
// In double, because cosines subtracts a float widened exactly from it. For the float nearest
// pi/2, about 4.4e-8 above it, the difference is about -4.4e-8, and that small negative value is
// the correct cosine.
constexpr double halfPi = 1.5707963267948966192;

// The float overload of std::sin, so the results carry the library's own bits. It fills the sines
// slot of the three tables below and takes over whole groups in fmaSet::sines.
void librarySines (float* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = std::sin (values[i]);
}

namespace portableSet
{
#include "dsp/distortion/TapeMathsBody.h"

void logs (float* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t u;
        std::memcpy (&u, values + i, sizeof (u));
        // The cast comes before the shift, so the shift is arithmetic and x below sqrt(1/2) would
        // give a negative e. For x = 1.5, 0x3fc00000 - 0x3f3504f3 = 0x008afb0d, which shifts down
        // to e = 1.
        const auto e = (std::int32_t) (u - bitsOfRootHalf) >> 23;
        // Takes e off the exponent field and leaves the mantissa bits alone: 1.5 with e = 1
        // becomes 0x3f400000, which is 0.75, and ln 1.5 = ln 2 + ln 0.75.
        const auto mBits = u - ((std::uint32_t) e << 23);
        float m;
        std::memcpy (&m, &mBits, sizeof (m));
        values[i] = (float) logPolynomial ((double) m, (double) e);
    }
}

void cosines (float* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = (float) sinPolynomial (halfPi - (double) values[i]);
}

const Kernels kernels { logs, cosines, librarySines };
} // namespace portableSet

#if ZEL_TAPE_MATHS_SSE2
namespace sse2Set
{
// The register constructor is implicit so that the operators can return an intrinsic's result
// directly. The one from a double fills both lanes, which is what D (constant) in the polynomials
// needs.
struct P2
{
    __m128d v;
    P2 (__m128d x) noexcept : v (x) {}
    explicit P2 (double x) noexcept : v (_mm_set1_pd (x)) {}
};
inline P2 operator+ (P2 a, P2 b) noexcept { return _mm_add_pd (a.v, b.v); }
inline P2 operator- (P2 a, P2 b) noexcept { return _mm_sub_pd (a.v, b.v); }
inline P2 operator* (P2 a, P2 b) noexcept { return _mm_mul_pd (a.v, b.v); }
inline P2 operator/ (P2 a, P2 b) noexcept { return _mm_div_pd (a.v, b.v); }

 #include "dsp/distortion/TapeMathsBody.h"

inline P2 lowPair (__m128 x) noexcept { return _mm_cvtps_pd (x); }
// The conversion to double reads the two low floats, so the upper two are moved down first.
inline P2 highPair (__m128 x) noexcept { return _mm_cvtps_pd (_mm_movehl_ps (x, x)); }
// Each conversion leaves its two floats in the low half of a register; the second pair then goes
// into the upper half, which restores the order of the array.
inline __m128 fromPairs (P2 low, P2 high) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v)); }

void logs (float* values, int count) noexcept
{
    // The pad 1.0f lies in the log's domain, and the results in padded lanes are dropped when
    // inFours copies the partial group back.
    inFours (values, count, 1.0f, [] (float* p) noexcept {
        const auto u = _mm_castps_si128 (_mm_loadu_ps (p));
        const auto e = _mm_srai_epi32 (_mm_sub_epi32 (u, _mm_set1_epi32 ((int) bitsOfRootHalf)), 23);
        const auto m = _mm_castsi128_ps (_mm_sub_epi32 (u, _mm_slli_epi32 (e, 23)));
        const auto low = logPolynomial (lowPair (m), P2 (_mm_cvtepi32_pd (e)));
        // The shuffle 0x4e swaps the halves of e, so that exponents 2 and 3 are converted
        // alongside mantissas 2 and 3.
        const auto high = logPolynomial (highPair (m), P2 (_mm_cvtepi32_pd (_mm_shuffle_epi32 (e, 0x4e))));
        _mm_storeu_ps (p, fromPairs (low, high));
    });
}

void cosines (float* values, int count) noexcept
{
    inFours (values, count, 0.0f, [] (float* p) noexcept {
        const auto x = _mm_loadu_ps (p);
        const P2 quarter (halfPi);
        _mm_storeu_ps (p, fromPairs (sinPolynomial (quarter - lowPair (x)), sinPolynomial (quarter - highPair (x))));
    });
}

const Kernels kernels { logs, cosines, librarySines };
} // namespace sse2Set
#endif
} // namespace
} // namespace TapeMaths

#if ZEL_TAPE_MATHS_AVX2
 #include <immintrin.h>

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__ ((target ("avx2"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2")
 #endif

namespace TapeMaths
{
namespace
{
namespace avx2Set
{
struct P4
{
    __m256d v;
    P4 (__m256d x) noexcept : v (x) {}
    explicit P4 (double x) noexcept : v (_mm256_set1_pd (x)) {}
};
inline P4 operator+ (P4 a, P4 b) noexcept { return _mm256_add_pd (a.v, b.v); }
inline P4 operator- (P4 a, P4 b) noexcept { return _mm256_sub_pd (a.v, b.v); }
inline P4 operator* (P4 a, P4 b) noexcept { return _mm256_mul_pd (a.v, b.v); }
inline P4 operator/ (P4 a, P4 b) noexcept { return _mm256_div_pd (a.v, b.v); }

 #include "dsp/distortion/TapeMathsBody.h"

void logs (float* values, int count) noexcept
{
    inFours (values, count, 1.0f, [] (float* p) noexcept {
        const auto u = _mm_castps_si128 (_mm_loadu_ps (p));
        const auto e = _mm_srai_epi32 (_mm_sub_epi32 (u, _mm_set1_epi32 ((int) bitsOfRootHalf)), 23);
        const auto m = _mm_castsi128_ps (_mm_sub_epi32 (u, _mm_slli_epi32 (e, 23)));
        // One register of doubles holds all four values, so the split into low and high pairs
        // falls away while each lane still takes the same double steps.
        const auto result = logPolynomial (P4 (_mm256_cvtps_pd (m)), P4 (_mm256_cvtepi32_pd (e)));
        _mm_storeu_ps (p, _mm256_cvtpd_ps (result.v));
    });
}

void cosines (float* values, int count) noexcept
{
    inFours (values, count, 0.0f, [] (float* p) noexcept {
        const auto d = P4 (halfPi) - P4 (_mm256_cvtps_pd (_mm_loadu_ps (p)));
        _mm_storeu_ps (p, _mm256_cvtpd_ps (sinPolynomial (d).v));
    });
}

const Kernels kernels { logs, cosines, librarySines };
} // namespace avx2Set
} // namespace
} // namespace TapeMaths

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#endif

#if ZEL_TAPE_MATHS_AVX2
 #if defined(__clang__)
  #pragma clang attribute push(__attribute__ ((target ("avx2,fma"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2,fma")
 #endif

namespace TapeMaths
{
namespace
{
namespace fmaSet
{
 #include "dsp/distortion/TapeMathsBody.h"

// The library's sinf for |y| < 2 in double: n = round (y 2/pi) from the truncated
// product scaled by 2^24; n = 0 takes the odd polynomial in y, n = +-1 the even one in
// r = y - n pi/2 (negated for n = -1); |y| < 2^-12 gives y itself. Every product and
// fused step is written out, so the compiler forms no other fused operations.
void sines (float* values, int count) noexcept
{
    const auto minusZero = _mm256_set1_pd (-0.0);
    const auto twoOverPiScaled = _mm256_set1_pd (0x1.45f306dc9c883p+23);
    const auto halfPiLanes = _mm256_set1_pd (halfPi);
    const auto s1 = _mm256_set1_pd (-0x1.555545995a603p-3), s2 = _mm256_set1_pd (0x1.1107605230bc4p-7);
    const auto s3 = _mm256_set1_pd (-0x1.994eb3774cf24p-13);
    const auto c0 = _mm256_set1_pd (1.0), c1 = _mm256_set1_pd (-0x1.ffffffd0c621cp-2);
    const auto c2 = _mm256_set1_pd (0x1.55553e1068f19p-5), c3 = _mm256_set1_pd (-0x1.6c087e89a359dp-10);
    const auto c4 = _mm256_set1_pd (0x1.99343027bf8c3p-16);
    inFours (values, count, 0.0f, [&] (float* p) noexcept {
        const auto y = _mm_loadu_ps (p);
        const auto magnitude = _mm_and_si128 (_mm_castps_si128 (y), _mm_set1_epi32 (0x7fffffff));
        // With the sign cleared, the bits compare as integers in the order of the magnitudes.
        // 0x3fffffff is the last float below 2, and infinities and NaN lie above it. One such lane
        // sends all four values to the library, since the steps below cover n = -1, 0 and 1 alone.
        if (_mm_movemask_epi8 (_mm_cmpgt_epi32 (magnitude, _mm_set1_epi32 (0x3fffffff))) != 0)
        {
            librarySines (p, 4);
            return;
        }
        const auto tiny = _mm_castsi128_ps (_mm_cmplt_epi32 (magnitude, _mm_set1_epi32 (0x39800000)));
        const auto x = _mm256_cvtps_pd (y);

        const auto x2 = _mm256_mul_pd (x, x);
        const auto x3 = _mm256_mul_pd (x, x2);
        const auto odd = _mm256_fmadd_pd (x2, s3, s2);
        // Holds the fifth power, x2 times x3, so odd * x7 supplies the terms in x^5 and x^7.
        const auto x7 = _mm256_mul_pd (x2, x3);
        const auto sine = _mm256_fmadd_pd (odd, x7, _mm256_fmadd_pd (x3, s1, x));

        // Adding 2^23, half of the 2^24 scale, before the arithmetic shift rounds to the nearest
        // integer for both signs. y = 1 gives 10680707 + 8388608 = 19069315, so n = 1; y = 0.5
        // gives 13728961, so n = 0; y = -1 gives -2292099, so n = -1.
        const auto n = _mm_srai_epi32 (_mm_add_epi32 (_mm256_cvttpd_epi32 (_mm256_mul_pd (x, twoOverPiScaled)),
                                                      _mm_set1_epi32 (0x800000)),
                                       24);
        const auto nd = _mm256_cvtepi32_pd (n);
        // For y = 1, r is about -0.5708, and its cosine 0.8415 is sin 1.
        const auto r = _mm256_fnmadd_pd (nd, halfPiLanes, x);
        const auto r2 = _mm256_mul_pd (r, r);
        const auto r4 = _mm256_mul_pd (r2, r2);
        const auto low = _mm256_fmadd_pd (r2, c1, c0);
        const auto high = _mm256_fmadd_pd (r2, c4, c3);
        const auto r6 = _mm256_mul_pd (r2, r4);
        const auto cosine = _mm256_fmadd_pd (high, r6, _mm256_fmadd_pd (r4, c2, low));
        // Masking nd with -0.0 keeps its sign bit alone, so the cosine is flipped just where n is
        // -1.
        const auto signedCosine = _mm256_xor_pd (cosine, _mm256_and_pd (nd, minusZero));

        const auto even = _mm256_cmp_pd (nd, _mm256_setzero_pd(), _CMP_EQ_OQ);
        const auto result = _mm256_cvtpd_ps (_mm256_blendv_pd (signedCosine, sine, even));
        // Tiny lanes take the input itself, which also keeps the sign of zero: the sums above
        // would turn -0.0 into +0.0.
        _mm_storeu_ps (p, _mm_blendv_ps (result, y, tiny));
    });
}

// ln x as logPolynomial, with the series' Horner steps and z + z^3 p fused: over every
// float of [1, 256] the rounded results are the other sets' bits. The last sum stays a
// product and an add (fused, it moves a result).
void logs (float* values, int count) noexcept
{
    const auto one = _mm256_set1_pd (1.0), two = _mm256_set1_pd (2.0);
    const auto ln2 = _mm256_set1_pd (0.69314718055994530942);
    // Ordered from the highest power down, as the Horner loop consumes them after starting from
    // 1/15.
    const double terms[] = { 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0 };
    inFours (values, count, 1.0f, [&] (float* p) noexcept {
        const auto u = _mm_castps_si128 (_mm_loadu_ps (p));
        const auto e = _mm_srai_epi32 (_mm_sub_epi32 (u, _mm_set1_epi32 ((int) bitsOfRootHalf)), 23);
        const auto m = _mm256_cvtps_pd (_mm_castsi128_ps (_mm_sub_epi32 (u, _mm_slli_epi32 (e, 23))));
        const auto f = _mm256_sub_pd (m, one);
        const auto z = _mm256_div_pd (f, _mm256_add_pd (f, two));
        const auto z2 = _mm256_mul_pd (z, z);
        auto q = _mm256_set1_pd (1.0 / 15.0);
        for (const auto term : terms)
            q = _mm256_fmadd_pd (q, z2, _mm256_set1_pd (term));
        const auto r = _mm256_fmadd_pd (_mm256_mul_pd (z, z2), q, z);
        auto scaled = _mm256_mul_pd (_mm256_cvtepi32_pd (e), ln2);
        __asm__ ("" : "+x"(scaled)); // keeps the compiler from fusing the product into the sum
        _mm_storeu_ps (p, _mm256_cvtpd_ps (_mm256_add_pd (scaled, _mm256_add_pd (r, r))));
    });
}
} // namespace fmaSet
} // namespace
} // namespace TapeMaths

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#endif

namespace TapeMaths
{
ArrayFunction fmaSines() noexcept
{
#if ZEL_TAPE_MATHS_AVX2
    // The static runs the processor check once, on the first call; later calls reuse the answer.
    // Both features are required, as the functions are compiled for both and would fault on a
    // processor lacking either.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
    }();
    return supported ? &fmaSet::sines : nullptr;
#else
    return nullptr;
#endif
}

const Kernels& portable() noexcept
{
    return portableSet::kernels;
}

const Kernels* sse2() noexcept
{
#if ZEL_TAPE_MATHS_SSE2
    // No runtime check here: a build with SSE2 enabled already requires it of the processor.
    return &sse2Set::kernels;
#else
    return nullptr;
#endif
}

const Kernels* avx2() noexcept
{
#if ZEL_TAPE_MATHS_AVX2
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return supported ? &avx2Set::kernels : nullptr;
#else
    return nullptr;
#endif
}

namespace
{
#if ZEL_TAPE_MATHS_AVX2
// Whether sines gives the library's bits on about a thousand floats spread over [0, 2),
// both signs, and around the edges of its branches: a machine whose library runs other
// steps fails it.
bool agreesWithLibrary (ArrayFunction sines) noexcept
{
    constexpr int groupSize = 64;
    // expected first collects the arguments; check copies them to values and then overwrites them
    // with the library's sines.
    float values[groupSize], expected[groupSize];
    int count = 0;
    bool agrees = true;
    const auto check = [&] {
        std::memcpy (values, expected, sizeof (float) * (size_t) count);
        sines (values, count);
        for (int i = 0; i < count; ++i)
            expected[i] = std::sin (expected[i]);
        // Comparing bytes rather than floats makes zeros of different sign count as a mismatch.
        // One failed group keeps agrees false for good.
        agrees = agrees && std::memcmp (values, expected, sizeof (float) * (size_t) count) == 0;
        count = 0;
    };
    const auto add = [&] (std::uint32_t bits) {
        for (const auto sign : { 0u, 0x80000000u })
        {
            const auto signedBits = bits | sign;
            std::memcpy (expected + count++, &signedBits, sizeof (float));
            if (count == groupSize)
                check();
        }
    };
    // The step is 3 less than 2^20, so the low mantissa bits change from one sample to the next
    // instead of staying zero. It yields 1025 bit patterns, each added with both signs.
    for (std::uint32_t bits = 0; bits < 0x40000000u; bits += 1048573u)
        add (bits);
    // Two floats on either side of each edge catch a comparison that is off by one. 0x3f490fdb is
    // the float nearest pi/4, where n goes from 0 to 1.
    for (const auto edge : { 0x39800000u, 0x3f400000u, 0x3f490fdbu, 0x3fc90fdbu, 0x40000000u })
        for (auto near = edge - 2u; near <= edge + 2u; ++near)
            add (near);
    // Needed for the unfinished group: 2050 spread values and 50 edge values leave 52 after 32
    // full groups, and all the edge values are among them.
    check();
    return agrees;
}
#endif
} // namespace

const Kernels& best() noexcept
{
    // Selection and the comparison with the library run once, on the first call, so a caller that
    // must not stall should call this beforehand.
    static const Kernels chosen = [] {
        const Kernels* set = &portable();
        if (const auto* wide = avx2())
            set = wide;
        else if (const auto* pairs = sse2())
            set = pairs;
        // A copy, so that replacing entries below leaves the tables returned by portable, sse2 and
        // avx2 as they are.
        auto kernels = *set;
#if ZEL_TAPE_MATHS_AVX2
        if (const auto vectorSines = fmaSines(); vectorSines != nullptr && agreesWithLibrary (vectorSines))
            kernels.sines = vectorSines;
        // The fused log doesn't depend on the library's sine, so it is used even where
        // agreesWithLibrary failed. The cosines stay those of the chosen set.
        if (fmaSines() != nullptr)
            kernels.logs = fmaSet::logs;
#endif
        return kernels;
    }();
    return chosen;
}
} // namespace TapeMaths
