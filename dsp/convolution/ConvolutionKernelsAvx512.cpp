// AVX-512 kernels: the AVX2/FMA set's arithmetic on vectors twice as wide. Every lane does
// the same fused or plain operation, in the same order, as the AVX2 set does for that value,
// so both sets give the same bits. The straight-line base cases of the transform and every
// tail that the wide loops leave over are the AVX2 set's own code (compiled here for the
// same target, or called through its table), so they round the same way too.
#include "dsp/convolution/ConvolutionKernels.h"

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ZEL_CONVOLUTION_HAS_AVX512_KERNELS 1
#else
 #define ZEL_CONVOLUTION_HAS_AVX512_KERNELS 0
#endif

#if ZEL_CONVOLUTION_HAS_AVX512_KERNELS

 #include <immintrin.h>

 // The compiler's own intrinsic headers trip these on their undefined-vector idiom.
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wuninitialized"
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #pragma GCC push_options
 #pragma GCC target("avx2,fma")

 #include "dsp/convolution/ConvolutionKernelBody.h"

 #define ZEL_AVX512 __attribute__ ((target ("avx512f,avx512dq,avx512vl,avx2,fma")))

namespace
{
ZEL_AVX512 inline __m512 swapPairs (__m512 v) noexcept
{
    return _mm512_permute_ps (v, 0xB1);
}

ZEL_AVX512 inline __m512 negate (__m512 v) noexcept
{
    return _mm512_castsi512_ps (_mm512_xor_si512 (_mm512_castps_si512 (v), _mm512_set1_epi32 ((int) 0x80000000u)));
}

// Even lanes a - b, odd lanes a + b (what the AVX2 addsub does).
ZEL_AVX512 inline __m512 addSub (__m512 a, __m512 b) noexcept
{
    return _mm512_mask_sub_ps (_mm512_add_ps (a, b), (__mmask16) 0x5555, a, b);
}

ZEL_AVX512 inline __m512 timesW (__m512 z, __m512 w) noexcept
{
    return _mm512_fmaddsub_ps (z, _mm512_moveldup_ps (w), _mm512_mul_ps (swapPairs (z), _mm512_movehdup_ps (w)));
}

ZEL_AVX512 inline __m512 timesConjW (__m512 z, __m512 w) noexcept
{
    return _mm512_fmsubadd_ps (z, _mm512_moveldup_ps (w), _mm512_mul_ps (swapPairs (z), _mm512_movehdup_ps (w)));
}

struct Avx512Passes
{
    // n >= 32, so a quarter (n / 2 floats) is a whole number of vectors.
    ZEL_AVX512 static void forwardPass (int n, float* a, const float* w) noexcept
    {
        const auto q2 = n / 2;
        for (int k2 = 0; k2 < q2; k2 += 16)
        {
            auto* p0 = a + k2;
            const auto x0 = _mm512_loadu_ps (p0);
            const auto x1 = _mm512_loadu_ps (p0 + q2);
            const auto x2 = _mm512_loadu_ps (p0 + 2 * q2);
            const auto x3 = _mm512_loadu_ps (p0 + 3 * q2);
            _mm512_storeu_ps (p0, _mm512_add_ps (x0, x2));
            _mm512_storeu_ps (p0 + q2, _mm512_add_ps (x1, x3));
            const auto u = _mm512_sub_ps (x0, x2);
            const auto vSwapped = swapPairs (_mm512_sub_ps (x1, x3));
            const auto uPlusIv = addSub (u, vSwapped);
            const auto uMinusIv = addSub (u, negate (vSwapped));
            const auto tw = _mm512_loadu_ps (w + k2);
            _mm512_storeu_ps (p0 + 2 * q2, timesW (uPlusIv, tw));
            _mm512_storeu_ps (p0 + 3 * q2, timesConjW (uMinusIv, tw));
        }
    }

    ZEL_AVX512 static void inversePass (int n, float* a, const float* w) noexcept
    {
        const auto q2 = n / 2;
        for (int k2 = 0; k2 < q2; k2 += 16)
        {
            auto* p0 = a + k2;
            const auto tw = _mm512_loadu_ps (w + k2);
            const auto x0 = _mm512_loadu_ps (p0);
            const auto x1 = _mm512_loadu_ps (p0 + q2);
            const auto p = timesConjW (_mm512_loadu_ps (p0 + 2 * q2), tw);
            const auto q = timesW (_mm512_loadu_ps (p0 + 3 * q2), tw);
            const auto sum = _mm512_add_ps (p, q);
            const auto dSwapped = swapPairs (_mm512_sub_ps (p, q));
            _mm512_storeu_ps (p0, _mm512_add_ps (x0, sum));
            _mm512_storeu_ps (p0 + 2 * q2, _mm512_sub_ps (x0, sum));
            _mm512_storeu_ps (p0 + 3 * q2, addSub (x1, dSwapped));
            _mm512_storeu_ps (p0 + q2, addSub (x1, negate (dSwapped)));
        }
    }
};

using Recursion = SplitRadixRecursion<Avx512Passes>;

ZEL_AVX512 void accumulateProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    int j = 0;
    for (; j + 8 <= numComplex; j += 8)
    {
        const auto xv = _mm512_loadu_ps (x + 2 * j);
        const auto hv = _mm512_loadu_ps (h + 2 * j);
        const auto product = _mm512_fmaddsub_ps (xv, _mm512_moveldup_ps (hv),
                                                 _mm512_mul_ps (swapPairs (xv), _mm512_movehdup_ps (hv)));
        _mm512_storeu_ps (acc + 2 * j, _mm512_add_ps (_mm512_loadu_ps (acc + 2 * j), product));
    }

