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
    const auto rampDivisor = 1.0f / (float) delaySamples;
    const auto oldestNew = (((writePosition - lastPushed) % length) + length) % length;

    // Each new value, oldest first, draws its ramp back over the values before it: a
    // straight line in dB from the value up to 0 dB, delay samples earlier. A value already
    // at or below the line ends the walk, because its own ramp, drawn before, lies below
    // this one from there on. Taking the values one by one makes the curve the same for
    // every block size.
    for (int k = 0; k < lastPushed; ++k)
    {
        auto position = oldestNew + k;
        if (position >= length)
            position -= length;

        const auto value = values[position];
        const auto step = -value * rampDivisor;
        auto next = value + step;
        auto index = position == 0 ? length - 1 : position - 1;
        for (int i = 0; i < delaySamples && values[index] > next; ++i)
        {
            values[index] = next;
            next += step;
            index = index == 0 ? length - 1 : index - 1;
        }
    }
}
