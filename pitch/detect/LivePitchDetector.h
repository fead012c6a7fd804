#pragma once

#include "pitch/detect/BuiltinPitchDetector.h"

namespace ZELaudio
{
// The built-in detector without look-ahead: latency 0, analysis at the newest sample.
// Used by the live tuning mode. Threading as BuiltinPitchDetector.
class LivePitchDetector : public BuiltinPitchDetector
{
public:
    LivePitchDetector (std::shared_ptr<Settings> settings, float sampleRate);
};
} // namespace ZELaudio
