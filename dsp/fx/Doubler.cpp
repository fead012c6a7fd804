/*
 * Adds two delayed, chorused and level-modulated copies of the input to the block in place. A call
 * to process applies a pending voices change, turns away empty blocks, skips the work at level 0
 * and otherwise takes the mono or the stereo path. Both paths fill the voice buffers through
 * makeVoices before they add anything, because the block is also the source. voicesRunning carries
 * over between blocks: a skipped block lowers it, and the next one with a level above 0 clears the
 * voices first.
 */
#include "dsp/fx/Doubler.h"

#include "dsp/fx/FxBlock.h"

namespace
{
constexpr float voiceADelaySeconds = 0.023f;
constexpr float voiceBDelaySeconds = 0.037f;
constexpr float monoVoiceGain = 0.7071f;

void sizeVoiceBuffer (juce::AudioBuffer<float>& buffer, int numSamples)
{
    // Preparing again with the same block size keeps the memory. A resize does not promise zeros,
    // so the clear follows in either case.
    if (buffer.getNumChannels() != 1 || buffer.getNumSamples() != numSamples)
        buffer.setSize (1, numSamples);
    buffer.clear();
}
} // namespace

Doubler::Doubler() = default;
Doubler::~Doubler() = default;

void Doubler::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Each voice carries one channel.
    auto oneChannel = spec;
    oneChannel.numChannels = 1;
    const auto maximumBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    oneChannel.maximumBlockSize = (juce::uint32) maximumBlock;

    sizeVoiceBuffer (voiceBufferA, maximumBlock);
    sizeVoiceBuffer (voiceBufferB, maximumBlock);

    for (auto* line : { &delayLineA, &delayLineB })
    {
        line->reset();
        line->prepare (oneChannel);
        // Comes after prepare, which sets the line's channel count. Two seconds lie far above the
        // longest delay used here, 37 ms.
        line->setMaximumDelayInSamples ((int) (2.0 * sampleRate));
    }

    // At 44100 Hz the delays are about 1014.3 and 1631.7 samples, which makeVoices cuts to 1014
    // and 1631. With a rate of 0 the previous delays stay.
    if (sampleRate > 0.0)
    {
        delayA = (float) (sampleRate * voiceADelaySeconds);
        delayB = (float) (sampleRate * voiceBDelaySeconds);
    }

    for (auto* chorus : { &chorusA, &chorusB })
    {
        chorus->prepare (oneChannel);
        chorus->setFeedback (0.0f);
        chorus->setMix (1.0f);
        chorus->setCentreDelay (1.0f);
        chorus->setDepth (0.2f);
        chorus->setRate (0.2f);
    }
    chorusA.setCentreDelay (6.0f);
    chorusB.setCentreDelay (8.0f);

    // The current value is applied here in any case, so a pending change is taken first and the
    // first block need not apply it again.
    voicesChanged.take();
    applyVoices (voices.load());

    modulatorA.prepare (sampleRate);
    modulatorB.prepare (sampleRate);
    voicesRunning = true; // freshly prepared, so clean
}

void Doubler::reset()
{
    modulatorA.reset();
    modulatorB.reset();
}

void Doubler::startClean() noexcept
{
    delayLineA.reset();
    delayLineB.reset();
    chorusA.reset();
    chorusB.reset();
    voiceBufferA.clear();
    voiceBufferB.clear();
    reset();
    voicesRunning = true;
}

// Maps 0..100 linearly: 0 gives rates of 0.4 and 0.5 Hz, depth 0.1 and a wander of 0.4 dB; 100
// gives 0.7 and 0.9 Hz, depth 0.8 and 1.8 dB. The unequal rates keep the two voices from moving in
// step.
void Doubler::applyVoices (float value)
{
    const auto proportion = value / 100.0f;
    chorusA.setRate (juce::jlimit (0.0f, 99.0f, 0.4f + 0.3f * proportion));
    chorusB.setRate (juce::jlimit (0.0f, 99.0f, 0.5f + 0.4f * proportion));
    const auto depth = juce::jlimit (0.0f, 1.0f, 0.1f + 0.7f * proportion);
    chorusA.setDepth (depth);
    chorusB.setDepth (depth);
    const auto amountDb = 0.4f + 1.4f * proportion;
    modulatorA.setAmountDb (amountDb);
    modulatorB.setAmountDb (amountDb);
}

