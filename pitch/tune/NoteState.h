#pragma once

namespace ZELaudio
{
// How the auto-tuner treats a MIDI note as a target.
enum class NoteState : int
{
    allowed = 0,
    skipped = 1,
    resolveUpward = 2,   // a choice of this note moves to the next allowed note above
    resolveDownward = 3, // a choice of this note moves to the next allowed note below
};
} // namespace ZELaudio
