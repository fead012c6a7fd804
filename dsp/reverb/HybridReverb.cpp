/*
 * Turns the input into reverb in two stages: the current type's convolution makes the early part,
 * and its result feeds the stereo tail. Both are then summed with the type's weights. Other
 * threads only store a wanted type or decay in atomics, and processSegment takes them up. A new
 * type moves through fade out, switch at silence and fade in, with currentType changing only at
 * the switch. prepare must come before process, because it sizes the buffers that also set the
 * segment length.
 */
#include "dsp/reverb/HybridReverb.h"

#include "dsp/convolution/ImpulseResponseAssets.h"
#include "dsp/time/TimeBlock.h"

#include <algorithm>

namespace ZELaudio
{
namespace
{
constexpr float impulseSeconds = 0.1f;
constexpr float impulseFadeSeconds = 0.025f;
// Length of each half of a type change, down and then up.
constexpr double typeFadeSeconds = 0.012;

// One reverb type's values, copied into the engine by setReverbType. The decay range is what
// setDecay's percentage spans.
struct TypeSettings
{
    const char* name;
    float minDecay, maxDecay; // s
    float modulationRateHz;
    float modulationDepthMs;
    float convolutionGain, tailGain;
};

// The impulse of type t is embedded reverb impulse t + 1.
constexpr TypeSettings typeTable[HybridReverb::numTypes] = {
    { "Room", 0.8f, 1.5f, 1.2f, 0.2f, 0.3f, 0.4f },         { "Hall", 1.5f, 4.8f, 1.5f, 0.2f, 0.2f, 0.6f },
    { "Chamber", 1.5f, 3.7f, 1.9f, 0.2f, 0.1f, 0.4f },      { "Plate", 1.8f, 5.2f, 1.2f, 0.2f, 0.1f, 0.4f },
    { "Dark Hall", 2.8f, 4.6f, 1.2f, 0.2f, 0.1f, 0.4f },    { "Retro", 2.8f, 4.2f, 1.2f, 0.2f, 0.2f, 0.4f },
    { "Cathedral", 2.8f, 5.2f, 1.2f, 0.2f, 0.05f, 0.2f },   { "Church", 1.8f, 5.5f, 1.2f, 0.2f, 0.1f, 0.4f },
    { "Concert Hall", 1.9f, 5.2f, 1.2f, 0.2f, 0.1f, 0.6f },
};

bool isValidType (int type) { return type >= 0 && type < HybridReverb::numTypes; }
} // namespace

HybridReverb::HybridReverb()
{
    tail.setRoomSize (80.0f);
    tail.setHighCut (11000.0f);
    tail.setLowCut (40.0f);
    // Holds only until prepare, where setReverbType replaces it with a time from the type's decay
    // range.
    tail.setDecayTime (10.5f);
    tail.setWet (1.0f);
    tail.setHighCutOff (true);
    tail.setLowCutOff (true);

    // The impulses are decoded and partitioned by the first prepare, at the host's rate
    // and block size, so a processor that never plays loads nothing.
    slots.reserve ((size_t)numTypes);
    // Slots are added in type order, since the audio code indexes them by currentType.
    for (int type = 0; type < numTypes; ++type)
    {
        auto slot = std::make_unique<ConvolutionSlot>();
        const auto file = ImpulseResponseAssets::reverbImpulse (type);
        slot->wavData = file.data;
        slot->wavSize = file.size;
        slot->maxSeconds = impulseSeconds;
        slot->fadeSeconds = impulseFadeSeconds;
        slots.push_back (std::move (slot));
    }
}

HybridReverb::~HybridReverb() = default;

const char* HybridReverb::typeName (int type) noexcept { return isValidType (type) ? typeTable[type].name : ""; }

//==============================================================================
void HybridReverb::setDecay (float percent)
{
    // The value is stored before the flag, so a thread that sees the flag also sees this value or
    // a newer one.
    decayPercent.store (percent);
    decayChanged.store (true);
}

// Maps the percentage linearly onto the type's range: 50 % of 1.5 ... 4.8 s is 3.15 s. Percentages
// outside 0 ... 100 extrapolate until the limits catch them.
void HybridReverb::applyDecay() noexcept
{
    const auto low = minDecay.load();
    const auto high = maxDecay.load();
    const auto seconds = low + (high - low) * decayPercent.load() / 100.0f;
    tail.setDecayTime (juce::jlimit (0.1f, 20.0f, seconds));
}

void HybridReverb::requestReverbType (int type)
{
    // Relaxed order is enough, as no other data is handed over with the number. Later requests
    // overwrite earlier ones.
    if (isValidType (type))
        pendingType.store (type, std::memory_order_relaxed);
}

// Switches at once, without a fade, so it is called only from prepare and at the silent point of a
// type change. The range must be stored before applyDecay reads it.
void HybridReverb::setReverbType (int type) noexcept
{
    if (! isValidType (type))
        return;

    const auto& settings = typeTable[type];
    currentType = type;
    minDecay.store (settings.minDecay);
    maxDecay.store (settings.maxDecay);
    applyDecay();
    tail.setModulationRate (settings.modulationRateHz);
    tail.setModulationDepth (settings.modulationDepthMs);
    convolutionGain = settings.convolutionGain;
    tailGain = settings.tailGain;
}

//==============================================================================
void HybridReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // At least one channel and one sample, even for an empty spec.
    numChannels = (int)std::max ((juce::uint32)1, spec.numChannels);
    maxBlockSize = (int)std::max ((juce::uint32)1, spec.maximumBlockSize);

