/*
 * Holds the answers that are not constants: live sources are read at each call, with the defaults
 * standing in while none is installed.
 */
#include "pitch/harmony/HarmonySettings.h"

namespace ZELaudio
{
float HarmonySettings::getReferenceFrequency() const
{
    const auto* source = referenceSource.load();
    return source != nullptr ? source->load (std::memory_order_relaxed) : defaultReferenceHz;
}

float HarmonySettings::getTolerance() const
{
    const auto* source = toleranceSource.load();
    return source != nullptr ? source->load (std::memory_order_relaxed) : defaultTolerance;
}

NoteState HarmonySettings::getNoteState (int midiNote) const
{
    // The second modulo keeps negative notes in range: -1 gives 11.
    const auto pitchClass = ((midiNote % 12) + 12) % 12;
    return (noteMask.load() & (1 << pitchClass)) != 0 ? NoteState::allowed : NoteState::skipped;
}
} // namespace ZELaudio
