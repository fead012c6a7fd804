#include "dsp/dynamics/BandSplitFilter.h"

#include "dsp/common/LinkwitzRileyStage.h"

#include <algorithm>
#include <type_traits>
#include <cmath>

// The two-channel passes compiled twice, for the baseline and for AVX2 without FMA: the
// lanes run the same operations in the same order either way. Not under ThreadSanitizer:
// its runtime is not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_SPLIT_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
 #define ZEL_SPLIT_INLINE __attribute__ ((always_inline)) inline
#else
 #define ZEL_SPLIT_WIDE_CLONES
 #define ZEL_SPLIT_INLINE inline
#endif

namespace
{
using LinkwitzRileyStage::Lanes;

// As juce::dsp::util::snapToZero.
void snap (float& value) noexcept
{
    if (! (value < -1.0e-8f || value > 1.0e-8f))
        value = 0.0f;
}

Lanes broadcast (float value) noexcept
{
    return Lanes {} + value;
}

Lanes loadFour (const float* p) noexcept
{
    Lanes v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

void storeFour (float* p, Lanes v) noexcept
{
    __builtin_memcpy (p, &v, sizeof (v));
}

// Rows become columns: r[k][j] <- r[j][k].
void transpose (Lanes& r0, Lanes& r1, Lanes& r2, Lanes& r3) noexcept
{
    const Lanes t0 = __builtin_shufflevector (r0, r1, 0, 4, 1, 5);
    const Lanes t1 = __builtin_shufflevector (r2, r3, 0, 4, 1, 5);
    const Lanes t2 = __builtin_shufflevector (r0, r1, 2, 6, 3, 7);
    const Lanes t3 = __builtin_shufflevector (r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector (t0, t1, 0, 1, 4, 5);
    r1 = __builtin_shufflevector (t0, t1, 2, 3, 6, 7);
    r2 = __builtin_shufflevector (t2, t3, 0, 1, 4, 5);
    r3 = __builtin_shufflevector (t2, t3, 2, 3, 6, 7);
}

// Lane `lane` and lane + 1 of four samples' vectors as two runs of four samples.
template <int lane>
void storePairOfFour (float* first, float* second, Lanes v0, Lanes v1, Lanes v2, Lanes v3) noexcept
{
    const Lanes t0 = __builtin_shufflevector (v0, v1, lane, 4 + lane, lane + 1, 5 + lane);
    const Lanes t1 = __builtin_shufflevector (v2, v3, lane, 4 + lane, lane + 1, 5 + lane);
    storeFour (first, __builtin_shufflevector (t0, t1, 0, 1, 4, 5));
    storeFour (second, __builtin_shufflevector (t0, t1, 2, 3, 6, 7));
}

// The states of up to four channels' crossovers, one channel a lane.
struct SplitLanes
{
    Lanes s1 {}, s2 {}, lowS3 {}, lowS4 {}, highS3 {}, highS4 {};

    // withLow: the low-pass path's second stage too.
    template <typename State>
    void load (int lane, const State& st, bool withLow) noexcept
    {
        s1[lane] = st.s1;
        s2[lane] = st.s2;
        highS3[lane] = st.s3[1];
        highS4[lane] = st.s4[1];
        if (withLow)
        {
            lowS3[lane] = st.s3[0];
            lowS4[lane] = st.s4[0];
        }
    }

    template <typename State>
    void store (int lane, State& st, bool withLow) const noexcept
    {
        st.s1 = s1[lane];
        st.s2 = s2[lane];
        st.s3[1] = highS3[lane];
        st.s4[1] = highS4[lane];
        if (withLow)
        {
            st.s3[0] = lowS3[lane];
            st.s4[0] = lowS4[lane];
        }
    }

    // One sample of every lane: the first stage, which is the same in the low-pass and
    // the high-pass, then both second stages.
    LinkwitzRileyStage::Output<Lanes> step (Lanes x, Lanes g, Lanes damping, Lanes h) noexcept
    {
        const auto stage1 = LinkwitzRileyStage::run (x, g, damping, h, s1, s2);
        const auto yL = LinkwitzRileyStage::run (stage1.low, g, damping, h, lowS3, lowS4).low;
        const auto yH = LinkwitzRileyStage::run (stage1.high, g, damping, h, highS3, highS4).high;
        return { yH, yL };
    }
};

// Calls body.template operator()<n> for the lane counts of groups of channels.
template <int maxLanes, typename Body>
void forEachGroup (int numChannels, Body&& body) noexcept
{
    for (int first = 0; first < numChannels; first += maxLanes)
    {
        switch (std::min (maxLanes, numChannels - first))
        {
            case 1:
                body (first, std::integral_constant<int, 1> {});
                break;
            case 2:
                body (first, std::integral_constant<int, 2> {});
                break;
            case 3:
                body (first, std::integral_constant<int, 3> {});
                break;
            default:
                body (first, std::integral_constant<int, 4> {});
                break;
        }
    }
}
// The states of one or two channels' crossovers: the first stage with a channel a lane,
// both second stages in one vector (the low-pass's in lanes 0 and 1, the high-pass's in
// lanes 2 and 3), so a sample takes two stage runs instead of three.
struct PairedLanes
{
    Lanes s1 {}, s2 {}, s3 {}, s4 {};

    template <typename State>
    void load (int lane, const State& st) noexcept
    {
        s1[lane] = st.s1;
        s2[lane] = st.s2;
        s3[lane] = st.s3[0];
        s4[lane] = st.s4[0];
        s3[2 + lane] = st.s3[1];
        s4[2 + lane] = st.s4[1];
    }

    template <typename State>
    void store (int lane, State& st) const noexcept
    {
        st.s1 = s1[lane];
        st.s2 = s2[lane];
        st.s3[0] = s3[lane];
        st.s4[0] = s4[lane];
        st.s3[1] = s3[2 + lane];
        st.s4[1] = s4[2 + lane];
    }

    // Lanes 0 and 1 of the result's low are the low bands, lanes 2 and 3 of its high the
    // high bands.
    LinkwitzRileyStage::Output<Lanes> step (Lanes x, Lanes g, Lanes damping, Lanes h) noexcept
    {
        const auto stage1 = LinkwitzRileyStage::run (x, g, damping, h, s1, s2);
        const Lanes second = __builtin_shufflevector (stage1.low, stage1.high, 0, 1, 4, 5);
        return LinkwitzRileyStage::run (second, g, damping, h, s3, s4);
    }
};
typedef float EightLanes __attribute__ ((vector_size (32)));

// Two channels' crossovers and their keys' high-passes: the first stage with the audio in
// lanes 0 and 1 and the keys in lanes 2 and 3, the second stages in one vector of eight:
// the audio's low-pass in lanes 0 and 1, its high-pass in 2 and 3, the keys' in 4 and 5.
struct KeyedPairLanes
{
    Lanes s1 {}, s2 {};
    EightLanes s3 {}, s4 {};

    template <typename State>
    void load (int lane, const State& audio, const State& key) noexcept
    {
        s1[lane] = audio.s1;
        s2[lane] = audio.s2;
        s1[2 + lane] = key.s1;
        s2[2 + lane] = key.s2;
        s3[lane] = audio.s3[0];
        s4[lane] = audio.s4[0];
        s3[2 + lane] = audio.s3[1];
        s4[2 + lane] = audio.s4[1];
        s3[4 + lane] = key.s3[1];
        s4[4 + lane] = key.s4[1];
    }

    template <typename State>
    void store (int lane, State& audio, State& key) const noexcept
    {
        audio.s1 = s1[lane];
        audio.s2 = s2[lane];
        key.s1 = s1[2 + lane];
        key.s2 = s2[2 + lane];
        audio.s3[0] = s3[lane];
        audio.s4[0] = s4[lane];
        audio.s3[1] = s3[2 + lane];
        audio.s4[1] = s4[2 + lane];
        key.s3[1] = s3[4 + lane];
        key.s4[1] = s4[4 + lane];
    }

    LinkwitzRileyStage::Output<EightLanes> step (Lanes x, Lanes g, Lanes damping, Lanes h, EightLanes g8,
                                                 EightLanes damping8, EightLanes h8) noexcept
    {
        const auto stage1 = LinkwitzRileyStage::run (x, g, damping, h, s1, s2);
        const EightLanes second = __builtin_shufflevector (stage1.low, stage1.high, 0, 1, 4, 5, 6, 7, 2, 3);
        return LinkwitzRileyStage::run (second, g8, damping8, h8, s3, s4);
    }
};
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

template <int numLanes>
ZEL_SPLIT_INLINE void BandSplitFilter::splitLanes (int first, const float* const* in, float* const* low, float* const* high,
                                  int numSamples) noexcept
{
    static_assert (numLanes <= maxLanes);
    const auto gg = broadcast (g), hh = broadcast (h), damping = broadcast (R2 + g);
    // Channel c's low band from lane c, its high band from lane highLane + c.
    const auto run = [&] (auto& lanes, auto highLane) {
        for (int i = 0; i < numSamples; ++i)
        {
            Lanes x {};
            for (int c = 0; c < numLanes; ++c)
                x[c] = in[c][i];
            const auto y = lanes.step (x, gg, damping, hh);
            for (int c = 0; c < numLanes; ++c)
            {
                low[c][i] = y.low[c];
                high[c][i] = y.high[decltype (highLane)::value + c];
            }
        }
    };
    if constexpr (numLanes == 2)
    {
        // Four samples at a time, the channels' runs moved in and out of lanes by
        // shuffles; the loads of a group come before its stores, so in may be low or high.
        PairedLanes lanes;
        for (int c = 0; c < numLanes; ++c)
            lanes.load (c, states[(size_t) (first + c)]);
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            const auto a = loadFour (in[0] + i), b = loadFour (in[1] + i);
            const Lanes x01 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
            const Lanes x23 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
            const auto y0 = lanes.step (x01, gg, damping, hh);
            const auto y1 = lanes.step (__builtin_shufflevector (x01, x01, 2, 3, 0, 1), gg, damping, hh);
            const auto y2 = lanes.step (x23, gg, damping, hh);
            const auto y3 = lanes.step (__builtin_shufflevector (x23, x23, 2, 3, 0, 1), gg, damping, hh);
            storePairOfFour<0> (low[0] + i, low[1] + i, y0.low, y1.low, y2.low, y3.low);
            storePairOfFour<2> (high[0] + i, high[1] + i, y0.high, y1.high, y2.high, y3.high);
        }
        const float* const restIn[] = { in[0] + i, in[1] + i };
        float* const restLow[] = { low[0] + i, low[1] + i };
        float* const restHigh[] = { high[0] + i, high[1] + i };
        in = restIn;
        low = restLow;
        high = restHigh;
        numSamples -= i;
        run (lanes, std::integral_constant<int, 2> {});
        for (int c = 0; c < numLanes; ++c)
            lanes.store (c, states[(size_t) (first + c)]);
    }
    else if constexpr (numLanes == 1)
    {
        PairedLanes lanes;
        for (int c = 0; c < numLanes; ++c)
            lanes.load (c, states[(size_t) (first + c)]);
        run (lanes, std::integral_constant<int, 2> {});
        for (int c = 0; c < numLanes; ++c)
            lanes.store (c, states[(size_t) (first + c)]);
    }
    else
    {
        SplitLanes lanes;
        for (int c = 0; c < numLanes; ++c)
            lanes.load (c, states[(size_t) (first + c)], true);
        run (lanes, std::integral_constant<int, 0> {});
        for (int c = 0; c < numLanes; ++c)
            lanes.store (c, states[(size_t) (first + c)], true);
    }
    snapStates (first, numLanes);
}

template <int numLanes>
void BandSplitFilter::highPassLanes (int first, float* const* samples, int numSamples) noexcept
{
    static_assert (numLanes <= maxLanes);
    const auto gg = broadcast (g), hh = broadcast (h), damping = broadcast (R2 + g);
    Lanes s1 {}, s2 {}, s3 {}, s4 {};
    for (int c = 0; c < numLanes; ++c)
    {
        const auto& st = states[(size_t) (first + c)];
        s1[c] = st.s1;
        s2[c] = st.s2;
        s3[c] = st.s3[1];
        s4[c] = st.s4[1];
    }

    for (int i = 0; i < numSamples; ++i)
    {
        Lanes x {};
        for (int c = 0; c < numLanes; ++c)
            x[c] = samples[c][i];
        const auto yH = LinkwitzRileyStage::run (x, gg, damping, hh, s1, s2).high;
        const auto yH2 = LinkwitzRileyStage::run (yH, gg, damping, hh, s3, s4).high;
        for (int c = 0; c < numLanes; ++c)
            samples[c][i] = yH2[c];
    }

    for (int c = 0; c < numLanes; ++c)
    {
        auto& st = states[(size_t) (first + c)];
        st.s1 = s1[c];
        st.s2 = s2[c];
        st.s3[1] = s3[c];
        st.s4[1] = s4[c];
    }
    snapStates (first, numLanes);
}

template <int numChannels>
ZEL_SPLIT_INLINE void BandSplitFilter::splitWithKeyLanes (BandSplitFilter& keyFilter, float* const* key, const float* const* in,
                                         float* const* low, float* const* high, int numSamples) noexcept
{
    // Lanes 0 .. numChannels - 1 are the audio, the next numChannels lanes the key, whose
    // low-pass lanes are thrown away.
    static_assert (2 * numChannels <= maxLanes);
    const auto gg = broadcast (g), hh = broadcast (h), damping = broadcast (R2 + g);
    if constexpr (numChannels == 1)
    {
        // The first stage has the audio in lane 0 and the key in lane 1; the second stages
        // share one vector: the audio's low-pass, the audio's high-pass, the key's high-pass.
        auto& audio = states[0];
        auto& keyState = keyFilter.states[0];
        Lanes s1 { audio.s1, keyState.s1, 0.0f, 0.0f }, s2 { audio.s2, keyState.s2, 0.0f, 0.0f };
        Lanes s3 { audio.s3[0], audio.s3[1], keyState.s3[1], 0.0f };
        Lanes s4 { audio.s4[0], audio.s4[1], keyState.s4[1], 0.0f };
        const float* audioIn = in[0];
        float* lowOut = low[0];
        float* highOut = high[0];
        float* keyInOut = key[0];
        for (int i = 0; i < numSamples; ++i)
        {
            const Lanes x { audioIn[i], keyInOut[i], 0.0f, 0.0f };
            const auto stage1 = LinkwitzRileyStage::run (x, gg, damping, hh, s1, s2);
            const Lanes second = __builtin_shufflevector (stage1.low, stage1.high, 0, 4, 5, 2);
            const auto y = LinkwitzRileyStage::run (second, gg, damping, hh, s3, s4);
            lowOut[i] = y.low[0];
            highOut[i] = y.high[1];
            keyInOut[i] = y.high[2];
        }
        audio.s1 = s1[0];
        audio.s2 = s2[0];
        audio.s3 = { s3[0], s3[1] };
        audio.s4 = { s4[0], s4[1] };
        keyState.s1 = s1[1];
        keyState.s2 = s2[1];
        keyState.s3[1] = s3[2];
        keyState.s4[1] = s4[2];
        snapStates (0, 1);
        keyFilter.snapStates (0, 1);
        return;
    }
    KeyedPairLanes lanes;
    for (int c = 0; c < numChannels; ++c)
        lanes.load (c, states[(size_t) c], keyFilter.states[(size_t) c]);
    const auto gg8 = EightLanes {} + g, hh8 = EightLanes {} + h, damping8 = EightLanes {} + (R2 + g);
    const auto step = [&] (Lanes x) noexcept { return lanes.step (x, gg, damping, hh, gg8, damping8, hh8); };
    // The low bands from lanes 0 and 1, the high bands and the keys' from lanes 2 to 5.
    const auto lows = [] (const LinkwitzRileyStage::Output<EightLanes>& y) noexcept {
        return Lanes (__builtin_shufflevector (y.low, y.low, 0, 1, 2, 3));
    };
    const auto highs = [] (const LinkwitzRileyStage::Output<EightLanes>& y) noexcept {
        return Lanes (__builtin_shufflevector (y.high, y.high, 2, 3, 4, 5));
    };

    int i = 0;
    // Four samples at a time, moved in and out of lanes by transposes; the loads of a
    // group come before its stores, so in may be low or high.
    for (; i + 4 <= numSamples; i += 4)
    {
        auto x0 = loadFour (in[0] + i), x1 = loadFour (in[1] + i);
        auto x2 = loadFour (key[0] + i), x3 = loadFour (key[1] + i);
        transpose (x0, x1, x2, x3);
        const auto y0 = step (x0), y1 = step (x1), y2 = step (x2), y3 = step (x3);
        storePairOfFour<0> (low[0] + i, low[1] + i, lows (y0), lows (y1), lows (y2), lows (y3));
        auto h0 = highs (y0), h1 = highs (y1), h2 = highs (y2), h3 = highs (y3);
        transpose (h0, h1, h2, h3);
        storeFour (high[0] + i, h0);
        storeFour (high[1] + i, h1);
        storeFour (key[0] + i, h2);
        storeFour (key[1] + i, h3);
    }
    for (; i < numSamples; ++i)
    {
        const Lanes x { in[0][i], in[1][i], key[0][i], key[1][i] };
        const auto y = step (x);
        const auto l = lows (y), hk = highs (y);
        for (int c = 0; c < numChannels; ++c)
        {
            low[c][i] = l[c];
            high[c][i] = hk[c];
            key[c][i] = hk[2 + c];
        }
    }

    for (int c = 0; c < numChannels; ++c)
        lanes.store (c, states[(size_t) c], keyFilter.states[(size_t) c]);
    snapStates (0, numChannels);
    keyFilter.snapStates (0, numChannels);
}

ZEL_SPLIT_WIDE_CLONES void BandSplitFilter::splitWithKey (BandSplitFilter& keyFilter, float* const* key, const float* const* in,
                                    float* const* low, float* const* high, int numChannels, int numSamples) noexcept
{
    const bool sameDesign = keyFilter.g == g && keyFilter.h == h && keyFilter.R2 == R2;
    const bool fits = numChannels <= (int) states.size() && numChannels <= (int) keyFilter.states.size();
    if (sameDesign && fits && numChannels == 1)
        return splitWithKeyLanes<1> (keyFilter, key, in, low, high, numSamples);
    if (sameDesign && fits && numChannels == 2)
        return splitWithKeyLanes<2> (keyFilter, key, in, low, high, numSamples);
    keyFilter.highPass (key, numChannels, numSamples);
    split (in, low, high, numChannels, numSamples);
}

void BandSplitFilter::snapStates (int first, int numChannels) noexcept
{
    // JUCE's filter snaps every state at the end of a block; unused paths stay as they are
    // (they are zero or were snapped before).
    for (int c = first; c < first + numChannels; ++c)
    {
        auto& st = states[(size_t) c];
        for (auto* value : { &st.s1, &st.s2, &st.s3[0], &st.s3[1], &st.s4[0], &st.s4[1] })
            snap (*value);
    }
}

void BandSplitFilter::split (int channel, const float* in, float* low, float* high, int numSamples) noexcept
{
    splitLanes<1> (channel, &in, &low, &high, numSamples);
}

ZEL_SPLIT_WIDE_CLONES void BandSplitFilter::split (const float* const* in, float* const* low, float* const* high,
                                                   int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, (int) states.size());
    if (numChannels == 2)
        return splitLanes<2> (0, in, low, high, numSamples);
    forEachGroup<maxLanes> (
        numChannels, [&] (int first, auto lanes)
        { splitLanes<decltype (lanes)::value> (first, in + first, low + first, high + first, numSamples); });
}

void BandSplitFilter::highPass (int channel, float* samples, int numSamples) noexcept
{
    highPassLanes<1> (channel, &samples, numSamples);
}

void BandSplitFilter::highPass (float* const* samples, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, (int) states.size());
    forEachGroup<maxLanes> (numChannels, [&] (int first, auto lanes)
                            { highPassLanes<decltype (lanes)::value> (first, samples + first, numSamples); });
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
