/*
 * Raises a block to four times its rate and brings it back, using two stages that each double or
 * halve the rate with allpass filters. upsample fills the first stage's buffer, then the second's,
 * and returns a view of the latter, so the caller edits the samples in place. downsample reads
 * that same buffer, writes the half-way result over the first stage's buffer and then fills the
 * caller's block, so the two calls have to alternate with equal lengths. Filter states persist
 * between blocks, and the SSE and scalar branches keep them in the same layout.
 */
#include "dsp/distortion/PolyphaseOversampler.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZEL_OVERSAMPLER_SSE 1
#else
#define ZEL_OVERSAMPLER_SSE 0
#endif

namespace
{
// Allpasses per path that the lane kernels keep in local arrays.
constexpr int maximumAllpasses = 16;

// As juce::dsp::util::snapToZero on Intel.
void snap (float& value) noexcept
{
    // The negated test also catches NaN, which fails both comparisons, so a state that has become
    // NaN returns to zero along with the tiny values that would otherwise decay into denormals.
    if (! (value < -1.0e-8f || value > 1.0e-8f))
        value = 0.0f;
}

#if ! ZEL_OVERSAMPLER_SSE
// One first-order allpass of a polyphase path (its delay is the other rate's sample).
inline float allpass (float x, float alpha, float& state) noexcept
{
    // One state is enough for both the input and output history. With alpha 0.5 and a single input
    // of 1 the outputs are 0.5, 0.75, -0.375 and so on; their squares add up to 1, as an allpass
    // requires.
    const auto y = alpha * x + state;
    state = x - alpha * y;
    return y;
}
#endif

#if ZEL_OVERSAMPLER_SSE
// Lanes: channel A direct, channel B direct, channel A delayed, channel B delayed. The
// allpasses both paths have run in all four lanes; the direct path's extra ones in the
// first two, while the delayed lanes keep their result. Sizes given as template
// arguments (0: taken at run time) let the states stay in registers.
template <int FixedDirect, int FixedShared>
struct LaneCascade
{
    // With fixed sizes the arrays hold exactly the direct path's allpasses. With run-time sizes
    // they have room for maximumAllpasses, the limit that design asserts, and the slots past
    // direct stay unset.
    __m128 coefficient[FixedDirect > 0 ? FixedDirect : maximumAllpasses];
    __m128 state[FixedDirect > 0 ? FixedDirect : maximumAllpasses];
    const int shared, direct;

    int sharedCount() const noexcept { return FixedDirect > 0 ? FixedShared : shared; }
    int directCount() const noexcept { return FixedDirect > 0 ? FixedDirect : direct; }

    // Regroups the per-channel arrays by lane. Both coefficients and states list the direct path
    // first, so the delayed path's entry k sits at numDirect + k: with 3 direct and 2 delayed,
    // register 0 takes c[0] and c[3], register 1 takes c[1] and c[4], and register 2 takes c[2]
    // with zeros in the delayed lanes. This needs numDirect to be at least numDelayed.
    LaneCascade (const float* c, int numDirect, int numDelayed, const float* statesA, const float* statesB) noexcept
        : shared (FixedDirect > 0 ? FixedShared : numDelayed), direct (FixedDirect > 0 ? FixedDirect : numDirect)
    {
        for (int k = 0; k < numDirect; ++k)
        {
            const auto delayedCoefficient = k < numDelayed ? c[numDirect + k] : 0.0f;
            const auto delayedA = k < numDelayed ? statesA[numDirect + k] : 0.0f;
            const auto delayedB = k < numDelayed ? statesB[numDirect + k] : 0.0f;
            coefficient[k] = _mm_setr_ps (c[k], c[k], delayedCoefficient, delayedCoefficient);
            state[k] = _mm_setr_ps (statesA[k], statesB[k], delayedA, delayedB);
        }
    }