    if (j < numComplex)
        ConvolutionKernels::avx2()->multiplyAccumulate (acc + 2 * j, x + 2 * j, h + 2 * j, numComplex - j);
}

// 8 x Vectors consecutive outputs, each a fused sum over the taps in order.
template <int Vectors>
ZEL_AVX512 inline void convolveOutputs (float* out, const double* history, const double* taps, int numTaps) noexcept
{
    __m512d sums[Vectors];
 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        sums[v] = _mm512_setzero_pd();

    for (int k = 0; k < numTaps; ++k)
    {
        const auto tap = _mm512_set1_pd (taps[k]);
 #pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
            sums[v] = _mm512_fmadd_pd (tap, _mm512_loadu_pd (history + k + 8 * v), sums[v]);
    }

 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        _mm256_storeu_ps (out + 8 * v, _mm512_cvtpd_ps (sums[v]));
}

// The same sums, with the history read in whole vectors once per eight taps: tap k + r
// takes its eight values from two neighbouring vectors, shifted by r lanes.
template <int Vectors, int Shift>
ZEL_AVX512 inline void addShiftedTap (__m512d* sums, const __m512i* blocks, double tap) noexcept
{
    const auto t = _mm512_set1_pd (tap);
 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
    {
        const auto values = Shift == 0 ? _mm512_castsi512_pd (blocks[v])
                                       : _mm512_castsi512_pd (_mm512_alignr_epi64 (blocks[v + 1], blocks[v], Shift));
        sums[v] = _mm512_fmadd_pd (t, values, sums[v]);
    }
}

template <int Vectors>
ZEL_AVX512 inline void convolveOutputsShifted (float* out, const double* history, const double* taps,
                                               int numTaps) noexcept
{
    __m512d sums[Vectors];
 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        sums[v] = _mm512_setzero_pd();

    int k = 0;
    for (; k + 8 <= numTaps; k += 8)
    {
        __m512i blocks[Vectors + 1];
 #pragma GCC unroll 17
        for (int v = 0; v <= Vectors; ++v)
            blocks[v] = _mm512_castpd_si512 (_mm512_loadu_pd (history + k + 8 * v));
        addShiftedTap<Vectors, 0> (sums, blocks, taps[k]);
        addShiftedTap<Vectors, 1> (sums, blocks, taps[k + 1]);
        addShiftedTap<Vectors, 2> (sums, blocks, taps[k + 2]);
        addShiftedTap<Vectors, 3> (sums, blocks, taps[k + 3]);
        addShiftedTap<Vectors, 4> (sums, blocks, taps[k + 4]);
        addShiftedTap<Vectors, 5> (sums, blocks, taps[k + 5]);
        addShiftedTap<Vectors, 6> (sums, blocks, taps[k + 6]);
        addShiftedTap<Vectors, 7> (sums, blocks, taps[k + 7]);
    }

    for (; k < numTaps; ++k)
    {
        const auto tap = _mm512_set1_pd (taps[k]);
 #pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
            sums[v] = _mm512_fmadd_pd (tap, _mm512_loadu_pd (history + k + 8 * v), sums[v]);
    }

 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        _mm256_storeu_ps (out + 8 * v, _mm512_cvtpd_ps (sums[v]));
}

ZEL_AVX512 void convolveDirect (float* out, const double* history, const double* taps, int numTaps,
                                int numOutputs) noexcept
{
    int i = 0;
    for (; i + 64 <= numOutputs; i += 64)
        convolveOutputsShifted<8> (out + i, history + i, taps, numTaps);
    for (; i + 16 <= numOutputs; i += 16)
        convolveOutputs<2> (out + i, history + i, taps, numTaps);

    if (i < numOutputs)
        ConvolutionKernels::avx2()->directConvolve (out + i, history + i, taps, numTaps, numOutputs - i);
}

const ConvolutionKernels avx512Kernels { "avx512", Recursion::forward, Recursion::inverse, accumulateProducts,
                                         convolveDirect };
} // namespace

 #pragma GCC pop_options
 #pragma GCC diagnostic pop

const ConvolutionKernels* ConvolutionKernels::avx512() noexcept
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return avx2() != nullptr && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq")
               && __builtin_cpu_supports ("avx512vl");
    }();
    return supported ? &avx512Kernels : nullptr;
}

#else

const ConvolutionKernels* ConvolutionKernels::avx512() noexcept
{
    return nullptr;
}

#endif
