#pragma once

// One topology-preserving state-variable stage of a Linkwitz-Riley filter: the operations
// of juce::dsp::LinkwitzRileyFilter in their order, so the results match it bit for bit.
// T is float, or a GCC vector of floats that runs several filters side by side (each lane
// rounds as the float form would).
namespace LinkwitzRileyStage
{
template <typename T>
struct Output
{
    T high, low;
};

// damping is R2 + g, h is 1 / (1 + R2 g + g g); s1 and s2 are the stage's states.
template <typename T>
inline Output<T> run (T x, T g, T damping, T h, T& s1, T& s2) noexcept
{
    const T yH = (x - damping * s1 - s2) * h;
    const T yB = g * yH + s1;
    s1 = g * yH + yB;
    const T yL = g * yB + s2;
    s2 = g * yB + yL;
    return { yH, yL };
}

// Four floats side by side.
typedef float Lanes __attribute__ ((vector_size (16)));
} // namespace LinkwitzRileyStage
