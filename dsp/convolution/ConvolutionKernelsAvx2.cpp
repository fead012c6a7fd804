// AVX2/FMA kernels. Everything below the target pragma has internal linkage, so no code
// compiled for AVX2 can be picked by the linker for a caller on another processor; the
// set is handed out only after the processor was checked.
#include "dsp/convolution/ConvolutionKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define ZEL_CONVOLUTION_HAS_AVX2_KERNELS 1
#else
 #define ZEL_CONVOLUTION_HAS_AVX2_KERNELS 0
#endif

#if ZEL_CONVOLUTION_HAS_AVX2_KERNELS

 #include <immintrin.h>

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__ ((target ("avx2,fma"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2,fma")
 #endif

 #include "dsp/convolution/ConvolutionKernelBody.h"

namespace
{
inline __m256 swapPairs (__m256 v) noexcept
{
    return _mm256_permute_ps (v, 0xB1);
}

inline __m256 negate (__m256 v) noexcept
{
    return _mm256_xor_ps (v, _mm256_set1_ps (-0.0f));
}

// Four complex values times w (interleaved cos, sin pairs) and times conj (w).
inline __m256 timesW (__m256 z, __m256 w) noexcept
{
    return _mm256_fmaddsub_ps (z, _mm256_moveldup_ps (w), _mm256_mul_ps (swapPairs (z), _mm256_movehdup_ps (w)));
}

inline __m256 timesConjW (__m256 z, __m256 w) noexcept
{
    return _mm256_fmsubadd_ps (z, _mm256_moveldup_ps (w), _mm256_mul_ps (swapPairs (z), _mm256_movehdup_ps (w)));
}

struct Avx2Passes
{
    static void forwardPass (int n, float* a, const float* w) noexcept
    {
        const auto q2 = n / 2; // a quarter, in floats
        for (int k2 = 0; k2 < q2; k2 += 8)
        {
            auto* p0 = a + k2;
            const auto x0 = _mm256_loadu_ps (p0);
            const auto x1 = _mm256_loadu_ps (p0 + q2);
            const auto x2 = _mm256_loadu_ps (p0 + 2 * q2);
            const auto x3 = _mm256_loadu_ps (p0 + 3 * q2);
            _mm256_storeu_ps (p0, _mm256_add_ps (x0, x2));
            _mm256_storeu_ps (p0 + q2, _mm256_add_ps (x1, x3));
            const auto u = _mm256_sub_ps (x0, x2);
            const auto vSwapped = swapPairs (_mm256_sub_ps (x1, x3));
            const auto uPlusIv = _mm256_addsub_ps (u, vSwapped);
            const auto uMinusIv = _mm256_addsub_ps (u, negate (vSwapped));
            const auto tw = _mm256_loadu_ps (w + k2);
            _mm256_storeu_ps (p0 + 2 * q2, timesW (uPlusIv, tw));
            _mm256_storeu_ps (p0 + 3 * q2, timesConjW (uMinusIv, tw));
        }
    }

    static void inversePass (int n, float* a, const float* w) noexcept
    {
        const auto q2 = n / 2;
        for (int k2 = 0; k2 < q2; k2 += 8)
        {
            auto* p0 = a + k2;
            const auto tw = _mm256_loadu_ps (w + k2);
            const auto x0 = _mm256_loadu_ps (p0);
            const auto x1 = _mm256_loadu_ps (p0 + q2);
            const auto p = timesConjW (_mm256_loadu_ps (p0 + 2 * q2), tw);
            const auto q = timesW (_mm256_loadu_ps (p0 + 3 * q2), tw);
            const auto sum = _mm256_add_ps (p, q);
            const auto dSwapped = swapPairs (_mm256_sub_ps (p, q));
            _mm256_storeu_ps (p0, _mm256_add_ps (x0, sum));
            _mm256_storeu_ps (p0 + 2 * q2, _mm256_sub_ps (x0, sum));
            _mm256_storeu_ps (p0 + 3 * q2, _mm256_addsub_ps (x1, dSwapped));
            _mm256_storeu_ps (p0 + q2, _mm256_addsub_ps (x1, negate (dSwapped)));
        }
    }
};

using Recursion = SplitRadixRecursion<Avx2Passes>;

void accumulateProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    int j = 0;
    for (; j + 4 <= numComplex; j += 4)
    {
        const auto xv = _mm256_loadu_ps (x + 2 * j);
        const auto hv = _mm256_loadu_ps (h + 2 * j);
        const auto product = _mm256_fmaddsub_ps (xv, _mm256_moveldup_ps (hv),
                                                 _mm256_mul_ps (swapPairs (xv), _mm256_movehdup_ps (hv)));
        _mm256_storeu_ps (acc + 2 * j, _mm256_add_ps (_mm256_loadu_ps (acc + 2 * j), product));
    }

    accumulateProductsFrom (acc, x, h, j, numComplex);
}

// 4 x Vectors consecutive outputs, each tap broadcast once and applied to every vector.
// The vectors are independent sums, enough of them to cover the latency of the FMA.
template <int Vectors>
inline void convolveOutputs (float* out, const double* history, const double* taps, int numTaps) noexcept
{
    __m256d sums[Vectors];
 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        sums[v] = _mm256_setzero_pd();

    for (int k = 0; k < numTaps; ++k)
    {
        const auto tap = _mm256_broadcast_sd (taps + k);
 #pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
            sums[v] = _mm256_fmadd_pd (tap, _mm256_loadu_pd (history + k + 4 * v), sums[v]);
    }

 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        _mm_storeu_ps (out + 4 * v, _mm256_cvtpd_ps (sums[v]));
}

void convolveDirect (float* out, const double* history, const double* taps, int numTaps, int numOutputs) noexcept
{
    int i = 0;
    for (; i + 40 <= numOutputs; i += 40)
        convolveOutputs<10> (out + i, history + i, taps, numTaps);
    for (; i + 32 <= numOutputs; i += 32)
        convolveOutputs<8> (out + i, history + i, taps, numTaps);
    for (; i + 8 <= numOutputs; i += 8)
        convolveOutputs<2> (out + i, history + i, taps, numTaps);
    for (; i + 4 <= numOutputs; i += 4)
        convolveOutputs<1> (out + i, history + i, taps, numTaps);

    convolveDirectFrom (out, history, taps, numTaps, i, numOutputs);
}

const ConvolutionKernels avx2Kernels { "avx2", Recursion::forward, Recursion::inverse, accumulateProducts, convolveDirect };
} // namespace

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif

const ConvolutionKernels* ConvolutionKernels::avx2() noexcept
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return supported ? &avx2Kernels : nullptr;
}

#else

const ConvolutionKernels* ConvolutionKernels::avx2() noexcept
{
    return nullptr;
}

#endif
