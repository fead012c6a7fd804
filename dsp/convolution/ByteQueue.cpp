/*
 * Bytes are written at the end of one buffer and read through an offset that moves towards it.
 */
#include "dsp/convolution/ByteQueue.h"

#include <algorithm>
#include <cstring>

void* ByteQueue::append (int numBytes) noexcept
{
    if (readPosition >= buffer.getSize())
        clear();

    numBytes = std::max (0, numBytes);
    const auto oldSize = buffer.getSize();
    buffer.resize (oldSize + numBytes);
    if (buffer.getSize() != oldSize + numBytes)
        return nullptr;
    return buffer.as<char>() + oldSize;
}

void ByteQueue::advance (int numBytes) noexcept
{
    const auto size = buffer.getSize();
    readPosition = std::clamp (readPosition + numBytes, 0, size);

    // With 100 bytes held, reading 50 moves nothing, but reading 60 shifts the 40 unread bytes to
    // the front, so read pointers taken earlier no longer match.
    if (readPosition > size / 2)
    {
        const auto unread = size - readPosition;
        if (unread > 0)
            std::memmove (buffer.getData(), buffer.as<char>() + readPosition, (size_t) unread);
        buffer.resize (unread);
        readPosition = 0;
    }
}

void ByteQueue::clear() noexcept
{
    buffer.resize (0);
    readPosition = 0;
}
