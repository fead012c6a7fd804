#pragma once

// Internal to the kernel sources: the scalar code every kernel set shares, namely the
// split-radix recursion with its straight-line base cases (over a policy that supplies the
// passes for sizes 32 and up) and the scalar loops that finish what vectors leave over.
//
// Forward (decimation in frequency, conjugate pairs), size n, quarter q = n / 4:
//   a[k] = x0 + x2, a[k+q] = x1 + x3, a[k+2q] = (u + i v) w^k, a[k+3q] = (u - i v) w^-k
//   with u = x0 - x2, v = x1 - x3, w = e^(2 pi i / n); then the quarters, then the half.
// Inverse (decimation in time) mirrors it: the half, the quarters, then the pass.
// Data pointers are float pointers to interleaved complex values.
// Everything here has internal linkage, so each kernel source that includes it gets its
// own copy, compiled for that source's instruction set.

namespace
{

inline void forwardButterfly (float* a, int q, int k, float c, float s) noexcept
{
    auto* p0 = a + 2 * k;
    auto* p1 = p0 + 2 * q;
    auto* p2 = p1 + 2 * q;
    auto* p3 = p2 + 2 * q;
    const auto ur = p0[0] - p2[0], ui = p0[1] - p2[1];
    const auto vr = p1[0] - p3[0], vi = p1[1] - p3[1];
    p0[0] += p2[0];
    p0[1] += p2[1];
    p1[0] += p3[0];
    p1[1] += p3[1];
    const auto t1r = ur - vi, t1i = ui + vr;
    const auto t3r = ur + vi, t3i = ui - vr;
    p2[0] = t1r * c - t1i * s;
    p2[1] = t1r * s + t1i * c;
    p3[0] = t3r * c + t3i * s;
    p3[1] = t3i * c - t3r * s;
}

inline void forwardButterflyUnit (float* a, int q) noexcept
{
    auto* p0 = a;
    auto* p1 = p0 + 2 * q;
    auto* p2 = p1 + 2 * q;
    auto* p3 = p2 + 2 * q;
    const auto ur = p0[0] - p2[0], ui = p0[1] - p2[1];
    const auto vr = p1[0] - p3[0], vi = p1[1] - p3[1];
    p0[0] += p2[0];
    p0[1] += p2[1];
    p1[0] += p3[0];
    p1[1] += p3[1];
    p2[0] = ur - vi;
    p2[1] = ui + vr;
    p3[0] = ur + vi;
    p3[1] = ui - vr;
}

inline void inverseButterfly (float* a, int q, int k, float c, float s) noexcept
{
    auto* p0 = a + 2 * k;
    auto* p1 = p0 + 2 * q;
    auto* p2 = p1 + 2 * q;
    auto* p3 = p2 + 2 * q;
    const auto pr = p2[0] * c + p2[1] * s, pi = p2[1] * c - p2[0] * s; // times w^-k
    const auto qr = p3[0] * c - p3[1] * s, qi = p3[0] * s + p3[1] * c; // times w^k
    const auto sr = pr + qr, si = pi + qi;
    const auto dr = pr - qr, di = pi - qi;
    const auto ar = p0[0], ai = p0[1], br = p1[0], bi = p1[1];
    p0[0] = ar + sr;
    p0[1] = ai + si;
    p2[0] = ar - sr;
    p2[1] = ai - si;
    p3[0] = br - di;
    p3[1] = bi + dr;
    p1[0] = br + di;
    p1[1] = bi - dr;
}

inline void inverseButterflyUnit (float* a, int q) noexcept
{
    auto* p0 = a;
    auto* p1 = p0 + 2 * q;
    auto* p2 = p1 + 2 * q;
    auto* p3 = p2 + 2 * q;
    const auto sr = p2[0] + p3[0], si = p2[1] + p3[1];
    const auto dr = p2[0] - p3[0], di = p2[1] - p3[1];
    const auto ar = p0[0], ai = p0[1], br = p1[0], bi = p1[1];
    p0[0] = ar + sr;
    p0[1] = ai + si;
    p2[0] = ar - sr;
    p2[1] = ai - si;
    p3[0] = br - di;
    p3[1] = bi + dr;
    p1[0] = br + di;
    p1[1] = bi - dr;
}

inline void transform2 (float* a) noexcept
{
    const auto r0 = a[0], i0 = a[1], r1 = a[2], i1 = a[3];
    a[0] = r0 + r1;
    a[1] = i0 + i1;
    a[2] = r0 - r1;
    a[3] = i0 - i1;
}

// acc[j] += x[j] * h[j], complex values from index start to end.
inline void accumulateProductsFrom (float* acc, const float* x, const float* h, int start, int end) noexcept
{
    for (int j = start; j < end; ++j)
    {
        const auto xr = x[2 * j], xi = x[2 * j + 1];
        const auto hr = h[2 * j], hi = h[2 * j + 1];
        acc[2 * j] += xr * hr - xi * hi;
        acc[2 * j + 1] += xr * hi + xi * hr;
    }
}

// acc[j] = 0 + x[j] * h[j] (the sum on a zeroed acc), complex values from start to end.
inline void multiplyProductsFrom (float* acc, const float* x, const float* h, int start, int end) noexcept
{
    for (int j = start; j < end; ++j)
    {
        const auto xr = x[2 * j], xi = x[2 * j + 1];
        const auto hr = h[2 * j], hi = h[2 * j + 1];
        acc[2 * j] = 0.0f + (xr * hr - xi * hi);
        acc[2 * j + 1] = 0.0f + (xr * hi + xi * hr);
    }
}

// out[i] = sum over k of taps[k] * history[i + k], outputs from index start to end.
inline void convolveDirectFrom (float* out, const double* history, const double* taps, int numTaps, int start,
                                int end) noexcept
{
    for (int i = start; i < end; ++i)
    {
        double sum = 0.0;
        for (int k = 0; k < numTaps; ++k)
            sum += taps[k] * history[i + k];
        out[i] = (float) sum;
    }
}

// The vector passes of the transforms and the spectrum products, written once over the
// vector operations of an instruction set (Ops: the vector type, its width in floats, and
// loads, stores and lane arithmetic), so that every set does the same per-lane work.
// Ops::addSub (a, b) gives a - b in the even lanes and a + b in the odd ones.
template <typename Ops>
struct VectorPasses
{
    using V = typename Ops::Vector;

