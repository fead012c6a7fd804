/*
 * Turns a block of input into reverb, chunk by chunk, and mixes it back over the input. Setters
 * store a value and mostly set a pending bit; process takes the bits at the start of a block and
 * recomputes what depends on them, while a new room size is noticed by comparison and starts a
 * crossfade. processChunk then runs the input high-pass, the diffuser stages, the diffusion blend,
 * the feedback loop and the output mix, all in the shared work buffer. prepare has to come first,
 * as process leaves the block untouched until it has finished.
 */
#include "dsp/reverb/AlgorithmicReverb.h"

#include <algorithm>
#include <cmath>

namespace ZELaudio
{
namespace
{
constexpr unsigned seed = 24301;
constexpr double maximumRoomMs = 250.0;
constexpr float crossfadeSeconds = 0.04f;
constexpr float diffusionRampSeconds = 0.05f;
// Relative to the current size: at 80 ms, requests within 0.4 ms start no crossfade.
constexpr float sizeChangeTolerance = 0.005f;
constexpr int numStages = 4;

// Stage k spans a quarter, an eighth, ... of the room: 2^(k + 1).
double stageDivisor (int stage) { return std::pow (2.0, stage + 1); }
} // namespace

AlgorithmicReverb::AlgorithmicReverb()
{
    targetRoomSize = roomSize;
    loop.loopGain = loopGainFor (roomSize);
    loop.targetLoopGain = loopGainFor (targetRoomSize);
}

//==============================================================================
void AlgorithmicReverb::setRoomSize (float sizeMs)
{
    // The lines hold 250 ms at most.
    sizeMs = juce::jlimit (5.0f, (float)maximumRoomMs, sizeMs);
    // No pending bit is needed: startCrossfadeIfRequested compares this value with the current
    // size before each chunk.
    requestedRoomSize.store (sizeMs);
}

void AlgorithmicReverb::setDecayTime (float seconds)
{
    // The value is stored before its bit is set, so the block that takes the bit reads this value
    // or a newer one. The other setters with a bit keep the same order.
    decayTime.store (seconds);
    markChanged (gainsChanged);
}

void AlgorithmicReverb::setHighCut (float frequencyHz)
{
    highCut.store (frequencyHz);
    markChanged (highCutChanged);
}

void AlgorithmicReverb::setLowCut (float frequencyHz)
{
    lowCut.store (juce::jlimit (20.0f, 20000.0f, frequencyHz));
    markChanged (lowCutChanged);
}

void AlgorithmicReverb::setModulationRate (float rateHz)
{
    modulationRate.store (juce::jlimit (0.0f, 10.0f, rateHz));
    markChanged (modulationRateChanged);
}

void AlgorithmicReverb::setModulationDepth (float depthMs)
{
    modulationDepth.store (juce::jlimit (0.0f, 50.0f, depthMs));
    markChanged (modulationDepthChanged);
}

void AlgorithmicReverb::setDiffusion (float amount) { diffusion.store (amount); }

//==============================================================================
float AlgorithmicReverb::loopGainFor (float sizeMs) const noexcept
{
    // One trip through the loop counts as 1.5 x the size; at least -60 dB per trip.
    const auto trip = 1.5f * sizeMs / 1000.0f;
    // For 80 ms and 2 s a trip is 0.12 s, so there are 16.7 trips and the gain is 10^(-0.18),
    // about 0.66. The max keeps the gain from falling below 0.001, also for a decay time of 0.
    return std::pow (10.0f, -3.0f / std::max (1.0f, decayTime.load() / trip));
}

float AlgorithmicReverb::onePoleCoefficient (float frequencyHz) const noexcept
{
    // The cap keeps the cutoff below half the sample rate, at 19845 Hz for 44.1 kHz. 6500 Hz then
    // gives a coefficient of about 0.60; a negative frequency ends at 0 through the clamp below.
    const auto f = std::min (frequencyHz, 0.45f * (float)sampleRate);
    const auto a = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * f / (float)sampleRate);
    return juce::jlimit (0.0f, 1.0f, a);
}

void AlgorithmicReverb::applyChanges (unsigned changes) noexcept
{
    if ((changes & gainsChanged) != 0)
    {
        // Both gains are renewed because a crossfade may be running between the two sizes.
        loop.loopGain = loopGainFor (roomSize);
        loop.targetLoopGain = loopGainFor (targetRoomSize);
    }
    if ((changes & highCutChanged) != 0)
    {
        const auto a = onePoleCoefficient (highCut.load());
        for (auto& filter : loop.highCutFilters)
            filter.coefficient = a;
    }
    if ((changes & lowCutChanged) != 0)
    {
        const auto a = onePoleCoefficient (lowCut.load());
        for (auto& filter : loop.lowCutFilters)
            filter.coefficient = a;
        for (auto& filter : inputLowCut)
            filter.coefficient = a;
    }
    if ((changes & modulationRateChanged) != 0)
        loop.setOscillatorSteps (modulationRate.load(), sampleRate);
    if ((changes & modulationDepthChanged) != 0)
        loop.setModulationDepth (modulationDepth.load(), sampleRate);
}

