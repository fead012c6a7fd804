#include "dsp/reverb/FeedbackLoop.h"

#include <algorithm>
#include <cmath>

namespace ZELaudio
{
namespace
{
constexpr double maximumRoomMs = 250.0;
constexpr double maximumModulationSeconds = 0.05;

// Start phases, radians, and rate multipliers: pairs in quadrature, slightly detuned.
constexpr double halfPi = 1.5707963267948966;
constexpr double startPhases[FeedbackLoop::numLines] = { 0.0, halfPi,       0.4, 0.4 + halfPi,
                                                         0.2, 0.2 + halfPi, 0.6, 0.6 + halfPi };
constexpr float rateFactors[FeedbackLoop::numLines] = { 0.95f, 1.41f * 0.95f, 1.05f, 1.41f * 1.05f,
                                                        0.98f, 1.41f * 0.98f, 1.03f, 1.41f * 1.03f };
} // namespace

void FeedbackLoop::allocate (double sampleRate)
{
    const auto longest = (int)std::ceil (std::pow (2.0, 0.875) * maximumRoomMs * 0.001 * sampleRate);
    const auto modulation = (int)std::ceil (sampleRate * maximumModulationSeconds);
    for (auto& line : lines)
        line.allocate (longest + modulation + 5);
}

void FeedbackLoop::setTargetLengths (double sizeMs, double sampleRate) noexcept
{
    for (int i = 0; i < numLines; ++i)
        targetLengths[(size_t)i] = std::max (2, (int)(std::pow (2.0, i / 8.0) * sizeMs * 0.001 * sampleRate));
}

void FeedbackLoop::resetPhases() noexcept
{
    for (int i = 0; i < numLines; ++i)
    {
        oscillators[(size_t)i].sine = (float)std::sin (startPhases[i]);
        oscillators[(size_t)i].cosine = (float)std::cos (startPhases[i]);
    }
}

void FeedbackLoop::setOscillatorSteps (float rateHz, double sampleRate) noexcept
{
    for (int i = 0; i < numLines; ++i)
    {
        const auto frequency = std::max (0.0f, rateHz * rateFactors[i]);
        const auto angle = 2.0 * 3.141592653589793 * frequency / sampleRate;
        oscillators[(size_t)i].sineStep = (float)std::sin (angle);
        oscillators[(size_t)i].cosineStep = (float)std::cos (angle);
    }
}

void FeedbackLoop::setModulationDepth (float depthMs, double sampleRate) noexcept
{
    const auto shortest = *std::min_element (currentLengths.begin(), currentLengths.end());
    modulationDepthSamples = std::max (0.0f, std::min ((float)(shortest - 2), (float)(depthMs * 0.001 * sampleRate)));
}

void FeedbackLoop::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto* filters : { &highCutFilters, &lowCutFilters })
        for (auto& filter : *filters)
            filter.state = 0.0f;
}

int FeedbackLoop::shortestLength (bool fading) const noexcept
{
    auto shortest = *std::min_element (currentLengths.begin(), currentLengths.end());
    if (fading)
        shortest = std::min (shortest, *std::min_element (targetLengths.begin(), targetLengths.end()));
    return shortest;
}

void FeedbackLoop::readLines (int numSamples, const float* fadeWeights) noexcept
{
    if (modulationDepthSamples <= 0.0f)
    {
        for (int i = 0; i < numLines; ++i)
        {
            const auto& line = lines[(size_t)i];
            const auto* data = line.samples.data();
            const auto mask = line.mask;
            const auto start = line.writeIndex;
            auto* out = reads[(size_t)i].data();
            const auto length = currentLengths[(size_t)i];
            for (int j = 0; j < numSamples; ++j)
                out[j] = data[(start + j - length) & mask];
            if (fadeWeights != nullptr)
            {
                const auto target = targetLengths[(size_t)i];
                for (int j = 0; j < numSamples; ++j)
                {
                    const auto next = data[(start + j - target) & mask];
                    out[j] += (next - out[j]) * fadeWeights[j];
                }
            }
        }
        return;
    }

    // A fractional read: a at the whole delay, b one sample further back.
    const auto tap = [] (const float* data, int mask, int index, float delay)
    {
        const auto whole = (int)delay;
        const auto a = data[(index - whole) & mask];
        const auto b = data[(index - whole - 1) & mask];
        return a + (b - a) * (delay - (float)whole);
    };

    // The eight lines advance together sample by sample, so their oscillators, each a
    // chain of its own, run side by side.
    const auto depth = modulationDepthSamples;
    for (int j = 0; j < numSamples; ++j)
    {
        for (int i = 0; i < numLines; ++i)
        {
            const auto& line = lines[(size_t)i];
            const auto index = line.writeIndex + j;
            const auto offset = oscillators[(size_t)i].sine * depth;
            auto x =
                tap (line.samples.data(), line.mask, index, std::max (1.0f, offset + (float)currentLengths[(size_t)i]));
            if (fadeWeights != nullptr)
            {
                const auto next = tap (line.samples.data(), line.mask, index,
                                       std::max (1.0f, offset + (float)targetLengths[(size_t)i]));
                x += (next - x) * fadeWeights[j];
            }
            reads[(size_t)i][(size_t)j] = x;
        }
        for (auto& oscillator : oscillators)
            oscillator.rotate();
    }
}

void FeedbackLoop::process (float* const* work, int numSamples, const float* fadeWeights, bool highCutOn,
                            bool lowCutOn) noexcept
{
    const auto fading = fadeWeights != nullptr;
    auto subBlock = shortestLength (fading) - 1;
    if (modulationDepthSamples > 0.0f)
        subBlock -= (int)std::ceil (modulationDepthSamples);
    subBlock = std::clamp (subBlock, 1, maxSubBlock);

    for (int done = 0; done < numSamples; done += subBlock)
    {
        const auto n = std::min (subBlock, numSamples - done);
        const auto* weights = fading ? fadeWeights + done : nullptr;

        for (int j = 0; j < n; ++j)
            gains[(size_t)j] = fading ? loopGain + (targetLoopGain - loopGain) * weights[j] : loopGain;

        readLines (n, weights);

        for (int j = 0; j < n; ++j)
        {
            auto sum = 0.0f;
            for (int i = 0; i < numLines; ++i)
                sum += reads[(size_t)i][(size_t)j];
            means[(size_t)j] = 0.25f * sum; // Householder reflection: x - (2 / 8) sum x
        }

        for (int i = 0; i < numLines; ++i)
        {
            auto& line = lines[(size_t)i];
            auto* data = line.samples.data();
            const auto mask = line.mask;
            const auto start = line.writeIndex;
            auto* io = work[i] + done;
            const auto* x = reads[(size_t)i].data();
            auto& highCut = highCutFilters[(size_t)i];
            auto& lowCut = lowCutFilters[(size_t)i];

            for (int j = 0; j < n; ++j)
            {
                auto y = (x[j] - means[(size_t)j]) * gains[(size_t)j];
                if (highCutOn)
                {
                    highCut.state += (y - highCut.state) * highCut.coefficient;
                    y = highCut.state;
                }
                if (lowCutOn)
                {
                    lowCut.state += (y - lowCut.state) * lowCut.coefficient;
                    y -= lowCut.state;
                }
                data[(start + j) & mask] = y + io[j];
                io[j] = x[j];
            }
            line.writeIndex = (start + n) & mask;
        }
    }
}
} // namespace ZELaudio
