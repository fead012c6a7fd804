#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_TAPE_LANES_SSE 1
#else
#define ZEL_TAPE_LANES_SSE 0
#endif

// The tape stage's paths as lanes of one value: one path as a float, the two stereo paths
// side by side in the low half of an SSE register. Both run the same float operations in
// the same order as the scalar steps, so every lane gives the bits one path gives alone.
// Scratch arrays hold the lanes of a sample next to each other (numLanes floats a sample).
namespace TapeLanes
{
struct One
{
    static constexpr int numLanes = 1;
    using Mask = bool;
    float v;

    static One load (const float* p) { return { *p }; }
    void store (float* p) const { *p = v; }
    static One broadcast (float x) { return { x }; }

    friend One operator+ (One a, One b) { return { a.v + b.v }; }
    friend One operator- (One a, One b) { return { a.v - b.v }; }
    friend One operator* (One a, One b) { return { a.v * b.v }; }
    friend One operator/ (One a, One b) { return { a.v / b.v }; }
    friend Mask operator< (One a, One b) { return a.v < b.v; }
    friend Mask operator> (One a, One b) { return a.v > b.v; }
    friend One select (Mask m, One a, One b) { return m ? a : b; }
    friend One abs (One a) { return { std::abs (a.v) }; }
    friend One negate (One a) { return { -a.v }; }
};

#if ZEL_TAPE_LANES_SSE
struct Two
{
    static constexpr int numLanes = 2;
    // Lane masks as GCC vectors, so that a clone built for a wider target selects with
    // one blend.
    typedef int Ints __attribute__ ((vector_size (16)));
    struct Mask
    {
        Ints m;
    };
    __m128 v;

    static Two load (const float* p) { return { _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))) }; }
    void store (float* p) const { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v)); }
    static Two broadcast (float x) { return { _mm_set1_ps (x) }; }

    friend Two operator+ (Two a, Two b) { return { _mm_add_ps (a.v, b.v) }; }
    friend Two operator- (Two a, Two b) { return { _mm_sub_ps (a.v, b.v) }; }
    friend Two operator* (Two a, Two b) { return { _mm_mul_ps (a.v, b.v) }; }
    friend Two operator/ (Two a, Two b) { return { _mm_div_ps (a.v, b.v) }; }
    friend Mask operator< (Two a, Two b) { return { a.v < b.v }; }
    friend Mask operator> (Two a, Two b) { return { a.v > b.v }; }
    friend Two select (Mask m, Two a, Two b) { return { m.m ? a.v : b.v }; }
    friend Two abs (Two a) { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    friend Two negate (Two a) { return { _mm_xor_ps (_mm_set1_ps (-0.0f), a.v) }; }
};
#endif

} // namespace TapeLanes
