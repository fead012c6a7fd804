/*
 * Adds up the delay of the tuner and of the sections that the applied order runs, and passes the
 * sum on from the audio thread. The sum depends on appliedOrder, so the order has to be taken over
 * first.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include "core/SectionId.h"
#include "core/frame/LatencyAnnouncement.h"
#include "core/processor/ProcessorTimings.h"

#include <cmath>

int ZELBasePluginAudioProcessor::maximumChainLatencySamples (double sampleRate) const
{
    return (int) std::ceil (sampleRate * ProcessorTimings::maximumChainLatencySeconds);
}

void ZELBasePluginAudioProcessor::computeLatencySamples (int& latency)
{
    // A section delays the audio only while the applied order runs it.
    const auto runs = [this] (int place) { return SectionOrder::contains (appliedOrder, place); };

    latency = tuner.bypassed ? 0 : tuner.latencySamples.load();
    // The fraction is cut off at each distortion, not at the end: 100 plus 3.7 gives 103, and a
    // second 3.7 gives 106, not 107.
    if (runs (SectionId::distortion))
        latency = (int) ((float) latency + distortionSlot.dsp.getOversamplingLatencySamples());
    if (runs (SectionId::fx))
        latency += fxSlot.dsp.getModelLatencySamples();
    if (runs (SectionId::compressor))
        latency += compressorSlot.dsp.getLookAheadLatencySamples();

    if (! runs (SectionId::extra))
        return;

    // The extra slot counts by the kind it currently holds; kinds without a case here add no
    // delay.
    switch (extraProcessorType.load())
    {
        case SectionId::compressor:
            latency += extraCompressorSlot.dsp.getLookAheadLatencySamples();
            break;
        case SectionId::distortion:
            latency = (int) ((float) latency + extraDistortionSlot.dsp.getOversamplingLatencySamples());
            break;
        case SectionId::fx:
            latency += extraFxSlot.dsp.getModelLatencySamples();
            break;
        default:
            break;
    }
}

void ZELBasePluginAudioProcessor::reportLatencyFromAudioThread()
{
    int latency = 0;
    computeLatencySamples (latency);
    LatencyAnnouncement::reportFromAudioThread (pendingLatency, latency, controlGuard);
}
