/*
 * Compresses a block in place and blends it with the dry signal. Setters such as setThreshold
 * store a value and raise a request, and the audio side applies the requests at the start of each
 * chunk. A chunk then becomes a detector signal, a gain curve and the reduced audio, which passes
 * the tone shelves, the style shelf with saturation, the makeup gain and the mixer. detectorBuffer
 * links these steps, with the detector in channel 0 and the curve in channel 1. prepare has to run
 * first, as process does nothing while maximumBlock is 0.
 */
#include "dsp/dynamics/ZELCompressor.h"

#include "core/ids/DynamicsIds.h"
#include "dsp/common/DesignUnits.h"
#include "dsp/common/NonFiniteGuard.h"
#include "dsp/dynamics/CompressorBinding.h"
#include "dsp/dynamics/CompressorSaturation.h"
#include "dsp/dynamics/CompressorStyle.h"
#include "dsp/dynamics/DecibelMath.h"
#include "dsp/dynamics/DynamicsBlock.h"
#include "dsp/dynamics/LookAheadTime.h"
#include "dsp/dynamics/SteadyGain.h"

#include <cstring>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

// Capacity of the mixer's dry delay, to which processChunk limits the latency; 5 ms of look-ahead
// takes 240 samples at 48 kHz.
constexpr int maximumWetLatencySamples = 5000;
// Tone changes glide over this time.
constexpr double toneGlideSeconds = 0.01;
// The state threshold of juce::dsp::IIR::Filter, which the tone shelves used to run.
constexpr float toneFlushLimit = 1.0e-8f;

// The raw array holds b0, b1, b2, a1 and a2, already divided by a0, so there is no a0 to copy.
SmoothedBiquad::Coefficients toneDesign (const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    const auto* c = coefficients.getRawCoefficients();
    return { c[0], c[1], c[2], c[3], c[4] };
}

// The ramp of juce::dsp::DryWetMixer's volumes.
constexpr double mixerRampSeconds = 0.05;
constexpr double makeupRampSeconds = 0.01;
constexpr float toneLowShelfHz = 200.0f;
constexpr float toneHighShelfHz = 2000.0f;
constexpr float shelfQ = 0.71f;

// Compares bits instead of values: a NaN matches itself, and 0 differs from -0.
bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// The shelf designs take a linear factor, not dB: -6 dB gives about 0.501, and -100 dB or less
// gives 0.
float shelfFactor (float gainDb)
{
    return gainDb <= -100.0f ? 0.0f : std::pow (10.0f, gainDb / 20.0f);
}

// The style shelf's chunk (see applyStyleShelfAndSaturation).
constexpr int shelfChunk = 8;

// Two channels side by side.
typedef float ShelfLanes __attribute__ ((vector_size (16)));

// Adding a scalar to a zero vector spreads it over all four lanes.
ShelfLanes broadcast (float value) noexcept
{
    return ShelfLanes {} + value;
}

// One step of juce::dsp::IIR::Filter's second-order loop, its operations in their order.
template <typename T>
inline T shelfStep (T x, T b0, T b1, T b2, T a1, T a2, T& lv1, T& lv2) noexcept
{
    // y needs the state left by the previous sample, and lv1 needs the old lv2, so these three
    // lines cannot change places.
    const T y = x * b0 + lv1;
    lv1 = (x * b1) - (y * a1) + lv2;
    lv2 = (x * b2) - (y * a2);
    return y;
}

// As juce::dsp::util::snapToZero, which the framework's filter applies to its states after
// each block.
float snappedToZero (float value) noexcept
{
    // A NaN fails both comparisons and becomes 0 as well, so it does not stay in the filter state.
    return (value < -1.0e-8f || value > 1.0e-8f) ? value : 0.0f;
}

// A neutral design with factor 1. It gives each pointer an object of its own, into which prepare
// and the later redesigns assign their values.
juce::dsp::IIR::Coefficients<float>::Ptr makeShelfCoefficients()
{
    return new juce::dsp::IIR::Coefficients<float> (ArrayCoefficients::makeHighShelf (48000.0, 2000.0f, shelfQ, 1.0f));
}
} // namespace

