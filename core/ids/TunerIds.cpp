/*
 * Joins prefix and number: 3 gives "tunerNote3", -1 gives "tunerNote-1".
 */
#include "core/ids/TunerIds.h"

juce::String getTunerNoteID (int index)
{
    return "tunerNote" + juce::String (index);
}
