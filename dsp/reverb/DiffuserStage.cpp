#include "dsp/reverb/DiffuserStage.h"
#include "dsp/reverb/ReverbWideClones.h"

#include <algorithm>
#include <cmath>

namespace ZELaudio
{
void DiffuserStage::allocate (double maximumMs, double sampleRate)
{
    const auto length = (int)std::ceil (maximumMs * 0.001 * sampleRate) + 2;
    for (auto& line : lines)
        line.allocate (std::max (2, length));
}

void DiffuserStage::drawPositionsAndSigns (std::mt19937& generator)
{
    const auto sign = 1.0f / std::sqrt (8.0f);
    for (int c = 0; c < numChannels; ++c)
    {
        // 53 random bits: 21 from the first draw, 32 from the second.
        const auto first = (double)(generator() >> 11);
        const auto second = (double)generator();
        positions[(size_t)c] = (first + second * 2097152.0) * (1.0 / 9007199254740992.0);
        signs[(size_t)c] = (generator() & 1u) != 0 ? -sign : sign;
    }
}

void DiffuserStage::setTargetDelays (double stageMs, double sampleRate) noexcept
{
    const auto total = stageMs * 0.001 * sampleRate;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto lo = total * c / numChannels;
        const auto hi = total * (c + 1) / numChannels;
        targetDelays[(size_t)c] = std::max (1, (int)(lo + (hi - lo) * positions[(size_t)c]));
    }
}

void DiffuserStage::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
}

namespace
{
// The Hadamard matrix in natural order, out_r = sum over c of (-1)^popcount(r & c) in_c,
// then output r times sign r; the channels are distinct, so the loop runs across samples.
ZEL_REVERB_WIDE_CLONES void mixHadamard (const float* __restrict i0, const float* __restrict i1, const float* __restrict i2,
                  const float* __restrict i3, const float* __restrict i4, const float* __restrict i5,
                  const float* __restrict i6, const float* __restrict i7, float* __restrict w0, float* __restrict w1,
                  float* __restrict w2, float* __restrict w3, float* __restrict w4, float* __restrict w5,
                  float* __restrict w6, float* __restrict w7, const std::array<float, DiffuserStage::numChannels>& s,
                  int numSamples) noexcept
{
    const auto s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3], s4 = s[4], s5 = s[5], s6 = s[6], s7 = s[7];
    for (int j = 0; j < numSamples; ++j)
    {
        const auto a0 = i0[j] + i1[j], a1 = i0[j] - i1[j];
        const auto a2 = i2[j] + i3[j], a3 = i2[j] - i3[j];
        const auto a4 = i4[j] + i5[j], a5 = i4[j] - i5[j];
        const auto a6 = i6[j] + i7[j], a7 = i6[j] - i7[j];

        const auto b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
        const auto b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;

        w0[j] = (b0 + b4) * s0;
        w1[j] = (b1 + b5) * s1;
        w2[j] = (b2 + b6) * s2;
        w3[j] = (b3 + b7) * s3;
        w4[j] = (b0 - b4) * s4;
        w5[j] = (b1 - b5) * s5;
        w6[j] = (b2 - b6) * s6;
        w7[j] = (b3 - b7) * s7;
    }
}

void mixHadamard (const float* const* in, float* const* out, const std::array<float, DiffuserStage::numChannels>& s,
                  int numSamples) noexcept
{
    mixHadamard (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], out[0], out[1], out[2], out[3], out[4], out[5],
                 out[6], out[7], s, numSamples);
}

// In place: the inputs go through a copy, since the mix reads every channel for each output.
void mixHadamardInPlace (float* const* work, const std::array<float, DiffuserStage::numChannels>& s,
                         int numSamples) noexcept
{
    constexpr int step = 128;
    std::array<std::array<float, step>, DiffuserStage::numChannels> copies;
    const float* in[DiffuserStage::numChannels];
    float* out[DiffuserStage::numChannels];
    for (int start = 0; start < numSamples; start += step)
    {
        const auto n = std::min (step, numSamples - start);
        for (int c = 0; c < DiffuserStage::numChannels; ++c)
        {
            std::copy (work[c] + start, work[c] + start + n, copies[(size_t) c].data());
            in[c] = copies[(size_t) c].data();
            out[c] = work[c] + start;
        }
        mixHadamard (in, out, s, n);
    }
}
} // namespace

