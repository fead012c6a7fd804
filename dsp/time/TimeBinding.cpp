/*
 * Turns a parameter id and its raw value into the setter call of the reverb, the delay or the
 * section. parameterChanged looks the id up in its set, and apply records the raw value for the
 * views before it converts and forwards it.
 */
#include "dsp/time/TimeBinding.h"

#include "dsp/time/TimeProcessor.h"

void TimeBinding::apply (TimeParameter parameter, float value) const
{
    time.appliedSettings.publish (parameter, value);
    auto& reverb = time.reverb;
    auto& delay = time.delay;
    switch (parameter)
    {
        case TimeParameter::bypass:
            time.bypassed.store (value != 0.0f);
            break;
        case TimeParameter::reverbType:
            reverb.hybridReverb.requestReverbType ((int) value);
            break;
        case TimeParameter::damping:
            reverb.setHighCut (value);
            // setHighCut only stores the frequency; this call raises the flag that makes the audio
            // thread take it up. The mix depends on it in the same way.
            reverb.updateParameters();
            break;
        case TimeParameter::roomSize:
            time.setRoomSize (value);
            break;
        case TimeParameter::diffusion:
            reverb.hybridReverb.tail.setDiffusion (juce::jlimit (0.0f, 1.0f, value * 0.01f));
            break;
        case TimeParameter::decay:
            if (secondsDecay)
            {
                // Converts seconds to percent and calls updateParameters itself.
                time.setDecay (value);
            }
            else
            {
                reverb.setDecayPercent (value);
                reverb.updateParameters();
            }
            break;
        case TimeParameter::reverbMix:
            // A level of 100 becomes 0.5, the highest proportion at which the mixer's balanced
            // rule keeps the dry signal at full level.
            reverb.setMix (value * 0.5f / 100.0f);
            reverb.updateParameters();
            break;
        case TimeParameter::reverbDuck:
            // -8 dB is stored as 40 percent, which updateParameters turns back into -8 dB.
            reverb.setDuckPercent (-value * 100.0f / 20.0f);
            reverb.updateParameters();
            break;
        case TimeParameter::delayLevel:
            delay.setLevel (value / 100.0f);
            break;
        case TimeParameter::delayPingPong:
            delay.setPingPong (value != 0.0f);
            break;
        case TimeParameter::delayFeedback:
            delay.setFeedback (value / 100.0f);
            break;
        case TimeParameter::delayWidth:
            // Maps -100 ... 100 to 0 ... 1, with 0 at 0.5.
            delay.setWidth ((value + 100.0f) / 200.0f);
            break;
        case TimeParameter::delayDuck:
            delay.setDuckRange (value);
            break;
        case TimeParameter::delaySync:
            // Read through the delay's choice pointer on every block.
            break;
    }
}

bool TimeBinding::parameterChanged (const juce::String& parameterID, float value) const
{
    // Starts without a value, so it may be used only after find has reported a match.
    TimeParameter parameter;
    if (! ids.find (parameterID, parameter))
        return false;
    apply (parameter, value);
    return true;
}
