#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Utility
{
// A parameter that reports itself to the host as a meta parameter: one whose changes move
// other parameters. Otherwise exactly its base (juce::AudioParameterFloat or
// juce::AudioParameterChoice).
template <typename Base>
class MetaParameter : public Base
{
public:
    using Base::Base;

    bool isMetaParameter() const override { return true; }
};

extern template class MetaParameter<juce::AudioParameterFloat>;
extern template class MetaParameter<juce::AudioParameterChoice>;
} // namespace Utility
