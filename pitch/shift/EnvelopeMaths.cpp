/*
 * Replaces arrays of floats in place by half their offset logarithms or by their exponentials.
 * Each public call picks the vector or the scalar routine from a flag set at load time. The vector
 * routines take four values at a time, pass a whole group to the scalar loop if one of its values
 * is out of range, and leave the last nought to three values to that loop as well. Where the
 * vector code is not compiled, the scalar loops do everything.
 */
#include "pitch/shift/EnvelopeMaths.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEL_ENVELOPE_MATHS_AVX2 1
#else
#define ZEL_ENVELOPE_MATHS_AVX2 0
#endif

namespace ZELaudio
{
namespace
{
void halfLogsScalar (float* values, int count, float offset) noexcept
{
    for (int k = 0; k < count; ++k)
        values[k] = 0.5f * std::log (values[k] + offset);
}

void expsScalar (float* values, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        values[k] = std::exp (values[k]);
}

#if ZEL_ENVELOPE_MATHS_AVX2
// log: x = 2^k z with z near a centre c, log x = k ln 2 + log c + log1p (z / c - 1); 16
// centres, a cubic in r = z / c - 1.
alignas (32) constexpr double logInverseCentres[16] = {
    0x1.661ec79f8f3bep+0, 0x1.571ed4aaf883dp+0, 0x1.49539f0f010bp+0,  0x1.3c995b0b80385p+0,
    0x1.30d190c8864a5p+0, 0x1.25e227b0b8eap+0,  0x1.1bb4a4a1a343fp+0, 0x1.12358f08ae5bap+0,
    0x1.0953f419900a7p+0, 0x1p+0,               0x1.e608cfd9a47acp-1, 0x1.ca4b31f026aap-1,
    0x1.b2036576afce6p-1, 0x1.9c2d163a1aa2dp-1, 0x1.886e6037841edp-1, 0x1.767dcf5534862p-1,
};
// Entry i is minus the logarithm of logInverseCentres[i], so the two tables must change together.
// Entry 9 has centre 1 and logarithm 0, which makes the log of 1 exactly 0.
alignas (32) constexpr double logCentres[16] = {
    -0x1.57bf7808caadep-2, -0x1.2bef0a7c06ddbp-2, -0x1.01eae7f513a67p-2, -0x1.b31d8a68224e9p-3,
    -0x1.6574f0ac07758p-3, -0x1.1aa2bc79c81p-3,   -0x1.a4e76ce8c0e5ep-4, -0x1.1973c5a611cccp-4,
    -0x1.252f438e10c1ep-5, 0x0p+0,                0x1.aa5aa5df25984p-5,  0x1.c5e53aa362eb4p-4,
    0x1.526e57720db08p-3,  0x1.bc2860d22477p-3,   0x1.1058bc8a07ee1p-2,  0x1.4043057b6ee09p-2,
};
constexpr double ln2 = 0x1.62e42fefa39efp-1;
// Factors of r^4, r^3 and r^2, in that order; the r term has factor 1 and is added separately.
constexpr double logPoly[3] = { -0x1.00ea348b88334p-2, 0x1.5575b0be00b6ap-2, -0x1.ffffef20a4123p-2 };

// exp: x / ln 2 = (m + r) / 32 with whole m, 2^x = 2^(m / 32) 2^(r / 32); the table holds
// the bits of 2^(i / 32) less i << 47, so adding m << 47 puts in the exponent.
alignas (32) constexpr std::uint64_t expTable[32] = {
    0x3ff0000000000000ull, 0x3fefd9b0d3158574ull, 0x3fefb5586cf9890full, 0x3fef9301d0125b51ull,
    0x3fef72b83c7d517bull, 0x3fef54873168b9aaull, 0x3fef387a6e756238ull, 0x3fef1e9df51fdee1ull,
    0x3fef06fe0a31b715ull, 0x3feef1a7373aa9cbull, 0x3feedea64c123422ull, 0x3feece086061892dull,
    0x3feebfdad5362a27ull, 0x3feeb42b569d4f82ull, 0x3feeab07dd485429ull, 0x3feea47eb03a5585ull,
    0x3feea09e667f3bcdull, 0x3fee9f75e8ec5f74ull, 0x3feea11473eb0187ull, 0x3feea589994cce13ull,
    0x3feeace5422aa0dbull, 0x3feeb737b0cdc5e5ull, 0x3feec49182a3f090ull, 0x3feed503b23e255dull,
    0x3feee89f995ad3adull, 0x3feeff76f2fb5e47ull, 0x3fef199bdd85529cull, 0x3fef3720dcef9069ull,
    0x3fef5818dcfba487ull, 0x3fef7c97337b9b5full, 0x3fefa4afa2a490daull, 0x3fefd0765b6e4540ull,
};
constexpr double expScale = 0x1.71547652b82fep+0 * 32.0; // 32 / ln 2
// 1.5 x 2^52: adding it to a small double rounds that to a whole number and leaves the number in
// the low mantissa bits.
constexpr double expShift = 0x1.8p+52;
// r counts in 32nds of an octave, so the factors of r^3, r^2 and r carry the matching powers of
// 1/32.
constexpr double expPoly[3] = { 0x1.c6af84b912394p-5 / 32.0 / 32.0 / 32.0, 0x1.ebfce50fac4f3p-3 / 32.0 / 32.0,
                                0x1.62e42ff0c52d6p-1 / 32.0 };

// Compiled for AVX2 and FMA whatever the build's baseline, so it may run only after vectorForm has
// confirmed both.
__attribute__ ((target ("avx2,fma"))) void halfLogsAvx2 (float* values, int count, float offset) noexcept
{
    const auto offsets = _mm_set1_ps (offset);
    const auto smallestNormal = _mm_set1_epi32 (0x007fffff), infinity = _mm_set1_epi32 (0x7f800000);
    const auto one = _mm256_set1_pd (1.0);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const auto x = _mm_add_ps (_mm_loadu_ps (values + k), offsets);
        const auto ix = _mm_castps_si128 (x);
        // As signed integers, negative floats compare below zero, zero and subnormals reach at
        // most 0x007fffff, and infinity and NaN start at 0x7f800000. Two compares therefore leave
        // just the positive normals.
        const auto normal = _mm_and_si128 (_mm_cmpgt_epi32 (ix, smallestNormal), _mm_cmplt_epi32 (ix, infinity));
        // values is still unmodified here, so the scalar loop adds the offset exactly once.
        if (_mm_movemask_ps (_mm_castsi128_ps (normal)) != 0xf)
        {
            halfLogsScalar (values + k, 4, offset);
            continue;
        }
        // Subtracting the bits of about 0.699 puts z between that and twice it. For x = 8 the
        // difference is 0x01cd0000: exponent 3, index 9, z = 1, r = 0, so the log is 3 ln 2. The
        // exponent shift is arithmetic because x below 0.699 needs a negative one.
        const auto shifted = _mm_sub_epi32 (ix, _mm_set1_epi32 (0x3f330000));
        const auto index = _mm_and_si128 (_mm_srli_epi32 (shifted, 19), _mm_set1_epi32 (15));
        const auto exponent = _mm_srai_epi32 (shifted, 23);
        const auto mantissa = _mm_sub_epi32 (ix, _mm_and_si128 (shifted, _mm_set1_epi32 ((int) 0xff800000u)));
        const auto z = _mm256_cvtps_pd (_mm_castsi128_ps (mantissa));
        const auto inverseCentre = _mm256_i32gather_pd (logInverseCentres, index, 8);
        const auto logCentre = _mm256_i32gather_pd (logCentres, index, 8);
        const auto r = _mm256_fmsub_pd (z, inverseCentre, one);
        const auto y0 = _mm256_fmadd_pd (_mm256_cvtepi32_pd (exponent), _mm256_set1_pd (ln2), logCentre);
        const auto r2 = _mm256_mul_pd (r, r);
        auto y = _mm256_fmadd_pd (_mm256_set1_pd (logPoly[1]), r, _mm256_set1_pd (logPoly[2]));
        y = _mm256_fmadd_pd (_mm256_set1_pd (logPoly[0]), r2, y);
        y = _mm256_fmadd_pd (y, r2, _mm256_add_pd (y0, r));
        // Narrowed before halving, in the same order as the scalar expression.
        _mm_storeu_ps (values + k, _mm_mul_ps (_mm_set1_ps (0.5f), _mm256_cvtpd_ps (y)));
    }
    halfLogsScalar (values + k, count - k, offset);
}

__attribute__ ((target ("avx2,fma"))) void expsAvx2 (float* values, int count) noexcept
{
    const auto lowest = _mm_set1_ps (EnvelopeMaths::lowestExponent);
    const auto highest = _mm_set1_ps (EnvelopeMaths::highestExponent);
    const auto shift = _mm256_set1_pd (expShift);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const auto x = _mm_loadu_ps (values + k);
        // Ordered compares: a NaN takes the scalar call too.
        const auto inRange = _mm_and_ps (_mm_cmpge_ps (x, lowest), _mm_cmple_ps (x, highest));
        if (_mm_movemask_ps (inRange) != 0xf)
        {
            expsScalar (values + k, 4);
            continue;
        }
        const auto z = _mm256_mul_pd (_mm256_set1_pd (expScale), _mm256_cvtps_pd (x));
        // For x = 1, z is about 46.17, so m = 46 and r = 0.17. Entry 14 plus 46 << 47 gives 2 x
        // 2^(14/32), about 2.7085, and the polynomial's 1.0036 brings it to 2.7183. The add and
        // subtract of shift must not be folded away, since they do the rounding.
        auto kd = _mm256_add_pd (z, shift);
        const auto ki = _mm256_castpd_si256 (kd);
        kd = _mm256_sub_pd (kd, shift);
        const auto r = _mm256_sub_pd (z, kd);
        const auto entry = _mm256_i64gather_epi64 (reinterpret_cast<const long long*> (expTable),
                                                    _mm256_and_si256 (ki, _mm256_set1_epi64x (31)), 8);
        const auto s = _mm256_castsi256_pd (_mm256_add_epi64 (entry, _mm256_slli_epi64 (ki, 47)));
        const auto upper = _mm256_fmadd_pd (_mm256_set1_pd (expPoly[0]), r, _mm256_set1_pd (expPoly[1]));
        const auto r2 = _mm256_mul_pd (r, r);
        auto y = _mm256_fmadd_pd (_mm256_set1_pd (expPoly[2]), r, _mm256_set1_pd (1.0));
        y = _mm256_fmadd_pd (upper, r2, y);
        _mm_storeu_ps (values + k, _mm256_cvtpd_ps (_mm256_mul_pd (y, s)));
    }
    expsScalar (values + k, count - k);
}

// Settled when the library loads, so the audio thread never meets a guarded static.
bool processorHasAvx2AndFma() noexcept
{
    // This runs during static initialisation, possibly before the runtime has filled in its
    // processor data.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
}
// Reads as false until initialised, so a call from an earlier static initialiser takes the scalar
// loop.
const bool vectorForm = processorHasAvx2AndFma();
#endif
} // namespace

void EnvelopeMaths::halfLogs (float* values, int count, float offset) noexcept
{
#if ZEL_ENVELOPE_MATHS_AVX2
    if (vectorForm)
    {
        halfLogsAvx2 (values, count, offset);
        return;
    }
#endif
    halfLogsScalar (values, count, offset);
}

void EnvelopeMaths::exps (float* values, int count) noexcept
{
#if ZEL_ENVELOPE_MATHS_AVX2
    if (vectorForm)
    {
        expsAvx2 (values, count);
        return;
    }
#endif
    expsScalar (values, count);
}
} // namespace ZELaudio
