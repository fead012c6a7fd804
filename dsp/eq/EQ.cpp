/*
 * Filters up to two channels through cut, shelf and peak stages whose settings are held in
 * atomics. For each block, process takes one snapshot with gatherSettings, publishes it, lets
 * bypassFade decide whether to filter at all, redesigns the biquads only if the snapshot differs
 * from the last designed one, and feeds a mono mix to the analyser queue. Parameter changes enter
 * through parameterChanged, while applyStyle and applyMasterAmount write host parameters and read
 * the resulting values back into the bands. prepare must run before process, as it sizes the
 * buffers and sets the glide length.
 */
#include "dsp/eq/EQ.h"

#include "dsp/common/NonFiniteGuard.h"

#include "core/ids/EqIds.h"
#include "dsp/eq/EQStyles.h"
#include "dsp/eq/EqBinding.h"
#include "dsp/eq/FilterChainOps.h"

#include <utility>

namespace
{
using Biquad = EQFilterDesign::Biquad;

constexpr float butterworthQ = 0.70710678f;
// A changed design is reached over this time, so automation cannot blow a band up.
constexpr double designGlideSeconds = 0.01;

EQStageSettings bandSettings (const EQBand& band, bool bypassed)
{
    return { band.frequency.load(), band.gain.load(), band.Q.load(), bypassed };
}

// A cut has no gain, so 0 dB and the constant Q merely fill those fields; design hands only the
// frequency to the Butterworth designs.
EQStageSettings cutSettings (const std::atomic<float>& frequency, bool bypassed)
{
    return { frequency.load(), 0.0f, butterworthQ, bypassed };
}

// Assigns through the existing coefficients pointer instead of replacing it, so the filter keeps
// its coefficient object and only the values change.
template <int Index>
void loadStage (FilterChain& chain, const Biquad& design) noexcept
{
    *chain.get<Index>().coefficients = design;
}

Biquad peakDesign (const EQStageSettings& stage, double sampleRate)
{
    // The design function takes Q before gain, the reverse of the field order in EQStageSettings.
    return EQFilterDesign::peak (stage.frequency, stage.q, stage.gainDb, sampleRate);
}

// Loads the biquads of a cut stage for slope 0..3, falling through from the highest; any
// other slope leaves every biquad bypassed.
template <typename Load>
void loadCut (CutFilterChain& chain, int slope, Load&& load)
{
    // Bypassing all four first lets a lower slope drop the upper biquads: going from slope 3 to 1
    // leaves 2 and 3 bypassed and runs 1 and 0.
    chain.setBypassed<0> (true);
    chain.setBypassed<1> (true);
    chain.setBypassed<2> (true);
    chain.setBypassed<3> (true);

    switch (slope)
    {
        case 3:
            load (chain.get<3>(), 3);
            chain.setBypassed<3> (false);
            [[fallthrough]];
        case 2:
            load (chain.get<2>(), 2);
            chain.setBypassed<2> (false);
            [[fallthrough]];
        case 1:
            load (chain.get<1>(), 1);
            chain.setBypassed<1> (false);
            [[fallthrough]];
        case 0:
            load (chain.get<0>(), 0);
            chain.setBypassed<0> (false);
            break;
        default:
            break;
    }
}
} // namespace

EQ::EQ()
{
    // Publishes the field defaults, so a reader of the published settings finds a complete set
    // before prepare has run.
    publishedSettings.publish (gatherSettings());
}

EQ::~EQ() = default;

//==============================================================================
juce::dsp::IIR::Coefficients<float>::Ptr EQ::makePeakCoefficients (float frequency, float Q, float gainDb,
                                                                    double rate)
{
    // Allocates a new object on each call. The audio path goes through peakDesign and loadStage
    // instead, which copy into coefficients that already exist.
    return new juce::dsp::IIR::Coefficients<float> (EQFilterDesign::peak (frequency, Q, gainDb, rate));
}

// Copies the values rather than sharing the caller's objects, so later changes to those do not
// reach the filter. A null entry leaves that biquad's old coefficients in place, although loadCut
// still switches it on.
void EQ::updateCutFilter (CutFilterChain& chain,
                          const juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>>& coefficients,
                          const int& slope)
{
    loadCut (chain, slope, [&coefficients] (EQFilter& filter, int index) {
        if (auto* source = coefficients[index].get())
        {
            filter.coefficients->coefficients.clearQuick();
            filter.coefficients->coefficients.addArray (source->coefficients);
        }
    });
}

// Reads only the designs from index 0 up to slope; with slope 0 that is the first one alone.
void EQ::updateCutFilter (CutFilterChain& chain, const std::array<Biquad, 4>& designs, int slope) noexcept
{
    loadCut (chain, slope, [&designs] (EQFilter& filter, int index) { *filter.coefficients = designs[(size_t) index]; });
}

