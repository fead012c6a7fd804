#include "core/frame/MasterMix.h"

// The steady pass compiled twice, for the baseline and for AVX2 (no FMA: the product and the
// sum round apart, as in the framework's passes). Not under ThreadSanitizer: its runtime is
// not ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_MIX_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ZEL_MIX_WIDE_CLONES
#endif

namespace
{
constexpr double volumeRampSeconds = 0.05;

ZEL_MIX_WIDE_CLONES void mixSteady (float* __restrict wet, const float* __restrict dry, size_t numSamples,
                                    float wetGain, float dryGain) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto scaledWet = wet[i] * wetGain;
        const auto scaledDry = dry[i] * dryGain;
        wet[i] = scaledWet + scaledDry;
    }
}
} // namespace

MasterMix::MasterMix()
{
    setWetMixProportion (mix);
    reset();
}

void MasterMix::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void MasterMix::reset()
{
    dryVolume.reset (sampleRate, volumeRampSeconds);
    wetVolume.reset (sampleRate, volumeRampSeconds);
}

void MasterMix::setWetMixProportion (float wetProportion)
{
    mix = juce::jlimit (0.0f, 1.0f, wetProportion);
    dryVolume.setTargetValue (1.0f - mix);
    wetVolume.setTargetValue (mix);
}

void MasterMix::mixWetSamples (juce::dsp::AudioBlock<float> wet, juce::dsp::AudioBlock<const float> dry) noexcept
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();
    jassert (dry.getNumChannels() >= numChannels && dry.getNumSamples() >= numSamples);

    if (! wetVolume.isSmoothing() && ! dryVolume.isSmoothing())
    {
        const auto wetGain = wetVolume.getTargetValue(), dryGain = dryVolume.getTargetValue();
        for (size_t channel = 0; channel < numChannels; ++channel)
            mixSteady (wet.getChannelPointer (channel), dry.getChannelPointer (channel), numSamples, wetGain,
                       dryGain);
        return;
    }

    // A volume that is not gliding gives its target on every step.
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto wetGain = wetVolume.getNextValue();
        const auto dryGain = dryVolume.getNextValue();
        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            const auto scaledWet = wet.getChannelPointer (channel)[i] * wetGain;
            const auto scaledDry = dry.getChannelPointer (channel)[i] * dryGain;
            wet.getChannelPointer (channel)[i] = scaledWet + scaledDry;
        }
    }
}
