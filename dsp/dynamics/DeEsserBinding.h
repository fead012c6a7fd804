#pragma once

#include "core/ids/DynamicsIds.h"

class DeEsser;

// Where each de-esser parameter goes and with what conversion: the one place a value
// becomes a setter call, for the push, later changes, the extra slot and the module.
// Any thread (each setter stores one atomic).
class DeEsserBinding
{
public:
    DeEsserBinding (DeEsser& deEsserToBind, const DeEsserIds& idSet) noexcept : deEsser (deEsserToBind), ids (idSet) {}

    // A plain parameter value into the de-esser.
    void apply (DeEsserParameter parameter, float value) const;

    // Applies the value when the id belongs to this set; false when it does not.
    bool parameterChanged (const juce::String& parameterID, float value) const;

private:
    DeEsser& deEsser;
    const DeEsserIds& ids;
};
