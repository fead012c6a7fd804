/*
 * Each add lands whole in one chunk, so a chunk may keep an unused tail and readers must go by its
 * used count, not its capacity. Reading starts readOffset bytes into the first chunk, and total
 * counts the unread bytes across them all. Chunks that are read out go to the pool, where add
 * looks before it allocates.
 */
#include "dsp/convolution/ChunkQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

static_assert (sizeof (int) * 2 == 8, "a chunk header is two ints");

ChunkQueue::Chunk* ChunkQueue::createChunk (int capacity) noexcept
{
    auto* memory = ::operator new (sizeof (Chunk) + (size_t) capacity, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    auto* chunk = static_cast<Chunk*> (memory);
    chunk->capacity = capacity;
    chunk->used = 0;
    return chunk;
}

void ChunkQueue::retire (Chunk* chunk) noexcept
{
    chunk->used = 0;
    // When the pool is full or cannot take the pointer, the chunk still belongs to this call and
    // is freed here.
    if ((maxPool >= 0 && pool.size() >= maxPool) || ! pool.add (chunk))
        ChunkDeleter() (chunk);
}

bool ChunkQueue::add (const void* data, int numBytes) noexcept
{
    if (numBytes <= 0)
        return true;

    auto* last = chunks.getLast();
    // With 65000 of 65472 bytes used, an add of 1000 opens another chunk and leaves the last 472
    // bytes unused.
    if (last == nullptr || last->used + numBytes > last->capacity)
    {
        last = nullptr;
        // Only the newest spare is tried; one too small is freed and a new chunk allocated.
        if (auto* spare = pool.release (pool.size() - 1))
        {
            if (spare->capacity >= numBytes)
                last = spare;
            else
                ChunkDeleter() (spare);
        }

        if (last == nullptr)
            last = createChunk (std::max (numBytes, minChunkSize));

        if (last == nullptr)
            return false;

        last->used = 0;
        if (! chunks.add (last))
        {
            ChunkDeleter() (last);
            return false;
        }
    }

    if (data != nullptr)
        std::memcpy (last->bytes() + last->used, data, (size_t) numBytes);
    else
        std::memset (last->bytes() + last->used, 0, (size_t) numBytes);

    last->used += numBytes;
    total += numBytes;
    return true;
}

int ChunkQueue::peek (void* destination, int numBytes) const noexcept
{
    auto* out = static_cast<char*> (destination);
    auto wanted = std::min (numBytes, total);
    auto copied = 0;
    auto offset = readOffset;

    for (int i = 0; i < chunks.size() && copied < wanted; ++i)
    {
        const auto* chunk = chunks[i];
        const auto count = std::min (chunk->used - offset, wanted - copied);
        if (count > 0)
        {
            std::memcpy (out + copied, chunk->bytes() + offset, (size_t) count);
            copied += count;
        }
        // Only the first chunk can be partly read.
        offset = 0;
    }

    return copied;
}

void ChunkQueue::consume (int numBytes) noexcept
{
    numBytes = std::clamp (numBytes, 0, total);
    total -= numBytes;
    readOffset += numBytes;

    // With chunks of 100 and 50 bytes and readOffset 80, consuming 30 gives 110, which retires the
    // first and leaves readOffset at 10 in the second.
    while (chunks.size() > 0 && readOffset >= chunks[0]->used)
    {
        readOffset -= chunks[0]->used;
        retire (chunks.release (0));
    }

    if (chunks.size() == 0)
        readOffset = 0;
}

void ChunkQueue::clear() noexcept
{
    while (chunks.size() > 0)
        retire (chunks.release (chunks.size() - 1));
    readOffset = 0;
    total = 0;
}

bool ChunkQueue::reserve (int count, int capacityBytes) noexcept
{
    capacityBytes = std::max (capacityBytes, minChunkSize);
    // The extra slots leave room for the chunks now queued to join the spares when they retire.
    if (! pool.reserve (count + chunks.size() + 1) || ! chunks.reserve (count + chunks.size() + 1))
        return false;

    // Spare chunks that are too small would be freed on use; replace them.
    for (auto i = pool.size(); --i >= 0;)
        if (pool[i]->capacity < capacityBytes)
            pool.remove (i);

    // If an allocation fails midway, the spares already added stay in the pool.
    while (pool.size() < count)
    {
        auto* chunk = createChunk (capacityBytes);
        if (chunk == nullptr)
            return false;
        if (! pool.add (chunk))
        {
            ChunkDeleter() (chunk);
            return false;
        }
    }
    return true;
}
