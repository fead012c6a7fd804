#include "dsp/distortion/TapeSaturation.h"

#include "dsp/common/DesignUnits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float halfPi = juce::MathConstants<float>::halfPi;
constexpr float goldenRatio = 1.618034f;
constexpr float bumpQ = 0.618034f;
constexpr float clipThreshold = 0.9549926f;
constexpr std::uint32_t smallestNoiseSeed = 16386;
constexpr juce::int64 noiseSeed = 0x7a9e5eed;

// The sample rate over 44100. Below 22050 Hz the one-pole coefficients that scale with
// it would pass 2 and the stage would diverge, so those rates use the values of 22050 Hz.
float rateScale (float sampleRate)
{
    return juce::jmax (0.5f, sampleRate * 2.2675737e-5f);
}

// Soft saturation that pre-emphasis and de-emphasis share, in two halves around the
// library's log: the level of the emphasised highs, clamped to -1..1 ...
float emphasisLevel (float x, float& lowPass, float& memory, float coefficient, float emphasis, float carry)
{
    lowPass = lowPass * (1.0f - coefficient) + x * coefficient;
    const auto high = x - lowPass;
    const auto y = emphasis * high + memory;
    memory = carry * high;
    return std::clamp (y, -1.0f, 1.0f);
}

// ... then, with g = ln (255 |s| + 1) * 0.415241, the envelope follows |s| / g and scales
// how much of the level is added back.
float addEnvelope (float x, float s, float g, float& envelope, float coefficient, float amount)
{
    if (std::abs (s) > 0.0f)
    {
        auto a = std::abs (s);
        if (g > 0.0f)
            a /= g;
        envelope = envelope * (1.0f - coefficient) + a * coefficient;
        x += envelope * s * amount;
    }
    return x;
}

// 2^(e + 62) for the exponent e that std::frexp gives x (x = m 2^e, 0.5 <= |m| < 1),
// exactly as std::ldexp (1, e + 62), read from the bits; |x| <= 4.
float ditherScale (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto biased = (int) ((bits >> 23) & 0xffu);
    if (biased == 0) // zero and subnormals
    {
        int exponent = 0;
        std::frexp (x, &exponent);
        return std::ldexp (1.0f, exponent + 62);
    }
    const auto scale = (std::uint32_t) (biased + 62 - 126 + 127) << 23;
    float result;
    std::memcpy (&result, &scale, sizeof (result));
    return result;
}

float runBandPass (float in, float a0, float a1, float a2, float b1, float b2, std::array<float, 2>& state)
{
    const auto out = a0 * in + state[0];
    state[0] = a1 * in - b1 * out + state[1];
    state[1] = a2 * in - b2 * out;
    return out;
}
} // namespace

TapeSaturation::TapeSaturation()
{
    // Fixed seeds keep the stage's output reproducible from instance to instance.
    juce::Random random (noiseSeed);
    for (auto& path : paths)
    {
        path.noise = 1;
        while (path.noise < smallestNoiseSeed)
            path.noise = (std::uint32_t) random.nextInt (0x7fffffff) * 4294967295u;
    }
}

void TapeSaturation::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
}

void TapeSaturation::reset()
{
    bumpFilterA = {};
    bumpFilterB = {};
    for (auto& path : paths)
    {
        path.bumpA = {};
        path.bumpB = {};
        path.ring = {};
        path.ringIndex = 0;
    }
    designedBumpFrequency = -1.0f;
}

