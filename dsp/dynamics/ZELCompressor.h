#pragma once

#include "core/ids/DynamicsIds.h"
#include "dsp/common/AppliedSettings.h"
#include "dsp/dynamics/CompressorGainComputer.h"
#include "dsp/dynamics/CrestFactorAnalyzer.h"
#include "dsp/dynamics/Delay.h"
#include "dsp/dynamics/LookAheadSmoother.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include "dsp/common/SmoothedBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>

// Feed-forward voice compressor with four styles ("Clean", "Analogue", "Tube", "Dynamic"
// with a 5 ms look-ahead), fast, slow and crest-factor time constants, a +-2 dB tilt tone,
// a range floor, manual or automatic make-up and a dry/wet mix. Also serves as the
// ducking detector of the delay and the reverb: the owner sets the gain computer, sets
// useExternalSideChain and copies its key into sideChainBuffer before each block.
//
// Threads: prepare on the message thread while audio is stopped; process on the audio
// thread, with blocks of the prepared channel count (longer blocks are taken in pieces). parameterChanged and the set... requests may come from any thread: they store
// single atomic values, which the audio thread applies at the start of its next block
// (prepare applies them at once). The published levels are atomics for the editor.
class ZELCompressor : public juce::dsp::ProcessorBase
{
public:
    ZELCompressor();
    ~ZELCompressor() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override {}

    void parameterChanged (const juce::String& parameterID, float newValue, bool isExtra);

    // Requests, applied at the start of the next block.
    void setMix (float proportion);
    void setStyle (int styleIndex);
    void setTimeConstantMode (int mode);
    void setThreshold (float thresholdDb);
    // dB; minus infinity for no floor.
    void setRange (float rangeDb);
    // The range parameter's value as a floor: its lowest setting, -40 dB, means none.
    static float rangeFloorFromParameter (float rangeDb);
    void setManualMakeup (float makeupDb) { manualMakeupDb.store (makeupDb); }
    void setTone (float toneDb) { requestedTone.store (toneDb); }
    void setBypass (bool shouldBypass) { bypass.store (shouldBypass); }

    // The choice parameters the processor's push hands over (message thread, while stopped).
    void setTimeConstantParameter (juce::AudioParameterChoice* parameter) { timeConstantParameter = parameter; }
    void setStyleParameter (juce::AudioParameterChoice* parameter) { styleParameter = parameter; }

    // Look-ahead of the Dynamic style while not bypassed, else 0 (audio thread).
    int getLookAheadLatencySamples() const;

    // The requested curve, for the editor's transfer display (any thread).
    float getThresholdDb() const { return requestedThreshold.load(); }
    float getRatio() const;
    float getKneeDb() const;
    int getStyle() const { return requestedStyle.load(); }
    bool isBypassed() const { return bypass.load(); }

    enum TimeConstantMode
    {
        fastTimeConstants = 0,
        slowTimeConstants = 1,
        automaticTimeConstants = 2
    };

    CompressorGainComputer gainComputer;
    std::atomic<bool> autoMakeup { false };
    std::atomic<bool> useExternalSideChain { false };
    // Key of an external side-chain, 2 x maximum block after prepare; filled by the owner.
    juce::AudioBuffer<float> sideChainBuffer;

    std::atomic<float> inputLevelDb { -60.0f };
    std::atomic<float> outputLevelDb { -60.0f };

    // What the binding last handed over, per parameter (any thread).
    AppliedSettings<CompressorParameter, numCompressorParameters> appliedSettings;

private:
    enum PendingRequest : unsigned
    {
        pendingThreshold = 1u << 0,
        pendingRange = 1u << 1,
        pendingStyle = 1u << 2,
        pendingTimeMode = 1u << 3,
        pendingMix = 1u << 4
    };

    void request (PendingRequest what) { pendingRequests.fetch_or (what); }
    void applyRequests();
    void applyStyle (int styleIndex);
    void setWetProportion (float proportion);
    void applyTimeConstantMode (int mode);
    void setTimeConstants (float attackSeconds, float releaseSeconds);
    void processChunk (juce::dsp::AudioBlock<float> block, int sideChainOffset);
    void buildDetectorSignal (const juce::dsp::AudioBlock<float>& block, int numSamples, int sideChainOffset);
    // withCrest: the crest analysis of the block runs beside the gain computer.
    void computeGainCurve (juce::dsp::AudioBlock<float>& block, int numSamples, bool withCrest);
    void updateTone();
    void designTone();
    bool toneFiltersRun() const noexcept;
    void applyOutputTone (juce::dsp::AudioBlock<float>& block, int numSamples);
    void updateStyleShelf();
    void applyStyleShelfAndSaturation (juce::dsp::AudioBlock<float>& block, int numSamples);
    void applySaturation (float* samples, int numSamples);
    float computeMakeupDb() const;

    LookAheadSmoother smoother;
    Delay delay;
    std::unique_ptr<juce::dsp::DryWetMixer<float>> mixer;
    // The wet proportion last given to the mixer, the samples its volumes still glide, and
    // whether the dry path rested (see processChunk).
    float appliedWetProportion = 1.0f;
    int mixerSettleSamples = 0, wetSettleRemaining = 0;
    bool dryPathIdle = false;
    juce::dsp::Gain<float> makeupGain;

    juce::dsp::IIR::Coefficients<float>::Ptr lowShelfCoefficients, highShelfCoefficients, styleShelfCoefficients;
    // The style shelf's two states per channel, as juce::dsp::IIR::Filter keeps them.
    std::array<std::array<float, 2>, 2> styleShelfState {};
    // The tone shelves, one per channel; they glide to a new tone (see updateTone).
    using SmoothedPair = std::array<SmoothedBiquad, 2>;
    SmoothedPair detectorLowShelf, detectorHighShelf, outputLowShelf, outputHighShelf;
    int toneGlideSamples = 1;

    CrestFactorAnalyzer crestFactor;

    juce::AudioBuffer<float> detectorBuffer; // channel 0 detector signal, channel 1 gain curve
    juce::AudioBuffer<float> toneFilteredKey;

    // Requests from any thread.
    std::atomic<bool> bypass { false };
    std::atomic<int> requestedStyle { 0 };
    std::atomic<int> requestedTimeMode { slowTimeConstants };
    std::atomic<float> requestedThreshold { 0.0f };
    std::atomic<float> requestedRange { -std::numeric_limits<float>::infinity() };
    std::atomic<float> mix { 1.0f };
    std::atomic<float> manualMakeupDb { 0.0f };
    std::atomic<float> requestedTone { 0.0f };
    std::atomic<unsigned> pendingRequests { 0 };

    // Audio-thread state.
    int style = 0;
    bool lookAheadEnabled = false;
    int appliedShelfStyle = 0;
    float appliedTone = 0.0f;
    double designRate = 48000.0;
    int maximumBlock = 0;
    int preparedChannels = 0;

    juce::AudioParameterChoice* timeConstantParameter = nullptr;
    juce::AudioParameterChoice* styleParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELCompressor)
};
