/*
 * Corrects the pitch of a block in place with whichever engine was installed last, and leaves the
 * audio as it is when there is none. prepare has to run first, since it stores the rate and
 * channel count that later rebuilds reuse. Apart from bypass, which acts at once, parameter
 * changes only leave a request in an atomic; serviceRequests collects these and does the work. The
 * link and the key and scale handling write back to other parameters, so both guard against
 * reacting to their own or repeated changes.
 */
#include "pitch/PSOLA_Tuner.h"

#include "dsp/common/NonFiniteGuard.h"

#include "core/ids/TunerIds.h"
#include "pitch/IntegerConversion.h"
#include "pitch/tables/PitchTables.h"

#include <cmath>

namespace
{
juce::RangedAudioParameter* parameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // Gives null for an id the state does not hold, so callers test the result before use.
    return state.getParameter (id);
}
} // namespace

PSOLA_Tuner::PSOLA_Tuner (TunerStageHost owner, std::shared_ptr<ParamsAdapter> adapter)
    : host (std::move (owner)), params (std::move (adapter))
{
}

PSOLA_Tuner::~PSOLA_Tuner()
{
    // The pointers are cleared before the engines are freed, so neither is left holding a dead
    // address. The engines go before this stage gives up params, which they were built with.
    pendingEngine = nullptr;
    engineInUse = nullptr;
    ownedEngines.clear();
    params.reset();
}

//==============================================================================
void PSOLA_Tuner::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // The count comes from the processor's main input bus rather than from the spec, and is at
    // least 1 even without inputs.
    numChannels = juce::jmax (1, host.processor.getMainBusNumInputChannels());
    reset();
    // The engine built here follows the quality as it is now; a change after this point
    // asks again.
    rebuildRequested = false;
    // Taking the engine up here sets latencySamples before prepare returns. After a failed build
    // there is no engine, because reset has dropped the earlier ones.
    if (rebuildEngine())
        acquireEngine();
    rememberLinkedValues();
}

void PSOLA_Tuner::reset()
{
    // Frees the engines without checking for use, unlike retireUnusedEngines, so process must not
    // run at the same time.
    pendingEngine.exchange (nullptr);
    engineInUse.exchange (nullptr);
    // Must be cleared too: a new engine could get the address of a freed one, and acquireEngine
    // would then miss the change and keep the latency at 0.
    lastSeenEngine = nullptr;
    latencySamples.exchange (0);
    ownedEngines.clear();
}

//==============================================================================
void PSOLA_Tuner::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // A bypassed block also leaves the published note and pitch at their last values.
    if (bypassed.load())
        return;
    auto* engine = acquireEngine();
    if (engine == nullptr)
        return;

    const auto& block = context.getOutputBlock();
    const auto blockChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();
    // The engine's own channel count is a limit as well: a six-channel block gives 2 with a
    // two-channel engine and 1 with a one-channel engine.
    const auto n = juce::jmin (blockChannels, 2, (int) engine->channels.size());
    if (n < 1)
        return;

    // The engine accepts finite samples only: such a block passes through, zeroed where
    // it was not finite, and the next clean block is corrected again.
    if (NonFiniteGuard::containsNonFinite (block.getSubsetChannelBlock (0, (size_t) n)))
    {
        // The test covers only the first n channels, but the zeroing covers the whole block.
        NonFiniteGuard::zeroNonFinite (block);
        return;
    }

    // With n equal to 1 both pointers name channel 0, so the second is valid but adds nothing.
    float* channelData[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) (n - 1)) };
    const auto scale = 1.0f / (float) n;
    try
    {
        engine->beginBlock();
        // Equal channels on tuners in the same state give equal outputs: the second one's
        // work is the first one's, so its output is copied.
        const auto mirrored = engine->mirrorsFirstChannel (channelData[0], channelData[1], n, numSamples);
        const auto numTuned = mirrored ? 1 : n;
        // The first channel decides between the live and the general loop for the whole engine.
        if (! engine->channels.front().offline)
        {
            processLive (*engine, channelData, n, numTuned, mirrored, numSamples);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // The mix is summed before any channel is overwritten, since input and output
                // share memory. Inputs 0.2 and 0.4 give a sum of 0.6 and, with a scale of 0.5, a
                // mono sample of 0.3.
                auto sum = 0.0f;
                for (int channel = 0; channel < n; ++channel)
                    sum += channelData[channel][i];
                const auto mono = sum * scale;
                const auto period = engine->detector->processSample (mono);
                for (int channel = 0; channel < numTuned; ++channel)
                {
                    auto& x = channelData[channel][i];
                    x = engine->processSample ((size_t) channel, x, mono, period);
                }
                if (mirrored)
                    channelData[1][i] = channelData[0][i];
            }
        }
    }
    catch (...)
    {
        // Out-of-contract state inside the engine: the rest of the block passes through
        // and the engine stays; nothing leaves the audio callback.
    }

    // Runs after a caught exception too, so the readouts show whatever the first channel had
    // reached by then.
    publish (*engine);

    // Channels beyond the tuned ones must not keep uncorrected input. With n equal to 1 they
    // repeat channel 0, so a stereo block carries the corrected voice on both sides; with n equal
    // to 2 they are silenced.
    for (int channel = n; channel < blockChannels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel);
        if (n == 1)
            juce::FloatVectorOperations::copy (samples, channelData[0], numSamples);
        else
            juce::FloatVectorOperations::clear (samples, numSamples);
    }
}

