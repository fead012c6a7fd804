/*
 * Mixes two pitch-shifted copies of the input with a delayed dry signal. Each block is averaged to
 * mono, one detector finds a period per sample, and both voices resynthesise from that period into
 * a stereo wet buffer, which mixDry then adds to the dry channels. createTuners builds the
 * detector and engines and works out the latency that the dry delay needs, so it runs first in
 * prepare. Exceptions from the engine parts are caught here: the voices stop and the dry signal
 * carries on.
 */
#include "dsp/fx/harmony/Harmonizer.h"

#include "core/ids/FxIds.h"
#include "dsp/fx/FxBlock.h"
#include "pitch/IntegerConversion.h"

#include <cmath>

namespace
{
constexpr float intervalTable[] = { -8.0f, -7.0f, -3.0f, 4.0f, 7.0f, 9.0f };

constexpr int scaleTable[3][7] = {
    { 0, 2, 4, 5, 7, 9, 11 }, // major
    { 0, 2, 3, 5, 7, 8, 10 }, // natural minor
    { 0, 2, 3, 5, 7, 8, 11 }, // harmonic minor
};

constexpr float quarterTurn = 1.57079632679489661923f;
constexpr float panLaw = 1.4142135f; // unit gain on both sides in the centre

int truncated (float value) noexcept { return ZELaudio::IntegerConversion::truncateSaturating (value); }
} // namespace

Harmonizer::Harmonizer() = default;
Harmonizer::~Harmonizer() = default;

float Harmonizer::intervalSemitones (float choiceValue) noexcept
{
    // The choice is truncated and then clamped to the table, so 3.0 gives 4 semitones, while
    // values below 0 give -8 and values above 5 give 9.
    return intervalTable[juce::jlimit (0, 5, truncated (choiceValue))];
}

int Harmonizer::scaleMask (int keyIndex, int scaleIndex) noexcept
{
    // An unknown scale index falls back to the first row, so the mask is never empty.
    const auto& intervals = scaleTable[scaleIndex >= 0 && scaleIndex < 3 ? scaleIndex : 0];
    auto mask = 0;
    for (const auto interval : intervals)
    {
        // Wide enough for any int key without overflow.
        const auto pitchClass = (int) ((((long long) interval + keyIndex) % 12 + 12) % 12);
        // Bit n stands for pitch class n. Key 9 with scale 1 gives 9, 11, 0, 2, 4, 5, 7, which is
        // mask 2741, the same as key 0 with scale 0. Adding 12 before the second modulo keeps a
        // negative key in range: key -1 with interval 0 gives 11, not a negative shift count.
        mask |= 1 << pitchClass;
    }
    return mask;
}

void Harmonizer::updateScaleMasks() noexcept
{
    const auto mask = scaleMask (key.load(), scale.load());
    for (auto& voice : voices)
        voice.settings->setNoteMask (mask);
}

void Harmonizer::setTuningSources (const std::atomic<float>* referenceHz, const std::atomic<float>* tolerance) noexcept
{
    for (auto& voice : voices)
    {
        voice.settings->setReferenceSource (referenceHz);
        voice.settings->setToleranceSource (tolerance);
    }
}

void Harmonizer::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    const auto& ids = isExtra ? extraFxIds : mainFxIds;

    if (parameterID == ids.harmonyLevel)
        harmonyLevel.store (newValue / 100.0f);
    else if (parameterID == ids.dryVoiceLevel)
        dryLevel.store (newValue / 100.0f);
    else if (parameterID == ids.key)
    {
        // Stored before the masks are rebuilt, because updateScaleMasks reads key and scale back
        // from their atomics.
        key.store (truncated (newValue));
        updateScaleMasks();
    }
    else if (parameterID == ids.scale)
    {
        scale.store (truncated (newValue));
        updateScaleMasks();
    }
    else if (parameterID == ids.cents)
        cents.store (newValue);
    else if (parameterID == ids.stereoSpread)
        stereoSpread.store (newValue / 100.0f);
    else if (parameterID == ids.voice1Bypass)
        voices[0].bypassed.store (newValue >= 0.5f);
    else if (parameterID == ids.voice2Bypass)
        voices[1].bypassed.store (newValue >= 0.5f);
    else if (parameterID == ids.voice2Interval)
        voices[1].settings->setPitchShift (intervalSemitones (newValue));
    else if (parameterID == ids.voice1Interval)
        voices[0].settings->setPitchShift (intervalSemitones (newValue));
}

