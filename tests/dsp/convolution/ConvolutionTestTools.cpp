/*
 * Supplies the test signals, the exact answer and the error measure for the convolver tests. A
 * test fills an impulse buffer, sends input through the convolver block by block, and compares the
 * collected output with a plain double-precision sum. The helpers keep no state between calls, and
 * the noise depends just on its seed, so results repeat from run to run.
 */
#include "tests/dsp/convolution/ConvolutionTestTools.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace ConvolutionTestTools
{
std::vector<double> referenceConvolution (const float* input, int numSamples, const float* impulse, int impulseLength)
{
    std::vector<double> output ((size_t) numSamples, 0.0);
    for (int n = 0; n < numSamples; ++n)
    {
        double sum = 0.0;
        // Input before sample 0 counts as silence. With 3 taps and n = 1 the sum stops after 2,
        // which keeps n - k from going negative.
        const auto taps = std::min (impulseLength, n + 1);
        for (int k = 0; k < taps; ++k)
            sum += (double) impulse[k] * (double) input[n - k];
        output[(size_t) n] = sum;
    }
    return output;
}

std::vector<std::vector<float>> decayingNoiseImpulse (int length, int numChannels, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<std::vector<float>> channels ((size_t) numChannels, std::vector<float> ((size_t) length));
    for (auto& channel : channels)
    {
        // The envelope falls from 1 to about 0.05 (e^-3) at the end. Both the seed and the draw
        // order matter: channels share one generator and so get different noise.
        for (int k = 0; k < length; ++k)
            channel[(size_t) k] = (2.0f * random.nextFloat() - 1.0f) * std::exp (-3.0f * (float) k / (float) length);
        channel[0] = 0.9f;
    }
    return channels;
}

void fillImpulse (ImpulseResponseBuffer& buffer, const std::vector<std::vector<float>>& channels, double rate)
{
    buffer.sampleRate = rate;
    buffer.setNumChannels ((int) channels.size());
    // The first channel sets the length for the whole buffer, so no other channel may be longer,
    // or the copy below would run past its end.
    buffer.setLength ((int) channels[0].size());
    for (size_t c = 0; c < channels.size(); ++c)
        std::copy (channels[c].begin(), channels[c].end(), buffer.getChannel ((int) c));
}

DriveResult drive (PartitionedConvolver& convolver, const juce::AudioBuffer<float>& input, int blockSize)
{
    DriveResult result{ juce::AudioBuffer<float> (input.getNumChannels(), input.getNumSamples()), true };
    // A new juce::AudioBuffer is not zeroed. Clearing it makes samples that the convolver did not
    // deliver in time read as silence.
    result.output.clear();
    std::vector<const float*> channels ((size_t) input.getNumChannels());

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, input.getNumSamples() - start);
        for (int c = 0; c < input.getNumChannels(); ++c)
            channels[(size_t) c] = input.getReadPointer (c, start);
        convolver.add (channels.data(), length, input.getNumChannels());
        const auto ready = convolver.avail (length);
        result.alwaysReady = result.alwaysReady && ready == length;
        // The output has to be copied between avail and advance, as advance gives up the samples
        // just read.
        const auto* const* outputs = convolver.get();
        for (int c = 0; c < input.getNumChannels(); ++c)
            result.output.copyFrom (c, start, outputs[c], std::max (0, ready));
        convolver.advance (ready);
    }
    return result;
}

double relativeError (const float* got, const std::vector<double>& expected)
{
    double worst = 0.0, scale = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        worst = std::max (worst, std::abs ((double) got[i] - expected[i]));
        scale = std::max (scale, std::abs (expected[i]));
    }
    // An all-zero reference has no scale to divide by, so the absolute error is returned instead.
    return scale > 0.0 ? worst / scale : worst;
}

juce::MemoryBlock makeWav (const juce::AudioBuffer<float>& samples, double sampleRate, int bitsPerSample)
{
    juce::MemoryBlock block;
    {
        // The inner scope destroys the writer, and with it the stream it owns, before the return;
        // that is when the header and the block's size become final.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate,
                                    (unsigned int) samples.getNumChannels(), bitsPerSample, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
    return block;
}
} // namespace ConvolutionTestTools
