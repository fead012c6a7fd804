/*
 * Routes a parameter value, given by enum or by string id, to the matching setter of the bound
 * compressor. The string path resolves its id first and then joins the enum path, so both share
 * the same conversions.
 */
#include "dsp/dynamics/CompressorBinding.h"

#include "dsp/dynamics/ZELCompressor.h"

void CompressorBinding::apply (CompressorParameter parameter, float value) const
{
    // Publishes the plain value, before any of the conversions below.
    compressor.appliedSettings.publish (parameter, value);
    switch (parameter)
    {
        case CompressorParameter::bypass:
            compressor.setBypass (value != 0.0f);
            break;
        case CompressorParameter::style:
            // The cast truncates toward zero: 2.0 selects 2, but 1.99 would select 1.
            compressor.setStyle ((int) value);
            break;
        case CompressorParameter::threshold:
            compressor.setThreshold (value);
            break;
        case CompressorParameter::makeup:
            compressor.setManualMakeup (value);
            break;
        case CompressorParameter::timeConstants:
            compressor.setTimeConstantMode ((int) value);
            break;
        case CompressorParameter::mix:
            compressor.setMix (value);
            break;
        case CompressorParameter::range:
            compressor.setRange (ZELCompressor::rangeFloorFromParameter (value));
            break;
        case CompressorParameter::tone:
            compressor.setTone (value);
            break;
        case CompressorParameter::autoMakeup:
            compressor.autoMakeup.store (value != 0.0f);
            break;
    }
}

bool CompressorBinding::parameterChanged (const juce::String& parameterID, float value) const
{
    CompressorParameter parameter;
    // parameter is uninitialised until find succeeds, so an unknown id must return before apply
    // reads it.
    if (! ids.find (parameterID, parameter))
        return false;
    apply (parameter, value);
    return true;
}
