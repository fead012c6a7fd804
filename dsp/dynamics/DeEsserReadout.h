#pragma once

#include "dsp/dynamics/DeEsser.h"

// What a dynamics view shows of its de-esser: settings as handed over, the levels of the
// last block, its gain reduction and threshold. Read from atomics on any thread.
struct DeEsserReadout
{
    std::array<float, numDeEsserParameters> settings {};
    float inputLevelDb = -60.0f, outputLevelDb = -60.0f, gainReductionDb = 0.0f, thresholdDb = 0.0f;

    static DeEsserReadout read (const DeEsser& deEsser)
    {
        return { deEsser.appliedSettings.readAll(), deEsser.inputLevelDb.load(), deEsser.outputLevelDb.load(),
                 deEsser.gainComputer.maxGainReduction.load(), deEsser.getThresholdDb() };
    }
};
