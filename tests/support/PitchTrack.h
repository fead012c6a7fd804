#pragma once

#include "tests/support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// Pitch of a signal frame by frame, by the test signals' own estimator.
namespace PitchTrack
{
struct Frame
{
    int start = 0;            // first sample of the frame
    std::optional<double> hz; // nothing where the frame is not clearly periodic
};

inline std::vector<Frame> track (const float* samples, int numSamples, double sampleRate, int frameLength, int hop,
                                 double minHz = 80.0, double maxHz = 600.0)
{
    std::vector<Frame> frames;
    for (int start = 0; start + frameLength <= numSamples; start += hop)
        frames.push_back (
            { start, TestSignals::estimatePitchHz (samples + start, frameLength, sampleRate, minHz, maxHz) });
    return frames;
}

// The pitches of the periodic frames, in order, each as `measure` gives it from the Hz.
template <typename Measure>
std::vector<double> voicedPitches (const std::vector<Frame>& frames, Measure measure)
{
    std::vector<double> values;
    for (const auto& frame : frames)
        if (frame.hz)
            values.push_back (measure (*frame.hz));
    return values;
}

inline std::vector<double> voicedPitches (const std::vector<Frame>& frames)
{
    return voicedPitches (frames, [] (double hz) { return hz; });
}

inline double median (std::vector<double> values)
{
    if (values.empty())
        return std::nan ("");
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}
} // namespace PitchTrack
