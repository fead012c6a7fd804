#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

// Helpers over a section's id set: an enum of its parameters (0 ... count - 1) and a set
// whose operator[] gives each parameter's id string. Any thread; no allocation.
namespace SectionIdSet
{
// Every parameter of the enum, in enum order.
template <typename Parameter, size_t count>
constexpr std::array<Parameter, count> allParameters() noexcept
{
    std::array<Parameter, count> parameters {};
    for (size_t i = 0; i < count; ++i)
        parameters[i] = static_cast<Parameter> (i);
    return parameters;
}

// Finds an incoming id in the set: the same string storage first (the shared constants),
// then equal text. False when no parameter of the set has that id.
template <typename Parameter, size_t count, typename Ids>
bool find (const Ids& ids, const juce::String& parameterID, Parameter& found) noexcept
{
    const auto text = parameterID.getCharPointer();
    for (size_t i = 0; i < count; ++i)
    {
        if (ids[static_cast<Parameter> (i)].getCharPointer() == text)
        {
            found = static_cast<Parameter> (i);
            return true;
        }
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (ids[static_cast<Parameter> (i)] == parameterID)
        {
            found = static_cast<Parameter> (i);
            return true;
        }
    }
    return false;
}
} // namespace SectionIdSet