ZELCompressor::ZELCompressor()
    : mixer (std::make_unique<juce::dsp::DryWetMixer<float>> (maximumWetLatencySamples)),
      lowShelfCoefficients (makeShelfCoefficients()),
      highShelfCoefficients (makeShelfCoefficients()),
      styleShelfCoefficients (makeShelfCoefficients())
{
    // Both take the same constant, so the delayed audio and the delayed gain curve stay aligned.
    smoother.setDelayTime (LookAheadTime::seconds);
    delay.setDelayTime (LookAheadTime::seconds);
    makeupGain.setRampDurationSeconds (makeupRampSeconds);

}

ZELCompressor::~ZELCompressor() = default;

//==============================================================================
void ZELCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = spec.sampleRate;
    // A block size or channel count of 0 is raised to 1, which keeps maximumBlock usable as the
    // step of the loop in process.
    const auto block = (int) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize);
    preparedChannels = (int) juce::jmax ((juce::uint32) 1, spec.numChannels);

    gainComputer.prepare (rate);
    crestFactor.prepare (rate);
    smoother.prepare (rate, block);
    delay.prepare ({ rate, (juce::uint32) block, (juce::uint32) juce::jmax (2, preparedChannels) });

    // Requests made before the first block take effect at once.
    applyRequests();
    // Set directly and not through setWetProportion: the mixer's prepare starts its volumes at
    // their targets, so there is no ramp to wait for.
    appliedWetProportion = juce::jlimit (0.0f, 1.0f, mix.load());
    mixer->setWetMixProportion (appliedWetProportion);
    mixer->prepare ({ rate, (juce::uint32) block, (juce::uint32) preparedChannels });
    // The ramp rounded up plus one sample: 2401 samples at 48 kHz.
    mixerSettleSamples = (int) std::ceil (mixerRampSeconds * rate) + 1;
    wetSettleRemaining = 0;
    dryPathIdle = false;

    makeupGain.setGainLinear (juce::Decibels::decibelsToGain (computeMakeupDb(), -100.0f));
    makeupGain.prepare (spec);

    for (auto* buffer : { &detectorBuffer, &sideChainBuffer, &toneFilteredKey })
    {
        // Two channels even for mono, because the detector and its curve share one buffer and the
        // key may be stereo.
        buffer->setSize (2, block);
        buffer->clear();
    }

    // designTone reads designRate and appliedTone, so both are set before it is called.
    designRate = rate;
    appliedTone = requestedTone.load();
    designTone();
    // Recorded as applied, so that updateStyleShelf does not design the same shelf again in the
    // first chunk.
    appliedShelfStyle = style;
    const auto& shelf = CompressorStyle::table[style];
    *styleShelfCoefficients = ArrayCoefficients::makeHighShelf (
        designRate, DesignUnits::clampDesignFrequency (shelf.shelfHz, designRate, 0.0f), shelfQ,
        shelfFactor (CompressorStyle::hasShelf (style) ? shelf.shelfGainDb : 0.0f));

    styleShelfState = {};
    toneGlideSamples = juce::jmax (1, juce::roundToInt (toneGlideSeconds * rate));
    for (auto* pair : { &detectorLowShelf, &outputLowShelf })
        for (auto& filter : *pair)
            filter.reset (toneDesign (*lowShelfCoefficients));
    for (auto* pair : { &detectorHighShelf, &outputHighShelf })
        for (auto& filter : *pair)
            filter.reset (toneDesign (*highShelfCoefficients));

    // The chunk length that the buffers above were sized for; a value above 0 also lets process
    // run.
    maximumBlock = block;
}

//==============================================================================
void ZELCompressor::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    // isExtra chooses the id set against which the change is matched.
    CompressorBinding (*this, isExtra ? extraCompressorIds : mainCompressorIds).parameterChanged (parameterID, newValue);
}

float ZELCompressor::rangeFloorFromParameter (float rangeDb)
{
    // At -40 dB or below the floor is removed altogether: -39 stays -39, while -40 becomes minus
    // infinity.
    return rangeDb > -40.0f ? rangeDb : -std::numeric_limits<float>::infinity();
}

void ZELCompressor::setMix (float proportion)
{
    // The value is stored before the request is raised, because applyRequests takes the flags
    // first and reads the values afterwards. In the other order it could consume the flag and
    // still read the old value.
    mix.store (proportion);
    request (pendingMix);
}