// Jumps to a size without a crossfade, so it suits only prepare and reset, where the lines are
// cleared as well. A size of 80 ms gives the stages 40, 20, 10 and 5 ms.
void AlgorithmicReverb::setDelaysAndLengths (float sizeMs) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = stages[(size_t)k];
        stage.setTargetDelays (sizeMs / stageDivisor (k), sampleRate);
        stage.currentDelays = stage.targetDelays;
    }
    loop.setTargetLengths (sizeMs, sampleRate);
    loop.currentLengths = loop.targetLengths;
}

//==============================================================================
void AlgorithmicReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Cleared first and set again last, so process passes the block through if an allocation in
    // between throws.
    prepared.store (false);
    sampleRate = spec.sampleRate;
    sizeCrossfading = false;
    crossfadePosition = 0;
    roomSize = targetRoomSize = requestedRoomSize.load();
    // The conversion truncates, giving 1763 samples at 44.1 kHz; at least 1, because the fade
    // weights divide by it.
    crossfadeLength = std::max (1, (int)(sampleRate * (double)crossfadeSeconds));

    // One generator serves the stages in turn, so their order decides which random numbers each
    // gets. The positions must be drawn before setDelaysAndLengths, which computes the delays from
    // them.
    std::mt19937 generator (seed);
    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = stages[(size_t)k];
        // Sized for the largest room, so that a later size change needs no allocation on the audio
        // thread.
        stage.allocate (maximumRoomMs / stageDivisor (k), sampleRate);
        stage.drawPositionsAndSigns (generator);
    }
    loop.allocate (sampleRate);
    setDelaysAndLengths (roomSize);
    loop.resetPhases();

    const auto maximumBlock = (int)std::max ((juce::uint32)1, spec.maximumBlockSize);
    work.setSize (DiffuserStage::numChannels, maximumBlock);
    work.clear();
    undiffused.setSize (2, maximumBlock);
    undiffused.clear();
    fadeWeights.allocate ((size_t)maximumBlock, true);
    diffusionGains.allocate ((size_t)maximumBlock, true);

    diffusionSmoother.reset ((int)std::floor (sampleRate * (double)diffusionRampSeconds));
    diffusionSmoother.setCurrentAndTargetValue (diffusion.load());

    // Cleared before the values are read: a setter that runs in between leaves its bit set for the
    // next block.
    pendingChanges.store (0);
    applyChanges (allChanged);

    reset();
    prepared.store (true);
}

void AlgorithmicReverb::reset()
{
    for (auto& stage : stages)
        stage.clear();
    loop.clear();
    for (auto& filter : inputLowCut)
        filter.state = 0.0f;
    loop.resetPhases();

    // Before the first prepare the lines have no storage, so sizes and delays stay as they are.
    if (loop.lines[0].samples.empty())
        return;

    // An unfinished crossfade is dropped and the latest requested size applies at once.
    sizeCrossfading = false;
    crossfadePosition = 0;
    roomSize = targetRoomSize = requestedRoomSize.load();
    setDelaysAndLengths (roomSize);
    loop.setModulationDepth (modulationDepth.load(), sampleRate);
    loop.loopGain = loop.targetLoopGain = loopGainFor (roomSize);
}

//==============================================================================
void AlgorithmicReverb::startCrossfadeIfRequested() noexcept
{
    // A request made during a crossfade waits: the targets in use must not move under the weights.
    // Only the latest one is taken up, at the first chunk after the fade. Comparing with the size
    // in use lets many small steps add up until they exceed the tolerance.
    const auto requested = requestedRoomSize.load();
    if (sizeCrossfading || std::abs (requested - roomSize) <= roomSize * sizeChangeTolerance)
        return;

    targetRoomSize = requested;
    for (int k = 0; k < numStages; ++k)
        stages[(size_t)k].setTargetDelays (requested / stageDivisor (k), sampleRate);
    loop.setTargetLengths (requested, sampleRate);
    loop.targetLoopGain = loopGainFor (requested);
    crossfadePosition = 0;
    sizeCrossfading = true;
}

void AlgorithmicReverb::finishCrossfade() noexcept
{
    for (auto& stage : stages)
        stage.currentDelays = stage.targetDelays;
    loop.currentLengths = loop.targetLengths;
    loop.loopGain = loop.targetLoopGain;
    roomSize = targetRoomSize;
    loop.setModulationDepth (modulationDepth.load(), sampleRate);
    sizeCrossfading = false;
}

