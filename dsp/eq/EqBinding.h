#pragma once

#include "core/ids/EqIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

class EQ;

// Where each EQ parameter goes and with what conversion: the one place a value becomes an
// EQ field or macro, for the push, later changes, the extra slot and the module.
//
// A change (Macros given) runs the style and master macros, which write other EQ
// parameters through the parameter state on the calling thread; the push (no Macros)
// only stores fields and the style's band shapes, so restored band values stand.
class EqBinding
{
public:
    struct Macros
    {
        juce::AudioProcessorValueTreeState& state;
        bool simplePanelShown;
    };

    EqBinding (EQ& eqToBind, const EqIds& idSet) noexcept : eq (eqToBind), ids (idSet) {}

    void apply (EqParameter parameter, float value, const Macros* macros) const;

    // Applies the value when the id belongs to this set; false when it does not.
    bool parameterChanged (const juce::String& parameterID, float value, const Macros& macros) const;

private:
    EQ& eq;
    const EqIds& ids;
};