TapeSaturation::BlockValues TapeSaturation::makeBlockValues (float biasSetting) const
{
    const auto os = rateScale (sampleRate);
    const auto d = 2.0f * biasSetting - 1.0f;

    BlockValues values {};
    values.encode = (1.0f - split) / os;
    values.decode = split / os;
    values.mid = (0.618f * split + 0.382f) / os;
    values.lowCut = std::sin (juce::MathConstants<float>::pi * bump) * 0.008f / os;
    values.bumpDrive = 0.1f * bump / os;
    values.bumpMix = 0.5f * bump;
    values.cubic = 0.0618f / std::sqrt (os);
    values.spacing = juce::jlimit (1, ringSize, (int) os);
    values.slewActive = std::abs (d) > 0.001f;

    const auto base = std::pow (1.0f - d, 3.0f) / os;
    for (int stage = 0; stage < numSlewStages; ++stage)
        values.slewThreshold[(size_t) stage] = base * std::pow (goldenRatio, (float) (numSlewStages - 1 - stage));
    return values;
}

const TapeSaturation::BlockValues& TapeSaturation::currentBlockValues()
{
    const auto biasSetting = bias.load();
    if (! blockValuesValid || biasSetting != blockValuesBias || sampleRate != blockValuesRate)
    {
        blockValues = makeBlockValues (biasSetting);
        blockValuesBias = biasSetting;
        blockValuesRate = sampleRate;
        blockValuesValid = true;
    }
    return blockValues;
}

void TapeSaturation::designHeadBump()
{
    // Redesigned whenever the rate differs from the one designed for, so a host that
    // re-prepares at another rate keeps the bump near 40 Hz.
    const auto centreHz = 175.0f * bumpFrequency * bumpFrequency + 25.0f;
    const auto design = [this] (float frequencyHz) {
        const auto normalised = DesignUnits::clampDesignFrequency (frequencyHz, sampleRate, 0.0f) / sampleRate;
        const auto k = std::tan (juce::MathConstants<float>::pi * normalised);
        const auto kOverQ = k / bumpQ;
        const auto norm = 1.0f / (1.0f + kOverQ + k * k);
        BandPass filter;
        filter.a0 = kOverQ * norm;
        filter.a1 = 0.0f;
        filter.a2 = -filter.a0;
        filter.b1 = 2.0f * (k * k - 1.0f) * norm;
        filter.b2 = (1.0f - kOverQ + k * k) * norm;
        return filter;
    };
    bumpFilterA = design (centreHz);
    bumpFilterB = design (0.9375f * centreHz);
    designedBumpFrequency = bumpFrequency;
    designedSampleRate = sampleRate;
}

