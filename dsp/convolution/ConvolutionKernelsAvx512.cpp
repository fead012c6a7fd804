// AVX-512 kernels: the AVX2/FMA set's arithmetic on vectors twice as wide. Every lane does
// the same fused or plain operation, in the same order, as the AVX2 set does for that value,
// so both sets give the same bits. The passes and the straight-line base cases of the
// transform are the shared code of both sets; the tails the wide loops leave over go to the
// AVX2 set's own code through its table.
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
 #pragma GCC target("avx512f,avx512dq,avx512vl,avx2,fma")

 #include "dsp/convolution/ConvolutionKernelBody.h"

namespace
{
struct Avx512Ops
{
    using Vector = __m512;
    static constexpr int floats = 16;
    static Vector zero() noexcept { return _mm512_setzero_ps(); }
    static Vector load (const float* p) noexcept { return _mm512_loadu_ps (p); }
    static void store (float* p, Vector v) noexcept { _mm512_storeu_ps (p, v); }
    static Vector add (Vector a, Vector b) noexcept { return _mm512_add_ps (a, b); }
    static Vector sub (Vector a, Vector b) noexcept { return _mm512_sub_ps (a, b); }
    static Vector mul (Vector a, Vector b) noexcept { return _mm512_mul_ps (a, b); }
    // What the AVX2 addsub does: even lanes a - b, odd lanes a + b.
    static Vector addSub (Vector a, Vector b) noexcept
    {
        return _mm512_mask_sub_ps (_mm512_add_ps (a, b), (__mmask16) 0x5555, a, b);
    }
    static Vector negate (Vector v) noexcept
    {
        return _mm512_castsi512_ps (_mm512_xor_si512 (_mm512_castps_si512 (v), _mm512_set1_epi32 ((int) 0x80000000u)));
    }
    static Vector permutePairs (Vector v) noexcept { return _mm512_permute_ps (v, 0xB1); }
    static Vector duplicateEven (Vector v) noexcept { return _mm512_moveldup_ps (v); }
    static Vector duplicateOdd (Vector v) noexcept { return _mm512_movehdup_ps (v); }
    static Vector fmaddsub (Vector a, Vector b, Vector c) noexcept { return _mm512_fmaddsub_ps (a, b, c); }
    static Vector fmsubadd (Vector a, Vector b, Vector c) noexcept { return _mm512_fmsubadd_ps (a, b, c); }
};

using Avx512Passes = VectorPasses<Avx512Ops>;
using Recursion = SplitRadixRecursion<Avx512Passes>;

void accumulateProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    const auto done = Avx512Passes::accumulateProducts (acc, x, h, numComplex);
    if (done < numComplex)
        ConvolutionKernels::avx2()->multiplyAccumulate (acc + 2 * done, x + 2 * done, h + 2 * done, numComplex - done);
}

void multiplyProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    const auto done = Avx512Passes::multiplyProducts (acc, x, h, numComplex);
    if (done < numComplex)
        ConvolutionKernels::avx2()->multiply (acc + 2 * done, x + 2 * done, h + 2 * done, numComplex - done);
}

// 8 x Vectors consecutive outputs, each a fused sum over the taps in order. The history is
// read in whole vectors once per eight taps: tap k + r takes its eight values from two
// neighbouring vectors, shifted by r lanes.
template <int Vectors, int Shift>
inline void addShiftedTap (__m512d* sums, const __m512i* blocks, double tap) noexcept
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
inline void convolveOutputsShifted (float* out, const double* history, const double* taps, int numTaps) noexcept
{
    __m512d sums[Vectors];
 #pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v)
        sums[v] = _mm512_setzero_pd();

    int k = 0;
    for (; k + 8 <= numTaps; k += 8)
    {
        __m512i blocks[Vectors + 1];
 #pragma GCC unroll 16
        for (int v = 0; v < Vectors; ++v)
            blocks[v] = _mm512_castpd_si512 (_mm512_loadu_pd (history + k + 8 * v));
        // The shifts take at most seven lanes of the last vector; its eighth may lie past
        // the history, so it is not read.
        blocks[Vectors] = _mm512_castpd_si512 (_mm512_maskz_loadu_pd ((__mmask8) 0x7F, history + k + 8 * Vectors));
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

void convolveDirect (float* out, const double* history, const double* taps, int numTaps, int numOutputs) noexcept
{
    int i = 0;
    for (; i + 64 <= numOutputs; i += 64)
        convolveOutputsShifted<8> (out + i, history + i, taps, numTaps);
    for (; i + 16 <= numOutputs; i += 16)
        convolveOutputsShifted<2> (out + i, history + i, taps, numTaps);

    if (i < numOutputs)
        ConvolutionKernels::avx2()->directConvolve (out + i, history + i, taps, numTaps, numOutputs - i);
}

const ConvolutionKernels avx512Kernels { "avx512", Recursion::forward, Recursion::inverse, accumulateProducts,
                                         multiplyProducts, convolveDirect };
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
