/*
 * Adds tempo-synced echoes to the block and leaves the dry signal at full level. syncToHostTempo
 * turns the host's tempo and the chosen note length into a delay in samples, which the next
 * processed segment takes up. Each segment is copied twice: one copy stays dry as meter source and
 * ducker key, the other is overwritten with echoes, ducked and added to the block. At level 0 the
 * echoes are skipped, and the line is cleared before they start again.
 */
#include "dsp/time/ZELDelay.h"

#include "dsp/time/DuckerSettings.h"
#include "dsp/time/TimeBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double maximumDelaySeconds = 6.0;
constexpr double dottedFactor = 1.5;
constexpr double tripletFactor = 0.6666666666666666;
} // namespace

ZELDelay::ZELDelay() { DuckerSettings::apply (ducker, 0.005f, 0.150f); }

ZELDelay::~ZELDelay() = default;

void ZELDelay::setDuckRange (float rangeDb) { ducker.setRange (ZELCompressor::rangeFloorFromParameter (rangeDb)); }

void ZELDelay::setIdleLevelDb (float levelDb)
{
    idleLevelDb = levelDb;
    for (auto* published : { &inputLevelLeft, &inputLevelRight, &outputLevelLeft, &outputLevelRight })
        published->store (levelDb);
}

void ZELDelay::setSyncChoice (juce::AudioParameterChoice* parameter)
{
    syncChoice = parameter;
    numChoices = 0;
    if (parameter == nullptr)
        return;

    // The texts are parsed here, so the audio thread reads numbers only.
    numChoices = std::min (parameter->choices.size(), maxChoices);
    for (int i = 0; i < numChoices; ++i)
        beatsPerChoice[(size_t)i] = (float)parameter->choices[i].getDoubleValue();
}

//==============================================================================
void ZELDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Two channels whatever the host uses, since the key and the wet buffer are filled as stereo
    // even for mono. The minimum of one sample keeps process from being handed a segment size of
    // 0.
    const juce::dsp::ProcessSpec stereo{ spec.sampleRate, std::max ((juce::uint32)1, spec.maximumBlockSize), 2 };

    delayLine.prepare (stereo);
    // 288000 samples at 48 kHz; processSegment limits longer synced times to this.
    maximumDelaySamples = (int)(spec.sampleRate * maximumDelaySeconds);
    delayLine.setMaximumDelayInSamples (maximumDelaySamples);
    sampleRate = spec.sampleRate;

    for (auto* buffer : { &dryCopy, &wet })
    {
        buffer->setSize (2, (int)stereo.maximumBlockSize);
        buffer->clear();
    }
    ducker.prepare (stereo);
    echoesIdle = false;
}

void ZELDelay::reset()
{
    delayLine.reset();
    echoesIdle = false;
}

//==============================================================================
void ZELDelay::syncToHostTempo (juce::AudioPlayHead* playHead)
{
    // This and the next checks leave the tempo and the delay as they were, so a host that reports
    // no tempo doesn't disturb running echoes.
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;
    const auto tempo = position->getBpm();
    if (! tempo.hasValue())
        return;

    // Below 1 BPM (and for values that are no tempo at all) the previous time stays.
    const auto hostTempo = *tempo;
    // The negated comparison also catches NaN, and the upper bound keeps the cast to int in range.
    // A tempo that passes is at least 1, so the division by bpm below can't meet zero.
    if (! (hostTempo >= 1.0) || hostTempo > (double)std::numeric_limits<int>::max())
        return;

    if ((float)hostTempo != (float)bpm)
        bpm = (int)hostTempo;

    if (syncChoice == nullptr || numChoices == 0)
        return;

    const auto msPerBeat = (float)(60000.0 / bpm);
    const auto index = juce::jlimit (0, numChoices - 1, syncChoice->getIndex());
    const auto ms = beatsPerChoice[(size_t)index] * msPerBeat;
    // The choices count in threes: straight, dotted, triplet. At 120 BPM a beat lasts 500 ms,
    // which is 24000 samples at 48 kHz; the dotted form gives 36000 and the triplet 16000.
    const auto factor = index % 3 == 0 ? 1.0 : (index % 3 == 1 ? dottedFactor : tripletFactor);
    syncedDelaySamples = (float)((int)((int)ms / 1000.0 * sampleRate) * factor);
}

