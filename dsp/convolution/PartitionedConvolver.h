#pragma once

#include "dsp/convolution/ByteQueue.h"
#include "dsp/convolution/FftConvolutionEngine.h"
#include "dsp/convolution/GrowableBuffer.h"
#include "dsp/convolution/PointerList.h"

class ImpulseResponseBuffer;

// Zero-latency convolution of a multi-channel signal with an impulse response. The
// impulse is cut into pieces of growing size: the first is convolved directly, each later
// one by an FFT stage whose partition size equals the piece's offset, so every stage's
// block latency is hidden behind the delay at which its piece begins. Per block: add the
// input, avail, read get() and advance.
//
// Threading: setImpulse and warmUp on the message thread while the audio thread is idle;
// add, avail, get, advance (and reset) on the audio thread. After warmUp for the channel
// count and block size in use, running allocates nothing.
class PartitionedConvolver
{
public:
    PartitionedConvolver();

    // Channels beyond this many are not convolved.
    static constexpr int maxChannels = 64;

    // Plans the stages for host blocks of blockSize samples. Returns the latency (0).
    int setImpulse (const ImpulseResponseBuffer& impulse, int blockSize) noexcept;

    void reset() noexcept;

    // channels may be null (silence).
    void add (const float* const* channels, int numSamples, int numChannels) noexcept;

    // Convolved samples ready on every channel, at most wanted.
    int avail (int wanted) noexcept;

    const float* const* get() noexcept;
    void advance (int numSamples) noexcept;

    // Sizes every queue for numChannels and host blocks up to maxBlockSize and runs a
    // stretch of silence through, then resets.
    void warmUp (int numChannels, int maxBlockSize) noexcept;

    int getNumStages() const noexcept { return stages.size(); }
    const FftConvolutionEngine& getStage (int index) const noexcept { return *stages[index]; }

    // Size of the first (direct) piece for host blocks of blockSize samples.
    static int firstPieceSize (int blockSize) noexcept;

private:
    bool ensureOutputs (int numChannels) noexcept;

    PointerList<FftConvolutionEngine> stages;
    PointerList<ByteQueue> outputs;
    GrowableBuffer outputPointers;
    bool needsStagger = true;
};
