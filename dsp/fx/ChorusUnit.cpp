/*
 * Mixes the input with a copy whose delay is swept by a sine and which is fed back into the delay
 * line. The setters clamp and store; all but the centre delay then pass through update to the
 * oscillator, mixer and smoothed gains. For each block process first works out one delay time per
 * sample, shared by the channels, then runs the channels one after another. prepare has to come
 * first, since it sizes the delay line and the buffer of delay times.
 */
#include "dsp/fx/ChorusUnit.h"

ChorusUnit::ChorusUnit()
{
    osc.initialise ([] (float x) { return std::sin (x); });
    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void ChorusUnit::setRate (float newRateHz)
{
    rate = juce::jlimit (0.0f, 99.0f, newRateHz);
    update();
}

void ChorusUnit::setDepth (float newDepth)
{
    depth = juce::jlimit (-maxDepth, maxDepth, newDepth);
    update();
}

void ChorusUnit::setCentreDelay (float newDelayMs)
{
    // Needs no update, as process reads the value directly; the next block uses it without a ramp.
    centreDelay = juce::jlimit (1.0f, maxCentreDelayMs, newDelayMs);
}

void ChorusUnit::setFeedback (float newFeedback)
{
    feedback = juce::jlimit (-1.0f, 1.0f, newFeedback);
    update();
}

void ChorusUnit::setMix (float newMix)
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    update();
}

void ChorusUnit::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    // Room for the largest modulation either way round the longest centre delay.
    const auto maxPossibleDelay =
        std::ceil ((maximumDelayModulation * maxDepth * oscVolumeMultiplier + maxCentreDelayMs) * sampleRate / 1000.0);
    // The swing is at most 20 * 1 * 0.5 = 10 ms, so with the 100 ms centre delay 110 ms must fit:
    // 5280 samples at 48000 Hz.
    delay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> { (int) maxPossibleDelay };
    delay.prepare (spec);

    dryWet.prepare (spec);
    feedbackVolume.resize (spec.numChannels);
    lastOutput.resize (spec.numChannels);

    osc.prepare (spec);
    bufferDelayTimes.setSize (1, (int) spec.maximumBlockSize, false, false, true);

    // Comes before reset, which makes the smoothed gains jump to the targets set here; they start
    // without a glide.
    update();
    reset();
}

void ChorusUnit::reset()
{
    std::fill (lastOutput.begin(), lastOutput.end(), 0.0f);

    delay.reset();
    osc.reset();
    dryWet.reset();

    oscVolume.reset (sampleRate, 0.05);
    for (auto& volume : feedbackVolume)
        volume.reset (sampleRate, 0.05);
}

void ChorusUnit::update()
{
    osc.setFrequency (rate);
    oscVolume.setTargetValue (depth * oscVolumeMultiplier);
    dryWet.setWetMixProportion (mix);
    for (auto& volume : feedbackVolume)
        volume.setTargetValue (feedback);
}

void ChorusUnit::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& inputBlock = context.getInputBlock();
    auto& outputBlock = context.getOutputBlock();
    const auto numChannels = juce::jmin (outputBlock.getNumChannels(), lastOutput.size());
    const auto numSamples = outputBlock.getNumSamples();

    auto delayValuesBlock = juce::dsp::AudioBlock<float> (bufferDelayTimes).getSubBlock (0, numSamples);
    // The oscillator adds its wave to the block's content, so old delay times must go first.
    delayValuesBlock.clear();
    osc.process (juce::dsp::ProcessContextReplacing<float> (delayValuesBlock));
    delayValuesBlock.multiplyBy (oscVolume);

    auto* delaySamples = bufferDelayTimes.getWritePointer (0);
    for (size_t i = 0; i < numSamples; ++i)
    {
        // With depth 0.25 and a 7 ms centre the wave reaches 0.125, so the delay moves between 4.5
        // and 9.5 ms. At depth 1 it would fall to -3 ms, and the floor holds it at 1.
        const auto lfo = juce::jmax (1.0f, maximumDelayModulation * delaySamples[i] + centreDelay);
        delaySamples[i] = (float) (lfo * sampleRate / 1000.0);
    }

    // Captured before the loop, which may write over the input.
    dryWet.pushDrySamples (inputBlock);

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto* inputSamples = inputBlock.getChannelPointer (channel);
        auto* outputSamples = outputBlock.getChannelPointer (channel);

        for (size_t i = 0; i < numSamples; ++i)
        {
            // The feedback is subtracted, so a positive setting returns the delayed signal
            // inverted. The last value is kept per channel and carries over into the next block.
            auto output = inputSamples[i] - lastOutput[channel];

            delay.pushSample ((int) channel, output);
            delay.setDelay (delaySamples[i]);
            output = delay.popSample ((int) channel);

            outputSamples[i] = output;
            // Each channel has its own ramp; a shared one would advance once per channel for every
            // sample and end too early.
            lastOutput[channel] = output * feedbackVolume[channel].getNextValue();
        }
    }

    dryWet.mixWetSamples (outputBlock);
}
