/*
 * Turns a parameter id and value into a call on the Distortion it is bound to: parameterChanged
 * looks the id up in its set, and apply records the value and passes it to the matching setter.
 */
#include "dsp/distortion/DistortionBinding.h"

#include "dsp/distortion/Distortion.h"

void DistortionBinding::apply (DistortionParameter parameter, float value) const
{
    // Records the value as received, before rounding or range checks, so a model index that
    // setModel ignores is still published.
    distortion.appliedSettings.publish (parameter, value);
    switch (parameter)
    {
        case DistortionParameter::model:
            // A choice's index, so rounding and truncation agree on every value it can take.
            distortion.setModel (juce::roundToInt (value));
            break;
        case DistortionParameter::bypass:
            distortion.setBypassed (value != 0.0f);
            break;
        case DistortionParameter::link:
            distortion.linkInOut.store (value != 0.0f);
            break;
        case DistortionParameter::drive:
            distortion.setDriveDb (value);
            break;
        case DistortionParameter::tone:
            distortion.setToneDb (value);
            break;
        case DistortionParameter::output:
            distortion.setOutput (value);
            break;
        case DistortionParameter::mix:
            distortion.setMix (value);
            break;
        case DistortionParameter::bias:
            distortion.setBias (value);
            break;
    }
}

bool DistortionBinding::parameterChanged (const juce::String& parameterID, float value) const
{
    DistortionParameter parameter;
    // find fills in parameter only for a known id; for others nothing is published or set, and
    // false tells the caller so.
    if (! ids.find (parameterID, parameter))
        return false;
    apply (parameter, value);
    return true;
}
