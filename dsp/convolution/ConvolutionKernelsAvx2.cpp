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
struct Avx2Ops
{
    using Vector = __m256;
    static constexpr int floats = 8;
    static Vector zero() noexcept { return _mm256_setzero_ps(); }
    static Vector load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, Vector v) noexcept { _mm256_storeu_ps (p, v); }
    static Vector add (Vector a, Vector b) noexcept { return _mm256_add_ps (a, b); }
    static Vector sub (Vector a, Vector b) noexcept { return _mm256_sub_ps (a, b); }
    static Vector mul (Vector a, Vector b) noexcept { return _mm256_mul_ps (a, b); }
    static Vector addSub (Vector a, Vector b) noexcept { return _mm256_addsub_ps (a, b); }
    static Vector negate (Vector v) noexcept { return _mm256_xor_ps (v, _mm256_set1_ps (-0.0f)); }
    static Vector permutePairs (Vector v) noexcept { return _mm256_permute_ps (v, 0xB1); }
    static Vector duplicateEven (Vector v) noexcept { return _mm256_moveldup_ps (v); }
    static Vector duplicateOdd (Vector v) noexcept { return _mm256_movehdup_ps (v); }
    static Vector fmaddsub (Vector a, Vector b, Vector c) noexcept { return _mm256_fmaddsub_ps (a, b, c); }
    static Vector fmsubadd (Vector a, Vector b, Vector c) noexcept { return _mm256_fmsubadd_ps (a, b, c); }
};

using Avx2Passes = VectorPasses<Avx2Ops>;
using Recursion = SplitRadixRecursion<Avx2Passes>;

void accumulateProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    const auto done = Avx2Passes::accumulateProducts (acc, x, h, numComplex);
    accumulateProductsFrom (acc, x, h, done, numComplex);
}

void multiplyProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    const auto done = Avx2Passes::multiplyProducts (acc, x, h, numComplex);
    multiplyProductsFrom (acc, x, h, done, numComplex);
}

// 4 x Vectors consecutive outputs, each tap broadcast once and applied to every vector.
// The vectors are independent sums, enough of them to cover the latency of the FMA; two
// taps per turn of the loop, each sum still taking the taps in order.
template <int Vectors>
inline void convolveOutputs (float* out, const double* history, const double* taps, int numTaps) noexcept
{
    __m256d sums[Vectors];
 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        sums[v] = _mm256_setzero_pd();

    const auto addTap = [&sums, history, taps] (int k)
    {
        const auto tap = _mm256_broadcast_sd (taps + k);
 #pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
            sums[v] = _mm256_fmadd_pd (tap, _mm256_loadu_pd (history + k + 4 * v), sums[v]);
    };

    int k = 0;
    for (; k + 2 <= numTaps; k += 2)
    {
        addTap (k);
        addTap (k + 1);
    }
    if (k < numTaps)
        addTap (k);

 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        _mm_storeu_ps (out + 4 * v, _mm256_cvtpd_ps (sums[v]));
}

// Fifteen sums and the tap fill the sixteen vector registers.
void convolveDirect (float* out, const double* history, const double* taps, int numTaps, int numOutputs) noexcept
{
    int i = 0;
    for (; i + 60 <= numOutputs; i += 60)
        convolveOutputs<15> (out + i, history + i, taps, numTaps);
    for (; i + 32 <= numOutputs; i += 32)
        convolveOutputs<8> (out + i, history + i, taps, numTaps);
    for (; i + 8 <= numOutputs; i += 8)
        convolveOutputs<2> (out + i, history + i, taps, numTaps);
    for (; i + 4 <= numOutputs; i += 4)
        convolveOutputs<1> (out + i, history + i, taps, numTaps);

    convolveDirectFrom (out, history, taps, numTaps, i, numOutputs);
}

const ConvolutionKernels avx2Kernels { "avx2", Recursion::forward, Recursion::inverse, accumulateProducts, multiplyProducts,
                                       convolveDirect };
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
