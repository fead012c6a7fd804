#include "tests/pitch/tuner/TunerStageRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TunerStageRig;

namespace
{
// Share of the voiced frames of a stretch of one channel (by the test's estimator) within
// 25 cents of note, and their median in MIDI.
struct NoteMeasure
{
    double shareOnNote = 0.0;
    double medianMidi = 0.0;
};

NoteMeasure measureNote (const juce::AudioBuffer<float>& buffer, int channel, int start, double rate, double note)
{
    const auto frames = PitchTrack::track (buffer.getReadPointer (channel, start), buffer.getNumSamples() - start,
                                           rate, 2048, 512);
    const auto pitches =
        PitchTrack::voicedPitches (frames, [] (double hz) { return TestSignals::hzToMidi (hz); });
    auto onNote = 0;
    for (const auto midi : pitches)
        onNote += std::abs (midi - note) < 0.25 ? 1 : 0;
    return { pitches.empty() ? 0.0 : (double) onNote / (double) pitches.size(), PitchTrack::median (pitches) };
}
} // namespace

// Two channels of the same voice, a tenth of a semitone apart on either side of the
// point halfway between B3 and C4: the live stage makes one note decision, the first
// channel's, and both channels land on its note (deciding alone, each would take the
// note nearest its own pitch).
TEST (TunerStageStereo, LiveChannelsLandOnTheFirstChannelsNote)
{
    struct Case
    {
        const char* name;
        double rate;
        double firstMidi, secondMidi;
        double note;
        float formantShift;
    };
    const Case cases[] = {
        { "first below the halfway point", 48000.0, 59.45, 59.55, 59.0, 0.0f },
        { "first above the halfway point", 48000.0, 59.55, 59.45, 60.0, 0.0f },
        { "first below, 44.1 kHz, formant +3", 44100.0, 59.45, 59.55, 59.0, 3.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto numSamples = (int) (1.5 * c.rate);
        const auto first = TestSignals::voiceLikeSteady (TestSignals::midiToHz (c.firstMidi), c.rate, numSamples);
        const auto second = TestSignals::voiceLikeSteady (TestSignals::midiToHz (c.secondMidi), c.rate, numSamples);
        juce::AudioBuffer<float> input (2, numSamples);
        input.copyFrom (0, 0, first, 0, 0, numSamples);
        input.copyFrom (1, 0, second, 0, 0, numSamples);

        ProcessorHarness h;
        h.setParameter (ParameterIds::tunerFormantShift, c.formantShift);
        setUp (h, Quality::live, c.rate);
        const auto output = h.process (input);

        const auto captured = (int) (0.3 * c.rate);
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (testing::Message() << "channel " << channel);
            const auto m = measureNote (output, channel, captured, c.rate, c.note);
            EXPECT_GE (m.shareOnNote, 0.9) << "median " << m.medianMidi;
            EXPECT_NEAR (m.medianMidi, c.note, 0.05);
        }
    }
}