void AlgorithmicReverb::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int)block.getNumSamples();
    if (! prepared.load() || context.isBypassed || block.getNumChannels() == 0 || numSamples == 0 ||
        numSamples > work.getNumSamples())
        return;

    // Taken in one exchange, so a bit set meanwhile is kept for the next block. A block turned
    // away above leaves its bits pending.
    applyChanges (pendingChanges.exchange (0));

    auto* left = block.getChannelPointer (0);
    const auto stereo = block.getNumChannels() > 1;
    auto* right = stereo ? block.getChannelPointer (1) : left;

    for (int done = 0; done < numSamples;)
    {
        startCrossfadeIfRequested();
        auto chunk = numSamples - done;
        // A chunk ends where the crossfade ends. With 512-sample blocks and a length of 1763, the
        // fourth block is cut into 227 fading samples and 285 at the new size.
        if (sizeCrossfading)
            chunk = std::min (chunk, crossfadeLength - crossfadePosition);

        processChunk (left + done, right + done, stereo, chunk);

        if (sizeCrossfading)
        {
            crossfadePosition += chunk;
            if (crossfadePosition >= crossfadeLength)
                finishCrossfade();
        }
        done += chunk;
    }
}

void AlgorithmicReverb::processChunk (float* left, float* right, bool stereo, int numSamples) noexcept
{
    float* w[DiffuserStage::numChannels];
    for (int c = 0; c < DiffuserStage::numChannels; ++c)
        w[c] = work.getWritePointer (c);

    // Input: half of each side, high-passed unless switched off, onto all eight channels.
    const auto lowCutOn = ! lowCutOff.load();
    for (int j = 0; j < numSamples; ++j)
    {
        auto l = 0.5f * left[j];
        auto r = 0.5f * right[j];
        if (lowCutOn)
        {
            auto& hl = inputLowCut[0];
            auto& hr = inputLowCut[1];
            // The state follows the low frequencies, and subtracting it leaves the high-passed
            // signal.
            hl.state += (l - hl.state) * hl.coefficient;
            l -= hl.state;
            hr.state += (r - hr.state) * hr.coefficient;
            r -= hr.state;
        }
        w[0][j] = l;
        w[1][j] = r;
    }
    // The first stage reads both sides for all eight channels.
    const float* spread[DiffuserStage::numChannels];
    // These pointers alias w[0] and w[1], which the stage overwrites; it takes its inputs in
    // before writing over them.
    for (int c = 0; c < DiffuserStage::numChannels; ++c)
        spread[c] = w[c % 2];

    diffusionSmoother.setTargetValue (diffusion.load());
    // With diffusion settled at 1 the blend would change nothing, so the copy is skipped.
    // Otherwise it must be made here, before the stages overwrite w.
    const auto blendDiffusion = diffusionSmoother.isSmoothing() || diffusionSmoother.getTargetValue() < 1.0f;
    if (blendDiffusion)
        for (int c = 0; c < 2; ++c)
            undiffused.copyFrom (c, 0, w[c], numSamples);

    const float* weights = nullptr;
    if (sizeCrossfading)
    {
        // The weights start at 0 and continue across chunks: position 1536 of 1763 begins at 0.87.
        // The last is 1762/1763, and finishCrossfade then makes the target current.
        for (int j = 0; j < numSamples; ++j)
            fadeWeights[j] = (float)((double)crossfadePosition / crossfadeLength + (double)j / crossfadeLength);
        weights = fadeWeights.get();
    }

    for (int k = 0; k < numStages; ++k)
    {
        const float* const* inputs = w;
        if (k == 0)
            inputs = spread;
        stages[(size_t)k].process (inputs, w, numSamples, weights);
    }

    if (blendDiffusion)
    {
        // The ramp first, then each line in one sweep.
        auto* gains = diffusionGains.get();
        // Each getNextValue call advances the ramp, so its values are stored once and reused for
        // all eight lines; calling it per line would run the ramp eight times too fast.
        for (int j = 0; j < numSamples; ++j)
            gains[j] = diffusionSmoother.getNextValue();
        for (int c = 0; c < DiffuserStage::numChannels; ++c)
        {
            const auto* u = undiffused.getReadPointer (c % 2);
            auto* out = w[c];
            for (int j = 0; j < numSamples; ++j)
                out[j] = (1.0f - gains[j]) * u[j] + gains[j] * out[j];
        }
    }

    // Works in place, with the same weights as the stages, so delays, loop lengths and loop gain
    // change over together.
    loop.process (w, numSamples, weights, ! highCutOff.load(), lowCutOn);

    const auto wetAmount = wet.load();
    const auto dryAmount = 1.0f - wetAmount;
    // The left input has stayed unchanged until here and serves as the dry signal. In mono, right
    // is the same memory as left, so the second sum must be skipped or it would mix over the
    // finished output.
    for (int j = 0; j < numSamples; ++j)
        left[j] = (w[0][j] + w[2][j] + w[4][j] + w[6][j]) * 0.25f * wetAmount + left[j] * dryAmount;
    if (stereo)
        for (int j = 0; j < numSamples; ++j)
            right[j] = (w[1][j] + w[3][j] + w[5][j] + w[7][j]) * 0.25f * wetAmount + right[j] * dryAmount;
}
} // namespace ZELaudio