    static V swapPairs (V v) noexcept { return Ops::permutePairs (v); }

    // Complex values times w (interleaved cos, sin pairs) and times conj (w).
    static V timesW (V z, V w) noexcept
    {
        return Ops::fmaddsub (z, Ops::duplicateEven (w), Ops::mul (swapPairs (z), Ops::duplicateOdd (w)));
    }

    static V timesConjW (V z, V w) noexcept
    {
        return Ops::fmsubadd (z, Ops::duplicateEven (w), Ops::mul (swapPairs (z), Ops::duplicateOdd (w)));
    }

    // n >= 32, so a quarter (n / 2 floats) is a whole number of vectors.
    static void forwardPass (int n, float* a, const float* w) noexcept
    {
        const auto q2 = n / 2;
        for (int k2 = 0; k2 < q2; k2 += Ops::floats)
        {
            auto* p0 = a + k2;
            const auto x0 = Ops::load (p0);
            const auto x1 = Ops::load (p0 + q2);
            const auto x2 = Ops::load (p0 + 2 * q2);
            const auto x3 = Ops::load (p0 + 3 * q2);
            Ops::store (p0, Ops::add (x0, x2));
            Ops::store (p0 + q2, Ops::add (x1, x3));
            const auto u = Ops::sub (x0, x2);
            const auto vSwapped = swapPairs (Ops::sub (x1, x3));
            const auto uPlusIv = Ops::addSub (u, vSwapped);
            const auto uMinusIv = Ops::addSub (u, Ops::negate (vSwapped));
            const auto tw = Ops::load (w + k2);
            Ops::store (p0 + 2 * q2, timesW (uPlusIv, tw));
            Ops::store (p0 + 3 * q2, timesConjW (uMinusIv, tw));
        }
    }

    static void inversePass (int n, float* a, const float* w) noexcept
    {
        const auto q2 = n / 2;
        for (int k2 = 0; k2 < q2; k2 += Ops::floats)
        {
            auto* p0 = a + k2;
            const auto tw = Ops::load (w + k2);
            const auto x0 = Ops::load (p0);
            const auto x1 = Ops::load (p0 + q2);
            const auto p = timesConjW (Ops::load (p0 + 2 * q2), tw);
            const auto q = timesW (Ops::load (p0 + 3 * q2), tw);
            const auto sum = Ops::add (p, q);
            const auto dSwapped = swapPairs (Ops::sub (p, q));
            Ops::store (p0, Ops::add (x0, sum));
            Ops::store (p0 + 2 * q2, Ops::sub (x0, sum));
            Ops::store (p0 + 3 * q2, Ops::addSub (x1, dSwapped));
            Ops::store (p0 + q2, Ops::addSub (x1, Ops::negate (dSwapped)));
        }
    }

    // acc[j] += x[j] * h[j] over whole vectors; returns the complex values done.
    static int accumulateProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
    {
        constexpr int step = Ops::floats / 2;
        int j = 0;
        for (; j + step <= numComplex; j += step)
        {
            const auto xv = Ops::load (x + 2 * j);
            const auto hv = Ops::load (h + 2 * j);
            const auto product = Ops::fmaddsub (xv, Ops::duplicateEven (hv), Ops::mul (swapPairs (xv), Ops::duplicateOdd (hv)));
            Ops::store (acc + 2 * j, Ops::add (Ops::load (acc + 2 * j), product));
        }
        return j;
    }

