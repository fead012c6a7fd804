#pragma once

#include "dsp/convolution/GrowableBuffer.h"

// A GrowableBuffer read from the front: bytes are appended at the end and consumed from
// readPosition; the unread part is [readPosition, size). Counts are in bytes.
// Not thread-safe: one owner thread at a time.
class ByteQueue
{
public:
    // Place for n new bytes at the end (the queue is emptied first when everything was
    // read), or null when the buffer could not grow.
    void* append (int numBytes) noexcept;

    int available() const noexcept { return buffer.getSize() - readPosition; }

    // Consumes up to numBytes; once more than half the buffer is read, the unread bytes
    // move to the front.
    void advance (int numBytes) noexcept;

    // Drops everything; the allocation stays.
    void clear() noexcept;

    bool reserve (int numBytes) noexcept { return buffer.reserve (numBytes); }

    const void* readPointer() const noexcept { return buffer.as<const char>() + readPosition; }
    void* readPointer() noexcept { return buffer.as<char>() + readPosition; }

    template <typename T>
    T* read() noexcept
    {
        return static_cast<T*> (readPointer());
    }

    template <typename T>
    const T* read() const noexcept
    {
        return static_cast<const T*> (readPointer());
    }

private:
    GrowableBuffer buffer;
    int readPosition = 0;
};
