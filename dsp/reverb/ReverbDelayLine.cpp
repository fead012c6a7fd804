/*
 * Stores samples in a ring whose power-of-two length lets a bit mask do the wrapping. allocate
 * must come first; read and write then move runs of samples in at most two copies.
 */
#include "dsp/reverb/ReverbDelayLine.h"

#include <algorithm>

namespace ZELaudio
{
void ReverbDelayLine::allocate (int minimumLength)
{
    // 1000 becomes 1024 with mask 1023.
    auto length = 2;
    while (length < minimumLength)
        length *= 2;
    samples.assign ((size_t)length, 0.0f);
    mask = length - 1;
    writeIndex = 0;
}

void ReverbDelayLine::read (int index, float* destination, int count) const noexcept
{
    index &= mask;
    // In a line of 1024, ten samples from index 1020 are copied as 4 up to the end and 6 from the
    // start. Only one wrap is handled, so count must not exceed the length.
    const auto first = std::min (count, mask + 1 - index);
    std::copy (samples.data() + index, samples.data() + index + first, destination);
    std::copy (samples.data(), samples.data() + (count - first), destination + first);
}

void ReverbDelayLine::write (const float* source, int count) noexcept
{
    const auto first = std::min (count, mask + 1 - writeIndex);
    std::copy (source, source + first, samples.data() + writeIndex);
    std::copy (source + first, source + count, samples.data());
    writeIndex = (writeIndex + count) & mask;
}

void ReverbDelayLine::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    writeIndex = 0;
}
} // namespace ZELaudio