    void store (float* statesA, float* statesB, bool storeB) const noexcept
    {
        for (int k = 0; k < directCount(); ++k)
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, state[k]);
            statesA[k] = lanes[0];
            if (storeB)
                statesB[k] = lanes[1];
            // The padded delayed lanes have no place in the arrays. With 3 direct and 2 delayed, k
            // = 2 would write statesA[5], which is already the next channel's first state.
            if (k < sharedCount())
            {
                statesA[direct + k] = lanes[2];
                if (storeB)
                    statesB[direct + k] = lanes[3];
            }
        }
    }

    // x holds the four lanes' inputs; returns the four paths' outputs.
    __m128 run (__m128 x) noexcept
    {
        int k = 0;
        for (; k < sharedCount(); ++k)
        {
            const auto y = _mm_add_ps (_mm_mul_ps (coefficient[k], x), state[k]);
            state[k] = _mm_sub_ps (x, _mm_mul_ps (coefficient[k], y));
            x = y;
        }
        // Taken before the extra direct allpasses, because those are not neutral for the delayed
        // lanes: with a coefficient of 0 the step returns its state, the previous input, and so
        // would delay the result by one sample.
        const auto delayedOut = x;
        for (; k < directCount(); ++k)
        {
            const auto y = _mm_add_ps (_mm_mul_ps (coefficient[k], x), state[k]);
            state[k] = _mm_sub_ps (x, _mm_mul_ps (coefficient[k], y));
            x = y;
        }
        // The low two lanes come from x, the finished direct outputs, and the high two from
        // delayedOut.
        return _mm_shuffle_ps (x, delayedOut, _MM_SHUFFLE (3, 2, 1, 0));
    }
};

// An empty tag that carries a cascade type into a generic lambda, which reads it back with
// decltype, so no cascade has to be built just to select one.
template <typename Cascade>
struct Sizes
{
    using type = Cascade;
};

// Calls body (sizes, first channel) for each pair of channels (a last one alone), with the
// cascade type for these sizes: fixed for the framework's designs.
template <typename Body>
void forChannelPairs (int direct, int delayed, int numChannels, Body&& body) noexcept
{
    // The body receives only the first channel of a pair and checks for the second itself. Five
    // channels give calls for 0, 2 and 4, the last one alone.
    const auto run = [&] (auto sizes) {
        for (int channel = 0; channel < numChannels; channel += 2)
            body (sizes, channel);
    };
    // The listed sizes turn the loop bounds in run and store into constants. Other sizes take the
    // last branch, which performs the same operations with the counts held in the object.
    if (direct == 2 && delayed == 2)
        run (Sizes<LaneCascade<2, 2>> {});
    else if (direct == 3 && delayed == 2)
        run (Sizes<LaneCascade<3, 2>> {});
    else if (direct == 3 && delayed == 3)
        run (Sizes<LaneCascade<3, 3>> {});
    else if (direct == 4 && delayed == 3)
        run (Sizes<LaneCascade<4, 3>> {});
    else
        run (Sizes<LaneCascade<0, 0>> {});
}

// Channels channel and channel + 1 (or channel alone) of one up-sampling stage.
template <typename Cascade>
void upLanes (const float* c, int direct, int delayed, float* statesA, int total, const float* const* input,
              int channel, int numChannels, juce::AudioBuffer<float>& buffer, size_t numSamples) noexcept
{
    const auto pair = channel + 1 < numChannels;
    // The states of consecutive channels lie total floats apart. A channel without a partner is
    // fed to both lanes of each path, which keeps the loads valid; the second lanes' results are
    // then dropped.
    auto* statesB = pair ? statesA + total : statesA;
    const auto* inA = input[channel];
    const auto* inB = pair ? input[channel + 1] : inA;
    auto* outA = buffer.getWritePointer (channel);
    auto* outB = pair ? buffer.getWritePointer (channel + 1) : nullptr;

    Cascade lanes (c, direct, delayed, statesA, statesB);
    for (size_t i = 0; i < numSamples; ++i)
    {
        // Each input feeds both paths; direct output first, delayed second.
        const auto x = _mm_setr_ps (inA[i], inB[i], inA[i], inB[i]);
        const auto y = lanes.run (x);
        // Reorders A direct, B direct, A delayed, B delayed into A direct, A delayed, B direct, B
        // delayed. Each half then holds two consecutive output samples of one channel, ready for a
        // single store.
        const auto interleaved = _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_storel_pi (reinterpret_cast<__m64*> (outA + 2 * i), interleaved);
        if (pair)
            _mm_storeh_pi (reinterpret_cast<__m64*> (outB + 2 * i), interleaved);
    }
    // The loop works on local copies of the states, so without this the next block would start
    // from the old ones and click at the boundary.
    lanes.store (statesA, statesB, pair);
}

