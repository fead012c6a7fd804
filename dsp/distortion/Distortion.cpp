/*
 * Runs a block through drive gain, the chosen saturation model, tone and output gain, then blends
 * it with a dry copy taken before the drive. The setters leave targets in atomics, and process
 * moves the ramps towards them at the start of each block, before it checks the bypass. The tape
 * model works directly on the block, while the other models go through processCurve, which shapes
 * an upsampled copy. prepare has to come first: until it has created the oversampler, process
 * leaves the block untouched.
 */
#include "dsp/distortion/Distortion.h"

#include "dsp/common/NonFiniteGuard.h"
#include "dsp/dynamics/SteadyGain.h"

#include "core/ids/DistortionIds.h"
#include "dsp/common/DesignUnits.h"
#include "dsp/distortion/DistortionBinding.h"
#include "dsp/distortion/SaturationCurves.h"

#include <cmath>

namespace
{
constexpr int maximumWetLatencySamples = 200;
// Shared by the parameter ramps, both gains and the bypass fade: 960 samples at 48 kHz.
constexpr double rampSeconds = 0.02;
// 2^2 = 4 times, two half-band stages.
constexpr size_t oversamplingOrder = 2;

// Drive in dB scaled per model: "Tape" takes 15/24 of it.
float driveScale (int model)
{
    return model == Distortion::tapeModel ? 15.0f / 24.0f : 1.0f;
}

// dB of output compensation per 24 dB of drive while linked.
float linkedCompensation (int model)
{
    switch (model)
    {
        case Distortion::tapeModel:
            return 15.0f;
        case Distortion::softClipperModel:
            return 18.0f;
        default:
            return 17.0f;
    }
}

// dB span of the output control's +-24.
float outputSpan (int model)
{
    return model == Distortion::softClipperModel ? 18.0f : 17.0f;
}

} // namespace

Distortion::Distortion() : mixer (maximumWetLatencySamples) {}

Distortion::~Distortion() = default;

//==============================================================================
void Distortion::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    // The binding lives only for this call, and an id outside the chosen set changes nothing.
    DistortionBinding (*this, isExtra ? extraDistortionIds : mainDistortionIds).parameterChanged (parameterID, newValue);
}

void Distortion::setModel (int newModel)
{
    // Values outside the enum are dropped, which lets processCurve take its default case as fuzz.
    if (newModel >= tapeModel && newModel <= fuzzModel)
        model.store (newModel);
}

void Distortion::setBias (float newBias)
{
    biasTarget.store (newBias);
    const auto sign = newBias > 0.0f ? 1.0f : (newBias < 0.0f ? -1.0f : 0.0f);
    // Zero maps to 0.5, and the power of 0.3 makes small settings count for much: 0.01 gives about
    // 0.575, 0.5 about 0.744 and 1 gives 0.8. The sign is applied apart because a negative number
    // has no real power of 0.3. The tape gets its value at once, while the curves follow biasRamp.
    tape.setBias (0.5f + 0.3f * sign * std::pow (std::abs (newBias), 0.3f));
}

float Distortion::getOversamplingLatencySamples() const
{
    if (bypass.load() || model.load() == tapeModel || oversampler == nullptr)
        return 0.0f;
    return oversamplerLatency;
}

//==============================================================================
void Distortion::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    tape.prepare (spec);

    // The ramps hold their targets, then aim at 0; the processor's push that follows
    // every prepare sets the targets back before a block runs.
    const auto steps = (int) std::floor (spec.sampleRate * rampSeconds);
    const auto holdThenAimAtZero = [steps] (Ramp& ramp, std::atomic<float>& target) {
        ramp.reset (steps);
        ramp.setCurrentAndTargetValue (target.load());
        target.store (0.0f);
    };
    holdThenAimAtZero (driveRamp, driveTarget);
    holdThenAimAtZero (mixRamp, mixTarget);
    holdThenAimAtZero (outputRamp, outputTarget);
    holdThenAimAtZero (biasRamp, biasTarget);

    driveGain.prepare (spec);
    outputGain.prepare (spec);
    driveGain.setRampDurationSeconds (rampSeconds);
    outputGain.setRampDurationSeconds (rampSeconds);

    bypassFade.prepare (spec.sampleRate, (int) spec.maximumBlockSize, (int) spec.numChannels, bypass.load(),
                        rampSeconds);

    mixer.prepare (spec);

    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        juce::jmax<size_t> (1, spec.numChannels), oversamplingOrder,
        juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing (spec.maximumBlockSize);
    // Read while integer latency is on, so it is a whole number of samples. The dry delay and the
    // reported latency both use it and have to agree.
    oversamplerLatency = oversampler->getLatencyInSamples();
    // The curves run through our form of the same oversampler; the framework's object
    // tells its latency.
    oversampler->setUsingIntegerLatency (false);
    curveOversampler.prepare ((int) oversampler->numChannels, (int) spec.maximumBlockSize,
                              oversampler->getLatencyInSamples());
    // Switched back so that a later query of the public oversampler gives the same figure as
    // oversamplerLatency.
    oversampler->setUsingIntegerLatency (true);
    mixer.setWetLatency (oversamplerLatency);

    tone.prepare (spec);
}

// Linked, 12 dB of drive on the soft clipper gives -9 dB of output. On the tape the drive is
// scaled to 7.5 dB and the output to -7.5 dB, so the two gains cancel. Unlinked, an output setting
// of 12 gives 9 dB on the soft clipper and 8.5 dB on the others.
void Distortion::updateGainTargets (int currentModel, float driveDb, float output)
{
    driveGain.setGainLinear (DesignUnits::gainFromDecibels (driveDb * driveScale (currentModel)));

    const auto outputDb = linkInOut.load() ? -(driveDb * linkedCompensation (currentModel) / 24.0f)
                                           : output * outputSpan (currentModel) / 24.0f;
    outputGain.setGainLinear (DesignUnits::gainFromDecibels (outputDb));
}

