#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// The plain value each parameter of a section last handed to it, one atomic per parameter
// of the section's enum: written by the section's binding on whatever thread a change
// arrives, read by read-outs on any thread. Each value is whole; values written by
// different calls may be read from different moments.
template <typename Parameter, size_t count>
class AppliedSettings
{
public:
    void publish (Parameter parameter, float value) noexcept { values[(size_t) parameter].store (value); }
    float get (Parameter parameter) const noexcept { return values[(size_t) parameter].load(); }

    std::array<float, count> readAll() const noexcept
    {
        std::array<float, count> copy {};
        for (size_t i = 0; i < count; ++i)
            copy[i] = values[i].load();
        return copy;
    }

private:
    std::array<std::atomic<float>, count> values {};
};
