/*
 * Holds the constant tables of key names, voice ranges and scales, and turns raw float choices
 * into rows of them. Both row lookups go through one clamping helper, so a choice outside a table
 * still gives a valid row. The scale test works on semitone steps above the key.
 */
#include "pitch/tables/PitchTables.h"

#include "pitch/IntegerConversion.h"

namespace ZELaudio
{
const std::array<const char*, numKeys> keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

const std::array<VoiceRange, 7> voiceRanges { {
    { "Generic", 36, 84 },
    { "Soprano", 57, 89 },
    { "Mezzo-Soprano", 53, 84 },
    { "Alto", 50, 81 },
    { "Tenor", 45, 79 },
    { "Baritone", 41, 74 },
    { "Bass", 36, 69 },
} };

// Rows with fewer than seven intervals leave zeros in the remaining slots, so only the first count
// entries may be read. Major Pentatonic has count 5 and two such slots.
const std::array<ScaleDefinition, 14> scaleDefinitions { {
    { "Chromatic", {}, 0, nullptr },
    { "Major", { 0, 2, 4, 5, 7, 9, 11 }, 7, nullptr },
    { "Minor", { 0, 2, 3, 5, 7, 8, 10 }, 7, nullptr },
    { "Harmonic Minor", { 0, 2, 3, 5, 7, 8, 11 }, 7, "Harm. Min." },
    { "Melodic Minor", { 0, 2, 3, 5, 7, 9, 11 }, 7, "Mel. Min." },
    { "Dorian", { 0, 2, 3, 5, 7, 9, 10 }, 7, nullptr },
    { "Phrygian", { 0, 1, 3, 5, 7, 8, 10 }, 7, nullptr },
    { "Lydian", { 0, 2, 4, 6, 7, 9, 11 }, 7, nullptr },
    { "Mixolydian", { 0, 2, 4, 5, 7, 9, 10 }, 7, nullptr },
    { "Locrian", { 0, 1, 3, 5, 6, 8, 10 }, 7, nullptr },
    { "Major Pentatonic", { 0, 2, 4, 7, 9 }, 5, "Major P." },
    { "Minor Pentatonic", { 0, 3, 5, 7, 10 }, 5, "Minor P." },
    { "Blues", { 0, 3, 5, 6, 7, 10 }, 6, nullptr },
    { "Whole Tone", { 0, 2, 4, 6, 8, 10 }, 6, "Whole T." },
} };

namespace
{
template <typename Table>
const typename Table::value_type& rowForValue (const Table& table, float rawChoice) noexcept
{
    const auto row = IntegerConversion::truncateSaturating (rawChoice);
    if (row < 0)
        return table.front();
    if (row >= (int) table.size())
        return table.back();
    return table[(size_t) row];
}
} // namespace

const VoiceRange& voiceRangeForValue (float rawChoice) noexcept
{
    return rowForValue (voiceRanges, rawChoice);
}

const ScaleDefinition& scaleForValue (float rawChoice) noexcept
{
    return rowForValue (scaleDefinitions, rawChoice);
}

// Example: key 9 and pitch class 0 give -9 % 12 = -9, then 3 after adding 12, so the step is 3,
// which is in Minor but not in Major. Without the added 12 a pitch class below the key would keep
// a negative step and match nothing.
bool isInScale (const ScaleDefinition& scale, int key, int pitchClass) noexcept
{
    if (scale.count <= 0)
        return true;
    // Widened: any int key and pitch class.
    const auto step = (int) ((((long long) pitchClass - key) % 12 + 12) % 12);
    for (int i = 0; i < scale.count && i < (int) scale.intervals.size(); ++i)
        if (scale.intervals[(size_t) i] == step)
            return true;
    return false;
}
} // namespace ZELaudio
