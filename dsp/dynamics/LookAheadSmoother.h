#pragma once

#include <vector>

// Delays a gain-reduction curve (dB, 0 or below) by the look-ahead and turns every drop
// into a straight ramp in dB that starts that many samples earlier, so the reduction is
// at full depth when the delayed transient arrives. Each value of the result is the
// lowest of the curve and the ramps of the values up to the look-ahead after it.
// Threads: setDelayTime and prepare on the message thread while audio is stopped; the
// per-block calls (pushSamples, process, readSamples, always with the same n, at most the
// prepared block size) and clear on the audio thread.
class LookAheadSmoother
{
public:
    void setDelayTime (double seconds);
    void prepare (double sampleRate, int maximumBlockSize);

    void pushSamples (const float* values, int numSamples) noexcept;
    void process() noexcept;
    void readSamples (float* destination, int numSamples) const noexcept;

    // Forgets the history: the curve restarts at 0 dB (audio thread).
    void clear() noexcept;

    int getDelaySamples() const noexcept { return delaySamples; }

private:
    double sampleRate = 0.0;
    int blockSize = 0;
    double delayTimeSeconds = 0.0;
    int delaySamples = 0;
    int writePosition = 0;
    int lastPushed = 0;
    std::vector<float> ring;
};