// Channels channel and channel + 1 (or channel alone) of one down-sampling stage.
template <typename Cascade>
void downLanes (const float* c, int direct, int delayed, float* statesA, int total,
                const juce::AudioBuffer<float>& buffer, float* delayDown, float* const* output, int channel,
                int numChannels, size_t numSamples) noexcept
{
    const auto half = _mm_set1_ps (0.5f);
    const auto pair = channel + 1 < numChannels;
    auto* statesB = pair ? statesA + total : statesA;
    const auto* inA = buffer.getReadPointer (channel);
    const auto* inB = pair ? buffer.getReadPointer (channel + 1) : inA;
    auto* outA = output[channel];
    auto* outB = pair ? output[channel + 1] : nullptr;

    Cascade lanes (c, direct, delayed, statesA, statesB);
    // The delayed path's output is used one sample late, so the last value of the previous block
    // has to come in here. Only the low two lanes carry meaning.
    auto previous = _mm_setr_ps (delayDown[channel], pair ? delayDown[channel + 1] : 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < numSamples; ++i)
    {
        // Even samples through the direct path, odd ones through the delayed path.
        const auto a = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (inA + 2 * i));
        const auto x = _mm_loadh_pi (a, reinterpret_cast<const __m64*> (inB + 2 * i));
        // The loads give A even, A odd, B even, B odd; the shuffle turns that into A even, B even,
        // A odd, B odd, which matches the lane order the cascade expects.
        const auto y = lanes.run (_mm_shuffle_ps (x, x, _MM_SHUFFLE (3, 1, 2, 0)));
        const auto out = _mm_mul_ps (_mm_add_ps (previous, y), half);
        // Moves the delayed outputs from the high lanes to the low ones, where the next iteration
        // adds them to the direct outputs. It has to come after out is computed, or the one-sample
        // delay would be lost.
        previous = _mm_movehl_ps (y, y);
        _mm_store_ss (outA + i, out);
        if (pair)
            _mm_store_ss (outB + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }
    lanes.store (statesA, statesB, pair);
    delayDown[channel] = _mm_cvtss_f32 (previous);
    if (pair)
        delayDown[channel + 1] = _mm_cvtss_f32 (_mm_shuffle_ps (previous, previous, 1));
}
#endif
} // namespace

PolyphaseOversampler::PolyphaseOversampler() = default;
PolyphaseOversampler::~PolyphaseOversampler() = default;

void PolyphaseOversampler::design (Cascade& cascade, float transitionWidth, float stopbandDb, int numChannels)
{
    // The direct path's allpasses, then the delayed path's after its leading delay.
    const auto structure =
        juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    // prepare may run again with other settings, and the loops below append.
    cascade.coefficients.clear();
    for (int i = 0; i < structure.directPath.size(); ++i)
        cascade.coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        cascade.coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    // The split of the framework's stage: the delayed path takes the smaller half.
    const auto total = (int) cascade.coefficients.size();
    // Rounding down gives the odd allpass to the direct path: 5 in total become 3 direct and 2
    // delayed. LaneCascade relies on direct never being the smaller count.
    cascade.delayed = total / 2;
    cascade.direct = total - cascade.delayed;
    jassert (cascade.direct <= maximumAllpasses);
    // One contiguous run of total states per channel, so channel n starts at n * total.
    cascade.states.assign ((size_t) (numChannels * total), 0.0f);
}

