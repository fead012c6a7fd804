#pragma once

#include "dsp/convolution/ImpulseResponseBuffer.h"
#include "dsp/convolution/PartitionedConvolver.h"

#include <juce_dsp/juce_dsp.h>

// One reverb type's convolution: its impulse response (decoded from an embedded WAV,
// limited, faded and resampled to the host rate by ZELaudio::loadImpulseResponse) and
// the zero-latency convolver that runs it block by block.
//
// Threading: loading and prepare on the message thread while the audio thread is idle;
// process and reset on the audio thread. flushInput is set by prepare and by the audio
// thread itself. After prepare, process allocates nothing for blocks up to blockSize.
struct ConvolutionSlot
{
    ConvolutionSlot() = default;

    // Stores the host settings, resets the convolution and reloads the impulse when the
    // rate or block size differs from those of the last load; then sizes the convolver
    // for numChannels and blocks of up to maxBlockSize samples.
    void prepare (double hostSampleRate, int numChannels, int maxBlockSize);

    // Replaces the block with its convolution (silence while nothing is loaded).
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    void reset() noexcept;

    ImpulseResponseBuffer impulse;     // the prepared impulse response
    PartitionedConvolver convolver;
    int impulseChannels = 0;           // channels of the loaded impulse (0 until loaded)
    int blockSize = 512;               // maximum host block size from the last prepare
    double sampleRate = 44100.0;       // host rate from the last prepare
    int numChannels = 2;               // host channels from the last prepare
    bool loaded = false;               // an impulse is partitioned and ready
    const void* wavData = nullptr;     // source of the impulse (embedded WAV file)
    int wavSize = 0;
    float maxSeconds = 0.1f;           // length limit, seconds at the file's rate
    float fadeSeconds = 0.025f;        // fade-out at the end of the limited impulse
    double loadedSampleRate = 0.0;     // host rate used by the last load
    int loadedBlockSize = 0;           // block size used by the last load
    bool flushInput = false;           // the next input block is replaced by silence

    // Convolved channels at most (the rest copy the last one).
    static constexpr int maxConvolvedChannels = 16;
};
