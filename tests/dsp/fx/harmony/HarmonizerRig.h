#pragma once

#include "core/ids/FxIds.h"
#include "dsp/fx/harmony/Harmonizer.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/SectionHarness.h"
#include "tests/support/TestSignals.h"

#include <memory>
#include <optional>

// A harmonizer set through its main ids, and the measures its tests share.
namespace HarmonizerRig
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Interval choice indices.
enum Interval
{
    minusSixth = 0,
    minusFifth,
    minusThird,
    third,
    fifth,
    sixth
};

struct Settings
{
    float harmonyLevel = 100.0f, dryLevel = 0.0f;
    int key = 0, scale = 0;
    int voice1Interval = minusThird, voice2Interval = third;
    bool voice1Bypass = false, voice2Bypass = false;
    float cents = 0.0f, spread = 50.0f;
};

inline void apply (Harmonizer& harmonizer, const Settings& s)
{
    const auto& ids = mainFxIds;
    harmonizer.parameterChanged (ids.harmonyLevel, s.harmonyLevel, false);
    harmonizer.parameterChanged (ids.dryVoiceLevel, s.dryLevel, false);
    harmonizer.parameterChanged (ids.key, (float) s.key, false);
    harmonizer.parameterChanged (ids.scale, (float) s.scale, false);
    harmonizer.parameterChanged (ids.voice1Interval, (float) s.voice1Interval, false);
    harmonizer.parameterChanged (ids.voice2Interval, (float) s.voice2Interval, false);
    harmonizer.parameterChanged (ids.voice1Bypass, s.voice1Bypass ? 1.0f : 0.0f, false);
    harmonizer.parameterChanged (ids.voice2Bypass, s.voice2Bypass ? 1.0f : 0.0f, false);
    harmonizer.parameterChanged (ids.cents, s.cents, false);
    harmonizer.parameterChanged (ids.stereoSpread, s.spread, false);
}

// Set, then prepared (the intervals at prepare size the engines, as in the plug-in).
inline std::unique_ptr<Harmonizer> make (const Settings& s, int numChannels = 2, double sampleRate = rate,
                                         int maximumBlock = blockSize)
{
    auto harmonizer = std::make_unique<Harmonizer>();
    apply (*harmonizer, s);
    harmonizer->prepare (SectionHarness::spec (sampleRate, maximumBlock, numChannels));
    harmonizer->reset();
    return harmonizer;
}

// A steady voice-like tone on every channel.
inline juce::AudioBuffer<float> voice (double hz, double seconds, int numChannels = 2)
{
    return TestSignals::voiceLikeSteady (hz, rate, (int) (seconds * rate), 0.5f, numChannels);
}

// Median pitch (Hz) of one channel over [startSeconds, endSeconds), by the tests' own
// estimator; nothing when no frame is periodic.
inline std::optional<double> medianPitchHz (const juce::AudioBuffer<float>& buffer, int channel, double startSeconds,
                                            double endSeconds)
{
    const auto start = (int) (startSeconds * rate);
    const auto length = juce::jmin (buffer.getNumSamples(), (int) (endSeconds * rate)) - start;
    const auto pitches = PitchTrack::voicedPitches (
        PitchTrack::track (buffer.getReadPointer (channel) + start, length, rate, 2048, 512, 80.0, 1000.0));
    if (pitches.size() < 4)
        return std::nullopt;
    return PitchTrack::median (pitches);
}
} // namespace HarmonizerRig
