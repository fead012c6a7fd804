/*
 * Splits a host's state blob into the host's XML, the plug-in's tree and the bytes after it, then
 * joins them again around the edited tree. If the XML or its IComponent element is absent, the
 * tree stays invalid. toHostBlob() needs both, so check isValid() first.
 */
#include "tests/host/HostedState.h"

HostedState::HostedState (const juce::MemoryBlock& hostBlob)
    : hostXml (juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize()))
{
    if (hostXml == nullptr)
        return;
    auto* component = hostXml->getChildByName ("IComponent");
    if (component == nullptr)
        return;

    juce::MemoryBlock componentState;
    componentState.fromBase64Encoding (component->getAllSubText());
    juce::MemoryInputStream stream (componentState, false);
    tree = juce::ValueTree::readFromStream (stream);
    // Reading stops at the end of the tree, so this position is where the framework's bytes begin.
    const auto used = (size_t) stream.getPosition();
    trailingData.append (static_cast<const char*> (componentState.getData()) + used, componentState.getSize() - used);
}

juce::MemoryBlock HostedState::toHostBlob() const
{
    juce::MemoryBlock componentState;
    {
        // Leaving this scope trims the block to the bytes written, which must happen before it is
        // encoded.
        juce::MemoryOutputStream stream (componentState, false);
        tree.writeToStream (stream);
        stream.write (trailingData.getData(), trailingData.getSize());
    }

    juce::XmlElement xml (*hostXml);
    auto* component = xml.getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}
