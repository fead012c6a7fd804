#pragma once

#include "dsp/dynamics/ZELCompressor.h"
#include "dsp/reverb/HybridReverb.h"
#include "dsp/reverb/ReverbCutFilters.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace juce
{
class AudioParameterChoice;
}

namespace ZELaudio
{
// The time section's reverb stage: band-limits the voice (high-pass at 20 Hz, low-pass at
// the damping frequency, both ramped over 50 ms), feeds it to the hybrid reverb, ducks
// the reverb with the band-limited voice when asked, and adds it to the unfiltered dry
// signal: with the balanced rule and a mix of at most 0.5 the dry voice stays at unity
// and the reverb comes in at "Reverb Level" / 100.
//
// Threads: prepare on the message thread while the audio thread is idle; process on the
// audio thread. The setters and updateParameters may run on any thread: they store
// single values, and the audio thread applies the mixer proportion and the filter targets
// at the start of its next block (prepare applies them at once).
class Reverb : public juce::dsp::ProcessorBase
{
public:
    Reverb();
    ~Reverb() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the hybrid reverb; mixer, filters and ducker keep their state.
    void reset() override;
    // For a reverb that starts again after a pause: clears the hybrid reverb and the feed's
    // cut filters, so nothing heard before the pause comes back (audio thread, no
    // allocation).
    void startClean();

    // Re-derives the mixer proportion, the ducker's range, the tail's decay and the cut-off
    // targets from the stored settings.
    void updateParameters();

    // Wet proportion before clamping: "Reverb Level" x 0.5 / 100.
    void setMix (float proportion) { mix.store (proportion); }
    float getMix() const { return mix.load(); }
    // 0 ... 100: -5 x "Reverb Duck" in dB.
    void setDuckPercent (float percent) { duckPercent.store (percent); }
    float getDuckPercent() const { return duckPercent.load(); }
    // 0 ... 100 of the current type's decay range.
    void setDecayPercent (float percent) { decayPercent.store (percent); }
    // Hz, from "Reverb Damping".
    void setHighCut (float frequencyHz) { highCut.store (frequencyHz); }

    ZELCompressor ducker;
    // The set's "Reverb Type" parameter, for the panels; not owned.
    juce::AudioParameterChoice* reverbTypeChoice = nullptr;
    HybridReverb hybridReverb;

private:
    void applySettings();
    void processSegment (juce::dsp::AudioBlock<float> block);

    juce::dsp::DryWetMixer<float> mixer{ 1024 };
    std::atomic<float> mix{ 1.0f };
    std::atomic<float> duckPercent{ 0.0f };
    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    int numChannels = 2;
    std::atomic<float> decayPercent{ 30.0f };
    static constexpr float lowCut = 20.0f; // Hz
    std::atomic<float> highCut{ 20000.0f };
    std::atomic<bool> settingsChanged{ true };
    ReverbCutFilters cutFilters;
    juce::AudioBuffer<float> work; // the reverb's feed and output

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Reverb)
};
} // namespace ZELaudio
