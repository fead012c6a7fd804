#pragma once

#include "dsp/time/TimeProcessor.h"

// What a time view shows of its section: settings as handed over, the reverb's input and
// output levels of the last block and the two duckers' gain reductions. Read from atomics
// on any thread.
struct TimeReadout
{
    std::array<float, numTimeParameters> settings {};
    float reverbInputLeft = 0.0f, reverbInputRight = 0.0f, reverbOutputLeft = 0.0f, reverbOutputRight = 0.0f;
    float reverbDuckDb = 0.0f, delayDuckDb = 0.0f;

    static TimeReadout read (const TimeProcessor& time)
    {
        return { time.appliedSettings.readAll(),          time.reverbInputLevelLeft.load(),
                 time.reverbInputLevelRight.load(),       time.reverbOutputLevelLeft.load(),
                 time.reverbOutputLevelRight.load(),      time.getReverbDuckReductionDb(),
                 time.getDelayDuckReductionDb() };
    }
};
