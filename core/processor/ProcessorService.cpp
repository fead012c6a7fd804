/*
 * Routes update requests through controlGuard to handleAsyncUpdate, which stores pending state
 * properties, announces the latency and services the tuner and both distortion links.
 */
#include "core/processor/ZELBasePluginAudioProcessor.h"

#include "core/frame/LatencyAnnouncement.h"

void ZELBasePluginAudioProcessor::requestAsyncUpdate()
{
    controlGuard.request();
}

void ZELBasePluginAudioProcessor::serviceAsyncRequests()
{
    controlGuard.serviceNow();
}

void ZELBasePluginAudioProcessor::handleAsyncUpdate()
{
    const auto access = controlGuard.lock();
    if (liveStatePropertiesPending.load())
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            liveStatePropertiesPending = false;
            storeStateProperties (apvts.state);
        }
        else
        {
            // serviceAsyncRequests can bring the update here on another thread. The flag then
            // stays set and a new request tries again.
            controlGuard.request();
        }
    }

    LatencyAnnouncement::announce (*this, pendingLatency);
    tuner.serviceRequests();
    mainDistortionLink.service();
    extraDistortionLink.service();
}
