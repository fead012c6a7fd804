/*
 * Times the live tuner on a synthetic sung phrase, both with its pitch detector running beside it
 * and alone. In the first bench each sample goes through the detector, and the period found goes
 * with the sample into the tuner. In the second, detectPeriods makes that pass beforehand and the
 * timed loop only looks the answers up. Both run once without and once with a formant shift, so
 * the cost of the detector and of the shift can be read from the differences.
 */
#include "bench/BenchPitchSettings.h"
#include "bench/BenchRegistry.h"
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/LivePitchDetector.h"
#include "pitch/tune/LiveTuner.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// A sung phrase: a tone rising an octave from G2 and falling back every 6 s with a
// 5.5 Hz vibrato of a third of a semitone, two vowel-like formants, and a pause of
// 0.2 s every 3 s.
std::vector<float> sungPhrase (double sampleRate, double seconds)
{
    std::vector<float> phrase ((size_t) (seconds * sampleRate));
    const auto twoPi = 6.283185307179586;
    double phase = 0.0;
    for (size_t i = 0; i < phrase.size(); ++i)
    {
        const auto t = (double) i / sampleRate;
        // Runs from 0 to 2 over six seconds: below 1 the note rises, above 1 it falls. At t = 1.5
        // s it is 0.5 and at 4.5 s it is 1.5, both giving note 49 before the vibrato.
        const auto position = std::fmod (t, 6.0) / 3.0;
        const auto note =
            43.0 + 12.0 * (position < 1.0 ? position : 2.0 - position) + 0.33 * std::sin (twoPi * 5.5 * t);
        // Note 43 gives about 98 Hz and note 55 about 196 Hz.
        const auto f0 = 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
        // The phase is summed step by step because f0 changes with each sample; computing it from
        // t * f0 would bend the pitch. Wrapping at a full turn is inaudible since the harmonics
        // are whole multiples.
        phase = std::fmod (phase + twoPi * f0 / sampleRate, twoPi);

        double value = 0.0;
        // Stopping below 6 kHz keeps the harmonics far under half the 48 kHz rate, so none alias.
        // Without vibrato that is 61 harmonics at 98 Hz and 30 at 196 Hz.
        for (int harmonic = 1; harmonic * f0 < 6000.0; ++harmonic)
        {
            // Distances from the formant centres in units of their half-widths: a harmonic at 850
            // Hz gives first = 1, which halves the 600 Hz peak.
            const auto first = (harmonic * f0 - 600.0) / 250.0, second = (harmonic * f0 - 1700.0) / 400.0;
            value += (0.03 + 1.0 / (1.0 + first * first) + 0.4 / (1.0 + second * second)) / harmonic *
                     std::sin (harmonic * phase);
        }
        const auto sounding = std::fmod (t, 3.0) < 2.8;
        phrase[i] = sounding ? (float) (0.15 * value) : 0.0f;
    }
    return phrase;
}

// With periods, the detector's answers are taken from it (the tuner alone is timed);
// without, the detector runs beside the tuner as in the tuner stage.
void timeLiveTuner (const juce::String& label, float formantShift, const std::vector<float>& phrase,
                    const std::vector<std::optional<int>>* periods, double sampleRate)
{
    // The tuner stage's defaults: live quality, C major, 15 ms retune, 100 ms transition.
    auto notes = BenchPitchSettings::tunerInCMajor();
    notes->formantShift = formantShift;
    auto detector = std::make_shared<ZELaudio::LivePitchDetector> (BenchPitchSettings::detector(), (float) sampleRate);
    auto corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (std::make_shared<TestCorrectorSettings>(),
                                                                           (float) sampleRate);
    ZELaudio::LiveTuner tuner ((float) sampleRate, notes, corrector, detector, 440.0f);

    constexpr int blockSize = 512;
    std::vector<float> block ((size_t) blockSize);
    size_t position = 0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 60.0,
                             [&]
                             {
                                 for (auto& sample : block)
                                 {
                                     const auto x = phrase[position];
                                     // The stored periods are read at the sample's own index, so
                                     // the list must come from this same phrase and be as long as
                                     // it.
                                     const auto period =
                                         periods != nullptr ? (*periods)[position] : detector->processSample (x);
                                     // A 12 s phrase ends inside a pause, so going back to its
                                     // start makes no click.
                                     position = (position + 1) % phrase.size();
                                     sample = tuner.processSample (x, period);
                                 }
                             });
}

// Runs a new detector through the phrase once, in order, and stores one entry per sample, empty
// where no period was given. The detector keeps state between samples, so the order matters.
std::vector<std::optional<int>> detectPeriods (const std::vector<float>& phrase, double sampleRate)
{
    ZELaudio::LivePitchDetector detector (BenchPitchSettings::detector(), (float) sampleRate);
    std::vector<std::optional<int>> periods;
    periods.reserve (phrase.size());
    for (auto x : phrase)
        periods.push_back (detector.processSample (x));
    return periods;
}

constexpr double benchRate = 48000.0;
} // namespace

ZEL_BENCH ("live tuner with detector")
{
    const auto phrase = sungPhrase (benchRate, 12.0);
    timeLiveTuner ("live tuner with detector, 48 kHz mono", 0.0f, phrase, nullptr, benchRate);
    timeLiveTuner ("live tuner with detector, formant shift +3 st", 3.0f, phrase, nullptr, benchRate);
}

ZEL_BENCH ("live tuner alone")
{
    const auto phrase = sungPhrase (benchRate, 12.0);
    const auto periods = detectPeriods (phrase, benchRate);
    timeLiveTuner ("live tuner alone, 48 kHz mono", 0.0f, phrase, &periods, benchRate);
    timeLiveTuner ("live tuner alone, formant shift +3 st", 3.0f, phrase, &periods, benchRate);
}
