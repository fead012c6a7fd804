#pragma once

#include "pitch/TunerEngine.h"
#include "pitch/TunerParamsAdapter.h"
#include "pitch/TunerStageHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

// The pitch-correction stage in front of the chain: the first one or two channels are
// mixed into one detector input, one shared detector runs per sample, one tuner per
// channel corrects it in place with the first channel's note decisions; the detected pitch
// and the target note (of the first channel) are published.
//
// Engines are built on the message thread (prepare and the rebuild request) and handed to
// the audio thread through two atomic pointers: pendingEngine (the newest installed) and
// engineInUse (marked by the audio thread before it touches one). The message thread frees
// only engines that are neither; the audio thread never builds or frees one.
//
// Threading: constructor, prepare, reset, serviceRequests, stateRestored and the
// destructor off the audio thread, never two at once: the host calls them under its
// control lock, from the host's threads or the message thread. process on the audio
// thread; parameterChanged on any thread (stores atomics and asks the host for its
// service). The stage itself takes no lock; process never allocates and lets
// no exception out.
class PSOLA_Tuner : public juce::dsp::ProcessorBase
{
public:
    using ParamsAdapter = TunerParamsAdapter;

    PSOLA_Tuner (TunerStageHost owner, std::shared_ptr<ParamsAdapter> adapter);
    ~PSOLA_Tuner() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Audio thread, before the block's latency is summed: takes up an engine handed over
    // since the last block, so the dry path is delayed by the engine that runs.
    void takeHandedOverEngine() { acquireEngine(); }

    void parameterChanged (const juce::String& parameterID, float newValue);

    // From the host's service on the message thread: engine rebuild, key and scale, then the
    // speed link, each only when requested.
    void serviceRequests();

    // After the parameter state was replaced (state restore, preset load): a quality the
    // state changed gets its engine now, so the next block runs on it; the retune speed and
    // transition time came from the state together, so they are not linked to each other.
    void stateRestored();

    std::atomic<bool> bypassed { true };
    std::atomic<int> latencySamples { 0 };
    std::atomic<int> publishedNote { -1 };                                          // MIDI, -1 for none
    std::atomic<float> publishedPitch { std::numeric_limits<float>::quiet_NaN() }; // MIDI, NaN for none

private:
    // Message thread. Engine hand-over.
    std::unique_ptr<TunerEngine> buildEngine (double rate, int channels);
    void installEngine (std::unique_ptr<TunerEngine> engine);
    void retireUnusedEngines();
    // Builds and installs; a build that throws leaves the installed engine (or none).
    bool rebuildEngine();

    // Audio thread.
    TunerEngine* acquireEngine();
    // The block's samples through a live engine (n channels, the first numTuned tuned).
    void processLive (TunerEngine& engine, float* const* channelData, int n, int numTuned, bool mirrored,
                      int numSamples);
    void publish (const TunerEngine& engine);

    // Message thread. Note switches from key and scale; the retune speed / transition link.
    void applyKeyAndScale();
    void applyLink (int request);
    void rememberLinkedValues();

    std::atomic<bool> keyScaleRequested { false };
    std::atomic<bool> rebuildRequested { false };
    std::atomic<int> linkRequest { 0 }; // 1 speed moved, 2 transition moved, 3 link switched
    std::atomic<bool> linkUpdating { false };
    std::atomic<juce::Thread::ThreadID> linkWriter { nullptr }; // the thread applyLink writes on
    std::atomic<float> rememberedSpeed { -1.0f };      // normalised, -1 for none
    std::atomic<float> rememberedTransition { -1.0f }; // normalised, -1 for none

    TunerStageHost host;
    std::shared_ptr<ParamsAdapter> params;

    std::vector<std::unique_ptr<TunerEngine>> ownedEngines;
    std::atomic<TunerEngine*> pendingEngine { nullptr };
    std::atomic<TunerEngine*> engineInUse { nullptr };
    TunerEngine* lastSeenEngine = nullptr;

    double sampleRate = 44100.0;
    int numChannels = 2;

    JUCE_DECLARE_NON_COPYABLE (PSOLA_Tuner)
};