namespace
{
// The per-sample loop of a live engine, its tuners and detector taken out of the engine
// once: the same calls in the same order as the general loop (the second tuner follows the
// first one's note decisions).
template <int numChannels, int numTuned, bool mirrored>
void runLive (ZELaudio::PitchDetector& detector, ZELaudio::LiveTuner* const* tuners, float* const* channelData,
              int numSamples)
{
    static_assert (numTuned <= numChannels);
    const auto scale = 1.0f / (float) numChannels;
    float* first = channelData[0];
    // Equals first when numChannels is 1; the constexpr tests then compile out the accesses
    // through it.
    float* second = channelData[numChannels - 1];
    for (int i = 0; i < numSamples; ++i)
    {
        auto sum = 0.0f;
        sum += first[i];
        if constexpr (numChannels == 2)
            sum += second[i];
        const auto mono = sum * scale;
        const auto period = detector.processSample (mono);
        // The first tuner has to finish this sample before the second runs, because followSample
        // reads its decisions. The mix above has already used the input that is overwritten here.
        first[i] = tuners[0]->processSample (first[i], period);
        if constexpr (numTuned == 2)
            second[i] = tuners[1]->followSample (second[i], period, *tuners[0]);
        if constexpr (mirrored)
            second[i] = first[i];
    }
}
} // namespace

void PSOLA_Tuner::processLive (TunerEngine& engine, float* const* channelData, int n, int numTuned, bool mirrored,
                               int numSamples)
{
    // When only one channel is tuned both entries point to the first tuner, and the loop uses only
    // entry 0.
    ZELaudio::LiveTuner* tuners[2] = { engine.channels[0].liveTuner.get(),
                                       engine.channels[(size_t) (numTuned - 1)].liveTuner.get() };
    auto& detector = *engine.detector;
    // Turns the run-time counts into template arguments, so the per-sample loop does not branch on
    // them.
    if (n == 1)
        runLive<1, 1, false> (detector, tuners, channelData, numSamples);
    else if (mirrored)
        runLive<2, 1, true> (detector, tuners, channelData, numSamples);
    else if (numTuned == 2)
        runLive<2, 2, false> (detector, tuners, channelData, numSamples);
    else
        runLive<2, 1, false> (detector, tuners, channelData, numSamples);
}

void PSOLA_Tuner::publish (const TunerEngine& engine)
{
    // Starting from the "none" values means a missing note or pitch replaces the previous reading
    // instead of leaving it on display.
    auto note = -1;
    auto pitch = std::numeric_limits<float>::quiet_NaN();
    if (! engine.channels.empty())
    {
        const auto& first = engine.channels.front();
        // The finite test matters because roundSaturating turns NaN into 0, which would read as a
        // real MIDI note. A target of 60.5 is published as 61.
        if (const auto target = first.getLastTargetNote(); target && std::isfinite (*target))
            note = ZELaudio::IntegerConversion::roundSaturating (*target);
        if (const auto analysed = first.getLastAnalysedPitch())
            pitch = *analysed;
    }
    publishedNote.exchange (note);
    publishedPitch.exchange (pitch);
}

