/*
 * Converts whole blocks between linear gain and dB. Groups of four samples go through the SSE2
 * lanes where those are compiled in, and a scalar loop finishes the rest.
 */
#include "dsp/dynamics/DecibelLanes.h"

namespace DecibelMath
{
float gainToDecibels (const float* input, float* output, int numSamples) noexcept
{
    auto highest = -std::numeric_limits<float>::infinity();
    int i = 0;

#if ZEL_DECIBEL_LANES
    auto highestLanes = _mm_set1_ps (-std::numeric_limits<float>::infinity());
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto result = DecibelLanes::gainToDecibels (_mm_loadu_ps (input + i));
        _mm_storeu_ps (output + i, result);
        highestLanes = _mm_max_ps (highestLanes, result);
    }
    highest = DecibelLanes::highestLane (highestLanes, highest);
#endif

    // With 10 samples the lanes cover 0 to 7 and this loop takes 8 and 9; without lanes it starts
    // at 0.
    for (; i < numSamples; ++i)
    {
        output[i] = gainToDecibels (input[i]);
        highest = output[i] > highest ? output[i] : highest;
    }
    return highest;
}

void decibelsToGain (const float* input, float* output, int numSamples, float offsetDb,
                     float silenceAtOrBelowDb) noexcept
{
    int i = 0;

#if ZEL_DECIBEL_LANES
    const auto offset = _mm_set1_ps (offsetDb);
    const auto silence = _mm_set1_ps (silenceAtOrBelowDb);
    // Each group is loaded before its result is stored, so input and output may be the same
    // buffer.
    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (output + i, DecibelLanes::decibelsToGain (_mm_loadu_ps (input + i), offset, silence));
#endif

    for (; i < numSamples; ++i)
        output[i] = input[i] > silenceAtOrBelowDb ? decibelsToGain (input[i] + offsetDb) : 0.0f;
}
} // namespace DecibelMath
