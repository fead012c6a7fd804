#pragma once

#include "dsp/time/TimeProcessor.h"

// What a time view shows of its section: settings as handed over, the reverb's and the
// delay's input and output levels of the last block (dB), the two duckers' gain reductions,
// the bypass flag and the stored reverb mix and delay level (exactly 0 at 0 %). Read from
// atomics on any thread.
struct TimeReadout
{
    std::array<float, numTimeParameters> settings {};
    float reverbInputLeft = 0.0f, reverbInputRight = 0.0f, reverbOutputLeft = 0.0f, reverbOutputRight = 0.0f;
    float reverbDuckDb = 0.0f, delayDuckDb = 0.0f;
    float delayInputLeft = 0.0f, delayInputRight = 0.0f, delayOutputLeft = 0.0f, delayOutputRight = 0.0f;
    bool bypassed = false;
    float reverbMix = 0.0f, delayLevel = 0.0f;

    static TimeReadout read (const TimeProcessor& time)
    {
        TimeReadout r;
        r.settings = time.appliedSettings.readAll();
        r.reverbInputLeft = time.reverbInputLevelLeft.load();
        r.reverbInputRight = time.reverbInputLevelRight.load();
        r.reverbOutputLeft = time.reverbOutputLevelLeft.load();
        r.reverbOutputRight = time.reverbOutputLevelRight.load();
        r.reverbDuckDb = time.getReverbDuckReductionDb();
        r.delayDuckDb = time.getDelayDuckReductionDb();
        r.delayInputLeft = time.delay.inputLevelLeft.load();
        r.delayInputRight = time.delay.inputLevelRight.load();
        r.delayOutputLeft = time.delay.outputLevelLeft.load();
        r.delayOutputRight = time.delay.outputLevelRight.load();
        r.bypassed = time.bypassed.load();
        r.reverbMix = time.reverb.getMix();
        r.delayLevel = time.delay.getLevel();
        return r;
    }
};
