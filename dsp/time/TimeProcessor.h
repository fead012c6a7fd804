#pragma once

#include "core/ids/TimeIds.h"
#include "dsp/common/AppliedSettings.h"
#include "dsp/reverb/Reverb.h"
#include "dsp/time/ZELDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The Time section: the reverb stage, then the tempo-synced delay, in place on the block.
// One class serves the main slot and the extra slot; parameterChanged compares the id
// with the main set's ids (isExtra false) or the extra set's. The reverb is skipped while
// its level is 0 and starts clean when the level rises (the delay does the same with its
// echoes).
//
// Threads: prepare and reset on the message thread while the audio thread is idle;
// process on the audio thread. parameterChanged, setRoomSize and setDecay may run on any
// thread and store single values. The published levels are written by the audio thread
// and read by the editor's timer.
class TimeProcessor : public juce::dsp::ProcessorBase
{
public:
    TimeProcessor();
    ~TimeProcessor() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    // "Reverb Room Size", 0 ... 100 %: the tail's size is 20 ... 100 ms.
    void setRoomSize (float percent);
    // The extra set's "Reverb Decay" in seconds (0.1 ... 20, centre 5 s) as a decay percent.
    void setDecay (float seconds);

    // Duck reductions for the time meters, dB (0 or below; 0 while that ducker is off).
    float getReverbDuckReductionDb() const;
    float getDelayDuckReductionDb() const;

    ZELaudio::Reverb reverb;
    ZELDelay delay;
    std::atomic<bool> bypassed{ false };

    // Reverb stage input and output peaks, dB (-60 while the reverb is skipped).
    std::atomic<float> reverbInputLevelLeft{ 0.0f }, reverbInputLevelRight{ 0.0f };
    std::atomic<float> reverbOutputLevelLeft{ 0.0f }, reverbOutputLevelRight{ 0.0f };

    // What the binding last handed over, per parameter (any thread).
    AppliedSettings<TimeParameter, numTimeParameters> appliedSettings;

private:
    bool reverbIdle = false; // audio thread: the last block skipped the reverb (level 0)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeProcessor)
};
