#include "dsp/fx/ZELPhaser.h"

#include "dsp/fx/FxBlock.h"

#include <cmath>

ZELPhaser::ZELPhaser() = default;
ZELPhaser::~ZELPhaser() = default;

void ZELPhaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Settings first, so the prepared phasers start at their mix rather than ramping to it.
    settingsChanged.take();
    applySettings();

    auto oneChannel = spec;
    oneChannel.numChannels = 1;
    phaserA.prepare (oneChannel);
    phaserB.prepare (oneChannel);

    // Kept below Nyquist for very low rates; the framework maps it between 20 Hz and
    // 0.49 x the rate.
    const auto centre = juce::jmin (centreFrequencyHz, (float) (0.45 * spec.sampleRate));
    phaserA.setCentreFrequency (centre);
    phaserB.setCentreFrequency (centre);

    const auto maximumBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    if (workBuffer.getNumChannels() != 2 || workBuffer.getNumSamples() != maximumBlock)
        workBuffer.setSize (2, maximumBlock);
    // The phasers' own mixers move over 50 ms.
    idleGate.prepare ((int) std::ceil (0.05 * spec.sampleRate) + 1, mix.load() <= 0.0f);
}

void ZELPhaser::startClean() noexcept
{
    phaserA.reset();
    phaserB.reset();
    idleGate.cleaned();
}

void ZELPhaser::applySettings()
{
    const auto wet = juce::jlimit (0.0f, 1.0f, mix.load());
    phaserA.setMix (wet);
    phaserB.setMix (wet);

    const auto rate = juce::jlimit (0.0f, 99.0f, rateHz.load());
    phaserA.setRate (rate);
    phaserB.setRate (rate);

    // Phaser B runs the same depth negated: its sweep is inverted.
    const auto depth = juce::jlimit (0.0f, 1.0f, depthA.load());
    phaserA.setDepth (depth);
    phaserB.setDepth (-depth);

    const auto amount = juce::jlimit (-1.0f, 1.0f, feedback.load());
    phaserA.setFeedback (amount);
    phaserB.setFeedback (amount);
}

void ZELPhaser::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();

    // At level 0, once the phasers' mixes rest there, the output is the input: nothing
    // runs. Leaving 0 after skipped blocks starts clean at the old settings, so the new
    // level ramps in.
    const auto action = idleGate.next (mix.load() <= 0.0f, (int) block.getNumSamples());
    if (action == IdleGate::Action::startCleanAndRun)
        startClean();
    if (settingsChanged.take())
        applySettings();

    if (! FxBlock::takeInput (block) || action == IdleGate::Action::skip)
        return;

    if (block.getNumChannels() == 1)
        FxBlock::processMonoWithBothUnits (phaserA, phaserB, block, workBuffer);
    else
        FxBlock::processStereoWithOneUnitEach (phaserA, phaserB, block);
}
