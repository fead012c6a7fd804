/*
 * Keeps the bytes in use apart from the bytes allocated, so a size change that fits the present
 * block only updates a number. resize and reserve decide whether that block will do; if not,
 * allocationFor picks a roomier size and reallocate moves the contents there. Bytes gained by
 * growing are not cleared.
 */
#include "dsp/convolution/GrowableBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr int pageBytes = 4096;
constexpr int maxStepBytes = 4 * 1024 * 1024;
// What the heap adds to each block; allocations are sized so that block and overhead
// fill whole pages.
constexpr int heapOverheadBytes = 96;
} // namespace

GrowableBuffer::GrowableBuffer (int granularityBytes) noexcept : granularity (std::max (1, granularityBytes)) {}

GrowableBuffer::~GrowableBuffer()
{
    ::operator delete (data);
}

int GrowableBuffer::allocationFor (int newSize) const noexcept
{
    if (newSize < 1)
        return 0;

    if (granularity >= pageBytes)
    {
        auto step = std::max (newSize / 2, granularity) / pageBytes * pageBytes;
        step = std::clamp (step, pageBytes, maxStepBytes);
        // The step is at least a page, so rounding down to whole pages still leaves room for
        // newSize: 10000 bytes get a step of 4096, 14192 in total, cut to 12288, and less the
        // overhead 12192.
        const auto total = (long long) newSize + heapOverheadBytes + step;
        return (int) (total / pageBytes * pageBytes - heapOverheadBytes);
    }

    return newSize + std::max (newSize / 2, granularity);
}

bool GrowableBuffer::reallocate (int newAllocation) noexcept
{
    if (newAllocation == 0)
    {
        ::operator delete (data);
        data = nullptr;
        allocated = 0;
        return true;
    }

    // The old block is released only after the copy, so a failed allocation leaves data, allocated
    // and size as they were.
    auto* fresh = static_cast<char*> (::operator new ((size_t) newAllocation, std::nothrow));
    if (fresh == nullptr)
        return false;

    if (data != nullptr)
        std::memcpy (fresh, data, (size_t) std::min (size, newAllocation));

    ::operator delete (data);
    data = fresh;
    allocated = newAllocation;
    return true;
}

void* GrowableBuffer::resize (int newSize, bool allowShrink) noexcept
{
    newSize = std::max (0, newSize);

    const auto keepsAllocation = [&]
    {
        if (newSize > allocated)
            return false;
        if (newSize == size && ! allowShrink)
            return true;
        if (newSize >= allocated / 2)
            return true;
        if (! allowShrink || newSize >= size)
            return true;
        // With a granularity of 4096 and 20384 bytes allocated the floor is 4000: 5000 bytes keep
        // the block, 3000 move to a smaller one. It is at least 1, so shrinking to 0 frees the
        // block.
        const auto shrinkFloor = std::max (1, std::min (allocated - 4 * granularity, allocated / 2));
        return newSize >= shrinkFloor;
    }();

    if (! keepsAllocation && ! reallocate (allocationFor (newSize)))
        return data;

    size = newSize;
    return size == 0 ? nullptr : data;
}

bool GrowableBuffer::reserve (int numBytes) noexcept
{
    if (numBytes <= allocated)
        return true;
    return reallocate (allocationFor (numBytes));
}
