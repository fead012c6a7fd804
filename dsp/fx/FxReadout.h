#pragma once

#include "dsp/fx/FXProcessor.h"

// What an FX view shows of its section: settings as handed over and the model that runs.
// Read from atomics on any thread.
struct FxReadout
{
    std::array<float, numFxParameters> settings {};
    FXProcessor::Model model = FXProcessor::Model::none;

    static FxReadout read (const FXProcessor& fx) { return { fx.appliedSettings.readAll(), fx.getSelectedModel() }; }
};
