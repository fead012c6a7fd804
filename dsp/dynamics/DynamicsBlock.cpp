#include "dsp/dynamics/DynamicsBlock.h"

#include "dsp/dynamics/DecibelMath.h"

// The peak search compiled twice, for the baseline and for AVX2. Not under
// ThreadSanitizer: its runtime is not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_BLOCK_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ZEL_BLOCK_WIDE_CLONES
#endif

namespace DynamicsBlock
{
ZEL_BLOCK_WIDE_CLONES float peakLevelDb (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return -100.0f;
    // The largest magnitude is the larger of |min| and |max| when no sample is a NaN; with
    // one, the framework's search decides.
    std::int32_t largest = 0;
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        largest = std::max (largest, DecibelMath::largestMagnitudeBits (block.getChannelPointer (channel),
                                                                        (int) block.getNumSamples()));
    if (largest <= 0x7f800000)
        return levelDbOfPeak (DecibelMath::floatOf (largest));
    const auto range = block.findMinAndMax();
    return levelDbOfPeak (juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd())));
}

float levelDbOfPeak (float peak) noexcept
{
    return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -100.0f) : -100.0f;
}

ZEL_BLOCK_WIDE_CLONES void foldPeak (float* detector, const float* samples, int numSamples, bool first) noexcept
{
    int i = 0;
#if defined(__GNUC__)
    // Eight at a time: the magnitude clears the sign bit, and jmax (a, b) is a < b ? b : a,
    // kept in that form so it compiles to the max instruction the single-sample loop gives
    // (a blend would keep subnormals that the max flushes under flush-to-zero).
    typedef float Floats __attribute__ ((vector_size (32)));
    typedef std::int32_t Ints __attribute__ ((vector_size (32)));
    for (; i + 8 <= numSamples; i += 8)
    {
        Floats x, d;
        __builtin_memcpy (&x, samples + i, sizeof (x));
        const auto magnitude = (Floats) ((Ints) x & 0x7fffffff);
        if (first)
        {
            d = magnitude;
        }
        else
        {
            __builtin_memcpy (&d, detector + i, sizeof (d));
            d = d < magnitude ? magnitude : d;
        }
        __builtin_memcpy (detector + i, &d, sizeof (d));
    }
#endif
    for (; i < numSamples; ++i)
        detector[i] = first ? std::abs (samples[i]) : juce::jmax (detector[i], std::abs (samples[i]));
}
} // namespace DynamicsBlock
