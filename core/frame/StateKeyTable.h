#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstddef>

// A product's UI flags and the state keys they are saved under, as a table of entries; the
// keys and their order are the product's data.
template <typename Owner>
struct StateKeyTable
{
    using Flag = std::atomic<bool> Owner::*;

    struct Entry
    {
        const char* key;
        Flag flag;
    };

    struct Range
    {
        const Entry* begin;
        const Entry* end;
    };

    template <size_t N>
    static constexpr Range all (const Entry (&entries)[N])
    {
        return { entries, entries + N };
    }

    static void store (const Owner& owner, juce::ValueTree& state, Range entries)
    {
        for (auto* entry = entries.begin; entry != entries.end; ++entry)
            state.setProperty (entry->key, (owner.*entry->flag).load(), nullptr);
    }

    // Flags whose key the state lacks keep their value.
    static void restore (Owner& owner, const juce::ValueTree& state, Range entries)
    {
        for (auto* entry = entries.begin; entry != entries.end; ++entry)
            if (state.hasProperty (entry->key))
                owner.*entry->flag = (bool) state.getProperty (entry->key);
    }
};
