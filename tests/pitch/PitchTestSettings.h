#pragma once

#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/BuiltinPitchDetector.h"
#include "pitch/detect/OfflinePitchDetector.h"

#include <memory>

// Settings the pitch tests hand to the engine: plain values the test may change at any
// time, as the tuner's adapter does with its parameters. They serve the built-in, live and
// look-ahead detectors alike.
struct TestDetectorSettings : ZELaudio::OfflinePitchDetector::Settings
{
    float periodicityThreshold = 0.25f;
    float silenceThreshold = 0.0001f;
    float lowestNote = 30.0f;
    float highestNote = 90.0f;
    float referenceHz = 440.0f;
    float spectralPeakThreshold = 0.0f;

    float getPeriodicityThreshold() const override { return periodicityThreshold; }
    float getSilenceThreshold() const override { return silenceThreshold; }
    float getLowestNote() const override { return lowestNote; }
    float getHighestNote() const override { return highestNote; }
    float getReferenceFrequency() const override { return referenceHz; }
    float getSpectralPeakThreshold() const override { return spectralPeakThreshold; }
};

struct TestCorrectorSettings : ZELaudio::BasicPitchCurveCorrector::Settings
{
    float transitionSeconds = 0.1f;
    float retuneSeconds = 0.015f;
    float correctionAmount = 1.0f;

    float getTransitionTime() const override { return transitionSeconds; }
    float getRetuneTime() const override { return retuneSeconds; }
    float getCorrectionAmount() const override { return correctionAmount; }
};
