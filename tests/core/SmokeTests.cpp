/*
 * Constructs the processor on its own and checks the name it reports.
 */
#include "core/ZELBasePluginAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorSmoke, Constructs)
{
    ZELBasePluginAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "ZEL Cantora");
}
