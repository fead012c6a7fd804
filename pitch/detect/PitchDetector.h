#pragma once

#include "pitch/detect/PeriodCandidate.h"

#include <optional>
#include <vector>

namespace ZELaudio
{
// A stream detector: one mono sample in, the voice's period (whole host-rate samples) at
// an analysis point getLatencySamples() behind the newest input out, or nothing.
// Threading: built on the message thread, then used by one owner on the audio thread.
class PitchDetector
{
public:
    virtual ~PitchDetector() = default;

    virtual std::optional<int> processSample (float sample) = 0;
    virtual void reset() = 0;
    virtual int getLatencySamples() const = 0;
    virtual int getMinimumPeriod() const = 0;
    virtual int getMaximumPeriod() const = 0;

protected:
    // The choice among the coarse candidates (rising lag order) of a search.
    virtual std::optional<int> selectPeriod (const std::vector<PeriodCandidate>& candidates) = 0;
    // Called once per input sample, after it entered the histories, before decimation.
    virtual void onInputSample() = 0;
};
} // namespace ZELaudio
