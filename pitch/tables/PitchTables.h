#pragma once

#include <array>

// The pitch tables the tuner parameters, the tuner engine, the harmonizer and the tuner
// panel share. Constant data: safe to read from any thread.
namespace ZELaudio
{
// A singer's range in MIDI notes; the row index is the "tunerVoiceRange" choice index.
struct VoiceRange
{
    const char* name;
    int lowestNote;
    int highestNote;
};

// Intervals in semitones above the key; a scale with no intervals allows every pitch
// class. The row index is the "tunerScale" choice index.
struct ScaleDefinition
{
    const char* name;
    std::array<int, 7> intervals;
    int count;
    const char* shortName; // nullptr where the full name is shown
};

constexpr int numKeys = 12;
extern const std::array<const char*, numKeys> keyNames; // "C" ... "B", pitch class 0 = C

extern const std::array<VoiceRange, 7> voiceRanges;
extern const std::array<ScaleDefinition, 14> scaleDefinitions;

// Row of a raw choice value: truncated toward zero, clamped to the table (NaN gives row 0).
const VoiceRange& voiceRangeForValue (float rawChoice) noexcept;
const ScaleDefinition& scaleForValue (float rawChoice) noexcept;

// Whether a pitch class (any int, taken mod 12) belongs to the scale built on key.
bool isInScale (const ScaleDefinition& scale, int key, int pitchClass) noexcept;
} // namespace ZELaudio
