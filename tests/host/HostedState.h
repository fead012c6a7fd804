#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's own state tree inside the state blob a VST3 host keeps: the host's XML
// holds the component state in base-64; the plug-in tree sits at its start, followed by
// the framework's private data.
class HostedState
{
public:
    explicit HostedState (const juce::MemoryBlock& hostBlob);

    bool isValid() const { return tree.isValid(); }

    // The blob with the tree put back in place of the original one.
    juce::MemoryBlock toHostBlob() const;

    juce::ValueTree tree;

private:
    std::unique_ptr<juce::XmlElement> hostXml;
    juce::MemoryBlock trailingData;
};
