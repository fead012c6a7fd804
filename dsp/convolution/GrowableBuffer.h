#pragma once

// A heap block of bytes that grows in page-sized steps and keeps its allocation when it
// shrinks, so a buffer that has reached its working size never allocates again.
// Sizes and counts are in bytes. Not thread-safe: one owner thread at a time.
class GrowableBuffer
{
public:
    explicit GrowableBuffer (int granularityBytes = 4096) noexcept;
    ~GrowableBuffer();

    GrowableBuffer (const GrowableBuffer&) = delete;
    GrowableBuffer& operator= (const GrowableBuffer&) = delete;

    // Sets the size to newSize bytes (negative counts as 0), keeping the contents.
    // The allocation grows only when newSize exceeds it, and shrinks only with allowShrink
    // and a newSize well below it. Returns the data (null for size 0); when the allocation
    // fails the old data and size stay, so callers check getSize().
    void* resize (int newSize, bool allowShrink = false) noexcept;

    // Makes room for at least numBytes without changing the size.
    bool reserve (int numBytes) noexcept;

    void* getData() const noexcept { return data; }
    template <typename T>
    T* as() const noexcept
    {
        return static_cast<T*> (static_cast<void*> (data));
    }

    int getSize() const noexcept { return size; }
    int getAllocated() const noexcept { return allocated; }

private:
    int allocationFor (int newSize) const noexcept;
    bool reallocate (int newAllocation) noexcept;

    char* data = nullptr;
    int allocated = 0;
    int size = 0;
    int granularity;
};
