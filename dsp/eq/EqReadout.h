#pragma once

#include "dsp/eq/EQ.h"

// What an EQ view shows of its section: settings as handed over and the settings the last
// block was designed from (a torn-free snapshot; designValid false when none was taken).
// Any thread.
struct EqReadout
{
    std::array<float, numEqParameters> settings {};
    EQSettings design {};
    bool designValid = false;

    static EqReadout read (const EQ& eq)
    {
        EqReadout readout;
        readout.settings = eq.appliedSettings.readAll();
        readout.designValid = eq.readPublishedSettings (readout.design);
        return readout;
    }
};