    for (auto& slot : slots)
        slot->prepare (sampleRate, numChannels, maxBlockSize);

    tail.prepare ({ sampleRate, (juce::uint32)maxBlockSize, 2 });

    convolutionBuffer.setSize (numChannels, maxBlockSize);
    // The tail runs in stereo even for mono, so it needs two channels here.
    tailBuffer.setSize (std::max (numChannels, 2), maxBlockSize);

    // Drops a type fade that was under way.
    fadeGain = 1.0f;
    fadeState = idle;
    // At 44.1 kHz the fade is 529 samples long; the minimum of 1 avoids a division by zero.
    fadeStep = 1.0f / (float)std::max (1, (int)(sampleRate * typeFadeSeconds));

    // A type asked for before prepare takes effect without a fade.
    setReverbType (pendingType.load (std::memory_order_relaxed));

    flushAllSlots();
    tail.reset();
    convolutionBuffer.clear();
    tailBuffer.clear();
}

// Clears the sound but not the type or the fade, so a type change under way carries on afterwards.
void HybridReverb::reset()
{
    for (auto& slot : slots)
        slot->reset();
    tail.reset();
    convolutionBuffer.clear();
    tailBuffer.clear();
}

void HybridReverb::flushAllSlots() noexcept
{
    for (auto& slot : slots)
        slot->flushInput = true;
}

//==============================================================================
void HybridReverb::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    TimeBlock::forEachSegment (block, (int)block.getNumChannels(), convolutionBuffer.getNumSamples(),
                               [this] (juce::dsp::AudioBlock<float> segment) { processSegment (segment); });
}

void HybridReverb::processSegment (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = (int)block.getNumSamples();
    const auto blockChannels = (int)block.getNumChannels();
    const auto channels = std::min (blockChannels, numChannels);

    // Reading and clearing the flag in one step means a setDecay arriving just after it sets the
    // flag again and is taken up next time.
    if (decayChanged.exchange (false))
        applyDecay();

    // A request during a fade in turns it round from the gain reached so far. During a fade out
    // nothing changes here, and the switch takes whichever type is pending by then, even the
    // current one again.
    if (pendingType.load (std::memory_order_relaxed) != currentType && fadeState != fadingOut)
        fadeState = fadingOut;

    // Early part: the current type's convolution, one channel per block channel.
    for (int c = 0; c < channels; ++c)
        convolutionBuffer.copyFrom (c, 0, block.getChannelPointer ((size_t)c), n);
    juce::dsp::AudioBlock<float> convolved (convolutionBuffer.getArrayOfWritePointers(), (size_t)channels, (size_t)n);
    slots[(size_t)currentType]->process (juce::dsp::ProcessContextReplacing<float> (convolved));

    // Tail: always stereo; a mono block feeds the same signal to both inputs.
    tailBuffer.copyFrom (0, 0, convolutionBuffer, 0, 0, n);
    // Channel 1 is the second input, or channel 0 again for mono.
    tailBuffer.copyFrom (1, 0, convolutionBuffer, std::min (1, channels - 1), 0, n);
    juce::dsp::AudioBlock<float> tailBlock (tailBuffer.getArrayOfWritePointers(), 2, (size_t)n);
    tail.process (juce::dsp::ProcessContextReplacing<float> (tailBlock));

    for (int c = 0; c < channels; ++c)
    {
        auto* out = block.getChannelPointer ((size_t)c);
        // Channels beyond the second reuse the tail's right side, but keep their own convolution.
        const auto* tailIn = tailBuffer.getReadPointer (std::min (c, 1));
        const auto* convolvedIn = convolutionBuffer.getReadPointer (c);
        for (int i = 0; i < n; ++i)
            out[i] = tailIn[i] * tailGain + convolvedIn[i] * convolutionGain;
    }
    // Channels beyond the prepared count have no convolution, so they are silenced rather than
    // passed through dry.
    for (int c = channels; c < blockChannels; ++c)
        juce::FloatVectorOperations::clear (block.getChannelPointer ((size_t)c), n);

    if (fadeState != idle)
        applyFade (block, n);
}

// Steps the gain once per sample, the same for all channels, and changes state only at the end of
// the segment. With 512-sample segments and 529 fade samples, the second segment reaches 0 after
// about 17 samples, stays silent to its end, and then the type switches.
void HybridReverb::applyFade (juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    const auto channels = block.getNumChannels();
    const auto fadingDown = fadeState == fadingOut;
    for (int i = 0; i < n; ++i)
    {
        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer (c)[i] *= fadeGain;
        fadeGain = fadingDown ? std::max (0.0f, fadeGain - fadeStep) : std::min (1.0f, fadeGain + fadeStep);
    }

    if (fadingDown && fadeGain <= 0.0f)
        switchToPendingType();
    else if (! fadingDown && fadeGain >= 1.0f)
        fadeState = idle;
}

// Runs while fadeGain is 0, so cutting off the old tail is not heard. The next segment starts the
// fade in from there.
void HybridReverb::switchToPendingType() noexcept
{
    // Must come first, since it sets the currentType that picks the slot to reset.
    setReverbType (pendingType.load (std::memory_order_relaxed));
    flushAllSlots();
    // The new type starts clean: nothing of its convolution from its last use remains.
    slots[(size_t)currentType]->reset();
    tail.reset();
    convolutionBuffer.clear();
    tailBuffer.clear();
    fadeState = fadingIn;
}
} // namespace ZELaudio
