/*
 * Gives the reverb's and the delay's ducker the same threshold, ratio and external key, and leaves
 * attack and release, in seconds, to the caller.
 */
#include "dsp/time/DuckerSettings.h"

#include "dsp/dynamics/ZELCompressor.h"

namespace DuckerSettings
{
void apply (ZELCompressor& ducker, float attackSeconds, float releaseSeconds)
{
    auto& computer = ducker.gainComputer;
    computer.setThreshold (-40.0f);
    computer.setRatio (10.0f);
    computer.setAttackTime (attackSeconds);
    computer.setReleaseTime (releaseSeconds);
    ducker.autoMakeup.store (false);
    ducker.useExternalSideChain.store (true);
}
} // namespace DuckerSettings
