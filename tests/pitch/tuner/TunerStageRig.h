#pragma once

#include "core/ids/DynamicsIds.h"
#include "core/ids/TunerIds.h"
#include "tests/pitch/CMajorGlide.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestSignals.h"

#include <cmath>
#include <vector>

// The processor with the tuner as its only working stage: de-essers bypassed, an order
// of one empty place, the tuner on in the given quality, key C major, hard tuning.
namespace TunerStageRig
{
using CMajorGlide::measureGlide;

enum class Quality
{
    live = 0,
    high = 1
};

inline const char* nameOf (Quality quality)
{
    return quality == Quality::live ? "live" : "high quality";
}

// Runs the processor's pending asynchronous update, as the message thread would.
inline void serviceMessages (ProcessorHarness& h)
{
    h.processor.handleUpdateNowIfNeeded();
    h.processor.serviceAsyncRequests();
}

inline void setUp (ProcessorHarness& h, Quality quality, double sampleRate = 48000.0, int blockSize = 512,
                   int numInputs = 2, int numOutputs = 2)
{
    using namespace ParameterIds;
    h.processor.submitOrder ({ 6 }, false);
    h.setParameter (deEsserBypass, 1.0f);
    h.setParameter (extraDeEssBypass, 1.0f);
    h.setParameter (tunerBypass, 0.0f);
    h.setParameter (tunerQuality, (float) quality);
    h.setParameter (tunerKey, 0.0f);
    h.setParameter (tunerScale, 1.0f); // Major
    h.setParameter (tunerRetuneSpeed, 0.1f);
    h.setParameter (tunerTransitionTime, 0.1f);
    serviceMessages (h);
    h.prepare (sampleRate, blockSize, numInputs, numOutputs);
    h.settle();
}

// A stereo copy of a one-channel signal with room after it for the latency.
inline juce::AudioBuffer<float> stereoWithTail (const juce::AudioBuffer<float>& mono, int tailSamples)
{
    juce::AudioBuffer<float> buffer (2, mono.getNumSamples() + tailSamples);
    buffer.clear();
    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom (channel, 0, mono, 0, 0, mono.getNumSamples());
    return buffer;
}
} // namespace TunerStageRig