void PolyphaseOversampler::prepare (int numChannels, int maximumBlockSize, float uncompensatedLatency)
{
    channels = juce::jmax (1, numChannels);
    const auto maximumBlock = (size_t) juce::jmax (1, maximumBlockSize);

    // The framework's table for maximum quality: the first stage twice as steep.
    size_t length = maximumBlock;
    // Each stage's buffer is twice as long as the one before: a maximum block of 512 needs 1024
    // and then 2048 samples. The up filters get transition widths 0.05 and 0.10 with -90 and -80
    // dB, the down filters 0.06 and 0.12 with -75 and -65 dB.
    for (int n = 0; n < 2; ++n)
    {
        auto& stage = stages[n];
        const auto steepness = n == 0 ? 0.5f : 1.0f;
        design (stage.up, 0.10f * steepness, -90.0f + 10.0f * (float) n, channels);
        design (stage.down, 0.12f * steepness, -75.0f + 10.0f * (float) n, channels);
        stage.delayDown.assign ((size_t) channels, 0.0f);
        length *= 2;
        stage.buffer.setSize (channels, (int) length, false, false, true);
    }

    // The whole-sample compensation: a fraction below 0.618 takes one more sample, so the
    // Thiran allpass stays stable.
    auto fraction = 1.0f - (uncompensatedLatency - std::floor (uncompensatedLatency));
    // The fraction is what is missing to the next whole sample. A latency that is already whole
    // gives exactly 1 here and needs no delay at all, so it becomes 0 and delayOutput is skipped.
    if (fraction == 1.0f)
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;
    auto whole = (int) std::floor (fraction);
    auto delayFraction = fraction - (float) whole;
    if (delayFraction < 0.618f && whole >= 1)
    {
        delayFraction++;
        whole--;
    }
    // The fraction is now either 0 or from 0.618 up to, but not including, 1.618. Its whole part
    // is therefore at most 1, and the step above has borrowed that, which is why delayOutput needs
    // just one past input.
    jassert (whole == 0);
    delayed = fraction > 0.0f;
    // A latency of 5.3 leaves 0.7, so alpha is 0.3 / 1.7, about 0.18, and the total is 6. A
    // latency of 5.8 leaves 0.2, raised to 1.2, so alpha is -0.2 / 2.2, about -0.09, and the total
    // is 7.
    alpha = (1 - delayFraction) / (1 + delayFraction);
    previousInput.assign ((size_t) channels, 0.0f);
    previousOutput.assign ((size_t) channels, 0.0f);
    // Sized here so that upsample and downsample can fill the pointers without allocating.
    inputPointers.assign ((size_t) channels, nullptr);
    outputPointers.assign ((size_t) channels, nullptr);

    reset();
}

void PolyphaseOversampler::reset() noexcept
{
    // Clears the signal memory only; the coefficients and the output delay's alpha stay, so
    // processing can go on without another prepare.
    for (auto& stage : stages)
    {
        std::fill (stage.up.states.begin(), stage.up.states.end(), 0.0f);
        std::fill (stage.down.states.begin(), stage.down.states.end(), 0.0f);
        std::fill (stage.delayDown.begin(), stage.delayDown.end(), 0.0f);
        stage.buffer.clear();
    }
    std::fill (previousInput.begin(), previousInput.end(), 0.0f);
    std::fill (previousOutput.begin(), previousOutput.end(), 0.0f);
}

juce::dsp::AudioBlock<float> PolyphaseOversampler::upsample (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    // Channels beyond the prepared count are ignored, since they have neither states nor buffers.
    // The block's length must not exceed the prepared maximum, because the stage buffers are not
    // resized here.
    const auto inputChannels = (int) juce::jmin (block.getNumChannels(), (size_t) channels);
    for (int c = 0; c < inputChannels; ++c)
        inputPointers[(size_t) c] = block.getChannelPointer ((size_t) c);

    // The first stage reads the block's channels, the second every channel of the first.
    upStage (stages[0], inputPointers.data(), inputChannels, numSamples);
    upStage (stages[1], stages[0].buffer.getArrayOfReadPointers(), channels, numSamples * 2);
    return juce::dsp::AudioBlock<float> (stages[1].buffer).getSubBlock (0, numSamples * 4);
}

void PolyphaseOversampler::downsample (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    // The input is whatever the second stage's buffer now holds, including the caller's changes.
    // The block supplies only the length, so a length other than upsample's would filter the wrong
    // stretch of samples.
    downStage (stages[1], stages[0].buffer.getArrayOfWritePointers(), channels, numSamples * 2);

    const auto outputChannels = (int) juce::jmin (block.getNumChannels(), (size_t) channels);
    for (int c = 0; c < outputChannels; ++c)
        outputPointers[(size_t) c] = block.getChannelPointer ((size_t) c);
    downStage (stages[0], outputPointers.data(), outputChannels, numSamples);

    // Runs last and at the host rate, because the fraction was computed in host samples.
    if (delayed)
        delayOutput (block);
}