//==============================================================================
TunerEngine* PSOLA_Tuner::acquireEngine()
{
    // Mark, then re-check: the message thread frees only what is neither pending nor
    // marked when it looks, so the engine is safe once it is still pending after marking.
    TunerEngine* engine = nullptr;
    // If A is loaded and B is installed before the check, the loop runs again and marks B. This
    // relies on the atomics' default sequentially consistent order: this side marks and then reads
    // pendingEngine, while the installer swaps pendingEngine and then reads engineInUse, so at
    // least one of them sees the other's write.
    do
    {
        engine = pendingEngine.load();
        engineInUse.exchange (engine);
    } while (pendingEngine.load() != engine);

    // The latency is republished only when the engine changes, and becomes 0 when there is none.
    if (engine != lastSeenEngine)
    {
        lastSeenEngine = engine;
        latencySamples.exchange (engine != nullptr ? engine->getLatencySamples() : 0);
    }
    return engine;
}

std::unique_ptr<TunerEngine> PSOLA_Tuner::buildEngine (double rate, int channels)
{
    return TunerEngine::build (params, rate, channels);
}

void PSOLA_Tuner::installEngine (std::unique_ptr<TunerEngine> engine)
{
    // The address is taken before the move empties the pointer. Ownership comes first, then
    // publication, then clean-up; retiring earlier would still see the old engine as pending and
    // would free the new one.
    auto* address = engine.get();
    ownedEngines.push_back (std::move (engine));
    pendingEngine.exchange (address);
    retireUnusedEngines();
}

void PSOLA_Tuner::retireUnusedEngines()
{
    // At most two engines remain. One the audio thread still has marked survives this pass and
    // goes at a later install, once it is no longer marked.
    const auto* pending = pendingEngine.load();
    const auto* inUse = engineInUse.load();
    ownedEngines.erase (std::remove_if (ownedEngines.begin(), ownedEngines.end(),
                                        [pending, inUse] (const std::unique_ptr<TunerEngine>& engine)
                                        { return engine.get() != pending && engine.get() != inUse; }),
                        ownedEngines.end());
}

bool PSOLA_Tuner::rebuildEngine()
{
    std::unique_ptr<TunerEngine> engine;
    try
    {
        engine = buildEngine (sampleRate, numChannels);
        // Reserving inside the try means the push_back in installEngine needs no allocation, so
        // running out of memory is handled here.
        ownedEngines.reserve (ownedEngines.size() + 1);
    }
    catch (...)
    {
        // The engine parts refused their settings or the memory ran out: the installed
        // engine (or none) stays.
        return false;
    }
    installEngine (std::move (engine));
    return true;
}

//==============================================================================
void PSOLA_Tuner::parameterChanged (const juce::String& parameterID, float newValue)
{
    using namespace ParameterIds;
    if (parameterID == tunerBypass)
    {
        bypassed = newValue != 0.0f;
    }
    else if (parameterID == tunerQuality)
    {
        // Set before the service is requested, so the service finds the flag when it runs.
        rebuildRequested = true;
        host.requestService();
    }
    else if (parameterID == tunerRetuneSpeed || parameterID == tunerTransitionTime || parameterID == tunerLink)
    {
        // Only the link's own write is ignored; a change on another thread meanwhile counts.
        if (linkUpdating.load() && linkWriter.load() == juce::Thread::getCurrentThreadId())
            return;
        // There is one slot, so a later request replaces an earlier one. Speed followed by
        // transition leaves 2, which loses nothing because applyLink compares both values itself
        // and treats only 3 differently.
        linkRequest = parameterID == tunerRetuneSpeed ? 1 : parameterID == tunerTransitionTime ? 2 : 3;
        host.requestService();
    }
    else if (parameterID == tunerKey || parameterID == tunerScale)
    {
        keyScaleRequested = true;
        host.requestService();
    }
}

void PSOLA_Tuner::serviceRequests()
{
    // Each exchange clears its request before the work starts, so a change that arrives during the
    // work stays set for the next service.
    if (rebuildRequested.exchange (false))
        rebuildEngine();
    if (keyScaleRequested.exchange (false))
        applyKeyAndScale();
    if (const auto request = linkRequest.exchange (0); request != 0)
        applyLink (request);
}

void PSOLA_Tuner::stateRestored()
{
    // Only the link request is dropped; a pending key or scale request stays for the next
    // serviceRequests.
    linkRequest = 0;
    rememberLinkedValues();
    // Before the first prepare there is no rate to build for; prepare builds it then.
    if (rebuildRequested.exchange (false) && pendingEngine.load() != nullptr)
        rebuildEngine();
}

