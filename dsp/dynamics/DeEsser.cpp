/*
 * Splits the signal at a crossover, turns down the high band when the detector gets loud, and adds
 * the low band back unchanged. Each chunk passes through splitBands, computeGainCurve and
 * addReducedBands in that order, handing data on through the member buffers and the channel counts
 * set on the way. The detector is the high-passed key, or the high band itself when the key is the
 * processed block. prepare sizes the buffers and has to run before process does anything.
 */
#include "dsp/dynamics/DeEsser.h"

#include "core/ids/DynamicsIds.h"
#include "dsp/common/DesignUnits.h"
#include "dsp/common/NonFiniteGuard.h"
#include "dsp/dynamics/DeEsserBinding.h"
#include "dsp/dynamics/DecibelLanes.h"
#include "dsp/dynamics/DynamicsBlock.h"

namespace
{
constexpr float initialCrossoverHz = 4000.0f;

// A view of the part of a band in use. The bands are sized for the largest block, so samples past
// n are left over from earlier chunks.
juce::dsp::AudioBlock<float> bandBlock (juce::AudioBuffer<float>& band, int channels, int n)
{
    return juce::dsp::AudioBlock<float> (band).getSubsetChannelBlock (0, (size_t) channels).getSubBlock (0, (size_t) n);
}
} // namespace

DeEsser::DeEsser()
{
    // Ratio, knee, times and make-up are set only here; threshold and range are loaded again for
    // every chunk.
    gainComputer.setThreshold (threshold.load());
    gainComputer.setRatio (30.0f);
    gainComputer.setKnee (1.0f);
    gainComputer.setAttackTime (0.005f);
    gainComputer.setReleaseTime (0.06f);
    gainComputer.setMakeup (0.0f);
    gainComputer.setRange (range.load());

    for (auto* filter : { &keyFilter, &audioSplit })
        filter->setCutoffFrequency (initialCrossoverHz);
}

void DeEsser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    maximumBlock = (int) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize);
    // At least two channels are reserved, so a stereo key still fits when the audio is mono.
    bandChannels = (int) juce::jmax ((juce::uint32) 2, spec.numChannels);

    gainComputer.prepare (sampleRate);

    for (auto* band : { &keyBand, &lowBand, &highBand, &detectorBuffer })
    {
        // The detector buffer has two fixed roles: channel 0 holds the detector signal and channel
        // 1 the gain curve.
        band->setSize (band == &detectorBuffer ? 2 : bandChannels, maximumBlock);
        band->clear();
    }

    for (auto* filter : { &keyFilter, &audioSplit })
        filter->prepare (sampleRate, bandChannels);
    // While this flag is set, the key filter is not run, because its state would equal that of the
    // audio split.
    keyFilterFollowsAudio = true;
    wasBypassed = false;
}

void DeEsser::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    DeEsserBinding (*this, isExtra ? extraDeEsserIds : mainDeEsserIds).parameterChanged (parameterID, newValue);
}