void ZELCompressor::setStyle (int styleIndex)
{
    // A bad index is dropped before it is stored, since getRatio and getKneeDb use the stored one
    // on the table without a check.
    if (! CompressorStyle::isValid (styleIndex))
        return;
    requestedStyle.store (styleIndex);
    request (pendingStyle);
}

void ZELCompressor::setTimeConstantMode (int mode)
{
    // This relies on the fast mode being the lowest constant and the automatic mode the highest.
    if (mode < fastTimeConstants || mode > automaticTimeConstants)
        return;
    requestedTimeMode.store (mode);
    request (pendingTimeMode);
}

void ZELCompressor::setThreshold (float thresholdDb)
{
    requestedThreshold.store (thresholdDb);
    request (pendingThreshold);
}

void ZELCompressor::setRange (float rangeDb)
{
    requestedRange.store (rangeDb);
    request (pendingRange);
}

float ZELCompressor::getRatio() const
{
    // Reads the requested style, so the result changes with setStyle, before a chunk has applied
    // it.
    return CompressorStyle::table[requestedStyle.load()].ratio;
}

float ZELCompressor::getKneeDb() const
{
    return CompressorStyle::table[requestedStyle.load()].kneeDb;
}

int ZELCompressor::getLookAheadLatencySamples() const
{
    // The bypass returns before the delay is reached, so it adds no latency.
    if (bypass.load())
        return 0;
    // A bound parameter takes precedence; the stored request is used while there is none.
    const auto current = styleParameter != nullptr ? styleParameter->getIndex() : requestedStyle.load();
    return current == CompressorStyle::dynamic ? delay.getDelaySamples() : 0;
}

//==============================================================================
void ZELCompressor::applyRequests()
{
    // Takes and clears all flags in one step. A request raised after this line stays set for the
    // next chunk.
    const auto pending = pendingRequests.exchange (0);
    if (pending == 0)
        return;

    if ((pending & pendingThreshold) != 0)
        gainComputer.setThreshold (requestedThreshold.load());
    if ((pending & pendingRange) != 0)
        gainComputer.setRange (requestedRange.load());
    if ((pending & pendingStyle) != 0)
        applyStyle (requestedStyle.load());
    if ((pending & pendingTimeMode) != 0)
        applyTimeConstantMode (requestedTimeMode.load());
    if ((pending & pendingMix) != 0)
        setWetProportion (juce::jlimit (0.0f, 1.0f, mix.load()));
}

void ZELCompressor::setWetProportion (float proportion)
{
    // An unchanged proportion must not restart the countdown below, or repeated calls would keep
    // the dry path from resting.
    if (proportion == appliedWetProportion)
        return;
    mixer->setWetMixProportion (proportion);
    appliedWetProportion = proportion;
    // Keeps the mixer in use until its ramp has ended, even if the new target is already fully
    // wet.
    wetSettleRemaining = mixerSettleSamples;
}

void ZELCompressor::applyStyle (int styleIndex)
{
    if (! CompressorStyle::isValid (styleIndex))
        return;

    const auto& settings = CompressorStyle::table[styleIndex];
    // The shelf is not redesigned here; updateStyleShelf compares this index with the applied one
    // later in the chunk.
    style = styleIndex;
    gainComputer.setRatio (settings.ratio);
    gainComputer.setKnee (settings.kneeDb);

    // A look-ahead that becomes active again starts from silence, not from the audio and
    // gain curve it held when it was last switched off.
    if (settings.lookAhead && ! lookAheadEnabled)
    {
        delay.clear();
        smoother.clear();
    }
    lookAheadEnabled = settings.lookAhead;
}

void ZELCompressor::applyTimeConstantMode (int mode)
{
    switch (mode)
    {
        case fastTimeConstants:
            setTimeConstants (0.005f, 0.040f);
            break;
        case slowTimeConstants:
            setTimeConstants (0.025f, 0.100f);
            break;
        case automaticTimeConstants:
            // Takes the full analysed attack but half the release. In the automatic mode
            // processChunk runs the analysis first, so both come from the current chunk.
            setTimeConstants ((float) crestFactor.getAttackTime(), (float) (0.5 * crestFactor.getReleaseTime()));
            break;
        default:
            break;
    }
}

