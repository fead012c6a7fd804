/*
 * Loads VST3 bundles through JUCE's hosting classes and drives them the way a host does. A path
 * becomes a file, then a description, then an instance; prepare sets the buses and activates it,
 * after which process can stream audio through it. Lookups and loading report failure as null, and
 * prepare as false, so callers check the result before using it. Changes that travel through the
 * message thread become visible after pumpMessages.
 */
#include "tests/host/HostedPlugin.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wextra")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace HostedPlugin
{
// Reads the path as UTF-8, so a build directory with non-ASCII characters still resolves.
juce::File bundle (const char* path)
{
    return juce::File (juce::String (juce::CharPointer_UTF8 (path)));
}

// Expects exactly one plug-in type per bundle. If none is found, the description is empty and load
// has nothing to create. The result is a copy, because the array deletes its elements on return.
juce::PluginDescription describe (const juce::File& bundleFile)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundleFile.getFullPathName());
    jassert (types.size() == 1);
    return types.isEmpty() ? juce::PluginDescription() : *types[0];
}

// Returns null on failure; the error text is not passed on. The rate and block size are initial
// settings, and prepare sets them again on activation.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundleFile, double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (describe (bundleFile), sampleRate, blockSize, error);
}

// A count of 1 means mono and any other count stereo. The layout is set before prepareToPlay
// because buses cannot change while the plug-in is active; if it is refused, the plug-in is not
// activated.
bool prepare (juce::AudioPluginInstance& plugin, int numInputs, int numOutputs, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (numInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (numOutputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    if (! plugin.setBusesLayout (layout))
        return false;
    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

// The first match wins. Where two groups share a name, as the FX sets do, use parameterIn instead.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (256) == name)
            return parameter;
    return nullptr;
}

// Searches nested groups too. The pointer belongs to the plug-in and is valid as long as that
// lives.
const juce::AudioProcessorParameterGroup* groupNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (const auto* group : plugin.getParameterTree().getSubgroups (true))
        if (group->getName() == name)
            return group;
    return nullptr;
}

// Looks at the group's direct members, not at those of its subgroups.
juce::AudioProcessorParameter* inGroup (const juce::AudioProcessorParameterGroup& group, const juce::String& name)
{
    for (auto* parameter : group.getParameters (false))
        if (parameter->getName (256) == name)
            return parameter;
    return nullptr;
}

// Null means that either the group or the parameter is missing.
juce::AudioProcessorParameter* parameterIn (juce::AudioPluginInstance& plugin, const juce::String& groupName,
                                            const juce::String& name)
{
    const auto* group = groupNamed (plugin, groupName);
    return group != nullptr ? inGroup (*group, name) : nullptr;
}

// Goes through text so that the plug-in's own parser maps the plain value to the normalised 0 to 1
// range that the host interface takes.
void setPlain (juce::AudioProcessorParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost (parameter.getValueForText (juce::String (plainValue)));
}

// Leaves the input untouched and returns an output of the same length. The last block may be
// shorter: 1300 samples at a block size of 512 run as 512, 512 and 276. The block size must be
// positive, or the loop would not advance.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  int blockSize)
{
    // processBlock works in place, so the buffer needs room for the larger of the two sides;
    // channels without input start silent.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (channels, input.getNumSamples());
    output.clear();
    for (int channel = 0; channel < juce::jmin (plugin.getTotalNumInputChannels(), input.getNumChannels()); ++channel)
        output.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (channels, blockSize);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        // Shrinks for a short last block while keeping the allocation; old contents need not
        // survive, as the copies below overwrite them.
        block.setSize (channels, length, false, false, true);
        for (int channel = 0; channel < channels; ++channel)
            block.copyFrom (channel, 0, output, channel, start, length);
        plugin.processBlock (block, midi);
        for (int channel = 0; channel < channels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }
    return output;
}

// Asks the VST3 component directly for the names in its first program list. The result is empty if
// it offers no unit information or no list.
juce::StringArray publishedProgramNames (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            Steinberg::Vst::IUnitInfo* units = nullptr;
            // A successful query adds a reference, which the release below gives back, so code
            // added in between must not return early.
            if (component == nullptr
                || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
                || units == nullptr)
                return;
            Steinberg::Vst::ProgramListInfo list {};
            if (units->getProgramListCount() > 0 && units->getProgramListInfo (0, list) == Steinberg::kResultOk)
            {
                for (Steinberg::int32 i = 0; i < list.programCount; ++i)
                {
                    Steinberg::Vst::String128 name {};
                    // A name that cannot be read is skipped, so positions in the result match
                    // program indices just when all reads succeed.
                    if (units->getProgramName (list.id, i, name) == Steinberg::kResultOk)
                        names.add (juce::String (juce::CharPointer_UTF16 (
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
                }
            }
            units->release();
        }

        juce::StringArray names;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.names;
}

// Runs the message loop for the given time and then returns, whether or not work is still pending.
// Call it on the message thread.
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace HostedPlugin
