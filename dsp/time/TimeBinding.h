#pragma once

#include "core/ids/TimeIds.h"

class TimeProcessor;

// Where each time parameter goes and with what conversion: the one place a value becomes a
// setter call, for the push, later changes, the extra slot and the module. The extra set's
// decay is in seconds, the main set's in percent. Any thread (each setter stores atomics).
class TimeBinding
{
public:
    TimeBinding (TimeProcessor& timeToBind, const TimeIds& idSet, bool decayInSeconds) noexcept
        : time (timeToBind), ids (idSet), secondsDecay (decayInSeconds)
    {
    }

    void apply (TimeParameter parameter, float value) const;

    // Applies the value when the id belongs to this set; false when it does not.
    bool parameterChanged (const juce::String& parameterID, float value) const;

private:
    TimeProcessor& time;
    const TimeIds& ids;
    bool secondsDecay;
};
