/*
 * Compiles the two MetaParameter variants once, to match the header's extern template
 * declarations.
 */
#include "core/params/MetaParameter.h"

namespace Utility
{
template class MetaParameter<juce::AudioParameterFloat>;
template class MetaParameter<juce::AudioParameterChoice>;
} // namespace Utility