void DiffuserStage::process (const float* const* inputs, float* const* work, int numSamples,
                             const float* fadeWeights) noexcept
{
    if (fadeWeights == nullptr && processFused (inputs, work, numSamples))
        return;

    // Last channel first, so that an input that is an earlier channel of work is still whole.
    for (int c = numChannels; --c >= 0;)
        if (inputs[c] != work[c])
            std::copy (inputs[c], inputs[c] + numSamples, work[c]);

    for (int c = 0; c < numChannels; ++c)
    {
        auto& line = lines[(size_t)c];
        auto* samples = work[c];
        const auto delay = currentDelays[(size_t)c];
        const auto target = fadeWeights != nullptr ? targetDelays[(size_t)c] : delay;

        // Each sample is written, then the line is read delay samples behind the advanced
        // write position (a lag of delay - 1). A chunk is written whole first and then read
        // out; it is short enough that its writes overwrite nothing its reads still need.
        const auto longest = std::max (delay, target);
        const auto chunkLimit = line.mask + 1 - longest;
        if (chunkLimit < 1)
        {
            auto* data = line.samples.data();
            const auto mask = line.mask;
            auto index = line.writeIndex;
            for (int j = 0; j < numSamples; ++j)
            {
                data[index] = samples[j];
                index = (index + 1) & mask;
                const auto previous = data[(index - delay) & mask];
                samples[j] = fadeWeights == nullptr
                                 ? previous
                                 : previous + (data[(index - target) & mask] - previous) * fadeWeights[j];
            }
            line.writeIndex = index;
            continue;
        }

        std::array<float, maxRun> next;
        for (int start = 0; start < numSamples;)
        {
            const auto run = std::min ({ chunkLimit, numSamples - start, maxRun });
            auto* out = samples + start;
            const auto readIndex = line.writeIndex + 1 - delay;
            const auto targetIndex = line.writeIndex + 1 - target;
            line.write (out, run);
            line.read (readIndex, out, run);
            if (fadeWeights != nullptr)
            {
                line.read (targetIndex, next.data(), run);
                for (int j = 0; j < run; ++j)
                    out[j] += (next[(size_t)j] - out[j]) * fadeWeights[start + j];
            }
            start += run;
        }
    }

    mixHadamardInPlace (work, signs, numSamples);
}

bool DiffuserStage::processFused (const float* const* inputs, float* const* work, int numSamples) noexcept
{
    // Runs short enough that no line's writes overwrite what its reads still need; the
    // mix then reads the delayed samples straight from the lines.
    auto runLimit = numSamples;
    for (int c = 0; c < numChannels; ++c)
        runLimit = std::min (runLimit, lines[(size_t) c].mask + 1 - currentDelays[(size_t) c]);
    if (runLimit < 1)
        return false;

    std::array<int, numChannels> readIndices;
    const float* in[numChannels];
    float* out[numChannels];
    for (int start = 0; start < numSamples;)
    {
        const auto run = std::min (runLimit, numSamples - start);
        for (int c = 0; c < numChannels; ++c)
        {
            auto& line = lines[(size_t) c];
            readIndices[(size_t) c] = line.writeIndex + 1 - currentDelays[(size_t) c];
            line.write (inputs[c] + start, run);
        }

        // In pieces within which no line's read wraps.
        for (int done = 0; done < run;)
        {
            auto piece = run - done;
            for (int c = 0; c < numChannels; ++c)
            {
                const auto& line = lines[(size_t) c];
                const auto index = (readIndices[(size_t) c] + done) & line.mask;
                piece = std::min (piece, line.mask + 1 - index);
                in[c] = line.samples.data() + index;
                out[c] = work[c] + start + done;
            }
            mixHadamard (in, out, signs, piece);
            done += piece;
        }
        start += run;
    }
    return true;
}
} // namespace ZELaudio
