#pragma once

#include "dsp/convolution/GrowableBuffer.h"
#include "dsp/convolution/PointerList.h"

// The impulse response handed to the convolver: float samples per channel at sampleRate.
// Built and read on the message thread (load, plan).
class ImpulseResponseBuffer
{
public:
    ImpulseResponseBuffer(); // one empty channel

    double sampleRate = 44100.0;

    // Raises n to at least 1; surplus channels are freed from the end, new channels are
    // brought to the length of channel 0 (zeros).
    void setNumChannels (int n) noexcept;

    // Resizes every channel to n samples, zeros at the end. Returns the length of
    // channel 0, or 0 (every channel emptied) when a resize failed.
    int setLength (int n) noexcept;

    int getNumChannels() const noexcept { return channels.size(); }
    int getLength (int channel = 0) const noexcept;

    float* getChannel (int channel) noexcept { return channels[channel]->as<float>(); }
    const float* getChannel (int channel) const noexcept { return channels[channel]->as<const float>(); }

private:
    bool resizeChannel (int channel, int numSamples) noexcept;

    PointerList<GrowableBuffer> channels;
};
