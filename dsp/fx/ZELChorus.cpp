#include "dsp/fx/ZELChorus.h"

#include "dsp/dynamics/SteadyGain.h"
#include "dsp/fx/FxBlock.h"

#include <cmath>

ZELChorus::ZELChorus()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    outputGain.setGainLinear (0.0f);
    outputGain.setRampDurationSeconds (0.0);
}

ZELChorus::~ZELChorus() = default;

void ZELChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Settings first, so the prepared mixer starts at its proportion rather than ramping to it.
    settingsChanged.take();
    applySettings();

    mixer.prepare (spec);
    auto oneChannel = spec;
    oneChannel.numChannels = 1;
    chorusA.prepare (oneChannel);
    chorusB.prepare (oneChannel);

    const auto maximumBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    if (workBuffer.getNumChannels() != 2 || workBuffer.getNumSamples() != maximumBlock)
        workBuffer.setSize (2, maximumBlock);

    chorusA.setFeedback (0.2f);
    chorusB.setFeedback (-0.2f);
    outputGain.prepare (spec);
    // The mixer's proportion moves over 50 ms.
    idleGate.prepare ((int) std::ceil (0.05 * spec.sampleRate) + 1, level.load() <= 0.0f);
}

void ZELChorus::reset()
{
    chorusA.reset();
    chorusB.reset();
}

void ZELChorus::applySettings()
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, level.load()));

    const auto rate = juce::jlimit (0.0f, 99.0f, rateHz.load());
    chorusA.setRate (rate);
    chorusB.setRate (rate);

    // Chorus B runs the same depth negated: its modulation is inverted.
    const auto depth = juce::jlimit (0.0f, 1.0f, depthA.load());
    chorusA.setDepth (depth);
    chorusB.setDepth (-depth);

    const auto delayMs = juce::jlimit (1.0f, 99.0f, centreDelayMs.load());
    chorusA.setCentreDelay (delayMs);
    chorusB.setCentreDelay (delayMs);
}

void ZELChorus::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();

    // At level 0, once the mixer rests there, the output is the dry input: nothing runs.
    // Leaving 0 after skipped blocks starts clean at the old settings, so the new level
    // ramps in.
    const auto action = idleGate.next (level.load() <= 0.0f, (int) block.getNumSamples());
    if (action == IdleGate::Action::startCleanAndRun)
        reset();
    if (settingsChanged.take())
        applySettings();

    if (! FxBlock::takeInput (block) || action == IdleGate::Action::skip)
        return;

    mixer.pushDrySamples (block);

    if (block.getNumChannels() == 1)
        FxBlock::processMonoWithBothUnits (chorusA, chorusB, block, workBuffer);
    else
        FxBlock::processStereoWithOneUnitEach (chorusA, chorusB, block);

    outputGain.setGainDecibels (2.0f * level.load());
    SteadyGain::process (outputGain, context);

    mixer.mixWetSamples (block);
}
