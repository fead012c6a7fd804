/*
 * Holds one heap buffer per channel and keeps their lengths in step, with channel 0 as the
 * reference. Both setters go through resizeChannel, which turns samples into bytes and clears what
 * was gained. Failures show in the resulting channel count or length, so callers compare these
 * with what they asked for.
 */
#include "dsp/convolution/ImpulseResponseBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

ImpulseResponseBuffer::ImpulseResponseBuffer()
{
    setNumChannels (1);
}

int ImpulseResponseBuffer::getLength (int channel) const noexcept
{
    if (channel < 0 || channel >= channels.size())
        return 0;
    return channels[channel]->getSize() / (int) sizeof (float);
}

bool ImpulseResponseBuffer::resizeChannel (int channel, int numSamples) noexcept
{
    auto* buffer = channels[channel];
    const auto oldLength = getLength (channel);
    buffer->resize (numSamples * (int) sizeof (float), true);
    // resize returns the old data when it fails, so only the size tells whether it worked.
    if (getLength (channel) != numSamples)
        return false;
    if (numSamples > oldLength)
        std::memset (buffer->as<float>() + oldLength, 0, sizeof (float) * (size_t) (numSamples - oldLength));
    return true;
}

void ImpulseResponseBuffer::setNumChannels (int n) noexcept
{
    n = std::max (1, n);

    while (channels.size() > n)
        channels.remove (channels.size() - 1);

    const auto length = getLength (0);
    while (channels.size() < n)
    {
        auto* channel = new (std::nothrow) GrowableBuffer();
        if (channel == nullptr)
            return;
        // The list takes over the channel only when add succeeds; otherwise it must be deleted
        // here.
        if (! channels.add (channel))
        {
            delete channel;
            return;
        }
        resizeChannel (channels.size() - 1, length);
    }
}

int ImpulseResponseBuffer::setLength (int n) noexcept
{
    n = std::max (0, n);
    for (int c = 0; c < channels.size(); ++c)
    {
        if (! resizeChannel (c, n))
        {
            // Channels before c already have the new length, so all are emptied to keep the
            // lengths equal; freeing needs no allocation.
            for (int other = 0; other < channels.size(); ++other)
                channels[other]->resize (0, true);
            return 0;
        }
    }
    return getLength (0);
}
