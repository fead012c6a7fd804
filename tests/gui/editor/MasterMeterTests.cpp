/*
 * Plays a half-scale 440 Hz sine through the processor and reads the levels that the editor's
 * input and output meters then hold. The order matters: the layout is prepared first, the editor
 * opens next, the tone runs, and a timer tick comes last so the meters can take up the signal.
 */
#include "core/ids/MasterIds.h"
#include "tests/gui/editor/EditorRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

// The master meters around the gain sliders, fed by a tone through the processor.
TEST (MasterMeters, BothChannelsOfEachMeterShowTheToneInEveryLayoutAndBypassShowsTheFloor)
{
    struct Case
    {
        const char* name;
        int inputs, outputs;
        bool masterBypass;
    };
    const Case cases[] = {
        { "stereo", 2, 2, false },
        { "mono in, stereo out", 1, 2, false },
        { "mono", 1, 1, false },
        { "master bypass", 2, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // False skips the rig's default prepare, so the next line can prepare with the case's own
        // channel counts.
        EditorRig rig (false);
        rig.harness.prepare (48000.0, 512, c.inputs, c.outputs);
        rig.harness.isolateSection (0, false);
        rig.harness.setParameter (ParameterIds::mainBypass, c.masterBypass ? 1.0f : 0.0f);
        auto& editor = rig.open();
        rig.harness.process (TestSignals::sine (440.0, 48000.0, 4096, 0.5f, c.inputs));
        editor.timerCallback();

        for (auto* meter : { &editor.inputMeter, &editor.outputMeter })
            for (auto* channel : { &meter->leftMeter, &meter->rightMeter })
            {
                // An amplitude of 0.5 is about -6 dB, so -20 leaves ample room.
                if (c.masterBypass)
                    EXPECT_FLOAT_EQ (channel->level, -60.0f);
                else
                    EXPECT_GT (channel->level, -20.0f) << (meter == &editor.inputMeter ? "input" : "output");
            }
    }
}
