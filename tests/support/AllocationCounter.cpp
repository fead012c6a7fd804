#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long freeCount = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocationCount;
    if (size == 0)
        size = 1;
    if (auto* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocationCount;
    const auto align = (std::size_t) alignment;
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (auto* p = std::aligned_alloc (align, rounded))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p == nullptr)
        return;
    if (counting)
        ++freeCount;
    std::free (p);
}
} // namespace

AllocationScope::AllocationScope()
    : allocationsAtStart (allocationCount), freesAtStart (freeCount), wasCounting (counting)
{
    counting = true;
}

AllocationScope::~AllocationScope()
{
    counting = wasCounting;
}

long AllocationScope::allocations() const
{
    return allocationCount - allocationsAtStart;
}

long AllocationScope::frees() const
{
    return freeCount - freesAtStart;
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