//==============================================================================
void PSOLA_Tuner::rememberLinkedValues()
{
    auto& state = host.state;
    auto* speed = parameter (state, ParameterIds::tunerRetuneSpeed);
    auto* transition = parameter (state, ParameterIds::tunerTransitionTime);
    // Both values are stored or neither, so the remembered pair belongs together.
    if (speed == nullptr || transition == nullptr)
        return;
    rememberedSpeed = speed->getValue();
    rememberedTransition = transition->getValue();
}

void PSOLA_Tuner::applyLink (int request)
{
    auto& state = host.state;
    auto* speed = parameter (state, ParameterIds::tunerRetuneSpeed);
    auto* transition = parameter (state, ParameterIds::tunerTransitionTime);
    if (speed == nullptr || transition == nullptr || linkUpdating.load())
        return;

    // With the link off, or just switched, nothing is moved and the current pair becomes the new
    // reference. A negative remembered speed means no pair was stored yet.
    if (params->getLink() >= 0.5f && request != 3 && rememberedSpeed.load() >= 0.0f)
    {
        const auto speedMoved = speed->getValue() != rememberedSpeed.load();
        const auto transitionMoved = transition->getValue() != rememberedTransition.load();
        // Acts only when exactly one value moved. If both did, there is no single source to follow
        // and the new pair is accepted as it is.
        if (speedMoved != transitionMoved)
        {
            auto* moved = speedMoved ? speed : transition;
            auto* destination = speedMoved ? transition : speed;
            // The change is carried over, not the value: with 0.40 and 0.70 remembered and speed
            // now 0.55, the delta is 0.15 and transition goes from 0.70 to 0.85. From 0.90 it
            // would stop at 1.0.
            const auto delta = moved->getValue() - (speedMoved ? rememberedSpeed.load() : rememberedTransition.load());
            // Written before linkUpdating is raised, so a callback that sees the flag also finds
            // the right thread id. Parameter listeners run inside the setValueNotifyingHost call,
            // which is why the flag surrounds it.
            linkWriter = juce::Thread::getCurrentThreadId();
            linkUpdating = true;
            destination->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, destination->getValue() + delta));
            linkUpdating = false;
        }
    }
    // Stores the pair after the linked write, so that write is not taken for a user's move next
    // time.
    rememberLinkedValues();
}

void PSOLA_Tuner::applyKeyAndScale()
{
    auto& state = host.state;
    // A missing parameter counts as 0, and the saturating conversion keeps odd float values from
    // causing an undefined cast.
    const auto key = ZELaudio::IntegerConversion::truncateSaturating (
        state.getRawParameterValue (ParameterIds::tunerKey) != nullptr
            ? state.getRawParameterValue (ParameterIds::tunerKey)->load()
            : 0.0f);
    const auto scaleIndex = ZELaudio::IntegerConversion::truncateSaturating (
        state.getRawParameterValue (ParameterIds::tunerScale) != nullptr
            ? state.getRawParameterValue (ParameterIds::tunerScale)->load()
            : 0.0f);

    // Stops here when this key and scale were the last ones applied, so a repeated notification
    // does not overwrite note switches set by hand since.
    if ((int) state.state.getProperty (ParameterIds::tunerPresetKey) == key
        && (int) state.state.getProperty (ParameterIds::tunerPresetScale) == scaleIndex)
        return;

    // Kept as properties of the state tree, so they travel with it; the null argument keeps them
    // out of any undo history.
    state.state.setProperty (ParameterIds::tunerPresetKey, key, nullptr);
    state.state.setProperty (ParameterIds::tunerPresetScale, scaleIndex, nullptr);

    const auto& scale = ZELaudio::scaleForValue ((float) scaleIndex);
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        auto* noteSwitch = parameter (state, getTunerNoteID (pitchClass));
        if (noteSwitch == nullptr)
            continue;
        const auto value = ZELaudio::isInScale (scale, key, pitchClass) ? 1.0f : 0.0f;
        // Switches that already hold the wanted value are skipped, so the host sees a gesture only
        // for notes that change.
        if (noteSwitch->getValue() == value)
            continue;
        noteSwitch->beginChangeGesture();
        noteSwitch->setValueNotifyingHost (value);
        noteSwitch->endChangeGesture();
    }
}