void ZELCompressor::setTimeConstants (float attackSeconds, float releaseSeconds)
{
    // The gain computer's prepare and setters keep its coefficients those of its times at
    // its rate, so a time that is the same bit for bit needs no new coefficient.
    if (! sameBits (attackSeconds, gainComputer.getAttackTime()))
        gainComputer.setAttackTime (attackSeconds);
    if (! sameBits (releaseSeconds, gainComputer.getReleaseTime()))
        gainComputer.setReleaseTime (releaseSeconds);
}

//==============================================================================
void ZELCompressor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;

    auto block = context.getOutputBlock();
    // Before prepare there are no buffers, and a step of 0 would keep the loop below from ending.
    if (maximumBlock <= 0)
        return;

    // Longer blocks than prepared are taken in prepared-size pieces; channels beyond the
    // prepared count are left alone.
    block = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) preparedChannels));
    const auto total = (int) block.getNumSamples();
    // With a maximum of 512, a block of 1200 runs as 512, 512 and 176. The start is passed on so
    // that an external key is read at the matching position.
    for (int start = 0; start < total; start += maximumBlock)
        processChunk (block.getSubBlock ((size_t) start, (size_t) juce::jmin (maximumBlock, total - start)), start);
}

void ZELCompressor::processChunk (juce::dsp::AudioBlock<float> block, int sideChainOffset)
{
    const auto n = (int) block.getNumSamples();
    if (n <= 0 || block.getNumChannels() == 0)
        return;

    // Comes before the bypass check, so settings changed during a bypass are already in place when
    // it ends.
    applyRequests();

    if (bypass.load())
    {
        inputLevelDb.store (DynamicsBlock::peakLevelDb (block));
        return;
    }

    // A NaN or an infinity in the block would stay in the recursive filter states long after the
    // sample itself has gone.
    NonFiniteGuard::zeroNonFinite (block);
    inputLevelDb.store (DynamicsBlock::peakLevelDb (block));

    // Fully wet and settled, the mixer would return the processed block unchanged: the dry
    // path rests, and starts clean when the mix moves again.
    const bool mixes = appliedWetProportion != 1.0f || wetSettleRemaining > 0;
    // Counted down after the decision above, so the chunk in which the ramp ends is still mixed:
    // 2401 samples keep five chunks of 512 mixing.
    wetSettleRemaining = juce::jmax (0, wetSettleRemaining - n);
    if (mixes)
    {
        if (dryPathIdle)
        {
            // reset makes the volumes jump to their targets. Resetting at fully wet and then
            // setting the real proportion lets the mix ramp from what was heard so far.
            mixer->setWetMixProportion (1.0f);
            mixer->reset();
            mixer->setWetMixProportion (appliedWetProportion);
            dryPathIdle = false;
        }
        // The dry path waits for the look-ahead, so the mix stays phase-aligned.
        const auto wetLatency = lookAheadEnabled ? juce::jmin (delay.getDelaySamples(), maximumWetLatencySamples) : 0;
        mixer->setWetLatency ((float) wetLatency);
        // The dry signal is stored here because the steps below overwrite the block.
        mixer->pushDrySamples (block);
    }
    else
    {
        dryPathIdle = true;
    }

    // The detector reads the block before computeGainCurve delays it, and this lead is what lets
    // the gain fall ahead of a transient.
    buildDetectorSignal (block, n, sideChainOffset);

    // The automatic mode follows the crest analysis block by block, so the analysis comes
    // first; the fixed modes set unchanged times, which costs nothing, and the analysis
    // runs beside the gain computer.
    const auto timeMode = timeConstantParameter != nullptr ? timeConstantParameter->getIndex() : -1;
    const bool crestFirst = timeMode == automaticTimeConstants;
    if (crestFirst)
        crestFactor.analyze (detectorBuffer.getReadPointer (0), n);
    // Without a bound parameter the mode is -1, and the time constants stay as last requested.
    if (timeMode >= 0)
        applyTimeConstantMode (timeMode);

    // After an analysis above, the flag is false, so the same samples do not enter the crest
    // factor twice.
    computeGainCurve (block, n, ! crestFirst);
    const auto* curve = detectorBuffer.getReadPointer (1);
    // One curve serves all channels, so the reduction does not shift their balance.
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (channel), curve, n);

    applyOutputTone (block, n);
    applyStyleShelfAndSaturation (block, n);

    // Measured before the makeup gain and the mix, so neither shows in this level.
    outputLevelDb.store (DynamicsBlock::peakLevelDb (block));

    // Worked out for each chunk, because the automatic makeup depends on threshold, ratio, knee,
    // attack, range and mix. The gain object glides to the new value.
    makeupGain.setGainLinear (juce::Decibels::decibelsToGain (computeMakeupDb(), -100.0f));
    SteadyGain::process (makeupGain, juce::dsp::ProcessContextReplacing<float> (block));

    if (mixes)
        mixer->mixWetSamples (block);
}

