#include "dsp/distortion/TapeSaturation.h"

#include "dsp/common/DesignUnits.h"
#include "dsp/distortion/TapeLanes.h"
#include "dsp/distortion/TapeMaths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// The per-sample passes compiled twice, for the baseline and for AVX2 without FMA, so every
// lane does the same operations in the same order and the output keeps its bits. Not under
// ThreadSanitizer: its runtime is not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_TAPE_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
 #define ZEL_TAPE_INLINE_CHUNK __attribute__ ((always_inline)) inline
#else
 #define ZEL_TAPE_WIDE_CLONES
 #define ZEL_TAPE_INLINE_CHUNK inline
#endif

// The sample loops of the recurrences four samples an iteration (the same steps in order).
#if defined(__GNUC__) && ! defined(__clang__)
 #define ZEL_TAPE_UNROLL _Pragma ("GCC unroll 4")
#else
 #define ZEL_TAPE_UNROLL
#endif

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

typedef std::uint32_t EightBits __attribute__ ((vector_size (32)));

// Whether any of the eight values is 0.
ZEL_TAPE_INLINE_CHUNK bool anyZero (EightBits values) noexcept
{
    typedef std::uint32_t FourBits __attribute__ ((vector_size (16)));
    const auto zero = (EightBits) (values == 0u);
    FourBits low, high;
    std::memcpy (&low, &zero, sizeof (low));
    std::memcpy (&high, reinterpret_cast<const char*> (&zero) + sizeof (low), sizeof (high));
    auto any = low | high;
    any |= __builtin_shufflevector (any, any, 2, 3, 0, 1);
    any |= __builtin_shufflevector (any, any, 1, 0, 3, 2);
    return any[0] != 0u;
}

// out + ((float) noise - 2^31) * 5.5e-36 * ditherScale (out) over one lane's samples in
// place, eight at a time; a group with a zero or subnormal output takes the scalar steps.
ZEL_TAPE_INLINE_CHUNK void addDither (float* io, const std::uint32_t* noise, int n) noexcept
{
    typedef float Floats __attribute__ ((vector_size (32)));
    using Bits = EightBits;
    typedef std::int32_t Ints __attribute__ ((vector_size (32)));
    const auto scalar = [io, noise] (int i) {
        const auto out = io[i];
        io[i] = out + ((float) noise[i] - 2147483648.0f) * 5.5e-36f * ditherScale (out);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Floats out;
        Bits state, bits;
        std::memcpy (&out, io + i, sizeof (out));
        std::memcpy (&state, noise + i, sizeof (state));
        std::memcpy (&bits, &out, sizeof (bits));
        const auto biased = (bits >> 23) & 0xffu;
        if (anyZero (biased))
        {
            for (int k = i; k < i + 8; ++k)
                scalar (k);
            continue;
        }
        // Both halves convert exactly, so their sum rounds once, as the direct conversion.
        const auto high = __builtin_convertvector ((Ints) (state >> 16), Floats);
        const auto low = __builtin_convertvector ((Ints) (state & 0xffffu), Floats);
        const auto noiseValue = high * 65536.0f + low;
        const Bits scaleBits = (biased + 62u - 126u + 127u) << 23;
        Floats scale;
        std::memcpy (&scale, &scaleBits, sizeof (scale));
        const auto result = out + (noiseValue - 2147483648.0f) * 5.5e-36f * scale;
        std::memcpy (io + i, &result, sizeof (result));
    }
    for (; i < n; ++i)
        scalar (i);
}

typedef float EightFloats __attribute__ ((vector_size (32)));

template <typename T>
struct Lanes
{
    using Type = T;
};

// step (j, Lanes<T> {}) with T eight floats in a GCC vector at every eight values of the
// arrays, then T float for the rest: the same float operations for every value either way.
template <typename Step>
ZEL_TAPE_INLINE_CHUNK void byEights (int count, Step&& step) noexcept
{
    int j = 0;
    for (; j + 8 <= count; j += 8)
        step (j, Lanes<EightFloats> {});
    for (; j < count; ++j)
        step (j, Lanes<float> {});
}

