#pragma once

// The tape stage's log and cos over arrays of floats, in place. The arguments are bounded,
// so each is a polynomial evaluated in double precision without range reduction and
// rounded once to float: results within about half an ulp of the exact values.
//
// Every set runs the same double operations per value in the same order (no fused
// multiply-adds), so all sets give the same bits; the AVX2 set only does four values
// per instruction where the SSE2 set does two.
namespace TapeMaths
{
struct Kernels
{
    // ln x for x in [1, 256].
    void (*logs) (float* values, int count) noexcept;
    // cos x for x in [0, pi/2] (the float nearest pi/2 included), as sin (pi/2 - x).
    void (*cosines) (float* values, int count) noexcept;
    // sin x with the bits of the C library's sinf on this machine, for any x: the library
    // itself, or (from best()) the vector form below where that agrees with it.
    void (*sines) (float* values, int count) noexcept;
};

using ArrayFunction = void (*) (float* values, int count) noexcept;

// The steps of the C library's FMA sinf four values a register: nullptr where the build or
// the processor has no AVX2 and FMA. Arguments of magnitude 2 and above, NaN included, are
// handed to the library one by one.
ArrayFunction fmaSines() noexcept;

// One double at a time; the form every machine can run.
const Kernels& portable() noexcept;
// Two doubles a register; nullptr where the build has no SSE2.
const Kernels* sse2() noexcept;
// Four doubles a register; nullptr where the processor or the build has no AVX2.
const Kernels* avx2() noexcept;
// The widest set this processor runs (checks the processor on its first call), with
// fmaSines where it gives the library's bits over a spread of arguments, and with AVX2
// and FMA a log whose fused steps give the other sets' bits on all of [1, 256].
const Kernels& best() noexcept;
} // namespace TapeMaths
