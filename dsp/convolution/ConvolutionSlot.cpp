/*
 * Convolves host blocks in place with one impulse response. prepare stores the host settings,
 * reloads the impulse when they differ from the last load and sizes the convolver. process then
 * feeds the block, copies out what is ready and drops that much from the convolver.
 */
#include "dsp/convolution/ConvolutionSlot.h"

#include "dsp/convolution/ImpulseResponseLoader.h"

#include <algorithm>
#include <cmath>

void ConvolutionSlot::prepare (double hostSampleRate, int hostChannels, int maxBlockSize)
{
    sampleRate = hostSampleRate;
    blockSize = maxBlockSize;
    numChannels = hostChannels;
    convolver.reset();

    const auto settingsChanged = sampleRate != loadedSampleRate || blockSize != loadedBlockSize;
    if (wavData != nullptr && wavSize > 0 && settingsChanged)
        ZELaudio::loadImpulseResponse (*this, wavData, wavSize, maxSeconds, fadeSeconds);

    // Sized here so that the audio thread never grows a queue.
    if (loaded)
        convolver.warmUp (std::min ({ impulseChannels, std::max (1, hostChannels), maxConvolvedChannels }),
                          std::max (1, maxBlockSize));
}

void ConvolutionSlot::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    const auto blockChannels = (int) block.getNumChannels();

    // Returning here leaves flushInput set, so the silence still goes to the first block that is
    // convolved.
    if (! loaded || numSamples == 0 || blockChannels == 0)
    {
        block.clear();
        return;
    }

    if (flushInput)
    {
        block.clear();
        flushInput = false;
    }

    // With a 2-channel impulse and 6 block channels, fed is 2 and channels 2 to 5 repeat output 1.
    const auto fed = std::min ({ impulseChannels, blockChannels, maxConvolvedChannels });
    const float* inputs[maxConvolvedChannels];
    for (int c = 0; c < fed; ++c)
        inputs[c] = block.getChannelPointer ((size_t) c);

    // The inputs point into the block, so they are fed before the loop below overwrites it.
    convolver.add (inputs, numSamples, fed);
    const auto ready = std::clamp (convolver.avail (numSamples), 0, numSamples);
    const auto* const* outputs = convolver.get();

    for (int c = 0; c < blockChannels; ++c)
    {
        auto* destination = block.getChannelPointer ((size_t) c);
        if (outputs != nullptr && ready > 0)
            std::copy (outputs[std::min (c, fed - 1)], outputs[std::min (c, fed - 1)] + ready, destination);
        // If 400 of 512 samples are ready, the last 112 become silence.
        std::fill (destination + ready, destination + numSamples, 0.0f);
    }

    convolver.advance (ready);
}

void ConvolutionSlot::reset() noexcept
{
    convolver.reset();
}