//==============================================================================
void DeEsser::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key)
{
    // prepare raises maximumBlock to at least 1, so this is true only before it has run. It also
    // keeps the loop below from stepping by zero.
    if (maximumBlock <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto total = buffer.getNumSamples();
    // A buffer longer than the prepared size is cut up: 1000 samples with a maximum of 512 run as
    // 512 and 488.
    for (int start = 0; start < total; start += maximumBlock)
    {
        const auto n = juce::jmin (maximumBlock, total - start);
        if (bypass.load())
        {
            wasBypassed = true;
            continue;
        }
        // The filters still hold history from before the bypass, so both are cleared on return.
        // That makes their states equal again, and the key filter can be skipped once more.
        if (wasBypassed)
        {
            keyFilter.reset();
            audioSplit.reset();
            keyFilterFollowsAudio = true;
            wasBypassed = false;
        }
        processChunk (buffer, key, start, n);
    }
}

void DeEsser::processChunk (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key, int start, int n)
{
    const auto channels = juce::jmin (buffer.getNumChannels(), bandChannels);
    if (channels <= 0 || n <= 0)
        return;

    // The settings are atomics handed to the gain computer here because its setters belong to the
    // processing thread.
    gainComputer.setThreshold (threshold.load());
    gainComputer.setRange (range.load());
    updateCrossover();

    // This comes first because the meter, the gain curve and the band sum all read the bands it
    // fills.
    splitBands (buffer, key, start, n);

    auto high = bandBlock (highBand, channels, n);
    // Both meters show the high band only, here before the reduction and below after it.
    inputLevelDb.store (DynamicsBlock::peakLevelDb (high));
    computeGainCurve (n);
    outputLevelDb.store (DynamicsBlock::levelDbOfPeak (addReducedBands (buffer, start, channels, n)));
}

// The band sum compiled twice, for the baseline and for AVX2. Not under ThreadSanitizer:
// its runtime is not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_BANDS_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ZEL_BANDS_WIDE_CLONES
#endif

// Overwrites the chunk in the buffer but leaves lowBand, highBand and the curve untouched, which
// is what allows the search to be repeated below.
ZEL_BANDS_WIDE_CLONES float DeEsser::addReducedBands (juce::AudioBuffer<float>& buffer, int start, int channels,
                                                      int n) noexcept
{
    // Per sample: the high band times the gain curve, then the low band plus that, as the
    // separate multiply and add passes round them; the reduced band's largest magnitude
    // is the output meter's peak.
    const auto* curve = detectorBuffer.getReadPointer (1);
#if defined(__GNUC__)
    // Eight at a time. Without NaNs the peak is the plain maximum, whatever the grouping;
    // with one, the four-lane search below decides it from the same products.
    {
        typedef float Floats __attribute__ ((vector_size (32)));
        typedef std::int32_t Ints __attribute__ ((vector_size (32)));
        // Copying through memcpy puts no alignment demand on the pointer, which matters because
        // start can be any offset.
        const auto load = [] (const float* p) noexcept
        {
            Floats v;
            __builtin_memcpy (&v, p, sizeof (v));
            return v;
        };
        Ints largest {};
        bool unordered = false;
        for (int channel = 0; channel < channels; ++channel)
        {
            auto* out = buffer.getWritePointer (channel, start);
            const auto* low = lowBand.getReadPointer (channel);
            const auto* high = highBand.getReadPointer (channel);
            int i = 0;
            for (; i + 8 <= n; i += 8)
            {
                const auto reduced = load (high + i) * load (curve + i);
                const auto sum = load (low + i) + reduced;
                __builtin_memcpy (out + i, &sum, sizeof (sum));
                // The cast reinterprets the bits. With the sign bit cleared, floats order the same
                // way as their bit patterns read as integers, so an integer maximum finds the
                // largest magnitude.
                const auto magnitude = (Ints) reduced & 0x7fffffff;
                largest = largest > magnitude ? largest : magnitude;
            }
            for (; i < n; ++i)
            {
                const auto reduced = high[i] * curve[i];
                out[i] = low[i] + reduced;
                const auto magnitude = DecibelMath::bitsOf (reduced) & 0x7fffffff;
                // The remaining samples share lane 0 with the vector loop, and the lanes are kept
                // across channels.
                largest[0] = largest[0] > magnitude ? largest[0] : magnitude;
            }
        }
        std::int32_t peakBits = 0;
        for (int k = 0; k < 8; ++k)
        {
            peakBits = peakBits > largest[k] ? peakBits : largest[k];
            // 0x7f800000 is infinity; a larger pattern is a NaN.
            unordered = unordered || largest[k] > 0x7f800000;
        }
        if (! unordered)
            return DecibelMath::floatOf (peakBits);
    }
#endif
    // Reached after a NaN, or when the block above is not compiled. The output is then written
    // from the same inputs again.
    auto peak = 0.0f;
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* out = buffer.getWritePointer (channel, start);
        const auto* low = lowBand.getReadPointer (channel);
        const auto* high = highBand.getReadPointer (channel);
        int i = 0;
#if ZEL_DECIBEL_LANES
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        auto peaks = _mm_setzero_ps();
        for (; i + 4 <= n; i += 4)
        {
            const auto reduced = _mm_mul_ps (_mm_loadu_ps (high + i), _mm_loadu_ps (curve + i));
            _mm_storeu_ps (out + i, _mm_add_ps (_mm_loadu_ps (low + i), reduced));
            peaks = _mm_max_ps (peaks, _mm_and_ps (reduced, magnitude));
        }
        peak = DecibelLanes::highestLane (peaks, peak);
#endif
        for (; i < n; ++i)
        {
            const auto reduced = high[i] * curve[i];
            out[i] = low[i] + reduced;
            peak = juce::jmax (peak, std::abs (reduced));
        }
    }
    return peak;
}

