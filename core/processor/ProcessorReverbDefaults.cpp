/*
 * Applies a reverb type's defaults under controlGuard's lock, with isExtra choosing both the id
 * set and the design so that the two match.
 */
#include "core/params/TimeParameters.h"
#include "core/processor/ZELBasePluginAudioProcessor.h"

void ZELBasePluginAudioProcessor::applyReverbTypeDefaults (int type, bool isExtra)
{
    const auto access = controlGuard.lock();
    TimeParameters::applyReverbTypeDefaults (apvts, isExtra ? extraTimeIds : mainTimeIds,
                                             isExtra ? TimeParameters::Design::extra : TimeParameters::Design::main,
                                             type);
}
