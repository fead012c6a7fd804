#include "core/ZELBasePluginAudioProcessor.h"
#include "core/params/TimeParameters.h"

void ZELBasePluginAudioProcessor::applyReverbTypeDefaults (int type, bool isExtra)
{
    const auto access = controlGuard.lock();
    TimeParameters::applyReverbTypeDefaults (apvts, isExtra ? extraTimeIds : mainTimeIds,
                                             isExtra ? TimeParameters::Design::extra : TimeParameters::Design::main,
                                             type);
}
