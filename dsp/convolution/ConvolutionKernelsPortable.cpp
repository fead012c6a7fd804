/*
 * Holds the kernel set that works one value at a time in plain C++, and the choice between it and
 * the vector sets. Its transform is the shared SplitRadixRecursion run over PortablePasses, and
 * both spectrum products are shared loops started at 0. active() gives the table to run with,
 * available() a table by index.
 */
#include "dsp/convolution/ConvolutionKernels.h"
#include "dsp/convolution/ConvolutionKernelBody.h"

namespace
{
struct PortablePasses
{
    static void forwardPass (int n, float* a, const float* w) noexcept
    {
        const auto q = n / 4;
        // Index 0 takes no twiddle, so the loop starts at 1: for n = 16, q is 4 and w[2] to w[7]
        // are read.
        forwardButterflyUnit (a, q);
        for (int k = 1; k < q; ++k)
            forwardButterfly (a, q, k, w[2 * k], w[2 * k + 1]);
    }

    static void inversePass (int n, float* a, const float* w) noexcept
    {
        const auto q = n / 4;
        inverseButterflyUnit (a, q);
        for (int k = 1; k < q; ++k)
            inverseButterfly (a, q, k, w[2 * k], w[2 * k + 1]);
    }
};

using Recursion = SplitRadixRecursion<PortablePasses>;

void accumulateProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    accumulateProductsFrom (acc, x, h, 0, numComplex);
}

void multiplyProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
{
    multiplyProductsFrom (acc, x, h, 0, numComplex);
}

// Two outputs at a time share the loads of the taps.
void convolveDirect (float* out, const double* history, const double* taps, int numTaps, int numOutputs) noexcept
{
    int i = 0;
    // An odd last output is left to the call below: with 5 outputs the pairs start at 0 and 2 and
    // i ends at 4. The history must hold numTaps - 1 + numOutputs values.
    for (; i + 1 < numOutputs; i += 2)
    {
        double sum0 = 0.0, sum1 = 0.0;
        const auto* h = history + i;
        for (int k = 0; k < numTaps; ++k)
        {
            sum0 += taps[k] * h[k];
            sum1 += taps[k] * h[k + 1];
        }
        out[i] = (float) sum0;
        out[i + 1] = (float) sum1;
    }

    convolveDirectFrom (out, history, taps, numTaps, i, numOutputs);
}
} // namespace

const ConvolutionKernels& ConvolutionKernels::portable() noexcept
{
    static const ConvolutionKernels kernels { "portable", Recursion::forward, Recursion::inverse, accumulateProducts, multiplyProducts,
                                              convolveDirect };
    return kernels;
}

const ConvolutionKernels& ConvolutionKernels::active() noexcept
{
    // Chosen on the first call and kept, widest set first.
    static const ConvolutionKernels& chosen = avx512() != nullptr ? *avx512()
                                              : avx2() != nullptr   ? *avx2()
                                                                    : portable();
    return chosen;
}

int ConvolutionKernels::numAvailable() noexcept
{
    return avx2() == nullptr ? 1 : (avx512() == nullptr ? 2 : 3);
}

const ConvolutionKernels& ConvolutionKernels::available (int index) noexcept
{
    // An index whose set is unavailable falls back to portable().
    if (index == 2 && avx512() != nullptr)
        return *avx512();
    return index == 1 && avx2() != nullptr ? *avx2() : portable();
}