void ZELCompressor::buildDetectorSignal (const juce::dsp::AudioBlock<float>& block, int n, int sideChainOffset)
{
    // Comes first, so that the detector and output shelves both move to a new tone within the same
    // chunk.
    updateTone();

    auto* detector = detectorBuffer.getWritePointer (0);
    // The external key counts only if it covers this whole chunk: offset 1024 with 176 samples
    // needs a buffer of 1200. Otherwise the block is its own key.
    const bool external = useExternalSideChain.load() && sideChainBuffer.getNumChannels() >= 1
                          && sideChainBuffer.getNumSamples() >= sideChainOffset + n;
    // Limited to two, the number of channels in toneFilteredKey.
    const auto sources = juce::jmin (2, external ? sideChainBuffer.getNumChannels() : (int) block.getNumChannels());

    if (sources == 0)
        juce::FloatVectorOperations::clear (detector, n);

    for (int channel = 0; channel < sources; ++channel)
    {
        const float* source = external ? sideChainBuffer.getReadPointer (channel, sideChainOffset)
                                       : block.getChannelPointer ((size_t) channel);
        if (toneFiltersRun())
        {
            // Filtered in a copy, because the source may be the audio that is still to be
            // compressed.
            auto* copy = toneFilteredKey.getWritePointer (channel);
            juce::FloatVectorOperations::copy (copy, source, n);
            detectorLowShelf[(size_t) channel].process (copy, (size_t) n, toneFlushLimit);
            detectorHighShelf[(size_t) channel].process (copy, (size_t) n, toneFlushLimit);
            source = copy;
        }

        // The loudest channel drives the reduction: samples of 0.2 and -0.5 give a detector value
        // of 0.5.
        DynamicsBlock::foldPeak (detector, source, n, channel == 0);
    }
}

void ZELCompressor::computeGainCurve (juce::dsp::AudioBlock<float>& block, int n, bool withCrest)
{
    const auto* detector = detectorBuffer.getReadPointer (0);
    auto* curve = detectorBuffer.getWritePointer (1);

    // Without look-ahead the gain computer delivers linear gain at once. With it the curve stays
    // in dB until the end, since the smoother draws its ramps in dB.
    if (! lookAheadEnabled)
    {
        if (withCrest)
            gainComputer.computeLinearGain (detector, curve, n, crestFactor);
        else
            gainComputer.computeLinearGain (detector, curve, n);
        return;
    }

    if (withCrest)
        gainComputer.computeGainInDecibels (detector, curve, n, crestFactor);
    else
        gainComputer.computeGainInDecibels (detector, curve, n);
    delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    // Push, process and read belong together in this order with the same n: process ramps the
    // values of the last push, and the read position is counted back from it.
    smoother.pushSamples (curve, n);
    smoother.process();
    smoother.readSamples (curve, n);
    // Converts in place; a curve value of -100 dB or less becomes a gain of 0.
    DecibelMath::decibelsToGain (curve, curve, n, 0.0f, -100.0f);
}

//==============================================================================
void ZELCompressor::updateTone()
{
    const auto requested = requestedTone.load();
    if (requested == appliedTone)
        return;

    // The shelves glide to the new tone. At 0 dB they are the identity and rest with a clear
    // state, so a tone that leaves 0 starts them clean.
    appliedTone = requested;
    designTone();
    for (auto* pair : { &detectorLowShelf, &outputLowShelf })
        for (auto& filter : *pair)
            filter.moveTo (toneDesign (*lowShelfCoefficients), toneGlideSamples);
    for (auto* pair : { &detectorHighShelf, &outputHighShelf })
        for (auto& filter : *pair)
            filter.moveTo (toneDesign (*highShelfCoefficients), toneGlideSamples);
}

