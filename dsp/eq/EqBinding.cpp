/*
 * Routes a parameter value to the EQ field or macro it controls. parameterChanged resolves the id
 * and calls apply with macros, while a push calls apply with a null pointer and so writes no other
 * parameter. Either way the raw value is published before the field is stored.
 */
#include "dsp/eq/EqBinding.h"

#include "dsp/eq/EQ.h"

void EqBinding::apply (EqParameter parameter, float value, const Macros* macros) const
{
    eq.appliedSettings.publish (parameter, value);
    switch (parameter)
    {
        case EqParameter::master:
            // Stored before the macro runs, because applyMasterAmount takes the amount from the EQ
            // rather than as an argument.
            eq.masterAmount = value;
            if (macros != nullptr && macros->simplePanelShown)
                eq.applyMasterAmount (eq.style.load(), macros->state);
            break;
        case EqParameter::bypass:
            eq.bypassed = value != 0.0f;
            break;
        case EqParameter::lowCutFreq:
            eq.lowCutFrequency = value;
            break;
        case EqParameter::lowPeakFreq:
            eq.lowPeak.frequency = value;
            break;
        case EqParameter::lowPeakGain:
            eq.lowPeak.gain = value;
            break;
        case EqParameter::lowMidFreq:
            eq.lowMid.frequency = value;
            break;
        case EqParameter::lowMidGain:
            eq.lowMid.gain = value;
            break;
        case EqParameter::midHighFreq:
            eq.midHigh.frequency = value;
            break;
        case EqParameter::midHighGain:
            eq.midHigh.gain = value;
            break;
        case EqParameter::highShelfFreq:
            eq.highShelf.frequency = value;
            break;
        case EqParameter::highShelfGain:
            eq.highShelf.gain = value;
            break;
        case EqParameter::style:
        {
            // The cast drops any fraction, so 2.9 selects style 2.
            const auto newStyle = (int) value;
            if (macros == nullptr)
            {
                eq.style = newStyle;
                eq.applyStyleShape (newStyle);
                break;
            }
            // Frequencies and shapes come first, then the gains. With the simple panel hidden the
            // gains are not rewritten, so the user's own band gains survive a style change.
            eq.applyStyle (newStyle, macros->state);
            if (macros->simplePanelShown)
                eq.applyMasterAmount (newStyle, macros->state);
            break;
        }
    }
}

bool EqBinding::parameterChanged (const juce::String& parameterID, float value, const Macros& macros) const
{
    EqParameter parameter;
    // find fills in parameter when it succeeds; on failure the function leaves before reading it,
    // and nothing is published or stored.
    if (! ids.find (parameterID, parameter))
        return false;
    apply (parameter, value, &macros);
    return true;
}
