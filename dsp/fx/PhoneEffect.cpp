/*
 * Runs a block through the band filter, then the ladder, then the output gain. The setters leave
 * their values in atomics, and applySettings turns these into filter and gain settings, at
 * construction, in prepare and in process when settingsChanged reports a change.
 */
#include "dsp/fx/PhoneEffect.h"

#include "dsp/dynamics/SteadyGain.h"
#include "dsp/fx/FxBlock.h"

namespace
{
constexpr float dirtCutoffHz = 10000.0f;
constexpr float peakQ = 8.0f;
constexpr float lowestCutHz = 20.0f;
constexpr float highestCutHz = 20000.0f;
} // namespace

PhoneEffect::PhoneEffect()
{
    bandFilter.midHigh.Q = peakQ;
    bandFilter.midHighBypassed = false;

    dirtFilter.setMode (juce::dsp::LadderFilterMode::LPF12);
    dirtFilter.setCutoffFrequencyHz (dirtCutoffHz);

    settingsChanged.take();
    applySettings();
}

PhoneEffect::~PhoneEffect() = default;

void PhoneEffect::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Taken and ignored, since applySettings runs here regardless and the first block need not
    // repeat it.
    settingsChanged.take();
    applySettings();

    bandFilter.prepare (spec);
    dirtFilter.prepare (spec);
    dirtFilter.setMode (juce::dsp::LadderFilterMode::LPF12); // changes (and resets) nothing when already so
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.02);
}

void PhoneEffect::reset()
{
    bandFilter.reset();
}

void PhoneEffect::startClean() noexcept
{
    bandFilter.clearFilterStates();
    dirtFilter.reset();
}

void PhoneEffect::setCentreFrequency (float hz) noexcept
{
    centreFrequency.store (hz);
    // Storing the same level again goes through settingsChanged, after the new centre is in place,
    // so the next block recomputes both cuts.
    setLevel (level.load());
}

void PhoneEffect::applySettings()
{
    const auto centre = centreFrequency.load();
    const auto t = narrowing.load() / 100.0f;
    const auto k = std::pow (2.0f, 1.25f);

    // Each cut moves linearly in Hz from its outer limit. With a centre of 2000, k is about 2.38:
    // level 100 gives cuts near 841 and 4757 Hz, level 50 near 430 and 12380 Hz, and level 0
    // exactly 20 and 20000 Hz, where both are bypassed.
    const auto lowCut = lowestCutHz + t * (centre / k - lowestCutHz);
    bandFilter.lowCutFrequency = lowCut;
    bandFilter.lowCutBypassed = lowCut <= lowestCutHz;

    const auto highCut = highestCutHz + t * (centre * k - highestCutHz);
    bandFilter.highCutFrequency = highCut;
    bandFilter.highCutBypassed = highCut >= highestCutHz;

    const auto resonance = resonanceDb.load();
    bandFilter.midHigh.frequency = centre;
    bandFilter.midHigh.gain = resonance;

    const auto ladderDrive = juce::jmax (1.0f, drive.load());
    dirtFilter.setDrive (ladderDrive);
    dirtFilter.setResonance (juce::jlimit (0.0f, 1.0f, resonance * 0.3f / 12.0f));
    outputGain.setGainDecibels (1.0f - ladderDrive);
}

void PhoneEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (settingsChanged.take())
        applySettings();

    auto& block = context.getOutputBlock();
    if (! FxBlock::takeInput (block))
        return;

    bandFilter.process (context);
    dirtFilter.process (context);
    SteadyGain::process (outputGain, context);
}