bool ZELCompressor::toneFiltersRun() const noexcept
{
    // One active filter keeps the detector and the output path both running, so the key and the
    // audio go through the tone stage together.
    for (const auto* pair : { &detectorLowShelf, &detectorHighShelf, &outputLowShelf, &outputHighShelf })
        for (const auto& filter : *pair)
            if (! filter.isIdle())
                return true;
    return false;
}

// Tilts the spectrum by giving the two shelves opposite gains: a tone of 6 dB roughly doubles the
// highs and halves the lows. Needs appliedTone and designRate to be current.
void ZELCompressor::designTone()
{
    *highShelfCoefficients = ArrayCoefficients::makeHighShelf (
        designRate, DesignUnits::clampDesignFrequency (toneHighShelfHz, designRate, 0.0f), shelfQ,
        shelfFactor (appliedTone));
    *lowShelfCoefficients = ArrayCoefficients::makeLowShelf (
        designRate, DesignUnits::clampDesignFrequency (toneLowShelfHz, designRate, 0.0f), shelfQ,
        shelfFactor (-appliedTone));
}

void ZELCompressor::applyOutputTone (juce::dsp::AudioBlock<float>& block, int n)
{
    if (! toneFiltersRun())
        return;
    // Channels after the second get the gain curve but no tone shelf.
    const auto channels = juce::jmin ((size_t) 2, block.getNumChannels());
    for (size_t channel = 0; channel < channels; ++channel)
    {
        outputLowShelf[channel].process (block.getChannelPointer (channel), (size_t) n, toneFlushLimit);
        outputHighShelf[channel].process (block.getChannelPointer (channel), (size_t) n, toneFlushLimit);
    }
}

void ZELCompressor::updateStyleShelf()
{
    if (style == appliedShelfStyle)
        return;
    const auto previous = appliedShelfStyle;
    appliedShelfStyle = style;
    // A style without a shelf leaves the old coefficients in place, as the shelf loops are then
    // skipped.
    if (CompressorStyle::hasShelf (style))
    {
        const auto& shelf = CompressorStyle::table[style];
        *styleShelfCoefficients = ArrayCoefficients::makeHighShelf (
            designRate, DesignUnits::clampDesignFrequency (shelf.shelfHz, designRate, 0.0f), shelfQ,
            shelfFactor (shelf.shelfGainDb));
        // Between two shelved styles the state carries on without a break. After a style without a
        // shelf it is out of date and has to be cleared.
        if (! CompressorStyle::hasShelf (previous))
            styleShelfState = {};
    }
}

