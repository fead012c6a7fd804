/*
 * Builds the master section's parameter group and holds the small factories that the time and
 * tuner groups also use. Each factory joins an id to version hint 1 and returns an owned
 * parameter, which then moves into a group and with it into the layout. rawValueOrZero serves the
 * other end, reading a current value once the state exists.
 */
#include "core/ids/MasterIds.h"
#include "core/params/ParameterGroups.h"

void addMainParameters (ParameterLayout& layout)
{
    // The "Selected Tab" id is a literal, not a ParameterIds constant, so a lookup must repeat its
    // exact spelling, space included. It accepts 0 to 5, both ends included. Input and output
    // start at 0, the middle of their range, and the mix starts at the top of its range.
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> (
        "mainParameters", "Main Parameters", "|",
        std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "Selected Tab", 1 }, "Selected Tab", 0, 5, 0),
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIds::mainBypass, 1 }, "Master Bypass",
                                                    false),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::mainInput, 1 }, "Master Input",
                                                     -24.0f, 24.0f, 0.0f),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::mainOutput, 1 },
                                                     "Master Output", -24.0f, 24.0f, 0.0f),
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::mainMix, 1 }, "Master Mix",
                                                     0.0f, 100.0f, 100.0f)));
}

// Saved states and host automation refer to the id, so changing one breaks them. defaultIndex
// counts from 0 and must be a position within choices.
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex);
}

// The stored value is atomic, so it is read without a lock. A result of 0 may mean an unknown id
// or a real 0, and a caller cannot tell which.
float rawValueOrZero (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* value = state.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

namespace ParameterFactory
{
std::unique_ptr<juce::AudioParameterBool> makeBool (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name, float minimum,
                                                      float maximum, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, minimum, maximum,
                                                        defaultValue);
}

// The unit text travels in the attributes object, apart from the range, which brings its own
// interval and skew.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      juce::NormalisableRange<float> range, float defaultValue,
                                                      const juce::String& label)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                                        juce::AudioParameterFloatAttributes().withLabel (label));
}
} // namespace ParameterFactory