//==============================================================================
void Harmonizer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = (int) spec.numChannels;
    updateScaleMasks();
    // Must precede dryDelay.prepare, which takes the latency computed in here.
    createTuners (sampleRate);

    const auto maximumBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    dryDelay.prepare (juce::jmax (1, preparedChannels), latency.load(), maximumBlock);
    wetBuffer.setSize (2, maximumBlock);
    wetBuffer.clear();
}

void Harmonizer::createTuners (double rate)
{
    // Makes the next block with an active voice reset the detector before using it.
    anyVoiceActiveLastBlock = false;
    try
    {
        // Everything new is built in locals and moved into the members at the end, so an exception
        // while building leaves the installed detector and engines in place.
        auto newDetector = std::make_shared<ZELaudio::OfflinePitchDetector> (voices[0].settings, (float) rate);
        // Both voices are sized for voice 1's shift, so voice 2 lands with it and with the
        // dry voice.
        const auto resynthesisNote = voices[0].getResynthesisNote();
        std::array<HarmonyVoice::Engine, 2> engines { voices[0].makeEngine ((float) rate, newDetector, resynthesisNote),
                                                      voices[1].makeEngine ((float) rate, newDetector, resynthesisNote) };
        for (auto& voice : voices)
            voice.prepareDetuner (rate);
        detector = std::move (newDetector);
        for (size_t v = 0; v < voices.size(); ++v)
            voices[v].install (std::move (engines[v]));
        engineRate = rate;
    }
    catch (...)
    {
        // The engine parts refused the rate or memory ran out: engines built for another
        // rate cannot serve this one.
        if (engineRate != rate)
        {
            // The detector goes together with the engines; process tests it for null and then
            // leaves the block alone, which agrees with the latency of 0 computed below.
            detector.reset();
            for (auto& voice : voices)
                voice.install ({});
            engineRate = 0.0;
        }
        // Engines that already match the rate stay installed, but they start again from a stopped
        // state.
        for (auto& voice : voices)
            voice.stop();
    }

    auto total = 0;
    // Voice 1 alone decides the total, as both engines were made with its resynthesis note.
    // Without a detector or engine the total stays 0.
    if (detector != nullptr && voices[0].hasEngine())
        total = voices[0].getDetunerDelaySamples() + voices[0].getLongestResynthesisPeriod() +
                4 * detector->getMaximumPeriod() + detector->getLatencySamples();
    latency.store (total);
}

void Harmonizer::reset()
{
    for (auto& voice : voices)
        voice.reset();
    anyVoiceActiveLastBlock = false;
    dryDelay.reset();
}

void Harmonizer::startClean() noexcept
{
    for (auto& voice : voices)
        voice.stop();
    // The detector is not reset here; clearing the flag defers that to the next block in which a
    // voice runs.
    anyVoiceActiveLastBlock = false;
    dryDelay.reset();
}

