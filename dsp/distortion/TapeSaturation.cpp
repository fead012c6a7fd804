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

// Soft saturation that pre-emphasis and de-emphasis share: the envelope follows the
// level of the emphasised highs and scales how much of them is added back.
float emphasise (float x, float& lowPass, float& memory, float& envelope, float coefficient, float emphasis,
                 float carry, float amount)
{
    lowPass = lowPass * (1.0f - coefficient) + x * coefficient;
    const auto high = x - lowPass;
    const auto y = emphasis * high + memory;
    memory = carry * high;
    const auto s = std::clamp (y, -1.0f, 1.0f);
    if (std::abs (s) > 0.0f)
    {
        auto a = std::abs (s);
        const auto g = std::log (255.0f * a + 1.0f) * 0.415241f;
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
forcedinline void TapeSaturation::processLanes (Path* const* lanes, float* x, const BlockValues& v) const
{
    // Each lane runs the same steps as one path on its own; the lanes go step by step side
    // by side so that their chains of dependent operations overlap.
    constexpr float denormalLimit = 1.18e-23f;
    for (int k = 0; k < numLanes; ++k)
        if (std::abs (x[k]) < denormalLimit)
            x[k] = (float) lanes[k]->noise * 1.18e-17f;

    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        x[k] = emphasise (x[k], p.encodeLowPass, p.encodeMemory, p.encodeEnvelope, v.encode, 2.848f, 1.152f,
                          2.0f * soften);
    }

    if (v.slewActive)
    {
        for (int k = 0; k < numLanes; ++k)
        {
            auto& p = *lanes[k];
            for (int stage = 0; stage < numSlewStages; ++stage)
            {
                auto& previous = p.slew[(size_t) stage];
                const auto threshold = v.slewThreshold[(size_t) stage];
                if (x[k] - previous > threshold)
                    x[k] = previous + threshold;
                if (previous - x[k] > threshold)
                    x[k] = previous - threshold;
                previous = x[k] * 0.975f;
            }
        }
    }

    float mid[numLanes], highs[numLanes];
    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        mid[k] = p.midLowPass * (1.0f - v.mid) + x[k] * v.mid;
        p.midLowPass = mid[k];
        highs[k] = x[k] - mid[k];
        p.lowCutLowPass = p.lowCutLowPass * (1.0f - v.lowCut) + mid[k] * v.lowCut;
        mid[k] -= p.lowCutLowPass;
    }
    for (int k = 0; k < numLanes; ++k)
    {
        mid[k] = std::sin (std::clamp (mid[k], -halfPi, halfPi));
        auto q = 1.0f - std::cos (std::min (halfPi, std::abs (highs[k]) * halfPi));
        if (highs[k] < 0.0f)
            q = -q;
        highs[k] -= q;
    }

    const auto& fa = bumpFilterA;
    const auto& fb = bumpFilterB;
    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        auto b = mid[k] * v.bumpDrive + p.bumpState;
        b -= b * b * b * v.cubic;
        p.bumpState = b;
        const auto bumpA = runBandPass (b, fa.a0, fa.a1, fa.a2, fa.b1, fa.b2, p.bumpA);
        const auto bumpB = runBandPass (bumpA, fb.a0, fb.a1, fb.a2, fb.b1, fb.b2, p.bumpB);
        x[k] = mid[k] + highs[k] + bumpB * v.bumpMix;
    }

    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        x[k] = emphasise (x[k], p.decodeLowPass, p.decodeMemory, p.decodeEnvelope, v.decode, 2.628f, 1.372f,
                          juce::jmax (-1.0f, -2.0f * (1.0f - soften)));
    }

    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        // Soft clip: samples beyond the threshold are replaced by an interpolation from the
        // previous output.
        auto y = std::clamp (x[k], -4.0f, 4.0f);
        if (p.wasPositive)
            p.last = p.last > y ? y * 0.2609148f + 0.7058208f : p.last * 0.7390851f + 0.2491717f;
        p.wasPositive = false;
        if (y > clipThreshold)
        {
            p.wasPositive = true;
            y = p.last * 0.2609148f + 0.7058208f;
        }
        if (p.wasNegative)
            p.last = y > p.last ? y * 0.2609148f - 0.7058208f : p.last * 0.7390851f - 0.2491717f;
        p.wasNegative = false;
        if (y < -clipThreshold)
        {
            p.wasNegative = true;
            y = p.last * 0.2609148f - 0.7058208f;
        }

        p.ring[(size_t) p.ringIndex] = y;
        auto out = p.last;
        p.ringIndex = (p.ringIndex + 1) & (ringSize - 1);
        p.last = p.ring[(size_t) ((p.ringIndex - v.spacing) & (ringSize - 1))];

        p.noise ^= p.noise << 13;
        p.noise ^= p.noise >> 17;
        p.noise ^= p.noise << 5;
        x[k] = out + ((float) p.noise - 2147483648.0f) * 5.5e-36f * ditherScale (out);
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
        for (size_t i = 0; i < numSamples; ++i)
        {
            float x[] = { left[i] };
            processLanes<1> (lanes, x, values);
            left[i] = x[0];
        }
        paths[1] = path;
        return;
    }

    auto* right = block.getChannelPointer (1);
    auto leftPath = paths[0], rightPath = paths[1];
    Path* const lanes[] = { &leftPath, &rightPath };
    for (size_t i = 0; i < numSamples; ++i)
    {
        float x[] = { left[i], right[i] };
        processLanes<2> (lanes, x, values);
        left[i] = x[0];
        right[i] = x[1];
    }
    paths[0] = leftPath;
    paths[1] = rightPath;
}
