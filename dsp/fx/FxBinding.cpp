/*
 * Turns a parameter value into the matching setter call on the bound FXProcessor. parameterChanged
 * looks the id up in the bound id set and passes the match to apply, which publishes the value and
 * then converts and forwards it. The binding holds only references, so the processor and the id
 * set must outlive it.
 */
#include "dsp/fx/FxBinding.h"

#include "dsp/fx/FXProcessor.h"

void FxBinding::apply (FxParameter parameter, float value) const
{
    // Published before any conversion, so readers of the applied settings get the parameter's own
    // scale: a double level of 50 is published as 50 while the doubler receives 0.5.
    fx.appliedSettings.publish (parameter, value);
    // There is no default case: a parameter without a case of its own would be published but reach
    // no effect.
    switch (parameter)
    {
        case FxParameter::model:
        case FxParameter::ampModel:
            // Both are read through their choice pointers, which the push installs.
            break;
        case FxParameter::bypass:
            fx.bypassed.store (value != 0.0f);
            break;
        case FxParameter::doubleLevel:
            fx.doubler.setLevel (juce::jlimit (0.0f, 1.0f, value / 100.0f));
            break;
        case FxParameter::doublerWidth:
            // Unlike the level, the width is scaled without a limit: 100 becomes 1 and 150 becomes
            // 1.5.
            fx.doubler.setWidth (value / 100.0f);
            break;
        case FxParameter::doublerVoices:
            // Passed on unscaled, because the doubler divides by 100 itself.
            fx.doubler.setVoices (value);
            break;
        case FxParameter::phoneLevel:
            fx.phone.setLevel (value);
            fx.phone.level.store (value);
            break;
        case FxParameter::phoneDirt:
            fx.phone.setDirt (value);
            break;
        case FxParameter::phoneResonance:
            fx.phone.setResonance (value);
            break;
        case FxParameter::phoneCenterFreq:
            fx.phone.setCentreFrequency (value);
            break;
        case FxParameter::chorusLevel:
            fx.chorus.setLevel (value);
            break;
        case FxParameter::chorusRate:
            fx.chorus.setRate (value);
            break;
        case FxParameter::chorusDelay:
            fx.chorus.setDelay (value);
            break;
        case FxParameter::chorusDepth:
            fx.chorus.setDepth (value);
            break;
        case FxParameter::ampDrive:
        case FxParameter::ampLows:
        case FxParameter::ampMids:
        case FxParameter::ampHighs:
        case FxParameter::ampLevel:
            // The amplifier takes ids, so the parameter is turned back into its id text. The extra
            // slot is recognised by the address of the id set, so the binding must refer to
            // extraFxIds itself and not to a copy.
            fx.amplifier.parameterChanged (ids[parameter], value, &ids == &extraFxIds);
            break;
        case FxParameter::harmonyLevel:
        case FxParameter::dryVoiceLevel:
        case FxParameter::key:
        case FxParameter::scale:
        case FxParameter::voice1Bypass:
        case FxParameter::voice1Interval:
        case FxParameter::voice2Bypass:
        case FxParameter::voice2Interval:
        case FxParameter::cents:
        case FxParameter::stereoSpread:
            fx.harmonizer.parameterChanged (ids[parameter], value, &ids == &extraFxIds);
            break;
        case FxParameter::phaserLevel:
            fx.phaser.setLevel (value);
            break;
        case FxParameter::phaserDepth:
            fx.phaser.setDepth (value);
            break;
        case FxParameter::phaserRate:
            fx.phaser.setRate (value);
            break;
        case FxParameter::phaserFeedback:
            fx.phaser.setFeedback (value);
            break;
    }
}

bool FxBinding::parameterChanged (const juce::String& parameterID, float value) const
{
    FxParameter parameter;
    // parameter has no value of its own and is read only after find has succeeded.
    if (! ids.find (parameterID, parameter))
        return false;
    apply (parameter, value);
    return true;
}
