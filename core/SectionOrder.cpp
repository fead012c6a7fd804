/*
 * Builds, stores, repairs and edits the list of section numbers that sets the processing sequence.
 * The functions share no state: each works on the vector or value it is given, so callers decide
 * when an edited order takes effect.
 */
#include "core/SectionOrder.h"

#include "core/SectionId.h"

#include <algorithm>

namespace SectionOrder
{
std::vector<int> defaultOrder()
{
    return { SectionId::compressor, SectionId::eq, SectionId::distortion, SectionId::time, SectionId::fx };
}

juce::var dspOrderToVar (const std::vector<int>& order)
{
    juce::MemoryBlock block (order.size() * 4);
    auto* bytes = static_cast<uint8_t*> (block.getData());
    for (auto place : order)
    {
        const auto value = (uint32_t) place;
        // Lowest byte first, whatever the machine's byte order: 5 is written as 05 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            *bytes++ = (uint8_t) ((value >> shift) & 0xff);
    }
    return juce::var (block);
}

std::vector<int> dspOrderFromVar (const juce::var& value)
{
    const auto* block = value.getBinaryData();
    if (block == nullptr)
        return std::vector<int> (6, SectionId::empty);

    std::vector<int> order;
    const auto* bytes = static_cast<const uint8_t*> (block->getData());
    const auto size = block->getSize();
    for (size_t start = 0; start < size; start += 4)
    {
        uint32_t place = 0;
        // Four bytes are read only when all four exist; a cut-off group keeps place at 0.
        if (start + 4 <= size)
            place = (uint32_t) bytes[start] | ((uint32_t) bytes[start + 1] << 8)
                    | ((uint32_t) bytes[start + 2] << 16) | ((uint32_t) bytes[start + 3] << 24);
        order.push_back ((int) place);
    }
    return order;
}

std::vector<int> bounded (std::vector<int> order)
{
    if (order.size() > maxStoredPlaces)
        order.resize (maxStoredPlaces);

    // Indexed by places 0 to 5 only; the empty value 6 must leave the loop before the lookup.
    // Example: {0, 9, 1, 0, 6} becomes {0, 6, 1, 6, 6}.
    bool seen[SectionId::empty] = {};
    for (auto& place : order)
    {
        if (place < SectionId::compressor || place > SectionId::empty)
            place = SectionId::empty;
        if (place == SectionId::empty)
            continue;
        if (seen[place])
            place = SectionId::empty;
        else
            seen[place] = true;
    }
    return order;
}

bool contains (const std::vector<int>& order, int place)
{
    return std::find (order.begin(), order.end(), place) != order.end();
}

bool containsExtra (const std::vector<int>& order)
{
    return contains (order, SectionId::extra);
}

bool insertExtra (std::vector<int>& order)
{
    if (containsExtra (order))
        return false;
    auto firstEmpty = std::find (order.begin(), order.end(), (int) SectionId::empty);
    // {0, 6, 1} grows to {0, 5, 6, 1}. A bounded order of seven has an empty place to overwrite,
    // because only six different sections exist.
    if (order.size() >= maxStoredPlaces && firstEmpty != order.end())
        *firstEmpty = SectionId::extra;
    else
        order.insert (firstEmpty, SectionId::extra);
    return true;
}

bool eraseExtra (std::vector<int>& order)
{
    auto extra = std::find (order.begin(), order.end(), (int) SectionId::extra);
    if (extra == order.end())
        return false;
    order.erase (extra);
    return true;
}
} // namespace SectionOrder
