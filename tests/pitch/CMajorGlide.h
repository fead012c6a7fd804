#pragma once

#include "tests/support/PitchTrack.h"
#include "tests/support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Measures of a voice corrected toward C major, by the test signals' own pitch estimator.
namespace CMajorGlide
{
inline bool isCMajor (int note)
{
    static const bool inScale[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
    return inScale[((note % 12) + 12) % 12];
}

inline double nearestCMajorNote (double midi)
{
    auto below = (int) std::floor (midi), above = (int) std::ceil (midi);
    while (! isCMajor (below))
        --below;
    while (! isCMajor (above))
        ++above;
    return above - midi < midi - below ? above : below;
}

// Semitones from midi to the nearest point halfway between two neighbouring C-major
// notes, where the target note switches.
inline double distanceToSwitch (double midi)
{
    double nearest = 1.0e9;
    for (auto note = (int) std::floor (midi) - 3; note <= (int) std::floor (midi) + 3; ++note)
    {
        if (! isCMajor (note))
            continue;
        auto next = note + 1;
        while (! isCMajor (next))
            ++next;
        nearest = std::min (nearest, std::abs (midi - 0.5 * (note + next)));
    }
    return nearest;
}

// How well an output follows the input's curve snapped to C major, frame by frame, with
// the output read delaySamples later than the input.
struct GlideMeasure
{
    double medianCents = 1.0e9; // median distance of the output's pitch from a C-major note
    int frames = 0;             // frames with a pitch
    int framesAwayFromSwitch = 0;
    int wrongNotes = 0; // frames away from a switch that landed on another note than the input's nearest
};

inline GlideMeasure measureGlide (const float* output, int numSamples, const std::vector<double>& inputCurveHz,
                                  double sampleRate, int delaySamples)
{
    constexpr int frameLength = 2048, hop = 512;
    GlideMeasure result;
    std::vector<double> errors;
    for (const auto& frame : PitchTrack::track (output, numSamples, sampleRate, frameLength, hop))
    {
        const auto inputCentre = frame.start - delaySamples + frameLength / 2;
        if (frame.start - delaySamples < (int) (0.1 * sampleRate) || ! frame.hz
            || inputCentre >= (int) inputCurveHz.size())
            continue;
        const auto measured = TestSignals::hzToMidi (*frame.hz);
        const auto landed = nearestCMajorNote (measured);
        errors.push_back (std::abs (100.0 * (measured - landed)));

        const auto inputMidi = TestSignals::hzToMidi (inputCurveHz[(size_t) inputCentre]);
        if (distanceToSwitch (inputMidi) > 0.4)
        {
            ++result.framesAwayFromSwitch;
            result.wrongNotes += landed != nearestCMajorNote (inputMidi) ? 1 : 0;
        }
    }
    result.frames = (int) errors.size();
    result.medianCents = PitchTrack::median (errors);
    return result;
}
} // namespace CMajorGlide