template <int numLanes>
void TapeSaturation::processChunk (Path* const* lanes, float* const* io, int numSamples, const BlockValues& v) const
{
    // The chunk runs in passes: recurrences in loops without calls, so the states stay in
    // registers, and the library's log, sin and cos in loops of their own. Every sample
    // takes the same float steps in the same order as it would one at a time. The lanes go
    // side by side so that their chains of dependent operations overlap.
    float x[numLanes][chunkSize], s[numLanes][chunkSize], g[numLanes][chunkSize];
    float mid[numLanes][chunkSize], highs[numLanes][chunkSize];
    std::uint32_t noise[numLanes][chunkSize + 1];
    const auto n = numSamples;

    // The noise states before each sample (the denormal guard) and after it (the dither).
    for (int k = 0; k < numLanes; ++k)
    {
        auto state = lanes[k]->noise;
        for (int i = 0; i < n; ++i)
        {
            noise[k][i] = state;
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
        }
        noise[k][n] = state;
        lanes[k]->noise = state;
    }

    // Denormal guard and pre-emphasis up to the level the envelope follows.
    {
        constexpr float denormalLimit = 1.18e-23f;
        float lp[numLanes], memory[numLanes];
        for (int k = 0; k < numLanes; ++k)
        {
            lp[k] = lanes[k]->encodeLowPass;
            memory[k] = lanes[k]->encodeMemory;
        }
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numLanes; ++k)
            {
                auto in = io[k][i];
                if (std::abs (in) < denormalLimit)
                    in = (float) noise[k][i] * 1.18e-17f;
                x[k][i] = in;
                s[k][i] = emphasisLevel (in, lp[k], memory[k], v.encode, 2.848f, 1.152f);
                g[k][i] = 255.0f * std::abs (s[k][i]) + 1.0f;
            }
        for (int k = 0; k < numLanes; ++k)
        {
            lanes[k]->encodeLowPass = lp[k];
            lanes[k]->encodeMemory = memory[k];
        }
    }

    for (int k = 0; k < numLanes; ++k)
        for (int i = 0; i < n; ++i)
            g[k][i] = std::log (g[k][i]) * 0.415241f;

    // Envelope, slew limiting and the band split up to the shapers' arguments.
    {
        float envelope[numLanes], midLp[numLanes], lowCutLp[numLanes];
        for (int k = 0; k < numLanes; ++k)
        {
            envelope[k] = lanes[k]->encodeEnvelope;
            midLp[k] = lanes[k]->midLowPass;
            lowCutLp[k] = lanes[k]->lowCutLowPass;
        }
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numLanes; ++k)
            {
                auto xi = addEnvelope (x[k][i], s[k][i], g[k][i], envelope[k], v.encode, 2.0f * soften);
                if (v.slewActive)
                {
                    auto& slew = lanes[k]->slew;
                    for (int stage = 0; stage < numSlewStages; ++stage)
                    {
                        auto& previous = slew[(size_t) stage];
                        const auto threshold = v.slewThreshold[(size_t) stage];
                        if (xi - previous > threshold)
                            xi = previous + threshold;
                        if (previous - xi > threshold)
                            xi = previous - threshold;
                        previous = xi * 0.975f;
                    }
                }
                auto m = midLp[k] * (1.0f - v.mid) + xi * v.mid;
                midLp[k] = m;
                const auto h = xi - m;
                lowCutLp[k] = lowCutLp[k] * (1.0f - v.lowCut) + m * v.lowCut;
                m -= lowCutLp[k];
                mid[k][i] = std::clamp (m, -halfPi, halfPi);
                highs[k][i] = h;
                x[k][i] = std::min (halfPi, std::abs (h) * halfPi);
            }
        for (int k = 0; k < numLanes; ++k)
        {
            lanes[k]->encodeEnvelope = envelope[k];
            lanes[k]->midLowPass = midLp[k];
            lanes[k]->lowCutLowPass = lowCutLp[k];
        }
    }

    for (int k = 0; k < numLanes; ++k)
        for (int i = 0; i < n; ++i)
        {
            mid[k][i] = std::sin (mid[k][i]);
            x[k][i] = std::cos (x[k][i]);
        }

    // High shaping, head bump and de-emphasis up to the level the envelope follows.
    {
        const auto& fa = bumpFilterA;
        const auto& fb = bumpFilterB;
        float bumpState[numLanes], lp[numLanes], memory[numLanes];
        std::array<float, 2> bumpA[numLanes], bumpB[numLanes];
        for (int k = 0; k < numLanes; ++k)
        {
            bumpState[k] = lanes[k]->bumpState;
            bumpA[k] = lanes[k]->bumpA;
            bumpB[k] = lanes[k]->bumpB;
            lp[k] = lanes[k]->decodeLowPass;
            memory[k] = lanes[k]->decodeMemory;
        }
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numLanes; ++k)
            {
                auto h = highs[k][i];
                auto q = 1.0f - x[k][i];
                if (h < 0.0f)
                    q = -q;
                h -= q;
                const auto m = mid[k][i];
                auto b = m * v.bumpDrive + bumpState[k];
                b -= b * b * b * v.cubic;
                bumpState[k] = b;
                const auto outA = runBandPass (b, fa.a0, fa.a1, fa.a2, fa.b1, fa.b2, bumpA[k]);
                const auto outB = runBandPass (outA, fb.a0, fb.a1, fb.a2, fb.b1, fb.b2, bumpB[k]);
                const auto xi = m + h + outB * v.bumpMix;
                x[k][i] = xi;
                s[k][i] = emphasisLevel (xi, lp[k], memory[k], v.decode, 2.628f, 1.372f);
                g[k][i] = 255.0f * std::abs (s[k][i]) + 1.0f;
            }
        for (int k = 0; k < numLanes; ++k)
        {
            lanes[k]->bumpState = bumpState[k];
            lanes[k]->bumpA = bumpA[k];
            lanes[k]->bumpB = bumpB[k];
            lanes[k]->decodeLowPass = lp[k];
            lanes[k]->decodeMemory = memory[k];
        }
    }

    for (int k = 0; k < numLanes; ++k)
        for (int i = 0; i < n; ++i)
            g[k][i] = std::log (g[k][i]) * 0.415241f;

    // Envelope, soft clip, delay and dither.
    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        auto envelope = p.decodeEnvelope;
        auto last = p.last;
        auto wasPositive = p.wasPositive, wasNegative = p.wasNegative;
        auto ringIndex = p.ringIndex;
        for (int i = 0; i < n; ++i)
        {
            const auto xi = addEnvelope (x[k][i], s[k][i], g[k][i], envelope, v.decode,
                                         juce::jmax (-1.0f, -2.0f * (1.0f - soften)));
            // Soft clip: samples beyond the threshold are replaced by an interpolation from
            // the previous output.
            auto y = std::clamp (xi, -4.0f, 4.0f);
            if (wasPositive)
                last = last > y ? y * 0.2609148f + 0.7058208f : last * 0.7390851f + 0.2491717f;
            wasPositive = false;
            if (y > clipThreshold)
            {
                wasPositive = true;
                y = last * 0.2609148f + 0.7058208f;
            }
            if (wasNegative)
                last = y > last ? y * 0.2609148f - 0.7058208f : last * 0.7390851f - 0.2491717f;
            wasNegative = false;
            if (y < -clipThreshold)
            {
                wasNegative = true;
                y = last * 0.2609148f - 0.7058208f;
            }

            p.ring[(size_t) ringIndex] = y;
            const auto out = last;
            ringIndex = (ringIndex + 1) & (ringSize - 1);
            last = p.ring[(size_t) ((ringIndex - v.spacing) & (ringSize - 1))];

            io[k][i] = out + ((float) noise[k][i + 1] - 2147483648.0f) * 5.5e-36f * ditherScale (out);
        }
        p.decodeEnvelope = envelope;
        p.last = last;
        p.wasPositive = wasPositive;
        p.wasNegative = wasNegative;
        p.ringIndex = ringIndex;
    }
}

