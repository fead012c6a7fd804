#pragma once

#include <vector>

// A small detuner: two taps half a cycle apart sweep a delay of up to one cycle length L
// (30 ms), each weighted by a raised cosine, so the sum plays the input back slightly
// faster or slower. Without detune ("snap") the phase glides to a multiple of a half
// cycle, where the output is the input delayed by L / 2.
//
// Threading: prepare on the message thread while no block is processed; reset, setCents
// and processSample on the audio thread (no allocation).
class DelayLinePitchShifter
{
public:
    DelayLinePitchShifter();

    // Sizes the buffer for the rate, then resets.
    void prepare (double sampleRate);
    // Buffer cleared, write index 0, phase 0.5, snap on.
    void reset() noexcept;

    // Cents of detune; below 0.01 in magnitude counts as none (snap).
    void setCents (float cents) noexcept;

    float processSample (float input) noexcept;

    // L, samples.
    int getCycleLength() const noexcept { return cycleLength; }
    // The delay while not detuning: L / 2.
    int getDelaySamples() const noexcept { return cycleLength / 2; }

private:
    void resize (int newCycleLength);
    float readTap (float tapPhase) const noexcept;

    std::vector<float> buffer;
    int indexMask = 0;
    int cycleLength = 1;
    int writeIndex = 0;
    float phase = 0.5f;
    float increment = 0.0f;
    float largestSnapStep = 0.0f;
    bool snap = true;
    bool restIsExact = false;
    bool resting = false; // snap, restIsExact and the phase at 0 or 0.5
};
