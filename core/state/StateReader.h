#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reads stored parameter states (host state blobs and preset files) without trusting them:
// malformed, truncated or hostile data yields an invalid tree instead of a crash, a hang
// or a huge allocation. Message thread.
namespace StateReader
{
// Checks the framework's binary value-tree format structurally (counts against the
// bytes left, nesting depth) before anything is decoded.
bool isWellFormedBinaryTree (const void* data, size_t numBytes);

// The tree from a host state blob, or an invalid tree when it is unreadable or its type
// is not "parameters".
juce::ValueTree readBinaryState (const void* data, int sizeInBytes);

// Far above any real preset (a few tens of kilobytes).
constexpr juce::int64 maximumPresetBytes = 4 * 1024 * 1024;

// The XML of a preset file: a regular file (FIFOs and devices are not opened) of at most
// maximumPresetBytes, no document type declarations (no entities), nesting depth bounded;
// null otherwise.
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

// The tree from a preset's XML, or an invalid tree when its type is not "parameters".
juce::ValueTree treeFromPresetXml (const juce::XmlElement& xml);

// The tree of a preset file inside folder (links resolved): a regular file of a sane size
// whose XML reads as a parameter state; an invalid tree otherwise.
juce::ValueTree readPresetTree (const juce::File& file, const juce::File& folder);

// Makes a restored tree complete: every parameter of the state gets a PARAM child; a
// missing one takes its default, a non-finite value keeps the parameter's current value.
void completeParameters (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts);
} // namespace StateReader
