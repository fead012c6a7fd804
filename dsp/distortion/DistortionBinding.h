#pragma once

#include "core/ids/DistortionIds.h"

class Distortion;

// Where each distortion parameter goes and with what conversion: the one place a value
// becomes a setter call, for the push, later changes, the extra slot and the module.
// Any thread (each setter stores one atomic).
class DistortionBinding
{
public:
    DistortionBinding (Distortion& distortionToBind, const DistortionIds& idSet) noexcept
        : distortion (distortionToBind), ids (idSet)
    {
    }

    // A plain parameter value into the distortion.
    void apply (DistortionParameter parameter, float value) const;

    // Applies the value when the id belongs to this set; false when it does not.
    bool parameterChanged (const juce::String& parameterID, float value) const;

private:
    Distortion& distortion;
    const DistortionIds& ids;
};
