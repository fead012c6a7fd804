#include "dsp/dynamics/BandSplitFilter.h"

#include <cmath>

namespace
{
// As juce::dsp::util::snapToZero.
void snap (float& value) noexcept
{
    if (! (value < -1.0e-8f || value > 1.0e-8f))
        value = 0.0f;
}
} // namespace

void BandSplitFilter::prepare (double sampleRate, int numChannels)
{
    rate = sampleRate;
    states.assign ((size_t) (numChannels > 0 ? numChannels : 1), ChannelState {});
}

void BandSplitFilter::reset() noexcept
{
    for (auto& state : states)
        state = ChannelState {};
}

void BandSplitFilter::setCutoffFrequency (float frequencyHz) noexcept
{
    // The design of juce::dsp::LinkwitzRileyFilter, operation for operation.
    g = (float) std::tan (3.141592653589793 * frequencyHz / rate);
    R2 = (float) std::sqrt (2.0);
    h = (float) (1.0 / (1.0 + R2 * g + g * g));
}

void BandSplitFilter::split (int channel, const float* in, float* low, float* high, int numSamples) noexcept
{
    auto& st = states[(size_t) channel];
    const auto gg = g, hh = h, damping = R2 + g;
    auto s1 = st.s1, s2 = st.s2;
    float s3[2] = { st.s3[0], st.s3[1] }, s4[2] = { st.s4[0], st.s4[1] };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto yH = (in[i] - damping * s1 - s2) * hh;
        const auto yB = gg * yH + s1;
        s1 = gg * yH + yB;
        const auto yL = gg * yB + s2;
        s2 = gg * yB + yL;

        // Both second stages at once: lane 0 low-pass, lane 1 high-pass.
        const float x2[2] = { yL, yH };
        float out[2];
        for (int lane = 0; lane < 2; ++lane)
        {
            const auto yH2 = (x2[lane] - damping * s3[lane] - s4[lane]) * hh;
            const auto yB2 = gg * yH2 + s3[lane];
            s3[lane] = gg * yH2 + yB2;
            const auto yL2 = gg * yB2 + s4[lane];
            s4[lane] = gg * yB2 + yL2;
            out[lane] = lane == 0 ? yL2 : yH2;
        }
        low[i] = out[0];
        high[i] = out[1];
    }

    st.s1 = s1;
    st.s2 = s2;
    st.s3 = { s3[0], s3[1] };
    st.s4 = { s4[0], s4[1] };
    snap (st.s1);
    snap (st.s2);
    for (int lane = 0; lane < 2; ++lane)
    {
        snap (st.s3[(size_t) lane]);
        snap (st.s4[(size_t) lane]);
    }
}

void BandSplitFilter::highPass (int channel, float* samples, int numSamples) noexcept
{
    auto& st = states[(size_t) channel];
    const auto gg = g, hh = h, damping = R2 + g;
    auto s1 = st.s1, s2 = st.s2, s3 = st.s3[1], s4 = st.s4[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto yH = (samples[i] - damping * s1 - s2) * hh;
        const auto yB = gg * yH + s1;
        s1 = gg * yH + yB;
        const auto yL = gg * yB + s2;
        s2 = gg * yB + yL;

        const auto yH2 = (yH - damping * s3 - s4) * hh;
        const auto yB2 = gg * yH2 + s3;
        s3 = gg * yH2 + yB2;
        const auto yL2 = gg * yB2 + s4;
        s4 = gg * yB2 + yL2;
        samples[i] = yH2;
    }

    st.s1 = s1;
    st.s2 = s2;
    st.s3[1] = s3;
    st.s4[1] = s4;
    snap (st.s1);
    snap (st.s2);
    snap (st.s3[1]);
    snap (st.s4[1]);
}

void BandSplitFilter::copyHighPassStateFrom (const BandSplitFilter& other) noexcept
{
    for (size_t channel = 0; channel < states.size() && channel < other.states.size(); ++channel)
    {
        auto& st = states[channel];
        const auto& source = other.states[channel];
        st.s1 = source.s1;
        st.s2 = source.s2;
        st.s3[1] = source.s3[1];
        st.s4[1] = source.s4[1];
    }
}