//==============================================================================
void EQ::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Must be set before gatherSettings, which copies the rate into the snapshot that design works
    // from.
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;
    // At least 1, because feedAnalyser advances by the length of monoBuffer and would loop forever
    // on a length of 0.
    const auto maximumBlock = juce::jmax (1, (int) spec.maximumBlockSize);

    const auto settings = gatherSettings();
    // Designing here, whatever was designed before, lets the first block skip the work if no
    // setting has changed since.
    design (settings);
    for (auto& chain : channelChains)
        chain.reset();
    for (auto& state : channelStates)
    {
        state.clear();
        // The glide length in samples: 0.01 s at 48 kHz gives 480. The lower bound of 1 keeps the
        // ramp from having no length.
        state.rampSamples = juce::jmax (1, juce::roundToInt (designGlideSeconds * sampleRate));
    }

    secondChannelFifo.prepare (maximumBlock);
    firstChannelFifo.prepare (maximumBlock);
    silentBuffer.setSize (1, maximumBlock, false, true, false);
    silentBuffer.clear();
    monoBuffer.setSize (1, maximumBlock, false, true, false);
    monoBuffer.clear();
    bypassFade.prepare (sampleRate, maximumBlock, juce::jmax (2, numChannels), settings.bypassed);

    publishedSettings.publish (settings);
}

void EQ::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // One snapshot serves the whole block, so a parameter that moves during processing takes
    // effect in the next block.
    const auto settings = gatherSettings();
    publishedSettings.publish (settings);

    const auto& block = context.getOutputBlock();
    // When fully bypassed, the audio is left alone and the analyser receives zeros, one maximum
    // block per call, so its display falls to silence instead of freezing. Setting changes made
    // meanwhile are not designed here; the comparison below catches them once filtering resumes.
    if (bypassFade.begin (settings.bypassed, block) == BypassCrossfade::Phase::bypassed)
    {
        firstChannelFifo.update (silentBuffer);
        return;
    }
    // The filter memories still hold audio from before the bypass, which would otherwise ring into
    // the new signal.
    if (bypassFade.startsAgain())
        clearFilterStates();

    if (! designedSettingsValid || settings != designedSettings)
        design (settings);

    // The smaller of the prepared count, capped at 2, and the block's count. Prepared for 1 and
    // given 2, only the first channel is filtered; prepared for 6 and given 6, the first two are.
    const auto channels = juce::jmin ((size_t) juce::jlimit (0, 2, numChannels), block.getNumChannels());
    const auto numSamples = block.getNumSamples();
    // Cleaned before filtering, since the filters are recursive: one NaN would enter their state
    // and spoil every later sample.
    for (size_t channel = 0; channel < channels; ++channel)
        NonFiniteGuard::zeroNonFinite (block.getChannelPointer (channel), numSamples);
    if (channels == 2)
        FilterChainOps::processPair (channelChains[0], channelChains[1], channelStates[0], channelStates[1],
                                     block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
    else if (channels == 1)
        FilterChainOps::process (channelChains[0], channelStates[0], block.getChannelPointer (0), numSamples);
    // Ends the fade after the filters have run and before the analyser is fed, so the analyser
    // receives the faded output.
    bypassFade.end (block);

    feedAnalyser (block);
}

EQSettings EQ::gatherSettings() const noexcept
{
    EQSettings settings;
    settings.sampleRate = sampleRate;
    settings.style = style.load();
    settings.bypassed = bypassed.load();

    auto& stages = settings.stages;
    stages[lowCutStage] = cutSettings (lowCutFrequency, lowCutBypassed.load());
    stages[lowShelfStage] = bandSettings (lowShelf, lowShelfBypassed.load());
    stages[lowPeakStage] = bandSettings (lowPeak, lowPeakBypassed.load());
    // The two style bands have no bypass switch of their own; a gain of 0 dB is their neutral
    // setting.
    stages[styleBand1Stage] = bandSettings (styleBand1, false);
    stages[lowMidStage] = bandSettings (lowMid, lowMidBypassed.load());
    stages[midHighStage] = bandSettings (midHigh, midHighBypassed.load());
    stages[styleBand2Stage] = bandSettings (styleBand2, false);
    stages[highCutStage] = cutSettings (highCutFrequency, highCutBypassed.load());
    stages[highShelfStage] = bandSettings (highShelf, highShelfBypassed.load());

    // The compensation is derived here rather than stored, so a style change racing with
    // a block can never leave a stale cut behind in a style without hidden bands.
    if (EQStyles::compensates (settings.style))
    {
        // Needs the stages filled in above, as each hidden band's gain follows from the gain of
        // its visible neighbour, low peak or mid high. It replaces the value loaded from the band.
        stages[styleBand1Stage].gainDb = EQStyles::styleBand1GainDb (stages[lowPeakStage].gainDb);
        stages[styleBand2Stage].gainDb = EQStyles::styleBand2GainDb (stages[midHighStage].gainDb);
    }
    return settings;
}

