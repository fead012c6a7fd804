#pragma once

#include <cstddef>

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

// A two-stage high-pass, then a two-stage low-pass, per sample, as two
// juce::dsp::LinkwitzRileyFilter in a row compute it; up to two channels side by side in
// lanes. Design has g, R2 and h; States has s1 to s4 (the high-pass's then the low-pass's
// per channel, updated in place); the blocks give channel pointers by getChannelPointer.
template <typename Design, typename States, typename InBlock, typename OutBlock>
inline void highThenLowPass (const Design& highPass, const Design& lowPass, States* highPassStates,
                             States* lowPassStates, const InBlock& in, OutBlock& out, size_t numChannels,
                             int numSamples) noexcept
{
    const auto broadcast = [] (float value) { return Lanes { value, value, value, value }; };
    const auto hg = broadcast (highPass.g), hDamping = broadcast (highPass.R2 + highPass.g), hh = broadcast (highPass.h);
    const auto lg = broadcast (lowPass.g), lDamping = broadcast (lowPass.R2 + lowPass.g), lh = broadcast (lowPass.h);
    for (size_t channel = 0; channel < numChannels; channel += 2)
    {
        // A lone last channel runs in both lanes; the second lane's results are dropped.
        const auto pair = channel + 1 < numChannels;
        const auto second = pair ? channel + 1 : channel;
        const auto gather = [&] (States* states, float States::*member) {
            return Lanes { states[channel].*member, states[second].*member, 0.0f, 0.0f };
        };
        auto a1 = gather (highPassStates, &States::s1), a2 = gather (highPassStates, &States::s2);
        auto a3 = gather (highPassStates, &States::s3), a4 = gather (highPassStates, &States::s4);
        auto b1 = gather (lowPassStates, &States::s1), b2 = gather (lowPassStates, &States::s2);
        auto b3 = gather (lowPassStates, &States::s3), b4 = gather (lowPassStates, &States::s4);
        const float* inA = in.getChannelPointer (channel);
        const float* inB = in.getChannelPointer (second);
        float* outA = out.getChannelPointer (channel);
        float* outB = out.getChannelPointer (second);
        for (int i = 0; i < numSamples; ++i)
        {
            const Lanes x { inA[i], inB[i], 0.0f, 0.0f };
            const auto yH = run (x, hg, hDamping, hh, a1, a2).high;
            const auto yH2 = run (yH, hg, hDamping, hh, a3, a4).high;
            const auto xL = run (yH2, lg, lDamping, lh, b1, b2).low;
            const auto y = run (xL, lg, lDamping, lh, b3, b4).low;
            outA[i] = y[0];
            if (pair)
                outB[i] = y[1];
        }
        const auto scatter = [&] (States* states, float States::*member, Lanes value) {
            states[channel].*member = value[0];
            if (pair)
                states[second].*member = value[1];
        };
        scatter (highPassStates, &States::s1, a1);
        scatter (highPassStates, &States::s2, a2);
        scatter (highPassStates, &States::s3, a3);
        scatter (highPassStates, &States::s4, a4);
        scatter (lowPassStates, &States::s1, b1);
        scatter (lowPassStates, &States::s2, b2);
        scatter (lowPassStates, &States::s3, b3);
        scatter (lowPassStates, &States::s4, b4);
    }
}
} // namespace LinkwitzRileyStage
