#pragma once

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

// Tables for an in-place radix-2 transform of `size` points, size a power of two. Built
// on the message thread (they allocate).
namespace ZELaudio::RadixTwoTables
{
// The index pairs (i < j) the bit-reversal permutation exchanges, in increasing i.
inline std::vector<std::pair<int, int>> bitReversalSwaps (int size)
{
    std::vector<std::pair<int, int>> swaps;
    for (int i = 1, j = 0; i < size; ++i)
    {
        auto bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            swaps.emplace_back (i, j);
    }
    return swaps;
}

// exp (-2 pi i k / size) for k < size / 2, evaluated in double.
inline std::vector<std::complex<float>> twiddles (int size)
{
    std::vector<std::complex<float>> table ((size_t) (size / 2));
    for (int k = 0; k < size / 2; ++k)
    {
        const auto angle = -2.0 * 3.14159265358979323846 * (double) k / (double) size;
        table[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
    return table;
}
} // namespace ZELaudio::RadixTwoTables
