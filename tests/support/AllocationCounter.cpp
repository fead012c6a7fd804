/*
 * Replaces the global allocation functions so that calls made on a thread with an open
 * AllocationScope are counted there. Operator new and delete go through allocate, allocateAligned
 * and release to the C allocator, which is itself replaced where ZEL_COUNT_C_ALLOCATIONS is 1. A
 * scope only switches the thread's flag on and remembers the running totals, which are never
 * reset, so its results are differences from its start.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Counting happens where the memory comes from: the C allocator (JUCE's buffers use it
// directly) and, through it, operator new. Sanitizer builds keep their own allocator and
// count operator new only.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_COUNT_C_ALLOCATIONS 1
#else
 #define ZEL_COUNT_C_ALLOCATIONS 0
#endif

namespace
{
// Constant initial values mean no constructor has to run when malloc first reads these on a new
// thread.
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long freeCount = 0;

inline void countAllocation()
{
    if (counting)
        ++allocationCount;
}

inline void countFree (void* p)
{
    // Freeing null releases nothing, so it is not counted.
    if (counting && p != nullptr)
        ++freeCount;
}
} // namespace

#if ZEL_COUNT_C_ALLOCATIONS
extern "C"
{
// glibc's own entry points, which the replacements below call to avoid recursing into themselves.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    // Counts as one allocation and no free, even when the block moves.
    countAllocation();
    return __libc_realloc (p, size);
}

void* memalign (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    countAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12; // ENOMEM
}

void free (void* p)
{
    countFree (p);
    __libc_free (p);
}
}
#endif

namespace
{
void* allocate (std::size_t size)
{
#if ! ZEL_COUNT_C_ALLOCATIONS
    // Only counted here when malloc is not replaced; otherwise one new would count twice.
    countAllocation();
#endif
    // malloc may return null for size 0, which would look like a failure here, so at least one
    // byte is requested.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
#if ! ZEL_COUNT_C_ALLOCATIONS
    countAllocation();
#endif
    const auto align = (std::size_t) alignment;
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 gives
    // 163 / 64 * 64 = 128, and 0 bytes gives 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (auto* p = std::aligned_alloc (align, rounded))
        return p;
    throw std::bad_alloc();
}

// Serves plain and aligned blocks alike, since std::free accepts both.
void release (void* p) noexcept
{
#if ! ZEL_COUNT_C_ALLOCATIONS
    countFree (p);
#endif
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
    // Restores the earlier flag instead of clearing it, so an enclosing scope goes on counting
    // after an inner one ends.
    counting = wasCounting;
}

long AllocationScope::allocations() const
{
    // Includes what inner scopes counted. The totals are per thread, so this must be read on the
    // thread that opened the scope.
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
    // Turns the bad_alloc from allocate into the null result that nothrow callers check for.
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