void PolyphaseOversampler::upStage (Stage& stage, const float* const* input, int inputChannels,
                                    size_t numSamples) noexcept
{
    auto& cascade = stage.up;
    const auto direct = cascade.direct, total = direct + cascade.delayed;
#if ZEL_OVERSAMPLER_SSE
    forChannelPairs (cascade.direct, cascade.delayed, inputChannels, [&] (auto sizes, int channel) {
        upLanes<typename decltype (sizes)::type> (cascade.coefficients.data(), direct, cascade.delayed,
                                                  cascade.states.data() + channel * total, total, input, channel,
                                                  inputChannels, stage.buffer, numSamples);
    });
#else
    const auto* c = cascade.coefficients.data();
    for (int channel = 0; channel < inputChannels; ++channel)
    {
        auto* states = cascade.states.data() + channel * total;
        const auto* in = input[channel];
        auto* out = stage.buffer.getWritePointer (channel);
        for (size_t i = 0; i < numSamples; ++i)
        {
            auto x = in[i];
            for (int k = 0; k < direct; ++k)
                x = allpass (x, c[k], states[k]);
            // The direct path supplies the even output samples and the delayed path the odd ones.
            // That interleaving is the delayed path's leading delay, so it needs no filter of its
            // own.
            out[2 * i] = x;
            x = in[i];
            for (int k = direct; k < total; ++k)
                x = allpass (x, c[k], states[k]);
            out[2 * i + 1] = x;
        }
    }
#endif
    // The framework snaps the states of every channel after each block.
    for (auto& state : cascade.states)
        snap (state);
}

void PolyphaseOversampler::downStage (Stage& stage, float* const* output, int outputChannels,
                                      size_t numSamples) noexcept
{
    auto& cascade = stage.down;
    const auto direct = cascade.direct, total = direct + cascade.delayed;
#if ZEL_OVERSAMPLER_SSE
    forChannelPairs (cascade.direct, cascade.delayed, outputChannels, [&] (auto sizes, int channel) {
        downLanes<typename decltype (sizes)::type> (cascade.coefficients.data(), direct, cascade.delayed,
                                                    cascade.states.data() + channel * total, total, stage.buffer,
                                                    stage.delayDown.data(), output, channel, outputChannels,
                                                    numSamples);
    });
#else
    const auto* c = cascade.coefficients.data();
    for (int channel = 0; channel < outputChannels; ++channel)
    {
        auto* states = cascade.states.data() + channel * total;
        const auto* in = stage.buffer.getReadPointer (channel);
        auto* out = output[channel];
        // Holds the delayed path's last output across blocks, the scalar counterpart of previous
        // in downLanes.
        auto delay = stage.delayDown[(size_t) channel];
        for (size_t i = 0; i < numSamples; ++i)
        {
            auto x = in[2 * i];
            for (int k = 0; k < direct; ++k)
                x = allpass (x, c[k], states[k]);
            const auto directOut = x;
            x = in[2 * i + 1];
            for (int k = direct; k < total; ++k)
                x = allpass (x, c[k], states[k]);
            // Averages the direct output with the delayed path's output from one sample earlier.
            // The halving keeps a constant signal at its level, because each path passes it at
            // gain 1.
            out[i] = (delay + directOut) * 0.5f;
            delay = x;
        }
        stage.delayDown[(size_t) channel] = delay;
    }
#endif
    for (auto& state : cascade.states)
        snap (state);
}

void PolyphaseOversampler::delayOutput (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) channels);
    const auto numSamples = block.getNumSamples();
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        auto x1 = previousInput[channel], v = previousOutput[channel];
        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            // Here v still holds the previous output, so this is x[n-1] + alpha * (x[n] - y[n-1]).
            // With alpha 0 it is a plain one-sample delay, and a steady input passes unchanged.
            // The input is copied to x first because the result overwrites it.
            v = x1 + alpha * (x - v);
            x1 = x;
            samples[i] = v;
        }
        previousInput[channel] = x1;
        previousOutput[channel] = v;
    }
}
