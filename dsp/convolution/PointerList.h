#pragma once

#include "dsp/convolution/GrowableBuffer.h"

#include <cstring>
#include <memory>

// A list of owned objects, kept as an array of pointers in a GrowableBuffer (8 bytes an
// entry), so that it allocates only when it outgrows its storage. Deleter frees one
// object. Not thread-safe: one owner thread at a time.
template <typename T, typename Deleter = std::default_delete<T>>
class PointerList
{
public:
    PointerList() = default;
    ~PointerList() { deleteAll(); }

    PointerList (const PointerList&) = delete;
    PointerList& operator= (const PointerList&) = delete;

    int size() const noexcept { return buffer.getSize() / (int) sizeof (T*); }
    T* operator[] (int index) const noexcept { return entries()[index]; }
    T* getLast() const noexcept { return size() > 0 ? entries()[size() - 1] : nullptr; }

    // Appends the object and takes ownership; false (ownership stays with the caller)
    // when the list could not grow.
    bool add (T* object) noexcept
    {
        const auto oldSize = buffer.getSize();
        buffer.resize (oldSize + (int) sizeof (T*));
        if (buffer.getSize() != oldSize + (int) sizeof (T*))
            return false;
        entries()[oldSize / (int) sizeof (T*)] = object;
        return true;
    }

    // Takes the entry out of the list (later entries move down) and hands it back.
    T* release (int index) noexcept
    {
        const auto count = size();
        if (index < 0 || index >= count)
            return nullptr;
        auto* object = entries()[index];
        std::memmove (entries() + index, entries() + index + 1, sizeof (T*) * (size_t) (count - index - 1));
        buffer.resize (buffer.getSize() - (int) sizeof (T*));
        return object;
    }

    void remove (int index) noexcept
    {
        if (auto* object = release (index))
            Deleter() (object);
    }

    // Frees every object, last first.
    void deleteAll() noexcept
    {
        for (auto i = size(); --i >= 0;)
            Deleter() (entries()[i]);
        buffer.resize (0);
    }

    bool reserve (int count) noexcept { return buffer.reserve (count * (int) sizeof (T*)); }

private:
    T** entries() const noexcept { return buffer.as<T*>(); }

    GrowableBuffer buffer;
};