void DeEsser::updateCrossover()
{
    // Both filters get the same cutoff; skipping the key filter and copying its state later depend
    // on that.
    const auto frequency = DesignUnits::clampDesignFrequency (crossoverFrequency.load(), sampleRate, 1.0f);
    for (auto* filter : { &keyFilter, &audioSplit })
        filter->setCutoffFrequency (frequency);
}

void DeEsser::splitBands (const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key, int start,
                          int n)
{
    const auto channels = juce::jmin (buffer.getNumChannels(), bandChannels);
    // Kept for computeGainCurve, which must not read more high band channels than were filled
    // here.
    activeChannels = channels;

    // The bands are split from a sanitised copy of the block.
    for (int channel = 0; channel < channels; ++channel)
        highBand.copyFrom (channel, 0, buffer, channel, start, n);
    auto high = bandBlock (highBand, channels, n);
    NonFiniteGuard::zeroNonFinite (high);

    // Compared by address: a caller without a separate key passes the block itself.
    const bool keyIsBlock = &key == &buffer;
    if (keyIsBlock && keyFilterFollowsAudio)
    {
        // The key filter would see the same samples as the audio high-pass: its output is
        // the high band before the reduction.
        keyChannels = channels;
        detectorBand = &highBand;
    }
    else
    {
        if (keyFilterFollowsAudio)
        {
            // Brings the skipped key filter to the state it would have; the states have the
            // prepared size, so the copy does not allocate.
            keyFilter.copyHighPassStateFrom (audioSplit);
            // From here on the key filter runs in every chunk, even if the key becomes the block
            // again, until prepare or a return from bypass sets the flag.
            keyFilterFollowsAudio = false;
        }
        // A key that cannot cover the block gives way to the block itself.
        const bool keyUsable = key.getNumChannels() >= 1 && key.getNumSamples() >= start + n;
        copyKeyBand (keyUsable ? key : buffer, start, n);
        detectorBand = &keyBand;

        // A key of the block's channels is filtered in the same pass as the audio.
        if (keyChannels == channels)
        {
            audioSplit.splitWithKey (keyFilter, keyBand.getArrayOfWritePointers(), highBand.getArrayOfReadPointers(),
                                     lowBand.getArrayOfWritePointers(), highBand.getArrayOfWritePointers(), channels,
                                     n);
            // splitWithKey has already split the audio, so running the split below would filter it
            // twice.
            return;
        }
        // The channel counts differ here, for instance a mono key for stereo audio, so the key is
        // filtered on its own.
        keyFilter.highPass (keyBand.getArrayOfWritePointers(), keyChannels, n);
    }

    // The high band is both input and output: the copied block in it is replaced by its
    // high-passed part.
    audioSplit.split (highBand.getArrayOfReadPointers(), lowBand.getArrayOfWritePointers(),
                      highBand.getArrayOfWritePointers(), channels, n);
}

void DeEsser::copyKeyBand (const juce::AudioBuffer<float>& source, int start, int n)
{
    keyChannels = juce::jmin (source.getNumChannels(), bandChannels);
    for (int channel = 0; channel < keyChannels; ++channel)
        keyBand.copyFrom (channel, 0, source, channel, start, n);
    auto keyBlock = bandBlock (keyBand, keyChannels, n);
    // Done before filtering, so that a bad key sample does not get into the filter's state.
    NonFiniteGuard::zeroNonFinite (keyBlock);
}

void DeEsser::computeGainCurve (int n)
{
    auto* detector = detectorBuffer.getWritePointer (0);
    auto* curve = detectorBuffer.getWritePointer (1);
    const auto highChannels = activeChannels;

    DynamicsBlock::foldPeak (detector, detectorBand->getReadPointer (0), n, true);
    // The channels fold into one detector, so a single curve drives all of them and the balance
    // between them is kept. With a mono key and stereo audio the loop does not run, and channel 0
    // alone sets the curve for both.
    for (int channel = 1; channel < juce::jmin (highChannels, keyChannels); ++channel)
        DynamicsBlock::foldPeak (detector, detectorBand->getReadPointer (channel), n, false);

    // With a make-up of 0 dB the curve is a plain multiplier: a reduction of -6 dB becomes about
    // 0.501.
    gainComputer.computeLinearGain (detector, curve, n);
}
