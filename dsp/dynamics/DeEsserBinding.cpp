/*
 * Routes a parameter change to the de-esser: the id is looked up in the bound set, and a match is
 * recorded in the applied settings and then handed to its setter.
 */
#include "dsp/dynamics/DeEsserBinding.h"

#include "dsp/dynamics/DeEsser.h"

void DeEsserBinding::apply (DeEsserParameter parameter, float value) const
{
    deEsser.appliedSettings.publish (parameter, value);
    switch (parameter)
    {
        // Zero switches the bypass off and any other value switches it on.
        case DeEsserParameter::bypass:
            deEsser.setBypass (value != 0.0f);
            break;
        case DeEsserParameter::threshold:
            deEsser.setThreshold (value);
            break;
        case DeEsserParameter::crossover:
            deEsser.setCrossoverFrequency (value);
            break;
        case DeEsserParameter::range:
            deEsser.setRange (value);
            break;
    }
}

bool DeEsserBinding::parameterChanged (const juce::String& parameterID, float value) const
{
    DeEsserParameter parameter;
    if (! ids.find (parameterID, parameter))
        return false;
    apply (parameter, value);
    return true;
}