//==============================================================================
void Harmonizer::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    // Channels beyond the prepared count are left as they came, since dryDelay was sized for that
    // count.
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), preparedChannels);
    if (numChannels <= 0 || detector == nullptr || ! FxBlock::takeInput (block))
        return;

    // The engine accepts finite samples only; takeInput zeroed the others, so the block
    // goes on with its timing kept.
    const auto level = harmonyLevel.load();
    std::array<bool, 2> active { voices[0].wantsToRun (level), voices[1].wantsToRun (level) };
    try
    {
        // While both voices are idle the detector receives no samples, so its history is stale
        // when one starts again.
        if ((active[0] || active[1]) && ! anyVoiceActiveLastBlock)
            detector->reset();
        for (size_t v = 0; v < voices.size(); ++v)
            voices[v].beginBlock (active[v], level, cents.load());
        // Voice 1 runs each sample first on the same input as voice 2.
        voices[1].shareMarksWith (active[0] ? &voices[0] : nullptr);
    }
    catch (...)
    {
        active = { false, false };
        for (auto& voice : voices)
            voice.stop();
    }
    // Set after the try block, so a failed start counts as idle and the next active block resets
    // the detector.
    anyVoiceActiveLastBlock = active[0] || active[1];

    const auto spread = stereoSpread.load();
    // The two angles lie symmetrically about 45 degrees. Spread 0 puts both voices there with gain
    // 1 on each side; spread 1 gives voice 1 gains of 1.414 left and 0 right, and voice 2 the
    // reverse; spread 0.5 gives voice 1 about 1.31 and 0.54.
    const float angles[2] = { (0.5f - spread * 0.5f) * quarterTurn, (0.5f + spread * 0.5f) * quarterTurn };
    for (size_t v = 0; v < 2; ++v)
    {
        leftGains[v] = std::cos (angles[v]) * panLaw;
        rightGains[v] = std::sin (angles[v]) * panLaw;
    }

    const auto numSamples = (int) block.getNumSamples();
    const auto chunk = wetBuffer.getNumSamples();
    // Working in pieces lets a block exceed the prepared maximum without resizing wetBuffer: with
    // 512 prepared, 1200 samples run as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto length = juce::jmin (chunk, numSamples - start);
        wetBuffer.clear (0, length);
        // Has to run before mixDry, which overwrites the input samples that the voices read.
        if (anyVoiceActiveLastBlock)
            renderVoices (block, numChannels, start, length, active);
        mixDry (block, numChannels, start, length);
    }
}

void Harmonizer::renderVoices (const juce::dsp::AudioBlock<float>& block, int numChannels, int start, int numSamples,
                               std::array<bool, 2>& active) noexcept
{
    auto* left = wetBuffer.getWritePointer (0);
    auto* right = wetBuffer.getWritePointer (1);
    const auto scaleToMean = 1.0f / (float) numChannels;
    try
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto sum = 0.0f;
            for (int channel = 0; channel < numChannels; ++channel)
                sum += block.getSample (channel, start + i);
            const auto mono = sum * scaleToMean;

            // Called once per sample, outside the voice loop, because both voices share this
            // detector and a second call would advance it twice.
            const auto period = detector->processSample (mono);
            for (size_t v = 0; v < voices.size(); ++v)
            {
                if (! active[v])
                    continue;
                const auto y = voices[v].processSample (mono, period);
                left[i] += leftGains[v] * y;
                right[i] += rightGains[v] * y;
            }
        }
    }
    catch (...)
    {
        // Out-of-contract state inside the engine: the voices fall silent for the rest of
        // the block and start clean in the next; the dry voice goes on.
        active = { false, false };
        // Later chunks of this block see the flag and skip rendering. Wet samples finished before
        // the exception stay in the buffer; the rest are still zero from the clear.
        anyVoiceActiveLastBlock = false;
        for (auto& voice : voices)
            voice.stop();
    }
}

void Harmonizer::mixDry (const juce::dsp::AudioBlock<float>& block, int numChannels, int start, int numSamples) noexcept
{
    const auto gain = dryLevel.load();
    const auto* left = wetBuffer.getReadPointer (0);
    const auto* right = wetBuffer.getReadPointer (1);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel) + start;
        dryDelay.process (channel, samples, numSamples);
        if (numChannels == 1)
        {
            // Halving the sum folds the panned voices to mono: a voice comes out at gain 1 with
            // spread 0 and at about 0.71 with spread 1.
            for (int i = 0; i < numSamples; ++i)
                samples[i] = gain * samples[i] + (left[i] + right[i]) * 0.5f;
        }
        else
        {
            const auto* wet = channel == 0 ? left : right;
            for (int i = 0; i < numSamples; ++i)
                samples[i] = gain * samples[i] + wet[i];
        }
    }
    // Advanced once per chunk, after the channel loop, so that every channel is processed from the
    // same delay position.
    dryDelay.advance (numSamples);
}
