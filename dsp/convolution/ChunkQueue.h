#pragma once

#include "dsp/convolution/PointerList.h"

// A byte queue kept in chunks of at least 64 KiB - 64 bytes, with a pool of spare chunks,
// so that data moving through it reuses the same chunks once they exist. Counts are in
// bytes. Not thread-safe: one owner thread at a time.
class ChunkQueue
{
public:
    ChunkQueue() = default;

    // Appends numBytes from data, or zero bytes when data is null. False when no chunk
    // could be had (nothing is appended then).
    bool add (const void* data, int numBytes) noexcept;

    // Copies up to numBytes unread bytes into destination; returns the count copied.
    int peek (void* destination, int numBytes) const noexcept;

    void consume (int numBytes) noexcept;

    // Moves every chunk to the pool.
    void clear() noexcept;

    int getTotal() const noexcept { return total; }

    // Puts spare chunks into the pool until it holds count chunks of at least
    // capacityBytes each, so that later adds of up to capacityBytes find one ready.
    bool reserve (int count, int capacityBytes) noexcept;

    static constexpr int minChunkSize = 65472;

private:
    struct Chunk
    {
        int capacity;
        int used;
        char* bytes() noexcept { return reinterpret_cast<char*> (this) + sizeof (Chunk); }
        const char* bytes() const noexcept { return reinterpret_cast<const char*> (this) + sizeof (Chunk); }
    };

    struct ChunkDeleter
    {
        void operator() (Chunk* chunk) const noexcept { ::operator delete (chunk); }
    };

    static Chunk* createChunk (int capacity) noexcept;
    void retire (Chunk* chunk) noexcept;

    PointerList<Chunk, ChunkDeleter> chunks, pool;
    int readOffset = 0;
    int total = 0;
    int maxPool = -1; // -1: the pool keeps every spare chunk
};
