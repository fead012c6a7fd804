#pragma once

#include "dsp/convolution/ByteQueue.h"
#include "dsp/convolution/ChunkQueue.h"
#include "dsp/convolution/GrowableBuffer.h"
#include "dsp/convolution/PointerList.h"

class ImpulseResponseBuffer;

// One stage of the partitioned convolution: the piece of the impulse that starts at
// offset, convolved either directly in the time domain (the first piece: no latency) or
// by uniformly partitioned FFT convolution with partitions of N / 2 samples (its output
// comes N / 2 samples late, which the convolver hides behind the piece's offset).
// Input goes in with add; avail produces what it can; get and advance read the output.
// Two input channels share one transform: always with a one-channel impulse, and with a
// two-channel impulse, whose outputs are then separated through the spectra's symmetry.
//
// Threading: setImpulse and reserve on the message thread; add, avail, get, advance and
// reset on the audio thread (or the message thread while the audio thread is idle).
// Once reserved, running allocates nothing.
class FftConvolutionEngine
{
public:
    FftConvolutionEngine();
    ~FftConvolutionEngine();

    FftConvolutionEngine (const FftConvolutionEngine&) = delete;
    FftConvolutionEngine& operator= (const FftConvolutionEngine&) = delete;

    // Takes impulse samples [offset, offset + maxLength) of every channel (maxLength <= 0:
    // to the end). fftSize is N, a power of two up to 32768 (unused when direct). Channels
    // that all equal channel 0 count as one. Returns the stage's own latency: N / 2, or 0
    // for a direct stage.
    int setImpulse (const ImpulseResponseBuffer& impulse, int fftSize, int offset, int maxLength, bool direct) noexcept;

    void reset() noexcept;

    // channels may be null, as may any channel pointer: that input is silence.
    void add (const float* const* channels, int numSamples, int numChannels) noexcept;

    // Produces output until every channel holds wanted samples or the input runs out;
    // returns the fewest unread output samples over the channels.
    int avail (int wanted) noexcept;

    // Output channels at their read positions.
    const float* const* get() noexcept;
    void advance (int numSamples) noexcept;

    // Appends numSamples of silence to every channel's output.
    void padOutputs (int numSamples) noexcept;

    // Makes the channel states for numChannels and sizes every queue for host blocks of up
    // to maxBlockSize samples, so that steady running never grows a buffer.
    bool reserve (int numChannels, int maxBlockSize) noexcept;

    bool isDirect() const noexcept { return fftSize == 0; }
    int getFftSize() const noexcept { return fftSize; }
    int getImpulseLength() const noexcept { return impulseLength; }
    int getNumPartitions() const noexcept { return numPartitions; }
    int getNumImpulseChannels() const noexcept { return impulseChannels.size(); }

    int offset = 0; // where the piece starts in the impulse, samples
    int skip = 0;   // samples of stagger still to drop from the output

private:
    struct ImpulseChannel;
    struct StageChannel;

    int partitionSize() const noexcept { return fftSize / 2; }
    bool ensureChannels (int numChannels) noexcept;
    void reinitialiseChannels() noexcept;
    int pendingSamples (const StageChannel& channel) const noexcept;
    bool sameState (const StageChannel& a, const StageChannel& b) const noexcept;
    void addDirect (StageChannel& channel, const ImpulseChannel& taps, const float* input, int numSamples) noexcept;
    void processPartition (int channel, bool paired) noexcept;
    // The mirror pairs: positions p and q of the forward order whose frequencies are
    // negatives of each other, q >= p (message thread).
    void buildMirrors() noexcept;
    // Turns the two sums of a stereo pair into the spectrum whose inverse carries the left
    // output in its real and the right output in its imaginary part.
    void splitSharedSums (float* leftSum, const float* rightSum) const noexcept;
    static void splitPair (float* leftSum, const float* rightSum, int p, int q) noexcept;
    int fewestOutputSamples() const noexcept;

    PointerList<ImpulseChannel> impulseChannels;
    int impulseLength = 0;
    int fftSize = 0;
    int processedChannels = -1;
    PointerList<StageChannel> channels;
    GrowableBuffer work;           // accumulator and a scratch frame, N complex each
    GrowableBuffer mirrors;        // quads of four ints, then pairs of ints (see buildMirrors)
    int numMirrorPairs = 0;
    int numMirrorQuads = 0;
    int numMirrorSingles = 0;
    GrowableBuffer outputPointers; // one per channel, filled by get
    int numPartitions = 0;
};
