#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZEL_SMALLEST_OF_FIVE_SSE 1
#else
 #define ZEL_SMALLEST_OF_FIVE_SSE 0
#endif

namespace ZELaudio
{
#if ZEL_SMALLEST_OF_FIVE_SSE
// Index (0 to 4) of the smallest of the values firstFour[0 to 3], fifth, the first on ties,
// and that value in smallest. The values hold no NaN and no negative zero.
inline int firstSmallestOfFive (__m128 firstFour, float fifth, float& smallest) noexcept
{
    auto least = _mm_min_ps (firstFour, _mm_shuffle_ps (firstFour, firstFour, _MM_SHUFFLE (1, 0, 3, 2)));
    least = _mm_min_ps (least, _mm_shuffle_ps (least, least, _MM_SHUFFLE (2, 3, 0, 1)));
    smallest = _mm_cvtss_f32 (least);
    if (fifth < smallest)
    {
        smallest = fifth;
        return 4;
    }
    // The lowest lane that holds the smallest value (some lane does).
    static constexpr std::int8_t lowestLane[16] = { 0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0 };
    return lowestLane[_mm_movemask_ps (_mm_cmpeq_ps (firstFour, least))];
}
#endif
} // namespace ZELaudio
