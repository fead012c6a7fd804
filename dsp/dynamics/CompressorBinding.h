#pragma once

#include "core/ids/DynamicsIds.h"

class ZELCompressor;

// Where each compressor parameter goes and with what conversion: the one place a value
// becomes a setter call, for the push, later changes, the extra slot and the module.
// Any thread (each setter stores one atomic).
class CompressorBinding
{
public:
    CompressorBinding (ZELCompressor& compressorToBind, const CompressorIds& idSet) noexcept : compressor (compressorToBind), ids (idSet) {}

    // A plain parameter value into the compressor.
    void apply (CompressorParameter parameter, float value) const;

    // Applies the value when the id belongs to this set; false when it does not.
    bool parameterChanged (const juce::String& parameterID, float value) const;

private:
    ZELCompressor& compressor;
    const CompressorIds& ids;
};
