#pragma once

#include "dsp/fx/harmony/HarmonyDryDelay.h"
#include "dsp/fx/harmony/HarmonyVoice.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The "Harmony" FX model: up to two pitch-corrected harmony voices beside the voice. Each
// voice runs the high-quality pitch engine (the shared offline detector, its own corrector
// and offline tuner), which moves it to the nearest note of the key and scale that lies
// its interval away; a delay-line detuner then moves it by the cents. The voices are
// panned apart by the spread and added to the dry voice, which is delayed by the latency.
// One class serves the main slot and the extra slot; parameterChanged compares the id with
// the main ids, or the extra ids when isExtra.
//
// Threading: prepare and reset on the message thread while no block is processed (the
// engines are built there, inside prepare); process and startClean on the audio thread;
// parameterChanged and setTuningSources on any thread (atomics only). process allocates
// nothing and lets no exception out.
class Harmonizer : public juce::dsp::ProcessorBase
{
public:
    Harmonizer();
    ~Harmonizer() override;

    // Builds the detector and both voices' engines for the rate and fixes the latency. A
    // build that fails keeps the engines of an earlier prepare at the same rate, or none
    // (the block then passes untouched and the latency is 0).
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    // For a model that becomes active again: the dry delay cleared, both voices silent;
    // a voice starts with a clean engine when it next runs (audio thread, no allocation).
    void startClean() noexcept;

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    // The tuner's reference pitch (Hz) and tolerance (semitones) as both voices read them.
    void setTuningSources (const std::atomic<float>* referenceHz, const std::atomic<float>* tolerance) noexcept;

    // Samples from input to the dry output, as fixed at the last prepare.
    int getLatencySamples() const noexcept { return latency.load(); }

    // Semitones of an interval choice (-8, -7, -3, +4, +7, +9; the value truncated and
    // clamped to the six).
    static float intervalSemitones (float choiceValue) noexcept;
    // Allowed pitch classes (bit n = class n, C = 0) of a key 0..11 and a scale (0 major,
    // 1 minor, 2 harmonic minor; any other value major).
    static int scaleMask (int key, int scale) noexcept;

    std::array<HarmonyVoice, 2> voices;

private:
    void updateScaleMasks() noexcept;
    void createTuners (double rate);
    // Fills the wet buffer's two channels for samples [start, start + numSamples).
    void renderVoices (const juce::dsp::AudioBlock<float>& block, int numChannels, int start, int numSamples,
                       std::array<bool, 2>& active) noexcept;
    void mixDry (const juce::dsp::AudioBlock<float>& block, int numChannels, int start, int numSamples) noexcept;

    std::shared_ptr<ZELaudio::OfflinePitchDetector> detector;
    bool anyVoiceActiveLastBlock = false;
    double engineRate = 0.0;

    std::atomic<float> harmonyLevel { 0.0f }, dryLevel { 1.0f }, stereoSpread { 0.5f }, cents { 0.0f };
    std::atomic<int> key { 0 }, scale { 0 };
    std::atomic<int> latency { 0 };
    double sampleRate = 44100.0;

    HarmonyDryDelay dryDelay;
    int preparedChannels = 0;
    juce::AudioBuffer<float> wetBuffer; // left and right voice sums of one chunk
    std::array<float, 2> leftGains {}, rightGains {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Harmonizer)
};
