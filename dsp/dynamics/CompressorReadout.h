#pragma once

#include "dsp/dynamics/ZELCompressor.h"

// What a dynamics view shows of its compressor: settings as handed over, the levels of the
// last block, its gain reduction and the curve (threshold, ratio, knee). Read from atomics
// on any thread.
struct CompressorReadout
{
    std::array<float, numCompressorParameters> settings {};
    float inputLevelDb = -60.0f, outputLevelDb = -60.0f, gainReductionDb = 0.0f;
    float thresholdDb = 0.0f, ratio = 1.0f, kneeDb = 0.0f;

    static CompressorReadout read (const ZELCompressor& compressor)
    {
        return { compressor.appliedSettings.readAll(),
                 compressor.inputLevelDb.load(),
                 compressor.outputLevelDb.load(),
                 compressor.gainComputer.maxGainReduction.load(),
                 compressor.getThresholdDb(),
                 compressor.getRatio(),
                 compressor.getKneeDb() };
    }
};