//==============================================================================
void ZELDelay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    TimeBlock::forEachSegment (context.getOutputBlock(), 2, dryCopy.getNumSamples(),
                               [this] (juce::dsp::AudioBlock<float> segment) { processSegment (segment); });
}

void ZELDelay::processSegment (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int)block.getNumSamples();
    const auto channels = (int)block.getNumChannels();

    // A mono block stands on both sides of the copy, so the ducker's key is that channel.
    for (int c = 0; c < 2; ++c)
    {
        const auto* source = block.getChannelPointer ((size_t)std::min (c, channels - 1));
        dryCopy.copyFrom (c, 0, source, n);
        wet.copyFrom (c, 0, source, n);
    }

    juce::dsp::AudioBlock<float> dry (dryCopy.getArrayOfWritePointers(), (size_t)channels, (size_t)n);
    TimeBlock::publish (dry, inputLevelLeft, inputLevelRight);

    // The block already holds the dry signal, so returning here passes it on unchanged. The input
    // level has been published by now and stays live.
    if (level.load() <= 0.0f)
    {
        outputLevelLeft.store (idleLevelDb);
        outputLevelRight.store (idleLevelDb);
        echoesIdle = true;
        return;
    }
    // Echoes that start again start clean: nothing of the voice from before the pause.
    if (echoesIdle)
    {
        delayLine.reset();
        echoesIdle = false;
    }

    // Filled anew for each segment, because the key must line up with the echoes that the ducker
    // processes next.
    for (int c = 0; c < 2; ++c)
        ducker.sideChainBuffer.copyFrom (c, 0, dryCopy, c, 0, n);

    delaySamples = syncedDelaySamples;
    delayLine.setDelay (juce::jlimit (0.0f, (float)maximumDelaySamples, delaySamples));
    generateEchoes (channels, n);

    juce::dsp::AudioBlock<float> echoes (wet.getArrayOfWritePointers(), 2, (size_t)n);
    ducker.process (juce::dsp::ProcessContextReplacing<float> (echoes));

    // Only the block's own channels are added and metered. For mono, the second wet channel never
    // receives echoes and still starts out as a copy of the input.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::add (block.getChannelPointer ((size_t)c), wet.getReadPointer (c), n);

    TimeBlock::publish (echoes.getSubsetChannelBlock (0, (size_t)channels), outputLevelLeft, outputLevelRight);
}

void ZELDelay::generateEchoes (int channels, int n)
{
    // Read once, so the gains stay constant within the segment.
    const auto f = feedback.load();
    const auto g = level.load();

    if (! pingPong.load() || channels < 2)
    {
        for (int c = 0; c < channels; ++c)
        {
            auto* samples = wet.getWritePointer (c);
            for (int i = 0; i < n; ++i)
            {
                const auto x = samples[i];
                const auto d = delayLine.popSample (c);
                // Feedback also scales the first echo. With feedback 0.5 and level 0.8, an input
                // of 1 returns as 0.4, 0.2 and 0.1, and feedback 0 gives no echo at all. The level
                // stays out of the loop, so it doesn't change how fast the echoes die away.
                samples[i] = d * f * g;
                delayLine.pushSample (c, x + d * f);
            }
        }
        return;
    }

    // The mono sum enters line 0 with line 1's echo; line 1 takes line 0's echo only, so
    // the echoes alternate between the sides.
    const auto w = width.load();
    auto* left = wet.getWritePointer (0);
    auto* right = wet.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        // Both lines are read before either is written, so each takes the other's echo from the
        // same moment. With feedback 0.5, level 1 and width 0, an input of 1 on both sides gives
        // 0.5 left, 0.25 right, then 0.125 left.
        const auto dL = delayLine.popSample (0) * f;
        const auto dR = delayLine.popSample (1) * f;
        left[i] = ((1.0f - w) * dL + w * dR) * g;
        right[i] = ((1.0f - w) * dR + w * dL) * g;
        delayLine.pushSample (0, (l + r) * 0.5f + dR);
        delayLine.pushSample (1, dL);
    }
}
