#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/offline/OfflineTuner.h"
#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/offline/OfflineTestSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>
#include <vector>

// One channel of the high-quality engine as the tuner stage builds it: a look-ahead
// detector, a corrector and the offline tuner, fed the same mono signal. Adjust the
// settings, then build(); the settings stay live afterwards.
struct OfflineTestEngine
{
    explicit OfflineTestEngine (double rate)
        : sampleRate (rate)
    {
        detectorSettings->lowestNote = 36.0f; // the voice range "Generic"
        detectorSettings->highestNote = 84.0f;
        correctorSettings->retuneSeconds = 0.0f;
        correctorSettings->transitionSeconds = 0.0f;
    }

    OfflineTestEngine& build (float referenceHz = 440.0f)
    {
        detector = std::make_shared<ZELaudio::OfflinePitchDetector> (detectorSettings, (float) sampleRate);
        corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, (float) sampleRate);
        tuner = std::make_unique<ZELaudio::OfflineTuner> ((float) sampleRate, tunerSettings, corrector, detector,
                                                          referenceHz);
        return *this;
    }

    // The delay of the voice through the engine, as the tuner stage reports it.
    int latency() const
    {
        return 4 * detector->getMaximumPeriod() + tuner->getLongestResynthesisPeriod() + detector->getLatencySamples();
    }

    float process (float sample)
    {
        const auto period = detector->processSample (sample);
        return tuner->processSample (sample, sample, period);
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        for (int i = 0; i < input.getNumSamples(); ++i)
            output.setSample (0, i, process (input.getSample (0, i)));
        return output;
    }

    // run(), keeping the tuner's analysed pitch of every sample.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, std::vector<std::optional<float>>& pitches)
    {
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        pitches.clear();
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            output.setSample (0, i, process (input.getSample (0, i)));
            pitches.push_back (tuner->getLastAnalysedPitch());
        }
        return output;
    }

    double sampleRate;
    std::shared_ptr<TestDetectorSettings> detectorSettings = std::make_shared<TestDetectorSettings>();
    std::shared_ptr<TestCorrectorSettings> correctorSettings = std::make_shared<TestCorrectorSettings>();
    std::shared_ptr<TestOfflineTunerSettings> tunerSettings = std::make_shared<TestOfflineTunerSettings>();
    std::shared_ptr<ZELaudio::OfflinePitchDetector> detector;
    std::shared_ptr<ZELaudio::BasicPitchCurveCorrector> corrector;
    std::unique_ptr<ZELaudio::OfflineTuner> tuner;
};
