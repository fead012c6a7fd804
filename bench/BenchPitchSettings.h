#pragma once

#include "tests/pitch/PitchTestSettings.h"
#include "tests/pitch/TunerTestSettings.h"

#include <memory>

// The tests' settings fakes set as the tuner stage's defaults: notes 36 to 84, key C major.
namespace BenchPitchSettings
{
inline std::shared_ptr<TestDetectorSettings> detector()
{
    auto settings = std::make_shared<TestDetectorSettings>();
    settings->lowestNote = 36.0f;
    settings->highestNote = 84.0f;
    return settings;
}

inline std::shared_ptr<TestTunerSettings> tunerInCMajor()
{
    auto settings = std::make_shared<TestTunerSettings>();
    settings->allowCMajor();
    return settings;
}
} // namespace BenchPitchSettings