void Doubler::seedModulators (juce::int64 seed) noexcept
{
    modulatorA.setSeed (seed);
    modulatorB.setSeed (seed + 1);
}

void Doubler::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Done before the early returns, so a change is applied even when the block is empty or the
    // level is 0.
    if (voicesChanged.take())
        applyVoices (voices.load());

    auto& block = context.getOutputBlock();
    if (! FxBlock::takeInput (block))
        return;

    // At level 0 the voices add nothing, so they are not made; they start clean when the
    // level rises again.
    if (level.load() <= 0.0f)
    {
        voicesRunning = false;
        return;
    }
    if (! voicesRunning)
        startClean();

    if (block.getNumChannels() == 1)
        processMono (block);
    else
        processStereo (block);
}

// numSamples must not exceed the maximum block given to prepare, since the voice buffers are no
// longer than that.
void Doubler::makeVoices (const float* sourceA, const float* sourceB, size_t numSamples)
{
    // Whole samples, so the lines' interpolation never blends.
    delayLineA.setDelay ((float) (int) delayA);
    delayLineB.setDelay ((float) (int) delayB);
    auto* voiceA = voiceBufferA.getWritePointer (0);
    auto* voiceB = voiceBufferB.getWritePointer (0);
    for (size_t n = 0; n < numSamples; ++n)
    {
        delayLineA.pushSample (0, sourceA[n]);
        delayLineB.pushSample (0, sourceB[n]);
        voiceA[n] = delayLineA.popSample (0);
        voiceB[n] = delayLineB.popSample (0);
    }

    auto blockA = juce::dsp::AudioBlock<float> (voiceBufferA).getSubBlock (0, numSamples);
    auto blockB = juce::dsp::AudioBlock<float> (voiceBufferB).getSubBlock (0, numSamples);
    chorusA.process (juce::dsp::ProcessContextReplacing<float> (blockA));
    chorusB.process (juce::dsp::ProcessContextReplacing<float> (blockB));
}

void Doubler::processMono (const juce::dsp::AudioBlock<float>& block)
{
    // Both voices come from the one channel.
    const auto numSamples = block.getNumSamples();
    auto* samples = block.getChannelPointer (0);
    makeVoices (samples, samples, numSamples);

    const auto* voiceA = voiceBufferA.getReadPointer (0);
    const auto* voiceB = voiceBufferB.getReadPointer (0);
    const auto voiceGain = monoVoiceGain * level.load();
    for (size_t n = 0; n < numSamples; ++n)
    {
        const auto a = modulatorA.nextGain() * voiceA[n];
        const auto b = modulatorB.nextGain() * voiceB[n];
        samples[n] += voiceGain * (a + b);
    }
}

void Doubler::processStereo (const juce::dsp::AudioBlock<float>& block)
{
    // Voice A from the left, voice B from the right; further channels are left as they are.
    const auto numSamples = block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    makeVoices (left, right, numSamples);

    const auto* voiceA = voiceBufferA.getReadPointer (0);
    const auto* voiceB = voiceBufferB.getReadPointer (0);
    const auto w = width.load();
    // The divisor lowers the voices as the width grows, while near and far add up to 1. At width
    // 0.5 and level 1, scaled is 1 / 1.05, near 0.75 and far 0.25, so the left gets about 0.714 of
    // voice A and 0.238 of voice B. A width of -1 swaps the sides.
    const auto scaled = level.load() / (1.0f + 0.1f * std::abs (w));
    const auto near = 0.5f + 0.5f * w;
    const auto far = 0.5f - 0.5f * w;
    for (size_t n = 0; n < numSamples; ++n)
    {
        const auto a = modulatorA.nextGain() * voiceA[n];
        const auto b = modulatorB.nextGain() * voiceB[n];
        left[n] += scaled * (near * a + far * b);
        right[n] += scaled * (far * a + near * b);
    }
}