void Distortion::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (oversampler == nullptr)
        return;

    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    if (numSamples == 0)
        return;

    // Setting an unchanged target does not restart a ramp. skip then moves the ramp on by the
    // block's length and returns the value at its end, so drive, mix and output each take one
    // value per block.
    driveRamp.setTargetValue (driveTarget.load());
    mixRamp.setTargetValue (mixTarget.load());
    outputRamp.setTargetValue (outputTarget.load());
    biasRamp.setTargetValue (biasTarget.load());
    const auto driveDb = driveRamp.skip (numSamples);
    const auto wet = mixRamp.skip (numSamples);
    const auto output = outputRamp.skip (numSamples);
    biasRamp.skip (numSamples);

    // Read once, so that latency, gains and curve all follow the same model even if it is switched
    // during the block.
    const auto currentModel = model.load();
    mixer.setWetLatency (currentModel == tapeModel ? 0.0f : oversamplerLatency);
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, wet));
    updateGainTargets (currentModel, driveDb, output);

    // begin gets the block before it is processed and end gets it afterwards, so everything that
    // changes the audio belongs between the two.
    const auto phase = bypassFade.begin (bypass.load(), block);
    if (phase == BypassCrossfade::Phase::bypassed)
        return;
    if (bypassFade.startsAgain())
        startClean();
    processActive (context, currentModel);
    bypassFade.end (block);
}

void Distortion::processActive (const juce::dsp::ProcessContextReplacing<float>& context, int currentModel)
{
    auto& block = context.getOutputBlock();
    // Comes before the dry copy, so that a NaN or infinity in the input reaches neither the mixer
    // nor the filters behind it.
    NonFiniteGuard::zeroNonFinite (block);
    // Taken before the drive, so drive, tone and output gain affect the wet part only.
    mixer.pushDrySamples (block);
    SteadyGain::process (driveGain, context);

    if (currentModel == tapeModel)
        tape.process (context);
    else
        processCurve (block, currentModel);

    tone.process (context);
    SteadyGain::process (outputGain, context);
    mixer.mixWetSamples (block);
}

// Without this, the first block after a bypass would carry the tail of old audio from the filters
// and the dry delay. The gains start at their current targets instead of ramping from old values.
void Distortion::startClean()
{
    curveOversampler.reset();
    mixer.reset();
    tone.clearState();
    driveGain.reset();
    outputGain.reset();
}

// The curves rewrite the upsampled samples in place, and downsample brings the result back into
// block. While a ramp that the curve uses is moving, shape goes sample by sample; at rest, the
// cheaper loops run.
void Distortion::processCurve (juce::dsp::AudioBlock<float>& block, int currentModel)
{
    auto up = curveOversampler.upsample (block);
    const auto numChannels = up.getNumChannels();
    const auto numSamples = up.getNumSamples();

    // The bias term is computed again only when the ramp moves.
    const auto shape = [&] (auto&& termOf, auto&& curve, bool advancesDrive) {
        auto termBias = biasRamp.getCurrentValue();
        auto term = termOf (termBias);
        for (size_t i = 0; i < numSamples; ++i)
        {
            for (size_t channel = 0; channel < numChannels; ++channel)
            {
                // The ramp takes one step per channel and sample, so neighbouring channels get
                // successive values. Swapping the two loops would change the sound while the ramp
                // moves.
                const auto b = biasRamp.getNextValue();
                if (b != termBias)
                {
                    termBias = b;
                    term = termOf (b);
                }
                auto& sample = up.getChannelPointer (channel)[i];
                sample = curve (sample, b, term);
                // Only the tube asks for this. The value is not used here, but the step counts: at
                // four times the rate, a stereo block of 64 samples moves the drive ramp 512
                // steps, on top of the 64 taken in process.
                if (advancesDrive)
                    driveRamp.getNextValue();
            }
        }
    };

    // With the ramps at rest every sample takes the same bias and the ramps do not move,
    // so each channel runs on its own, with the same bits.
    const auto steady = [&] (auto&& termOf, auto&& curve) {
        const auto b = biasRamp.getCurrentValue();
        const auto term = termOf (b);
        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = up.getChannelPointer (channel);
            for (size_t i = 0; i < numSamples; ++i)
                samples[i] = curve (samples[i], b, term);
        }
    };

    using namespace SaturationCurves;
    // Fits the two-argument soft clipper to the three arguments that shape and steady pass; the
    // bias reaches it only through the term.
    const auto softClip = [] (float x, float, float t) { return softClipper (x, t); };
    switch (currentModel)
    {
        case softClipperModel:
            if (biasRamp.isSmoothing())
                shape (softClipperTerm, softClip, false);
            else
                steady (softClipperTerm, softClip);
            break;
        case tubeModel:
            // The drive ramp counts too, since steady would not take the steps that shape takes on
            // it.
            if (biasRamp.isSmoothing() || driveRamp.isSmoothing())
                shape (tubeTerm, tube, true);
            else
                steady (tubeTerm, tube);
            break;
        default:
            if (biasRamp.isSmoothing())
            {
                shape (fuzzTerm, fuzz, false);
                break;
            }
            // Several samples at a time.
            for (size_t channel = 0; channel < numChannels; ++channel)
                fuzzCurves (up.getChannelPointer (channel), numSamples, biasRamp.getCurrentValue(),
                            fuzzTerm (biasRamp.getCurrentValue()));
            break;
    }

    curveOversampler.downsample (block);
}