template <typename T>
ZEL_TAPE_INLINE_CHUNK void load (T& value, const float* p) noexcept
{
    std::memcpy (&value, p, sizeof (value));
}

template <typename T>
ZEL_TAPE_INLINE_CHUNK void store (float* p, const T& value) noexcept
{
    std::memcpy (p, &value, sizeof (value));
}

// x = |x|, clearing the sign bits.
template <typename T>
ZEL_TAPE_INLINE_CHUNK void makeMagnitude (T& x) noexcept
{
    if constexpr (std::is_same_v<T, float>)
    {
        x = std::abs (x);
    }
    else
    {
        typedef std::uint32_t EightInts __attribute__ ((vector_size (32)));
        EightInts bits;
        std::memcpy (&bits, &x, sizeof (bits));
        bits &= 0x7fffffffu;
        std::memcpy (&x, &bits, sizeof (x));
    }
}

// s clamped to -1..1 in place, and the argument of the envelope's log, 255 |s| + 1, in g.
ZEL_TAPE_INLINE_CHUNK void clampLevels (float* s, float* g, int count) noexcept
{
    byEights (count, [s, g] (int j, auto lanes) {
        using T = typename decltype (lanes)::Type;
        T y;
        load (y, s + j);
        const T minusOne = T {} - 1.0f, plusOne = T {} + 1.0f;
        const T level = y < minusOne ? minusOne : (plusOne < y ? plusOne : y);
        store (s + j, level);
        auto a = level;
        makeMagnitude (a);
        store (g + j, T (255.0f * a + 1.0f));
    });
}

// With gi = g * 0.415241 (g the log by now), the envelope follows |s| / gi (|s| where gi is
// 0): g becomes that times the envelope's coefficient.
ZEL_TAPE_INLINE_CHUNK void takenByEnvelope (const float* s, float* g, int count, float coefficient) noexcept
{
    byEights (count, [s, g, coefficient] (int j, auto lanes) {
        using T = typename decltype (lanes)::Type;
        T gi, a;
        load (gi, g + j);
        load (a, s + j);
        gi = gi * 0.415241f;
        makeMagnitude (a);
        const T zero = T {};
        const T quotient = a / gi;
        store (g + j, T ((gi > zero ? quotient : a) * coefficient));
    });
}

// The guard and noise steps of both stereo paths four samples at a time, the two states
// side by side: up to the last whole group, noise[k][i] gets the state before sample i,
// x the guarded inputs interleaved, and the states move on. Returns the samples done.
ZEL_TAPE_INLINE_CHUNK int noiseAndGuardPairs (std::uint32_t& leftState, std::uint32_t& rightState,
                                              float* const* io, std::uint32_t* leftNoise, std::uint32_t* rightNoise,
                                              float* x, int n, float denormalLimit) noexcept
{
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef std::uint32_t Bits __attribute__ ((vector_size (16)));
    typedef std::int32_t Ints __attribute__ ((vector_size (16)));
    const auto next = [] (Bits s) noexcept {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    // (float) s for every lane: both halves convert exactly, so their sum rounds once.
    const auto toFloat = [] (Bits s) noexcept {
        return __builtin_convertvector ((Ints) (s >> 16), Floats) * 65536.0f
               + __builtin_convertvector ((Ints) (s & 0xffffu), Floats);
    };
    Bits state { leftState, rightState, 0u, 0u };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const auto s0 = state;
        const auto s1 = next (s0);
        const auto s2 = next (s1);
        const auto s3 = next (s2);
        state = next (s3);
        const Bits a = __builtin_shufflevector (s0, s1, 0, 4, 1, 5);
        const Bits b = __builtin_shufflevector (s2, s3, 0, 4, 1, 5);
        const Bits left = __builtin_shufflevector (a, b, 0, 1, 4, 5);
        const Bits right = __builtin_shufflevector (a, b, 2, 3, 6, 7);
        std::memcpy (leftNoise + i, &left, sizeof (left));
        std::memcpy (rightNoise + i, &right, sizeof (right));
    }
    leftState = state[0];
    rightState = state[1];

    // The guard in its own loop, reading the states back, so the noise steps run once.
    const int done = i;
    for (i = 0; i < done; i += 4)
    {
        Floats inLeft, inRight;
        std::memcpy (&inLeft, io[0] + i, sizeof (inLeft));
        std::memcpy (&inRight, io[1] + i, sizeof (inRight));
        Bits leftBits, rightBits;
        std::memcpy (&leftBits, &inLeft, sizeof (leftBits));
        std::memcpy (&rightBits, &inRight, sizeof (rightBits));
        Floats leftMagnitude, rightMagnitude;
        const Bits leftMagnitudeBits = leftBits & 0x7fffffffu, rightMagnitudeBits = rightBits & 0x7fffffffu;
        std::memcpy (&leftMagnitude, &leftMagnitudeBits, sizeof (leftMagnitude));
        std::memcpy (&rightMagnitude, &rightMagnitudeBits, sizeof (rightMagnitude));
        const auto leftTiny = leftMagnitude < denormalLimit, rightTiny = rightMagnitude < denormalLimit;
        auto any = leftTiny | rightTiny;
        any |= __builtin_shufflevector (any, any, 2, 3, 0, 1);
        any |= __builtin_shufflevector (any, any, 1, 0, 3, 2);
        if (any[0] != 0)
        {
            Bits left, right;
            std::memcpy (&left, leftNoise + i, sizeof (left));
            std::memcpy (&right, rightNoise + i, sizeof (right));
            inLeft = leftTiny ? toFloat (left) * 1.18e-17f : inLeft;
            inRight = rightTiny ? toFloat (right) * 1.18e-17f : inRight;
        }
        const Floats first = __builtin_shufflevector (inLeft, inRight, 0, 4, 1, 5);
        const Floats second = __builtin_shufflevector (inLeft, inRight, 2, 6, 3, 7);
        std::memcpy (x + 2 * i, &first, sizeof (first));
        std::memcpy (x + 2 * i + 4, &second, sizeof (second));
    }
    return done;
}

