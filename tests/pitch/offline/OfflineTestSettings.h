#pragma once

#include "pitch/detect/OfflinePitchDetector.h"

// Detector settings of the look-ahead tests: plain values the test may change at any
// time, as the tuner's adapter does with its parameters.
struct TestOfflineDetectorSettings : ZELaudio::OfflinePitchDetector::Settings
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
