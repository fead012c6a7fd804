/*
 * Runs the reverb as a wet path beside an untouched dry path. Setters store atomics and
 * updateParameters raises a flag; the next segment takes the flag down and hands the mix and the
 * cut-offs to the mixer and the filters. Each segment then goes to the mixer as the dry signal and
 * is copied to a work buffer, where it is band-limited, turned into reverb and, if asked, ducked,
 * before the mixer joins the two. Blocks longer than prepared are split, so the work buffer never
 * has to grow on the audio thread.
 */
#include "dsp/reverb/Reverb.h"

#include "dsp/time/DuckerSettings.h"
#include "dsp/time/TimeBlock.h"

#include <algorithm>
#include <limits>

namespace ZELaudio
{
Reverb::Reverb()
{
    DuckerSettings::apply (ducker, 0.020f, 0.250f);

    // With this rule neither side loses level up to a proportion of 0.5: at 0.25 the dry gain is 1
    // and the wet gain 0.5.
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::balanced);
    updateParameters();
}

Reverb::~Reverb() = default;

//==============================================================================
void Reverb::updateParameters()
{
    // A duck of 40 percent gives -8 dB. From 200 percent on, where the result is -40 dB or lower,
    // the range is passed on as minus infinity.
    const auto rangeDb = -duckPercent.load() * 20.0f / 100.0f;
    ducker.setRange (rangeDb > -40.0f ? rangeDb : -std::numeric_limits<float>::infinity());
    hybridReverb.setDecay (decayPercent.load());
    settingsChanged.store (true);
}

void Reverb::applySettings()
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mix.load()));
    cutFilters.setTargets (lowCut, highCut.load());
}

//==============================================================================
void Reverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // At least one sample and one channel, because process splits by the size of the work buffer
    // and a maximum of 0 would process nothing.
    maxBlockSize = (int)std::max ((juce::uint32)1, spec.maximumBlockSize);
    numChannels = (int)std::max ((juce::uint32)1, spec.numChannels);
    const juce::dsp::ProcessSpec local{ sampleRate, (juce::uint32)maxBlockSize, (juce::uint32)numChannels };

    hybridReverb.prepare (local);
    hybridReverb.tail.setWet (1.0f);

    // The flag goes down before the settings are read, so a setter that runs meanwhile raises it
    // again and the next block picks the value up.
    settingsChanged.store (false);
    // Must come before cutFilters.prepare, which jumps to the targets it finds; in the other order
    // the first blocks would ramp towards the stored cut-offs.
    applySettings();
    mixer.prepare (local);
    ducker.prepare (local);
    work.setSize (numChannels, maxBlockSize);
    work.clear();
    cutFilters.prepare (local);
}

void Reverb::reset() { hybridReverb.reset(); }

void Reverb::startClean()
{
    hybridReverb.reset();
    cutFilters.reset();
}

//==============================================================================
void Reverb::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Channels beyond the prepared count are left alone.
    TimeBlock::forEachSegment (context.getOutputBlock(), numChannels, work.getNumSamples(),
                               [this] (juce::dsp::AudioBlock<float> segment) { processSegment (segment); });
}

void Reverb::processSegment (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int)block.getNumSamples();
    const auto channels = (int)block.getNumChannels();

    // The exchange reads and clears in one step, so a change that arrives during applySettings is
    // kept for the next segment.
    if (settingsChanged.exchange (false))
        applySettings();

    // Taken while the block still holds the input; mixWetSamples at the end needs this matching
    // push.
    mixer.pushDrySamples (block);

    for (int c = 0; c < channels; ++c)
        work.copyFrom (c, 0, block.getChannelPointer ((size_t)c), n);
    juce::dsp::AudioBlock<float> feed (work.getArrayOfWritePointers(), (size_t)channels, (size_t)n);
    const juce::dsp::ProcessContextReplacing<float> feedContext (feed);

    // Only the reverb is band-limited; the dry signal is not.
    cutFilters.process (feedContext);

    if (duckPercent.load() > 0.0f)
    {
        // The band-limited voice is the key: the reverb dips while the voice is there.
        for (int c = 0; c < 2; ++c)
            ducker.sideChainBuffer.copyFrom (c, 0, work, std::min (c, channels - 1), 0, n);
        hybridReverb.process (feedContext);
        ducker.process (feedContext);
    }
    else
    {
        hybridReverb.process (feedContext);
    }

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::copy (block.getChannelPointer ((size_t)c), work.getReadPointer (c), n);

    mixer.mixWetSamples (block);
}
} // namespace ZELaudio