void TapeSaturation::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (! hostPlaying.load())
        return;

    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    if (numChannels == 0 || numSamples == 0)
        return;

    const auto& values = currentBlockValues();
    if (designedBumpFrequency != bumpFrequency || designedSampleRate != sampleRate)
        designHeadBump();

    // The paths run on local copies for the block, so that their states can stay in
    // registers from sample to sample instead of going through memory.
    auto* left = block.getChannelPointer (0);
    if (numChannels == 1)
    {
        // Both paths would read the one channel and the right path's result would remain,
        // so only the right path runs.
        auto path = paths[1];
        Path* const lanes[] = { &path };
        for (size_t start = 0; start < numSamples; start += chunkSize)
        {
            float* const io[] = { left + start };
            processChunk<1> (lanes, io, (int) juce::jmin<size_t> (chunkSize, numSamples - start), values);
        }
        paths[1] = path;
        return;
    }

    auto* right = block.getChannelPointer (1);
    auto leftPath = paths[0], rightPath = paths[1];
    Path* const lanes[] = { &leftPath, &rightPath };
    for (size_t start = 0; start < numSamples; start += chunkSize)
    {
        float* const io[] = { left + start, right + start };
        processChunk<2> (lanes, io, (int) juce::jmin<size_t> (chunkSize, numSamples - start), values);
    }
    paths[0] = leftPath;
    paths[1] = rightPath;
}
