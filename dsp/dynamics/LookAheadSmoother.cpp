#include "dsp/dynamics/LookAheadSmoother.h"

#include "dsp/dynamics/LookAheadTime.h"

#include <algorithm>
#include <cstring>

void LookAheadSmoother::setDelayTime (double seconds)
{
    delayTimeSeconds = seconds;
    if (sampleRate != 0.0)
        prepare (sampleRate, blockSize);
}

void LookAheadSmoother::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = maximumBlockSize;
    delaySamples = LookAheadTime::samplesFor (delayTimeSeconds, sampleRate);
    ring.assign ((size_t) std::max (0, delaySamples + blockSize), 0.0f);
    writePosition = 0;
    lastPushed = 0;
}

void LookAheadSmoother::clear() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    writePosition = 0;
    lastPushed = 0;
}

void LookAheadSmoother::pushSamples (const float* values, int numSamples) noexcept
{
    const auto length = (int) ring.size();
    if (length <= 0 || numSamples <= 0 || numSamples > length)
        return;

    const auto start = ((writePosition % length) + length) % length;
    const auto first = std::min (numSamples, length - start);
    std::memcpy (ring.data() + start, values, sizeof (float) * (size_t) first);
    std::memcpy (ring.data(), values + first, sizeof (float) * (size_t) (numSamples - first));

    writePosition = (writePosition + numSamples) % length;
    lastPushed = numSamples;
}

void LookAheadSmoother::readSamples (float* destination, int numSamples) const noexcept
{
    const auto length = (int) ring.size();
    if (length <= 0 || numSamples <= 0 || numSamples > length)
        return;

    const auto start = (((writePosition - lastPushed - delaySamples) % length) + length) % length;
    const auto first = std::min (numSamples, length - start);
    std::memcpy (destination, ring.data() + start, sizeof (float) * (size_t) first);
    std::memcpy (destination + first, ring.data(), sizeof (float) * (size_t) (numSamples - first));
}

void LookAheadSmoother::process() noexcept
{
    const auto length = (int) ring.size();
    // Without a look-ahead there is nothing to ramp toward.
    if (length <= 0 || delaySamples < 1)
        return;

    auto* values = ring.data();
    auto index = writePosition - 1;
    if (index < 0)
        index = length - 1;

    float next = 0.0f;
    float step = 0.0f;
    const auto rampDivisor = 1.0f / (float) delaySamples;

    // Newest block, newest value first: a value above the running ramp is pulled down to
    // it; a value at or below it starts a new ramp that climbs back to 0 over the look-ahead.
    auto visitNewest = [&] (int position) {
        auto& v = values[position];
        if (v > next)
        {
            v = next;
            next += step;
        }
        else
        {
            step = -v * rampDivisor;
            next = v + step;
        }
    };

    const auto firstRun = std::min (lastPushed, index + 1);
    for (int i = 0; i < firstRun; ++i)
        visitNewest (index--);
    if (index < 0)
        index = length - 1;
    for (int i = firstRun; i < lastPushed; ++i)
        visitNewest (index--);
    if (index < 0)
        index = length - 1;

    // The look-ahead region before the block: continue the ramp until it meets the curve.
    const auto secondRun = std::min (delaySamples, index + 1);
    for (int i = 0; i < secondRun; ++i, --index)
    {
        if (! (values[index] > next))
            return;
        values[index] = next;
        next += step;
    }
    index = length - 1;
    for (int i = secondRun; i < delaySamples; ++i, --index)
    {
        if (! (values[index] > next))
            return;
        values[index] = next;
        next += step;
    }
}
