#pragma once

#include "core/ids/DistortionIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// Keeps one distortion set's output parameter at minus its drive while the set's In/Out link is
// on, whoever moved the drive or the link (a view, the host, a preset or a reset), with or
// without an editor. The output is written as a host-notified gesture; with the link off it is
// left alone.
//
// Threads: parameterChanged may arrive on any thread, the audio thread included. It only raises a
// flag and calls requestService, which must be as cheap (a lock-free request to the owner). The
// owner then calls service() off the audio thread, normally on the message thread.
class DistortionLinkFollower : private juce::AudioProcessorValueTreeState::Listener
{
public:
    DistortionLinkFollower (juce::AudioProcessorValueTreeState& state, const DistortionIds& ids,
                            std::function<void()> requestService);
    ~DistortionLinkFollower() override;

    // Off the audio thread: brings the output in line when a change waits.
    void service();

    bool isPending() const noexcept { return pending.load(); }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& state;
    const juce::String driveId, linkId;
    juce::RangedAudioParameter* drive = nullptr;
    juce::RangedAudioParameter* link = nullptr;
    juce::RangedAudioParameter* output = nullptr;
    std::function<void()> requestService;
    std::atomic<bool> pending { false };

    JUCE_DECLARE_NON_COPYABLE (DistortionLinkFollower)
};
