#pragma once

#include "dsp/common/BypassCrossfade.h"
#include "core/ids/EqIds.h"
#include "dsp/common/AppliedSettings.h"
#include "dsp/eq/AnalyzerSampleFifo.h"
#include "dsp/eq/EQBand.h"
#include "dsp/eq/EQFilterDesign.h"
#include "dsp/eq/EQSettings.h"
#include "dsp/eq/FilterChain.h"
#include "dsp/eq/FilterChainOps.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

struct EqIds;

// The EQ section: nine biquad stages per channel (low cut, low shelf, low peak, style
// band 1, low mid, mid high, style band 2, high cut, high shelf), shaped by four user
// bands, a style and a master amount macro. Also used as a plain filter bank by owners that
// write its fields directly.
//
// Threads: prepare runs while no audio is processed; process on the audio thread, which
// redesigns the stages at the start of a block whose settings changed, without allocating. parameterChanged,
// the macros and owners' field writes run on any thread and only store atomics, except that
// the macros write other parameters through the parameter state (re-entering the
// processor's listener on the calling thread). readPublishedSettings may run on any thread.
class EQ : public juce::dsp::ProcessorBase
{
public:
    EQ();
    ~EQ() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override { designedSettingsValid = false; }
    // Zeroes every biquad state, as prepare does (audio thread, no allocation).
    void clearFilterStates() noexcept;

    void parameterChanged (const juce::String& parameterID, float newValue, juce::AudioProcessorValueTreeState& state,
                           bool simplePanelShown, bool isExtra);

    // The style macro: sets the style, writes the five band frequencies of the style's row
    // and sets its band shapes. A style outside 0..3 only clears the style-band gains.
    void applyStyle (int newStyle, juce::AudioProcessorValueTreeState& state);
    // The master macro: writes the four band gains of the style at the current amount.
    void applyMasterAmount (int forStyle, juce::AudioProcessorValueTreeState& state);
    // Sets the Q values and hidden bands of a style; writes no parameter.
    void applyStyleShape (int forStyle);

    // A new peak-filter coefficient set (allocates: message thread, editor curves).
    static juce::dsp::IIR::Coefficients<float>::Ptr makePeakCoefficients (float frequency, float Q, float gainDb,
                                                                         double sampleRate);
    // Loads a designed cut of slope + 1 biquads into a cut chain and bypasses the others.
    static void updateCutFilter (CutFilterChain& chain,
                                 const juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>>& coefficients,
                                 const int& slope);
    // The same from unnormalised designs, without allocating (audio thread).
    static void updateCutFilter (CutFilterChain& chain, const std::array<EQFilterDesign::Biquad, 4>& designs,
                                 int slope) noexcept;

    // The settings of the last processed block (or of prepare); false if no untorn copy
    // was available, destination unchanged.
    bool readPublishedSettings (EQSettings& destination) const noexcept { return publishedSettings.read (destination); }

    //==============================================================================
    // What the binding last handed over, per parameter (any thread).
    AppliedSettings<EqParameter, numEqParameters> appliedSettings;
    juce::AudioParameterChoice* styleParameter = nullptr;
    AnalyzerSampleFifo secondChannelFifo { 1 }; // prepared, never filled
    AnalyzerSampleFifo firstChannelFifo { 0 };  // mono mix of every processed block

    std::atomic<int> style { 0 };            // 0 "Classic", 1 "Pop", 2 "Modern", 3 "Vintage"
    std::atomic<float> masterAmount { 0.0f }; // percent
    std::atomic<float> lowCutFrequency { 20.0f };
    std::atomic<float> highCutFrequency { 20000.0f };

    EQBand lowPeak { 300.0f, 0.0f, 0.71f };
    EQBand styleBand1 { 300.0f, 0.0f, 0.71f };
    EQBand lowMid { 300.0f, 0.0f, 0.71f };
    EQBand midHigh { 2000.0f, 0.0f, 0.71f };
    EQBand styleBand2 { 300.0f, 0.0f, 0.71f };
    EQBand lowShelf { 60.0f, 0.0f, 0.71f };
    EQBand highShelf { 11000.0f, 0.0f, 0.71f };

    // Stage bypass flags; no parameter reaches them.
    std::atomic<bool> lowCutBypassed { false }, lowShelfBypassed { true }, lowPeakBypassed { false },
        lowMidBypassed { false }, midHighBypassed { false }, highCutBypassed { true }, highShelfBypassed { false };

    std::atomic<bool> bypassed { false };

    // The extra slot's instance writes the extra id set.
    bool extraInstance = false;

    // Set by the processor: while true (a state restore or preset load is replacing the
    // parameter state) the style and master macros write no parameters.
    const std::atomic<bool>* macroWritesSuspended = nullptr;

private:
    EQSettings gatherSettings() const noexcept;
    void design (const EQSettings& settings) noexcept;
    void feedAnalyser (const juce::dsp::AudioBlock<float>& block) noexcept;
    void writeParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, float value);
    const EqIds& writeIds() const;

    std::array<FilterChain, 2> channelChains;
    std::array<FilterChainOps::ChannelState, 2> channelStates;
    int lowCutSlope = 0; // always 12 dB per octave
    juce::AudioBuffer<float> silentBuffer, monoBuffer;
    double sampleRate = 48000.0;
    int numChannels = 2;
    EQSettingsSnapshot publishedSettings;
    // The bypass switch fades over 20 ms; the chains start clean when it ends.
    BypassCrossfade bypassFade;
    // What the chains were last designed from.
    EQSettings designedSettings;
    bool designedSettingsValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQ)
};