// The C library's functions over the same arrays.
struct LibraryMaths
{
    static void logs (float* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            values[i] = std::log (values[i]);
    }
    static void cosines (float* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            values[i] = std::cos (values[i]);
    }
    static void sines (float* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            values[i] = std::sin (values[i]);
    }
};

} // namespace

TapeSaturation::TapeSaturation() : kernels (&TapeMaths::best())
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

template <typename V, typename Maths>
ZEL_TAPE_INLINE_CHUNK void TapeSaturation::processChunk (Path* const* lanes, float* const* io, int numSamples,
                                                         const BlockValues& v, const Maths& maths) const
{
    // The chunk runs in passes: recurrences in loops without calls, so the states stay in
    // registers, and the log, sin and cos over whole arrays. Every sample takes the same
    // float steps in the same order as it would one at a time.
    constexpr int numLanes = V::numLanes;
    const auto n = numSamples;
    float x[chunkSize * numLanes], s[chunkSize * numLanes], g[chunkSize * numLanes];
    float mid[chunkSize * numLanes], highs[chunkSize * numLanes];
    std::uint32_t noise[numLanes][chunkSize + 1];

    const auto gather = [lanes] (auto member) {
        float values[2] = {};
        for (int k = 0; k < numLanes; ++k)
            values[k] = member (*lanes[k]);
        return V::load (values);
    };
    const auto scatter = [lanes] (auto member, V value) {
        float values[2];
        value.store (values);
        for (int k = 0; k < numLanes; ++k)
            member (*lanes[k]) = values[k];
    };
    const auto zero = V::broadcast (0.0f);

    // The noise states before each sample (the denormal guard) and after it (the dither),
    // and the guarded input.
    constexpr float denormalLimit = 1.18e-23f;
    int guarded = 0;
    if constexpr (numLanes == 2)
        guarded = noiseAndGuardPairs (lanes[0]->noise, lanes[1]->noise, io, noise[0], noise[1], x, n, denormalLimit);
    for (int k = 0; k < numLanes; ++k)
    {
        auto state = lanes[k]->noise;
        for (int i = guarded; i < n; ++i)
        {
            auto in = io[k][i];
            if (std::abs (in) < denormalLimit)
                in = (float) state * 1.18e-17f;
            x[i * numLanes + k] = in;
            noise[k][i] = state;
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
        }
        noise[k][n] = state;
        lanes[k]->noise = state;
    }

    // The steps without state run over whole arrays (every lane of every sample at once);
    // the loops over samples keep only the recurrences.
    const int count = n * numLanes;

    // The emphasised highs before the clamp, in s.
    const auto emphasis = [&] (V in, V& lowPass, V& memory, float coefficient, float gain, float carry, int i) {
        lowPass = lowPass * V::broadcast (1.0f - coefficient) + in * V::broadcast (coefficient);
        const auto high = in - lowPass;
        (V::broadcast (gain) * high + memory).store (s + i * numLanes);
        memory = V::broadcast (carry) * high;
    };
    // The envelope scales how much of the level is added back (nothing changes where s is 0).
    const auto addEnvelope = [&] (V in, V& envelope, float coefficient, float amount, int i) {
        const auto level = V::load (s + i * numLanes);
        const auto moves = abs (level) > zero;
        const auto next = envelope * V::broadcast (1.0f - coefficient) + V::load (g + i * numLanes);
        envelope = select (moves, next, envelope);
        return select (moves, in + next * level * V::broadcast (amount), in);
    };
    const auto logs = [&] { maths.logs (g, n * numLanes); };

    {
        auto lp = gather ([] (Path& p) -> float& { return p.encodeLowPass; });
        auto memory = gather ([] (Path& p) -> float& { return p.encodeMemory; });
        ZEL_TAPE_UNROLL
        for (int i = 0; i < n; ++i)
            emphasis (V::load (x + i * numLanes), lp, memory, v.encode, 2.848f, 1.152f, i);
        scatter ([] (Path& p) -> float& { return p.encodeLowPass; }, lp);
        scatter ([] (Path& p) -> float& { return p.encodeMemory; }, memory);
    }

    clampLevels (s, g, count);
    logs();
    takenByEnvelope (s, g, count, v.encode);

    // Envelope, slew limiting and the band split up to the shapers' arguments.
    {
        auto envelope = gather ([] (Path& p) -> float& { return p.encodeEnvelope; });
        auto midLp = gather ([] (Path& p) -> float& { return p.midLowPass; });
        auto lowCutLp = gather ([] (Path& p) -> float& { return p.lowCutLowPass; });
        V slew[numSlewStages], threshold[numSlewStages];
        for (int stage = 0; stage < numSlewStages; ++stage)
        {
            slew[stage] = gather ([stage] (Path& p) -> float& { return p.slew[(size_t) stage]; });
            threshold[stage] = V::broadcast (v.slewThreshold[(size_t) stage]);
        }
        const auto midCoefficient = V::broadcast (v.mid), midKeep = V::broadcast (1.0f - v.mid);
        const auto lowCut = V::broadcast (v.lowCut), lowCutKeep = V::broadcast (1.0f - v.lowCut);
        const auto slewKeep = V::broadcast (0.975f);
        // The slew test taken out of the loop: one loop with the limiter, one without.
        const auto limitAndSplit = [&] (auto slewActive) {
            ZEL_TAPE_UNROLL
            for (int i = 0; i < n; ++i)
            {
                auto xi = addEnvelope (V::load (x + i * numLanes), envelope, v.encode, 2.0f * soften, i);
                if constexpr (decltype (slewActive)::value)
                {
                    for (int stage = 0; stage < numSlewStages; ++stage)
                    {
                        const auto previous = slew[stage];
                        const auto t = threshold[stage];
                        xi = select (xi - previous > t, previous + t, xi);
                        xi = select (previous - xi > t, previous - t, xi);
                        slew[stage] = xi * slewKeep;
                    }
                }
                auto m = midLp * midKeep + xi * midCoefficient;
                midLp = m;
                (xi - m).store (highs + i * numLanes);
                lowCutLp = lowCutLp * lowCutKeep + m * lowCut;
                (m - lowCutLp).store (mid + i * numLanes);
            }
        };
        if (v.slewActive)
            limitAndSplit (std::true_type {});
        else
            limitAndSplit (std::false_type {});
        scatter ([] (Path& p) -> float& { return p.encodeEnvelope; }, envelope);
        scatter ([] (Path& p) -> float& { return p.midLowPass; }, midLp);
        scatter ([] (Path& p) -> float& { return p.lowCutLowPass; }, lowCutLp);
        if (v.slewActive)
            for (int stage = 0; stage < numSlewStages; ++stage)
                scatter ([stage] (Path& p) -> float& { return p.slew[(size_t) stage]; }, slew[stage]);
    }

    // The head bump sums the sine's output without a leak, so even one-ulp changes to it
    // would build up into a hum near 40 Hz: the mid shaper keeps the library's sin bits.
    for (int j = 0; j < count; ++j)
    {
        const auto m = mid[j];
        mid[j] = m < -halfPi ? -halfPi : (halfPi < m ? halfPi : m);
        const auto h = std::abs (highs[j]) * halfPi;
        x[j] = h < halfPi ? h : halfPi;
    }
    maths.sines (mid, count);
    maths.cosines (x, count);

    // The high shaper's output and what the head bump takes in, ahead of its loop: highs
    // becomes the shaped highs plus the mid band, mid the mid band times the bump's drive.
    for (int j = 0; j < count; ++j)
    {
        auto h = highs[j];
        auto q = 1.0f - x[j];
        q = h < 0.0f ? -q : q;
        h = h - q;
        const auto m = mid[j];
        highs[j] = m + h;
        mid[j] = m * v.bumpDrive;
    }

    // High shaping, head bump and de-emphasis up to the level the envelope follows.
    {
        const auto& fa = bumpFilterA;
        const auto& fb = bumpFilterB;
        auto bumpState = gather ([] (Path& p) -> float& { return p.bumpState; });
        auto a1 = gather ([] (Path& p) -> float& { return p.bumpA[0]; });
        auto a2 = gather ([] (Path& p) -> float& { return p.bumpA[1]; });
        auto b1 = gather ([] (Path& p) -> float& { return p.bumpB[0]; });
        auto b2 = gather ([] (Path& p) -> float& { return p.bumpB[1]; });
        auto lp = gather ([] (Path& p) -> float& { return p.decodeLowPass; });
        auto memory = gather ([] (Path& p) -> float& { return p.decodeMemory; });
        const auto cubic = V::broadcast (v.cubic);
        const auto bumpMix = V::broadcast (v.bumpMix);
        const auto fa0 = V::broadcast (fa.a0), fa1 = V::broadcast (fa.a1), fa2 = V::broadcast (fa.a2);
        const auto fab1 = V::broadcast (fa.b1), fab2 = V::broadcast (fa.b2);
        const auto fb0 = V::broadcast (fb.a0), fb1 = V::broadcast (fb.a1), fb2 = V::broadcast (fb.a2);
        const auto fbb1 = V::broadcast (fb.b1), fbb2 = V::broadcast (fb.b2);
        const auto shape = [&] (int i) {
            auto b = V::load (mid + i * numLanes) + bumpState;
            b = b - b * b * b * cubic;
            bumpState = b;
            return b;
        };
        const auto finish = [&] (V outB, int i) {
            const auto xi = V::load (highs + i * numLanes) + outB * bumpMix;
            xi.store (x + i * numLanes);
            emphasis (xi, lp, memory, v.decode, 2.628f, 1.372f, i);
        };
#if ZEL_TAPE_LANES_SSE
        if constexpr (std::is_same_v<V, TapeLanes::Two>)
        {
            // Both band-passes in one register, the second a sample behind the first: lanes
            // 0 and 1 run A on sample i, lanes 2 and 3 run B on A's output of sample i - 1.
            // Each lane does the steps below in their order.
            typedef float Four __attribute__ ((vector_size (16)));
            const auto pair = [] (V low, V high) { return Four (__builtin_shufflevector (low.v, high.v, 0, 1, 4, 5)); };
            const auto upper = [] (Four value) { return V { __m128 (__builtin_shufflevector (value, value, 2, 3, 2, 3)) }; };
            const auto both = [&pair] (float a, float b) { return pair (V::broadcast (a), V::broadcast (b)); };
            const Four c0 = both (fa.a0, fb.a0), c1 = both (fa.a1, fb.a1), c2 = both (fa.a2, fb.a2);
            const Four d1 = both (fa.b1, fb.b1), d2 = both (fa.b2, fb.b2);
            Four s1 = pair (a1, b1), s2 = pair (a2, b2);
            const auto step = [&] (Four in) {
                const Four out = c0 * in + s1;
                s1 = c1 * in - d1 * out + s2;
                s2 = c2 * in - d2 * out;
                return out;
            };
            // Sample 0 through A alone: B's lanes keep their states.
            const Four held1 = s1, held2 = s2;
            auto out = step (pair (shape (0), zero));
            s1 = __builtin_shufflevector (s1, held1, 0, 1, 6, 7);
            s2 = __builtin_shufflevector (s2, held2, 0, 1, 6, 7);
            ZEL_TAPE_UNROLL
            for (int i = 1; i < n; ++i)
            {
                out = step (__builtin_shufflevector (Four (shape (i).v), out, 0, 1, 4, 5));
                finish (upper (out), i - 1);
            }
            // The last sample through B alone: A's lanes keep their states.
            const Four last1 = s1, last2 = s2;
            out = step (__builtin_shufflevector (Four {}, out, 0, 1, 4, 5));
            s1 = __builtin_shufflevector (last1, s1, 0, 1, 6, 7);
            s2 = __builtin_shufflevector (last2, s2, 0, 1, 6, 7);
            finish (upper (out), n - 1);
            a1 = V { __m128 (s1) };
            a2 = V { __m128 (s2) };
            b1 = upper (s1);
            b2 = upper (s2);
        }
        else
#endif
        {
            for (int i = 0; i < n; ++i)
            {
                const auto b = shape (i);
                // Both band-passes in transposed direct form II.
                const auto outA = fa0 * b + a1;
                a1 = fa1 * b - fab1 * outA + a2;
                a2 = fa2 * b - fab2 * outA;
                const auto outB = fb0 * outA + b1;
                b1 = fb1 * outA - fbb1 * outB + b2;
                b2 = fb2 * outA - fbb2 * outB;
                finish (outB, i);
            }
        }
        scatter ([] (Path& p) -> float& { return p.bumpState; }, bumpState);
        scatter ([] (Path& p) -> float& { return p.bumpA[0]; }, a1);
        scatter ([] (Path& p) -> float& { return p.bumpA[1]; }, a2);
        scatter ([] (Path& p) -> float& { return p.bumpB[0]; }, b1);
        scatter ([] (Path& p) -> float& { return p.bumpB[1]; }, b2);
        scatter ([] (Path& p) -> float& { return p.decodeLowPass; }, lp);
        scatter ([] (Path& p) -> float& { return p.decodeMemory; }, memory);
    }

    clampLevels (s, g, count);
    logs();
    takenByEnvelope (s, g, count, v.decode);

    // De-emphasis envelope, then per lane the soft clip, delay and dither.
    {
        auto envelope = gather ([] (Path& p) -> float& { return p.decodeEnvelope; });
        const auto amount = juce::jmax (-1.0f, -2.0f * (1.0f - soften));
        ZEL_TAPE_UNROLL
        for (int i = 0; i < n; ++i)
            addEnvelope (V::load (x + i * numLanes), envelope, v.decode, amount, i).store (x + i * numLanes);
        scatter ([] (Path& p) -> float& { return p.decodeEnvelope; }, envelope);
    }

    // With no sample of the chunk past the clip threshold (NaN is not) and no clip carried
    // in, the clipper passes every sample and is only a delay by the spacing.
    bool clips = false;
    for (int k = 0; k < numLanes; ++k)
        clips = clips || lanes[k]->wasPositive || lanes[k]->wasNegative;
    {
        int over = 0;
        for (int i = 0; i < n * numLanes; ++i)
            over |= std::abs (x[i]) > clipThreshold ? 1 : 0;
        clips = clips || over != 0;
    }

    for (int k = 0; k < numLanes; ++k)
    {
        auto& p = *lanes[k];
        if (! clips)
        {
            // out[i] is the last output for i = 0, the ring's sample spacing - i back for
            // i < spacing, and the input spacing samples back after that.
            const auto spacing = v.spacing;
            auto* out = io[k];
            const auto head = std::min (n, spacing);
            out[0] = p.last;
            for (int i = 1; i < head; ++i)
                out[i] = p.ring[(size_t) ((p.ringIndex + i - spacing) & (ringSize - 1))];
            for (int i = spacing; i < n; ++i)
                out[i] = x[(i - spacing) * numLanes + k];
            for (int i = std::max (0, n - ringSize); i < n; ++i)
                p.ring[(size_t) ((p.ringIndex + i) & (ringSize - 1))] = x[i * numLanes + k];
            p.ringIndex = (p.ringIndex + n) & (ringSize - 1);
            p.last = p.ring[(size_t) ((p.ringIndex - spacing) & (ringSize - 1))];
            addDither (io[k], noise[k] + 1, n);
            continue;
        }
        auto last = p.last;
        auto wasPositive = p.wasPositive, wasNegative = p.wasNegative;
        auto ringIndex = p.ringIndex;
        for (int i = 0; i < n; ++i)
        {
            // Soft clip: samples beyond the threshold are replaced by an interpolation from
            // the previous output.
            auto y = std::clamp (x[i * numLanes + k], -4.0f, 4.0f);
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

            io[k][i] = out;
        }
        addDither (io[k], noise[k] + 1, n);
        p.last = last;
        p.wasPositive = wasPositive;
        p.wasNegative = wasNegative;
        p.ringIndex = ringIndex;
    }
}

