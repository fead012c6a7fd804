#include "dsp/dynamics/DeEsser.h"

#include "core/ids/DynamicsIds.h"
#include "dsp/dynamics/DynamicsBlock.h"
#include "dsp/dynamics/ParameterMatch.h"

namespace
{
constexpr float initialCrossoverHz = 4000.0f;

juce::dsp::AudioBlock<float> bandBlock (juce::AudioBuffer<float>& band, int channels, int n)
{
    return juce::dsp::AudioBlock<float> (band).getSubsetChannelBlock (0, (size_t) channels).getSubBlock (0, (size_t) n);
}
} // namespace

DeEsser::DeEsser()
{
    gainComputer.setThreshold (threshold.load());
    gainComputer.setRatio (30.0f);
    gainComputer.setKnee (1.0f);
    gainComputer.setAttackTime (0.005f);
    gainComputer.setReleaseTime (0.06f);
    gainComputer.setMakeup (0.0f);
    gainComputer.setRange (range.load());

    keyHighPass.setType (BandFilter::Type::highpass);
    audioLowPass.setType (BandFilter::Type::lowpass);
    audioHighPass.setType (BandFilter::Type::highpass);
    for (auto* filter : { &keyHighPass, &audioLowPass, &audioHighPass })
        filter->setCutoffFrequency (initialCrossoverHz);
}

void DeEsser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    maximumBlock = (int) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize);
    bandChannels = (int) juce::jmax ((juce::uint32) 2, spec.numChannels);

    gainComputer.prepare (sampleRate);

    for (auto* band : { &keyBand, &lowBand, &highBand, &detectorBuffer })
    {
        band->setSize (band == &detectorBuffer ? 2 : bandChannels, maximumBlock);
        band->clear();
    }

    for (auto* filter : { &keyHighPass, &audioLowPass, &audioHighPass })
        filter->prepare ({ sampleRate, (juce::uint32) maximumBlock, (juce::uint32) bandChannels });
}

void DeEsser::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    const auto& ids = isExtra ? extraDeEsserIds : mainDeEsserIds;

    if (ParameterMatch::matches (parameterID, ids.bypass))
        setBypass (newValue != 0.0f);
    else if (ParameterMatch::matches (parameterID, ids.threshold))
        setThreshold (newValue);
    else if (ParameterMatch::matches (parameterID, ids.crossover))
        setCrossoverFrequency (newValue);
    else if (ParameterMatch::matches (parameterID, ids.range))
        setRange (newValue);
}

//==============================================================================
void DeEsser::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key)
{
    if (bypass.load() || maximumBlock <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto total = buffer.getNumSamples();
    for (int start = 0; start < total; start += maximumBlock)
        processChunk (buffer, key, start, juce::jmin (maximumBlock, total - start));
}

void DeEsser::processChunk (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key, int start, int n)
{
    const auto channels = juce::jmin (buffer.getNumChannels(), bandChannels);
    if (channels <= 0 || n <= 0)
        return;

    gainComputer.setThreshold (threshold.load());
    gainComputer.setRange (range.load());
    updateCrossover();

    splitBands (buffer, key, start, n);

    auto high = bandBlock (highBand, channels, n);
    inputLevelDb.store (DynamicsBlock::peakLevelDb (high));
    applyGainReduction (n);
    outputLevelDb.store (DynamicsBlock::peakLevelDb (high));

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* out = buffer.getWritePointer (channel, start);
        juce::FloatVectorOperations::add (out, lowBand.getReadPointer (channel), highBand.getReadPointer (channel), n);
    }
}

void DeEsser::updateCrossover()
{
    const auto frequency = juce::jlimit (1.0f, (float) (0.45 * sampleRate), crossoverFrequency.load());
    for (auto* filter : { &keyHighPass, &audioLowPass, &audioHighPass })
        filter->setCutoffFrequency (frequency);
}

void DeEsser::splitBands (const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key, int start,
                          int n)
{
    const auto channels = juce::jmin (buffer.getNumChannels(), bandChannels);
    activeChannels = channels;

    // A key that cannot cover the block gives way to the block itself.
    const bool keyUsable = key.getNumChannels() >= 1 && key.getNumSamples() >= start + n;
    const auto& source = keyUsable ? key : buffer;
    keyChannels = juce::jmin (source.getNumChannels(), bandChannels);

    for (int channel = 0; channel < keyChannels; ++channel)
        keyBand.copyFrom (channel, 0, source, channel, start, n);
    for (int channel = 0; channel < channels; ++channel)
    {
        lowBand.copyFrom (channel, 0, buffer, channel, start, n);
        highBand.copyFrom (channel, 0, buffer, channel, start, n);
    }

    auto keyBlock = bandBlock (keyBand, keyChannels, n);
    auto low = bandBlock (lowBand, channels, n);
    auto high = bandBlock (highBand, channels, n);
    for (auto* block : { &keyBlock, &low, &high })
        DynamicsBlock::zeroNonFinite (*block);

    keyHighPass.process (juce::dsp::ProcessContextReplacing<float> (keyBlock));
    audioLowPass.process (juce::dsp::ProcessContextReplacing<float> (low));
    audioHighPass.process (juce::dsp::ProcessContextReplacing<float> (high));
}

void DeEsser::applyGainReduction (int n)
{
    auto* detector = detectorBuffer.getWritePointer (0);
    auto* curve = detectorBuffer.getWritePointer (1);
    const auto highChannels = activeChannels;

    juce::FloatVectorOperations::abs (detector, keyBand.getReadPointer (0), n);
    for (int channel = 1; channel < juce::jmin (highChannels, keyChannels); ++channel)
    {
        const auto* keySamples = keyBand.getReadPointer (channel);
        for (int i = 0; i < n; ++i)
            detector[i] = juce::jmax (detector[i], std::abs (keySamples[i]));
    }

    gainComputer.computeLinearGain (detector, curve, n);
    for (int channel = 0; channel < highChannels; ++channel)
        juce::FloatVectorOperations::multiply (highBand.getWritePointer (channel), curve, n);
}
