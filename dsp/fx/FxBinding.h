#pragma once

#include "core/ids/FxIds.h"

class FXProcessor;

// Where each FX parameter goes and with what conversion: the one place a value becomes an
// effect's setter call, for the push, later changes, the extra slot and the module. The
// amplifier's and the harmony values go through those effects' own dispatchers, which the
// main plug-in and the FX module share.
// Any thread (each setter stores single values).
class FxBinding
{
public:
    FxBinding (FXProcessor& fxToBind, const FxIds& idSet) noexcept : fx (fxToBind), ids (idSet) {}

    void apply (FxParameter parameter, float value) const;

    // Applies the value when the id belongs to this set; false when it does not.
    bool parameterChanged (const juce::String& parameterID, float value) const;

private:
    FXProcessor& fx;
    const FxIds& ids;
};