ZEL_TAPE_WIDE_CLONES void TapeSaturation::processMonoChunk (Path* const* lanes, float* const* io, int numSamples,
                                                             const BlockValues& values) const
{
    processChunk<TapeLanes::One> (lanes, io, numSamples, values, *kernels);
}

ZEL_TAPE_WIDE_CLONES void TapeSaturation::processStereoChunk (Path* const* lanes, float* const* io, int numSamples,
                                                               const BlockValues& values) const
{
#if ZEL_TAPE_LANES_SSE
    processChunk<TapeLanes::Two> (lanes, io, numSamples, values, *kernels);
#else
    processChunk<TapeLanes::One> (lanes, io, numSamples, values, *kernels);
    processChunk<TapeLanes::One> (lanes + 1, io + 1, numSamples, values, *kernels);
#endif
}

void TapeSaturation::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processWith (context, *kernels);
}

void TapeSaturation::processWithLibraryMaths (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processWith (context, LibraryMaths {});
}

template <typename Maths>
void TapeSaturation::processWith (const juce::dsp::ProcessContextReplacing<float>& context, const Maths& maths)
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
    const auto run = [this, numSamples, &values, &maths] (auto lanesOfOne, Path* const* lanes,
                                                          float* const* channels) {
        using V = decltype (lanesOfOne);
        for (size_t start = 0; start < numSamples; start += chunkSize)
        {
            float* io[2];
            for (int k = 0; k < V::numLanes; ++k)
                io[k] = channels[k] + start;
            const auto count = (int) juce::jmin<size_t> (chunkSize, numSamples - start);
            if constexpr (! std::is_same_v<Maths, TapeMaths::Kernels>)
                processChunk<V> (lanes, io, count, values, maths);
            else if constexpr (V::numLanes == 1)
                processMonoChunk (lanes, io, count, values);
            else
                processStereoChunk (lanes, io, count, values);
        }
    };

    auto* left = block.getChannelPointer (0);
    if (numChannels == 1)
    {
        // Both paths would read the one channel and the right path's result would remain,
        // so only the right path runs.
        auto path = paths[1];
        Path* const lanes[] = { &path };
        run (TapeLanes::One {}, lanes, &left);
        paths[1] = path;
        return;
    }

    auto* right = block.getChannelPointer (1);
    auto leftPath = paths[0], rightPath = paths[1];
    Path* const lanes[] = { &leftPath, &rightPath };
    float* const channels[] = { left, right };
#if ZEL_TAPE_LANES_SSE
    run (TapeLanes::Two {}, lanes, channels);
#else
    run (TapeLanes::One {}, lanes, channels);
    run (TapeLanes::One {}, lanes + 1, channels + 1);
#endif
    paths[0] = leftPath;
    paths[1] = rightPath;
}