void EQ::design (const EQSettings& settings) noexcept
{
    const auto& stages = settings.stages;
    const auto rate = settings.sampleRate;

    const std::array<Biquad, 4> lowCut { EQFilterDesign::butterworthHighPass (stages[lowCutStage].frequency, rate) };
    const std::array<Biquad, 4> highCut { EQFilterDesign::butterworthLowPass (stages[highCutStage].frequency, rate) };
    const auto& lowShelfStageSettings = stages[lowShelfStage];
    const auto& highShelfStageSettings = stages[highShelfStage];
    const auto lowShelfDesign = EQFilterDesign::lowShelf (lowShelfStageSettings.frequency, lowShelfStageSettings.q,
                                          lowShelfStageSettings.gainDb, rate);
    const auto highShelfDesign = EQFilterDesign::highShelf (highShelfStageSettings.frequency, highShelfStageSettings.q,
                                            highShelfStageSettings.gainDb, rate);
    const auto styleBand1Design = peakDesign (stages[styleBand1Stage], rate);
    const auto lowPeakDesign = peakDesign (stages[lowPeakStage], rate);
    const auto lowMidDesign = peakDesign (stages[lowMidStage], rate);
    const auto midHighDesign = peakDesign (stages[midHighStage], rate);
    const auto styleBand2Design = peakDesign (stages[styleBand2Stage], rate);

    // Each design is computed once and loaded into both chains, which keeps the two channels'
    // filters identical.
    for (auto& chain : channelChains)
    {
        chain.setBypassed<lowCutStage> (stages[lowCutStage].bypassed);
        updateCutFilter (chain.get<lowCutStage>(), lowCut, lowCutSlope);
        loadStage<styleBand1Stage> (chain, styleBand1Design);
        chain.setBypassed<lowShelfStage> (stages[lowShelfStage].bypassed);
        loadStage<lowShelfStage> (chain, lowShelfDesign);
        chain.setBypassed<lowPeakStage> (stages[lowPeakStage].bypassed);
        loadStage<lowPeakStage> (chain, lowPeakDesign);
        chain.setBypassed<lowMidStage> (stages[lowMidStage].bypassed);
        loadStage<lowMidStage> (chain, lowMidDesign);
        chain.setBypassed<midHighStage> (stages[midHighStage].bypassed);
        loadStage<midHighStage> (chain, midHighDesign);
        loadStage<styleBand2Stage> (chain, styleBand2Design);
        chain.setBypassed<highCutStage> (stages[highCutStage].bypassed);
        // The high cut has a fixed slope of 0, so it runs a single biquad.
        updateCutFilter (chain.get<highCutStage>(), highCut, 0);
        chain.setBypassed<highShelfStage> (stages[highShelfStage].bypassed);
        loadStage<highShelfStage> (chain, highShelfDesign);
    }
    // Remembered for the comparison in process. The snapshot includes the sample rate and the
    // bypass flags, so it describes everything taken from settings here.
    designedSettings = settings;
    designedSettingsValid = true;
}

void EQ::feedAnalyser (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = block.getNumChannels();
    if (channels == 0)
        return;

    auto* mono = monoBuffer.getWritePointer (0);
    const auto total = (int) block.getNumSamples();
    // Works in pieces that fit monoBuffer: with 512 samples prepared, a block of 1200 goes out as
    // 512, 512 and 176.
    for (int start = 0; start < total; start += monoBuffer.getNumSamples())
    {
        const auto length = juce::jmin (monoBuffer.getNumSamples(), total - start);
        const auto* left = block.getChannelPointer (0) + start;
        if (channels == 1)
        {
            juce::FloatVectorOperations::copy (mono, left, length);
        }
        else
        {
            // Averages the first two channels, so 0.8 and 0.4 give 0.6 and two full-scale channels
            // cannot exceed full scale.
            juce::FloatVectorOperations::copyWithMultiply (mono, left, 0.5f, length);
            juce::FloatVectorOperations::addWithMultiply (mono, block.getChannelPointer (1) + start, 0.5f, length);
        }
        // This AudioBuffer only refers to the samples in monoBuffer; update copies them before the
        // next piece overwrites them.
        firstChannelFifo.update (juce::AudioBuffer<float> (&mono, 1, length));
    }
}

