/*
 * Turns a WAV file in memory into the impulse a convolution slot plays. The samples are decoded,
 * stripped of leading silence, cut to a maximum length with a fade, resampled to the slot's rate
 * and copied into the slot's buffer, which then goes to its convolver. The slot counts as loaded
 * only when the whole chain has run; each early exit leaves it unloaded.
 */
#include "dsp/convolution/ImpulseResponseLoader.h"

#include "dsp/convolution/ConvolutionSlot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace
{
// This level is 100 dB below full scale.
constexpr float leadingSilenceLevel = 0.00001f;
constexpr int resamplerPadding = 8;

// Index of the first sample louder than the silence level over all channels, or -1.
int firstSound (const juce::AudioBuffer<float>& buffer)
{
    auto first = -1;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (std::abs (samples[i]) > leadingSilenceLevel)
            {
                // The earliest sound of any channel counts: with left starting at 120 and right at
                // 95 the result is 95, so trimming keeps the delay between them.
                first = first < 0 ? i : std::min (first, i);
                break;
            }
        }
    }
    return first;
}

bool decode (const void* wavData, int wavSize, juce::AudioBuffer<float>& buffer, double& fileRate)
{
    juce::WavAudioFormat format;
    // The stream reads wavData in place, so the data must stay valid until decode returns. The
    // reader owns the stream, and the true argument has it deleted if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (wavData, (size_t) wavSize, false), true));

    // The upper limit leaves room for the padding resample adds, so that length still fits an int.
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > std::numeric_limits<int>::max() - resamplerPadding)
        return false;

    const auto length = (int) reader->lengthInSamples;
    buffer.setSize ((int) reader->numChannels, length);
    if (! reader->read (&buffer, 0, length, 0, true, true))
        return false;
    fileRate = reader->sampleRate;
    return fileRate > 0.0;
}

void trimLeadingSilence (juce::AudioBuffer<float>& buffer)
{
    const auto first = firstSound (buffer);
    const auto length = buffer.getNumSamples();
    // -1 means no sample is above the level; such a buffer keeps its full length.
    if (first < 1 || first >= length)
        return;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        // Source and destination overlap; copying forwards is correct because the destination
        // starts first.
        std::copy (samples + first, samples + length, samples);
    }
    buffer.setSize (buffer.getNumChannels(), length - first, true);
}

void limitAndFade (juce::AudioBuffer<float>& buffer, double fileRate, float maxSeconds, float fadeSeconds)
{
    const auto limit = (int) ((double) maxSeconds * fileRate);
    // A maxSeconds of 0 or less means no limit. A response that already fits is left alone and
    // gets no fade.
    if (maxSeconds <= 0.0f || limit < 1 || limit >= buffer.getNumSamples())
        return;

    buffer.setSize (buffer.getNumChannels(), limit, true);
    // The fade is held to the kept length so that its start cannot fall below 0. At 48000 Hz, 2 s
    // with a 0.5 s fade keeps 96000 samples and ramps down from sample 72000.
    const auto fade = std::min ((int) ((double) fadeSeconds * fileRate), limit);
    if (fade > 1)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.applyGainRamp (c, limit - fade, fade, 1.0f, 0.0f);
}

juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& buffer, double fileRate, double hostRate)
{
    if (std::abs (fileRate - hostRate) < 0.000001 || hostRate <= 0.0)
        return buffer;

    const auto ratio = fileRate / hostRate;
    const auto length = buffer.getNumSamples();
    // The ratio is input samples per output sample: 1000 samples at 96000 Hz give a ratio of 2 and
    // 500 samples at 48000 Hz.
    const auto outputLength = std::max (1, (int) std::floor (length / ratio));

    juce::AudioBuffer<float> padded (1, length + resamplerPadding);
    juce::AudioBuffer<float> result (buffer.getNumChannels(), outputLength);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // The zeros after the copied samples give the interpolator input to read past the end of
        // the response.
        padded.clear();
        padded.copyFrom (0, 0, buffer, c, 0, length);
        // The interpolator carries history from sample to sample, so each channel starts with a
        // fresh one.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (ratio, padded.getReadPointer (0), result.getWritePointer (c), outputLength);
    }
    // A response sampled ratio times as densely sums ratio times as many taps: scaled by
    // the rates' ratio it convolves at the level it has at the file's rate.
    result.applyGain ((float) ratio);
    return result;
}
} // namespace

namespace ZELaudio
{
void loadImpulseResponse (ConvolutionSlot& slot, const void* wavData, int wavSize, float maxSeconds,
                          float fadeSeconds)
{
    // Cleared before anything can fail, so every return below leaves the slot unloaded. The
    // request and the rate and block size it was made for are recorded even then.
    slot.loaded = false;
    slot.impulseChannels = 0;
    slot.convolver.reset();
    slot.wavData = wavData;
    slot.wavSize = wavSize;
    slot.maxSeconds = maxSeconds;
    slot.fadeSeconds = fadeSeconds;
    slot.loadedSampleRate = slot.sampleRate;
    slot.loadedBlockSize = slot.blockSize;

    if (wavData == nullptr || wavSize <= 0)
        return;

    try
    {
        juce::AudioBuffer<float> buffer;
        double fileRate = 0.0;
        if (! decode (wavData, wavSize, buffer, fileRate))
            return;

        // Trimming comes first so that maxSeconds counts from the first sound; both steps work at
        // the file's rate, so only the part that is kept gets resampled.
        trimLeadingSilence (buffer);
        limitAndFade (buffer, fileRate, maxSeconds, fadeSeconds);
        const auto resampled = resample (buffer, fileRate, slot.sampleRate);

        const auto fileChannels = resampled.getNumChannels();
        const auto channels = std::max (fileChannels, 2);
        slot.impulse.sampleRate = slot.sampleRate;
        slot.impulse.setNumChannels (channels);
        // Running out of memory shows here as too few channels or a length of 0.
        if (slot.impulse.getNumChannels() != channels || slot.impulse.setLength (resampled.getNumSamples()) < 1)
            return;

        for (int c = 0; c < channels; ++c)
        {
            // A mono file fills both channels: for c = 1 the index is held at 0.
            const auto* source = resampled.getReadPointer (std::min (c, fileChannels - 1));
            std::copy (source, source + resampled.getNumSamples(), slot.impulse.getChannel (c));
        }

        slot.convolver.setImpulse (slot.impulse, slot.blockSize);
        slot.impulseChannels = channels;
        // Set last, once the convolver has been given the impulse.
        slot.loaded = true;
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory while decoding: the type stays silent.
    }
}
} // namespace ZELaudio
