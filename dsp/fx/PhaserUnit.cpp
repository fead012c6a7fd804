/*
 * Sweeps a chain of six all-pass filters with a sine oscillator and mixes the result with the dry
 * signal. The setters limit and store their values, and update passes most of them on to the
 * oscillator, the smoothers and the mixer. In process, the sweep is computed first, one frequency
 * per maxUpdateCounter samples, and each channel then runs through its own filter states with
 * feedback from its previous output sample. updateCounter carries the sweep's position from block
 * to block.
 */
#include "dsp/fx/PhaserUnit.h"

PhaserUnit::PhaserUnit()
{
    osc.initialise ([] (float x) { return std::sin (x); });
    setCutoffFrequency (cutoffFrequency);

    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void PhaserUnit::setRate (float newRateHz)
{
    rate = juce::jlimit (0.0f, 99.0f, newRateHz);
    update();
}

void PhaserUnit::setDepth (float newDepth)
{
    depth = juce::jlimit (-1.0f, 1.0f, newDepth);
    update();
}

void PhaserUnit::setCentreFrequency (float newCentreHz)
{
    centreFrequency = juce::jlimit (0.0f, (float) (0.45 * sampleRate), newCentreHz);
    normCentreFrequency = juce::mapFromLog10 (centreFrequency, 20.0f, highestSweepFrequency());
}

void PhaserUnit::setFeedback (float newFeedback)
{
    feedback = juce::jlimit (-1.0f, 1.0f, newFeedback);
    update();
}

void PhaserUnit::setMix (float newMix)
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    update();
}

float PhaserUnit::highestSweepFrequency() const noexcept
{
    // The ceiling stays below half the sample rate, where the tangent in setCutoffFrequency grows
    // without bound. At 48000 Hz it is 20000 Hz, at 22050 Hz about 10804 Hz.
    return (float) juce::jmin (20000.0, 0.49 * sampleRate);
}

void PhaserUnit::setCutoffFrequency (float newCutoffHz) noexcept
{
    cutoffFrequency = newCutoffHz;
    // At a quarter of the sample rate g is 1 and the gain 0.5.
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate);
    allPassGain = g / (1 + g);
}

void PhaserUnit::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    allPassStates.resize (spec.numChannels);
    setCutoffFrequency (cutoffFrequency);

    dryWet.prepare (spec);
    feedbackVolume.resize (spec.numChannels);
    lastOutput.resize (spec.numChannels);

    auto specDown = spec;
    specDown.sampleRate /= (double) maxUpdateCounter;
    // The extra one covers a partly filled interval: if maxUpdateCounter were 4, a block of 10
    // samples could need values at samples 0, 4 and 8, and 10 / 4 + 1 gives 3.
    specDown.maximumBlockSize = specDown.maximumBlockSize / (juce::uint32) maxUpdateCounter + 1;

    osc.prepare (specDown);
    bufferFrequency.setSize (1, (int) specDown.maximumBlockSize, false, false, true);

    // The targets are set before reset, which makes the smoothers start at them instead of ramping
    // there.
    update();
    reset();
}

void PhaserUnit::reset()
{
    std::fill (lastOutput.begin(), lastOutput.end(), 0.0f);

    for (auto& states : allPassStates)
        states.fill (0.0f);

    osc.reset();
    dryWet.reset();

    // This smoother advances once per sweep value, not once per sample, so it gets the reduced
    // rate.
    oscVolume.reset (sampleRate / (double) maxUpdateCounter, 0.05);
    for (auto& volume : feedbackVolume)
        volume.reset (sampleRate, 0.05);

    updateCounter = 0;
}

void PhaserUnit::update()
{
    osc.setFrequency (rate);
    oscVolume.setTargetValue (depth * 0.5f);
    dryWet.setWetMixProportion (mix);
    for (auto& volume : feedbackVolume)
        volume.setTargetValue (feedback);
}

void PhaserUnit::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& inputBlock = context.getInputBlock();
    auto& outputBlock = context.getOutputBlock();
    const auto numChannels = juce::jmin (outputBlock.getNumChannels(), lastOutput.size());
    const auto numSamples = outputBlock.getNumSamples();

    int numSamplesDown = 0;
    auto counter = updateCounter;
    // Counts the sweep values this block needs. If maxUpdateCounter were 4, six samples starting
    // at counter 3 would pass 0 twice and need two values.
    for (size_t i = 0; i < numSamples; ++i)
    {
        if (counter == 0)
            ++numSamplesDown;
        if (++counter == maxUpdateCounter)
            counter = 0;
    }

    if (numSamplesDown > 0)
    {
        auto freqBlock = juce::dsp::AudioBlock<float> (bufferFrequency).getSubBlock (0, (size_t) numSamplesDown);
        // The oscillator adds its signal to its input, so the block must hold zeros.
        freqBlock.clear();
        osc.process (juce::dsp::ProcessContextReplacing<float> (freqBlock));
        freqBlock.multiplyBy (oscVolume);
    }

    auto* freqSamples = bufferFrequency.getWritePointer (0);
    const auto highest = highestSweepFrequency();
    for (int i = 0; i < numSamplesDown; ++i)
    {
        // The swing is at most 0.5 either way on a logarithmic scale. With a ceiling of 20000 Hz,
        // 0 maps to 20 Hz, 0.5 to about 632 Hz and 1 to 20000 Hz.
        const auto lfo = juce::jlimit (0.0f, 1.0f, freqSamples[i] + normCentreFrequency);
        freqSamples[i] = juce::mapToLog10 (lfo, 20.0f, highest);
    }

    const auto currentFrequency = cutoffFrequency;
    // Must come before the loop, which overwrites the input in place.
    dryWet.pushDrySamples (inputBlock);

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        counter = updateCounter;
        int k = 0;

        const auto* inputSamples = inputBlock.getChannelPointer (channel);
        auto* outputSamples = outputBlock.getChannelPointer (channel);
        auto& states = allPassStates[channel];

        for (size_t i = 0; i < numSamples; ++i)
        {
            auto output = inputSamples[i] - lastOutput[channel];

            // The channels share one cutoff, and the previous channel has moved it to its last
            // sweep value. A block that begins between two updates therefore goes back to the
            // cutoff it started with.
            if (i == 0 && counter != 0)
                setCutoffFrequency (currentFrequency);

            if (counter == 0)
            {
                setCutoffFrequency (freqSamples[k]);
                ++k;
            }

            // Six first-order TPT all-passes in series.
            for (auto& state : states)
            {
                // y is the low-pass output and output - y the high-pass; their difference, 2 * y -
                // output, is the all-pass.
                const auto v = allPassGain * (output - state);
                const auto y = v + state;
                state = y + v;
                output = 2 * y - output;
            }

            outputSamples[i] = output;
            lastOutput[channel] = output * feedbackVolume[channel].getNextValue();

            if (++counter == maxUpdateCounter)
                counter = 0;
        }
    }

    dryWet.mixWetSamples (outputBlock);
    updateCounter = (updateCounter + (int) numSamples) % maxUpdateCounter;
}
