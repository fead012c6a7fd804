#pragma once

#include "pitch/TunerBlockSettings.h"
#include "pitch/TunerChannel.h"
#include "pitch/TunerParamsAdapter.h"
#include "pitch/detect/PitchDetector.h"

#include <memory>
#include <vector>

// The heavy part of the tuner stage: one pitch detector shared by every channel and one
// corrector and tuner per channel, all reading their settings through the adapter. In the
// high quality the first channel's tuner makes the marks and note decisions for all; in the
// live quality the first channel's tuner makes the note decisions and the second one
// analyses and resynthesises its own samples with them, and while two channels carry the
// same samples the first one's tuner stands for both (see mirrorsFirstChannel). The tuner
// and corrector settings are read once per block (beginBlock) for every channel.
// Threading: built and destroyed on the message thread; beginBlock, processSample and the
// queries on the audio thread by one owner at a time. Nothing is allocated after build.
class TunerEngine
{
public:
    // Message thread. Live or high quality as the adapter's quality value says now;
    // max (1, numChannels) channels. Throws the engine parts' construction errors
    // (std::invalid_argument, std::logic_error); nothing is left of a failed build.
    static std::unique_ptr<TunerEngine> build (const std::shared_ptr<TunerParamsAdapter>& params, double sampleRate,
                                               int numChannels);

    // Samples between input and output: the live detector's latency for a live engine;
    // 4 x the detector's longest period + the longest resynthesis period + the
    // detector's latency for a high-quality one; 0 without a channel.
    int getLatencySamples() const;

    // Audio thread, before each block's samples: the settings the block runs with.
    void beginBlock();

    // Audio thread, after beginBlock, with the block's first two channels (second may be
    // first when numTuned is 1): true when only the first channel's tuner needs to run and
    // its output stands for the second too, because the second tuner holds the first one's
    // state and the two channels' samples are equal bit for bit. Otherwise, if they were in
    // step, the first channel's state is copied into the second now (where it would be had
    // it run every sample) and each channel runs its own tuner (the second one following
    // the first one's note decisions) until the engine is rebuilt.
    bool mirrorsFirstChannel (const float* first, const float* second, int numTuned, int numSamples);

    // Audio thread: one sample of a channel (see TunerChannel::processSample), the first
    // channel's before the others' of the same sample: a later live channel resynthesises
    // with the first one's correction of it (see LiveTuner::followSample).
    float processSample (size_t channel, float sample, float mono, std::optional<int> period)
    {
        auto& tuned = channels[channel];
        if (channel == 0 || tuned.offline)
            return tuned.processSample (sample, mono, period, offlineSettings);
        return tuned.liveTuner->followSample (sample, period, *channels.front().liveTuner);
    }

    std::vector<TunerChannel> channels;
    std::shared_ptr<ZELaudio::PitchDetector> detector;

private:
    std::shared_ptr<TunerBlockSettings> blockSettings; // null when the adapter gave no settings
    ZELaudio::OfflineTuner::BlockSettings offlineSettings;
    // The second live tuner's state equals the first one's (its own copy is not kept up).
    bool channelsInStep = false;
};
