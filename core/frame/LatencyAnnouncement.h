#pragma once

#include "core/frame/ControlThreadGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The latency a processor computes on the audio thread and announces to the host from its
// control-thread service. pending is the processor's own atomic; what a product counts as
// latency is its own rule, handed in as a number.
struct LatencyAnnouncement
{
    // Audio thread: stores a changed latency and asks for the service. Lock-free.
    static void reportFromAudioThread (std::atomic<int>& pending, int latency, ControlThreadGuard& guard) noexcept
    {
        if (latency != pending.load())
        {
            pending = latency;
            guard.request();
        }
    }

    // Off the audio thread: tells the host when the pending latency differs from the last one.
    static void announce (juce::AudioProcessor& processor, const std::atomic<int>& pending)
    {
        const auto latency = pending.load();
        if (latency != processor.getLatencySamples())
            processor.setLatencySamples (latency);
    }

    // prepareToPlay: makes latency the pending and the announced value at once, so a later
    // service cannot announce an older one.
    static void announceNow (juce::AudioProcessor& processor, std::atomic<int>& pending, int latency)
    {
        pending = latency;
        announce (processor, pending);
    }
};