void ZELCompressor::applyStyleShelfAndSaturation (juce::dsp::AudioBlock<float>& block, int n)
{
    updateStyleShelf();

    const auto channels = (int) block.getNumChannels();
    // With 0 here both shelf loops are skipped, and the loop at the end saturates all channels.
    const auto shelved = CompressorStyle::hasShelf (style) ? juce::jmin (2, channels) : 0;
    const auto* c = styleShelfCoefficients->getRawCoefficients();
    float* left = block.getChannelPointer (0);
    float* right = shelved > 1 ? block.getChannelPointer (1) : nullptr;

    // The shelf runs a chunk at a time, and the saturation of the chunk before runs while
    // it waits on its previous sample.
    const auto saturateFrom = [&] (int start, int count)
    {
        applySaturation (left + start, count);
        if (right != nullptr)
            applySaturation (right + start, count);
    };

    if (shelved == 1)
    {
        auto lv1 = styleShelfState[0][0], lv2 = styleShelfState[0][1];
        for (int start = 0; start < n; start += shelfChunk)
        {
            for (int i = start; i < juce::jmin (n, start + shelfChunk); ++i)
                left[i] = shelfStep (left[i], c[0], c[1], c[2], c[3], c[4], lv1, lv2);
            // Samples 0 to 7 are saturated once 8 to 15 are filtered. The shelf carries its
            // history in lv1 and lv2 and does not reread earlier output, so this leaves its result
            // unchanged.
            if (start > 0)
                saturateFrom (start - shelfChunk, shelfChunk);
        }
        styleShelfState[0] = { snappedToZero (lv1), snappedToZero (lv2) };
    }
    else if (shelved == 2)
    {
        const auto b0 = broadcast (c[0]), b1 = broadcast (c[1]), b2 = broadcast (c[2]);
        const auto a1 = broadcast (c[3]), a2 = broadcast (c[4]);
        // Lane 0 is the left channel and lane 1 the right; the other two carry zeros.
        ShelfLanes lv1 { styleShelfState[0][0], styleShelfState[1][0], 0.0f, 0.0f };
        ShelfLanes lv2 { styleShelfState[0][1], styleShelfState[1][1], 0.0f, 0.0f };
        for (int start = 0; start < n; start += shelfChunk)
        {
            for (int i = start; i < juce::jmin (n, start + shelfChunk); ++i)
            {
                const auto y = shelfStep (ShelfLanes { left[i], right[i], 0.0f, 0.0f }, b0, b1, b2, a1, a2, lv1, lv2);
                left[i] = y[0];
                right[i] = y[1];
            }
            if (start > 0)
                saturateFrom (start - shelfChunk, shelfChunk);
        }
        styleShelfState[0] = { snappedToZero (lv1[0]), snappedToZero (lv2[0]) };
        styleShelfState[1] = { snappedToZero (lv1[1]), snappedToZero (lv2[1]) };
    }

    if (shelved > 0)
    {
        // The loops leave the last chunk unsaturated. With n = 20 it starts at 16 and has 4
        // samples; with n = 16 it starts at 8 and has 8.
        const auto last = ((n - 1) / shelfChunk) * shelfChunk;
        saturateFrom (last, n - last);
    }
    // Takes the channels that had no shelf, which were not covered by saturateFrom.
    for (int channel = shelved; channel < channels; ++channel)
        applySaturation (block.getChannelPointer ((size_t) channel), n);
}

void ZELCompressor::applySaturation (float* samples, int n)
{
    // The applied threshold, the same one the gain curve used for this chunk. Styles other than
    // the two below leave the samples unchanged.
    const auto thresholdDb = gainComputer.getThreshold();
    if (style == CompressorStyle::analogue)
        CompressorSaturation::applyAnalogue (samples, n, thresholdDb);
    else if (style == CompressorStyle::tube)
        CompressorSaturation::applyTube (samples, n, thresholdDb);
}

float ZELCompressor::computeMakeupDb() const
{
    if (! autoMakeup.load())
        return manualMakeupDb.load();

    // Keeps the divisor above 1, so a ratio of 0 cannot divide by zero.
    const auto ratio = gainComputer.getRatio() <= 1.0f ? 1.0001f : gainComputer.getRatio();
    const auto threshold = std::abs (gainComputer.getThreshold());
    // A threshold of -20 dB at ratio 4 gives 0.5 * (20 - (5 - 1)) = 8 dB. At ratio 1 about 0.5 dB
    // would remain, which the next test turns into 0.
    auto expected = 0.5f * (threshold - (threshold / ratio - 1.0f));
    if (expected <= 1.0f)
        expected = 0.0f;

    // Faster attacks get more makeup: the factor is 1.3 at 0.1 ms, about 1.18 at 5 ms and close to
    // 1 at 100 ms.
    const auto attack = gainComputer.getAttackTime();
    const auto attackFactor = juce::jmax (
        1.0f, 1.3f - 0.29999995f * (1.0f - std::exp (-10.0f * (attack - 0.0001f) / 0.0999f)));
    // Grows in a straight line from 1 at a knee of 1 dB to 1.3 at 60 dB.
    const auto kneeFactor = 1.0f + 0.29999995f * (gainComputer.getKnee() - 1.0f) / 59.0f;
    // The makeup base cannot exceed the deepest reduction the range allows; a range of minus
    // infinity sets no limit. An estimate of 8 dB enters as 5.2 dB, and a mix of 0 gives no
    // makeup.
    return juce::jmin (-gainComputer.getRange(), 0.65f * expected) * attackFactor * mix.load() * kneeFactor;
}
