// The sets run the polynomials of TapeMathsBody.h; the AVX2 set is compiled for AVX2
// without FMA, so its products and sums round as in the other two. Everything below the
// target pragma has internal linkage and is handed out only after the processor was
// checked.
#include "dsp/distortion/TapeMaths.h"

#include <cstdint>
#include <cstring>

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
constexpr double halfPi = 1.5707963267948966192;

namespace portableSet
{
#include "dsp/distortion/TapeMathsBody.h"

void logs (float* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t u;
        std::memcpy (&u, values + i, sizeof (u));
        const auto e = (std::int32_t) (u - bitsOfRootHalf) >> 23;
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

const Kernels kernels { logs, cosines };
} // namespace portableSet

#if ZEL_TAPE_MATHS_SSE2
namespace sse2Set
{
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
inline P2 highPair (__m128 x) noexcept { return _mm_cvtps_pd (_mm_movehl_ps (x, x)); }
inline __m128 fromPairs (P2 low, P2 high) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v)); }

void logs (float* values, int count) noexcept
{
    inFours (values, count, 1.0f, [] (float* p) noexcept {
        const auto u = _mm_castps_si128 (_mm_loadu_ps (p));
        const auto e = _mm_srai_epi32 (_mm_sub_epi32 (u, _mm_set1_epi32 ((int) bitsOfRootHalf)), 23);
        const auto m = _mm_castsi128_ps (_mm_sub_epi32 (u, _mm_slli_epi32 (e, 23)));
        const auto low = logPolynomial (lowPair (m), P2 (_mm_cvtepi32_pd (e)));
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

const Kernels kernels { logs, cosines };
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

const Kernels kernels { logs, cosines };
} // namespace avx2Set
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
const Kernels& portable() noexcept
{
    return portableSet::kernels;
}

const Kernels* sse2() noexcept
{
#if ZEL_TAPE_MATHS_SSE2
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

const Kernels& best() noexcept
{
    static const Kernels* const chosen = [] {
        if (const auto* wide = avx2())
            return wide;
        if (const auto* pairs = sse2())
            return pairs;
        return &portable();
    }();
    return *chosen;
}
} // namespace TapeMaths