//==============================================================================
void EQ::parameterChanged (const juce::String& parameterID, float newValue, juce::AudioProcessorValueTreeState& state,
                           bool simplePanelShown, bool isExtra)
{
    // The ID set follows isExtra as passed by the caller, whereas the writes in applyStyle and
    // applyMasterAmount follow extraInstance through writeIds.
    EqBinding (*this, isExtra ? extraEqIds : mainEqIds).parameterChanged (parameterID, newValue, { state, simplePanelShown });
}

const EqIds& EQ::writeIds() const
{
    return extraInstance ? extraEqIds : mainEqIds;
}

void EQ::writeParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, float value)
{
    // A null pointer means that writes are never suspended. While they are, the parameters keep
    // their values and the callers' read-back picks those up.
    if (macroWritesSuspended != nullptr && macroWritesSuspended->load())
        return;
    // The host interface expects a value from 0 to 1, so the value in Hz or dB is converted
    // through the parameter's range first. An unknown ID is ignored.
    if (auto* parameter = state.getParameter (parameterID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

namespace
{
// The raw value is in the parameter's own units, not normalised, so it can be stored directly. An
// unknown ID leaves the field as it was.
void setFromRawValue (std::atomic<float>& field, juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* value = state.getRawParameterValue (id))
        field = value->load();
}
} // namespace

void EQ::applyStyle (int newStyle, juce::AudioProcessorValueTreeState& state)
{
    // Clears any gain left in the hidden bands. The style is stored even if EQStyles does not know
    // it; in that case no parameter or band shape is touched.
    styleBand1.gain = 0.0f;
    styleBand2.gain = 0.0f;
    style = newStyle;
    if (! EQStyles::isStyle (newStyle))
        return;

    const auto& ids = writeIds();
    const auto& row = EQStyles::frequencies (newStyle);
    writeParameter (state, ids.lowCutFreq, row.lowCut);
    writeParameter (state, ids.lowPeakFreq, row.lowPeak);
    writeParameter (state, ids.lowMidFreq, row.lowMid);
    writeParameter (state, ids.midHighFreq, row.midHigh);
    writeParameter (state, ids.highShelfFreq, row.highShelf);

    // Reads back what the parameters now hold rather than using the row directly, so the bands
    // agree with the parameters even when writeParameter was suspended or the range adjusted the
    // value.
    setFromRawValue (lowPeak.frequency, state, ids.lowPeakFreq);
    setFromRawValue (lowMid.frequency, state, ids.lowMidFreq);
    setFromRawValue (midHigh.frequency, state, ids.midHighFreq);

    applyStyleShape (newStyle);
}

void EQ::applyStyleShape (int forStyle)
{
    if (! EQStyles::isStyle (forStyle))
        return;

    const auto& shape = EQStyles::shape (forStyle);
    lowPeak.Q = shape.lowPeakQ;
    lowMid.Q = shape.lowMidQ;
    midHigh.Q = shape.midHighQ;
    // Styles without this flag leave the hidden bands' frequency and Q as the previous style set
    // them.
    if (shape.setsStyleBands)
    {
        styleBand1.frequency = shape.styleBand1Frequency;
        styleBand1.Q = shape.styleBandQ;
        styleBand2.frequency = shape.styleBand2Frequency;
        styleBand2.Q = shape.styleBandQ;
    }
}

// Turns the single master amount into four band gains for the given style, then writes and reads
// back as applyStyle does. An unknown style changes nothing.
void EQ::applyMasterAmount (int forStyle, juce::AudioProcessorValueTreeState& state)
{
    if (! EQStyles::isStyle (forStyle))
        return;

    const auto& ids = writeIds();
    const auto gains = EQStyles::masterGains (forStyle, masterAmount.load());
    writeParameter (state, ids.lowPeakGain, gains.lowPeak);
    writeParameter (state, ids.lowMidGain, gains.lowMid);
    writeParameter (state, ids.midHighGain, gains.midHigh);
    writeParameter (state, ids.highShelfGain, gains.highShelf);

    setFromRawValue (lowPeak.gain, state, ids.lowPeakGain);
    setFromRawValue (lowMid.gain, state, ids.lowMidGain);
    setFromRawValue (midHigh.gain, state, ids.midHighGain);
    setFromRawValue (highShelf.gain, state, ids.highShelfGain);
}

// Clears both the chains and the per-channel states that FilterChainOps works with, leaving
// coefficients and bypass switches untouched.
void EQ::clearFilterStates() noexcept
{
    for (auto& chain : channelChains)
        chain.reset();
    for (auto& state : channelStates)
        state.clear();
}