    // acc[j] = 0 + x[j] * h[j] over whole vectors; returns the complex values done.
    static int multiplyProducts (float* acc, const float* x, const float* h, int numComplex) noexcept
    {
        constexpr int step = Ops::floats / 2;
        const auto zero = Ops::zero();
        int j = 0;
        for (; j + step <= numComplex; j += step)
        {
            const auto xv = Ops::load (x + 2 * j);
            const auto hv = Ops::load (h + 2 * j);
            const auto product = Ops::fmaddsub (xv, Ops::duplicateEven (hv), Ops::mul (swapPairs (xv), Ops::duplicateOdd (hv)));
            Ops::store (acc + 2 * j, Ops::add (zero, product));
        }
        return j;
    }
};

template <typename Passes>
struct SplitRadixRecursion
{
    static void forward4 (float* a) noexcept
    {
        forwardButterflyUnit (a, 1);
        transform2 (a);
    }

    static void forward8 (float* a, const float* w32) noexcept
    {
        forwardButterflyUnit (a, 2);
        forwardButterfly (a, 2, 1, w32[8], w32[9]);
        transform2 (a + 8);
        transform2 (a + 12);
        forward4 (a);
    }

    static void forward16 (float* a, const float* w32) noexcept
    {
        forwardButterflyUnit (a, 4);
        for (int k = 1; k < 4; ++k)
            forwardButterfly (a, 4, k, w32[4 * k], w32[4 * k + 1]);
        forward4 (a + 16);
        forward4 (a + 24);
        forward8 (a, w32);
    }

    static void inverse4 (float* a) noexcept
    {
        transform2 (a);
        inverseButterflyUnit (a, 1);
    }

    static void inverse8 (float* a, const float* w32) noexcept
    {
        inverse4 (a);
        transform2 (a + 8);
        transform2 (a + 12);
        inverseButterflyUnit (a, 2);
        inverseButterfly (a, 2, 1, w32[8], w32[9]);
    }

    static void inverse16 (float* a, const float* w32) noexcept
    {
        inverse8 (a, w32);
        inverse4 (a + 16);
        inverse4 (a + 24);
        inverseButterflyUnit (a, 4);
        for (int k = 1; k < 4; ++k)
            inverseButterfly (a, 4, k, w32[4 * k], w32[4 * k + 1]);
    }

    // Sizes 32 and 64 in line: most calls of the recursion would be these and below.
    static void forward32 (float* a, const float* const* tables) noexcept
    {
        Passes::forwardPass (32, a, tables[5]);
        forward8 (a + 32, tables[5]);
        forward8 (a + 48, tables[5]);
        forward16 (a, tables[5]);
    }

    static void forward64 (float* a, const float* const* tables) noexcept
    {
        Passes::forwardPass (64, a, tables[6]);
        forward16 (a + 64, tables[5]);
        forward16 (a + 96, tables[5]);
        forward32 (a, tables);
    }

    static void inverse32 (float* a, const float* const* tables) noexcept
    {
        inverse16 (a, tables[5]);
        inverse8 (a + 32, tables[5]);
        inverse8 (a + 48, tables[5]);
        Passes::inversePass (32, a, tables[5]);
    }

    static void inverse64 (float* a, const float* const* tables) noexcept
    {
        inverse32 (a, tables);
        inverse16 (a + 64, tables[5]);
        inverse16 (a + 96, tables[5]);
        Passes::inversePass (64, a, tables[6]);
    }

    static void forward (int n, float* a, const float* const* tables) noexcept
    {
        switch (n)
        {
            case 1: return;
            case 2: transform2 (a); return;
            case 4: forward4 (a); return;
            case 8: forward8 (a, tables[5]); return;
            case 16: forward16 (a, tables[5]); return;
            case 32: forward32 (a, tables); return;
            case 64: forward64 (a, tables); return;
            default: break;
        }

        Passes::forwardPass (n, a, tables[log2Of (n)]);
        forward (n / 4, a + n, tables);
        forward (n / 4, a + n + n / 2, tables);
        forward (n / 2, a, tables);
    }

    static void inverse (int n, float* a, const float* const* tables) noexcept
    {
        switch (n)
        {
            case 1: return;
            case 2: transform2 (a); return;
            case 4: inverse4 (a); return;
            case 8: inverse8 (a, tables[5]); return;
            case 16: inverse16 (a, tables[5]); return;
            case 32: inverse32 (a, tables); return;
            case 64: inverse64 (a, tables); return;
            default: break;
        }

        inverse (n / 2, a, tables);
        inverse (n / 4, a + n, tables);
        inverse (n / 4, a + n + n / 2, tables);
        Passes::inversePass (n, a, tables[log2Of (n)]);
    }

    static int log2Of (int n) noexcept
    {
        return 31 - __builtin_clz ((unsigned) n);
    }
};
} // namespace
