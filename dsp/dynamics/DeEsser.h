#pragma once

#include "dsp/dynamics/BandSplitFilter.h"
#include "core/ids/DynamicsIds.h"
#include "dsp/common/AppliedSettings.h"
#include "dsp/dynamics/CompressorGainComputer.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// Tames sibilance by compressing only the band above a crossover: the block is split by
// Linkwitz-Riley filters, the high band is reduced by a gain computer that listens to the
// key's high band, and the bands are summed again (an all-pass without reduction).
// The main instance runs before the chain with the block itself as key; the extra one
// after the chain with the dry input as key.
//
// Threads: prepare on the message thread while stopped; process on the audio thread.
// parameterChanged may come from any thread and stores single atomic values, applied at
// the start of the next block. The published levels are atomics for the editor.
class DeEsser
{
public:
    DeEsser();

    void prepare (const juce::dsp::ProcessSpec& spec);
    // key: the signal the detector listens to, at least the buffer's channels and samples
    // (when it is shorter the buffer itself is the key).
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key);
    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    void setBypass (bool shouldBypass) { bypass.store (shouldBypass); }
    void setThreshold (float thresholdDb) { threshold.store (thresholdDb); }
    // Floor of the reduction in dB, used as given.
    void setRange (float rangeDb) { range.store (rangeDb); }
    void setCrossoverFrequency (float frequencyHz) { crossoverFrequency.store (frequencyHz); }

    float getThresholdDb() const { return threshold.load(); }
    float getRangeDb() const { return range.load(); }
    float getCrossoverFrequency() const { return crossoverFrequency.load(); }
    bool isBypassed() const { return bypass.load(); }

    // Its maxGainReduction feeds the gain-reduction meter.
    CompressorGainComputer gainComputer;

    std::atomic<float> inputLevelDb { -60.0f };
    std::atomic<float> outputLevelDb { -60.0f };

    // What the binding last handed over, per parameter (any thread).
    AppliedSettings<DeEsserParameter, numDeEsserParameters> appliedSettings;

private:
    void processChunk (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key, int start, int n);
    void updateCrossover();
    void splitBands (const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& key, int start, int n);
    // The gain curve of the block's detector band into detectorBuffer channel 1.
    void computeGainCurve (int n);
    // Each output channel becomes its low band plus its high band times the curve; returns
    // the largest magnitude of the reduced high band.
    float addReducedBands (juce::AudioBuffer<float>& buffer, int start, int channels, int n) noexcept;
    void copyKeyBand (const juce::AudioBuffer<float>& source, int start, int n);

    std::atomic<bool> bypass { false };
    std::atomic<float> threshold { -12.0f };
    std::atomic<float> range { -60.0f };
    std::atomic<float> crossoverFrequency { 4000.0f };

    // The key's high-pass, and the audio's low-pass and high-pass pair.
    BandSplitFilter keyFilter, audioSplit;
    // Set while bypassed: the filters start clean when the bypass ends.
    bool wasBypassed = false;
    juce::AudioBuffer<float> keyBand, lowBand, highBand;
    juce::AudioBuffer<float> detectorBuffer; // channel 0 detector signal, channel 1 gain curve
    double sampleRate = 0.0;
    int maximumBlock = 0;
    int bandChannels = 0;
    int keyChannels = 0, activeChannels = 0; // of the current block
    // The filtered key of the current block: keyBand, or highBand when the block is its own key.
    const juce::AudioBuffer<float>* detectorBand = &keyBand;
    // True while every key so far was the block itself: the key filter's state is then the
    // audio high-pass's, so it is not run and is brought up to date only when another key comes.
    bool keyFilterFollowsAudio = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeEsser)
};
