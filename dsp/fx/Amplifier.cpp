/*
 * Takes up stored settings and a changed model choice at the start of a block, then captures the
 * dry signal, runs the wet path in place over the same block and mixes the two. The cabinet choice
 * also sets the input gain and the dry delay, both worked out from the sample rate that prepare
 * stores. At level 0 the wet path is skipped while the mixer runs on, and a flag carried to the
 * next block tells the wet path to clear its memories before it restarts.
 */
#include "dsp/fx/Amplifier.h"

#include "core/ids/FxIds.h"
#include "dsp/dynamics/SteadyGain.h"
#include "dsp/fx/FxBlock.h"

namespace
{
// The make-up is scaled by rateCompensation and the latency multiplied by the sample rate when the
// cabinet is loaded.
struct CabinetModel
{
    const char* name;
    float makeUpDb;
    double latencySeconds;
};

// Indexed like the embedded cabinets.
constexpr CabinetModel cabinetModels[CabinetConvolver::numCabinets] = {
    { "Amplifier 1", 12.4f, 0.000125 },
    { "Amplifier 2", 12.5f, 0.000125 },
    { "Amplifier 3", 11.4f, 0.000127 },
};

// Needs the exact choice text; -1 means no cabinet has that name.
int cabinetNamed (const juce::String& text)
{
    for (int cabinet = 0; cabinet < CabinetConvolver::numCabinets; ++cabinet)
        if (text == cabinetModels[cabinet].name)
            return cabinet;
    return -1;
}

// The input gain before a cabinet's own make-up applies.
constexpr float defaultMakeUpDb = 12.0f;
} // namespace

Amplifier::Amplifier()
{
    driveFilter.setMode (juce::dsp::LadderFilterMode::LPF24);
    driveFilter.setCutoffFrequencyHz (7000.0f);
    driveFilter.setResonance (0.0f);

    // The wet path has zero gain until prepare sets the make-up.
    inputGain.setGainLinear (0.0f);

    // The centre frequencies of the three peaks are fixed here; the setters move only gains.
    toneStack.lowCutBypassed = true;
    toneStack.highCutBypassed = true;
    toneStack.lowPeak.frequency = 300.0f;
    toneStack.lowPeak.Q = 0.5f;
    toneStack.lowMid.frequency = 1200.0f;
    toneStack.lowMid.Q = 0.5f;
    toneStack.midHigh.frequency = 3000.0f;

    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

Amplifier::~Amplifier() = default;

void Amplifier::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Taken before the values are read: a setting stored in between marks the flag again and is
    // applied by the next block instead of being lost.
    settingsChanged.take();
    applySettings();

    cabinet.prepare (spec);
    inputGain.prepare (spec);
    inputGain.setRampDurationSeconds (0.02);
    mixer.prepare (spec);

    // Falls linearly from 1 at 44100 Hz to 0.38 at 192000 Hz, where the default 12 dB becomes 4.56
    // dB.
    rateCompensation = 1.0 - (spec.sampleRate - 44100.0) * 0.62 / 147900.0;
    // This gain stays when loadCabinet below returns without a match.
    inputGain.setGainDecibels ((float) (rateCompensation * defaultMakeUpDb));

    // Must be stored before loadCabinet, which turns the latency into samples with it.
    if (spec.sampleRate != storedSampleRate)
    {
        storedSampleRate = spec.sampleRate;
        reloadPending = true;
    }

    driveFilter.prepare (spec);
    toneStack.prepare (spec);

    loadCabinet (modelChoice != nullptr ? modelChoice->getIndex() : loadedModelIndex);
    // The loaded cabinet is heard from the first block, without a crossfade.
    cabinet.reset();
    // Counts the wet path as stopped, so its first run clears the filters and the cabinet in use.
    wetWasRunning = false;
}

void Amplifier::reset()
{
    cabinet.reset();
    toneStack.reset();
}

void Amplifier::startClean() noexcept
{
    driveFilter.reset();
    toneStack.clearFilterStates();
    cabinet.reset();
    mixer.reset();
}

void Amplifier::parameterChanged (const juce::String& parameterID, float newValue, bool isExtra)
{
    const auto& ids = isExtra ? extraFxIds : mainFxIds;

    if (parameterID == ids.ampDrive)
        setDrive (newValue);
    else if (parameterID == ids.ampLows)
        setLowsDb (newValue);
    else if (parameterID == ids.ampMids)
        setMidsDb (newValue);
    else if (parameterID == ids.ampHighs)
        setHighsDb (newValue);
    else if (parameterID == ids.ampLevel)
        setLevel (newValue);
}

void Amplifier::setLowsDb (float gainDb) noexcept
{
    toneStack.lowPeak.gain = gainDb;
}

void Amplifier::setMidsDb (float gainDb) noexcept
{
    toneStack.lowMid.gain = gainDb;
}

void Amplifier::setHighsDb (float gainDb) noexcept
{
    toneStack.highShelf.gain = gainDb;
    toneStack.midHigh.gain = gainDb;
}

void Amplifier::applySettings()
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, level.load()));
    // The ladder filter expects a drive of at least 1.
    driveFilter.setDrive (juce::jmax (1.0f, drive.load()));
}

void Amplifier::loadCabinet (int choiceIndex)
{
    if (modelChoice == nullptr || ! juce::isPositiveAndBelow (choiceIndex, modelChoice->choices.size()))
        return;

    // Any other text keeps the cabinet, gain and latency as they are.
    const auto model = cabinetNamed (modelChoice->choices.getReference (choiceIndex));
    if (model < 0)
        return;

    cabinet.select (model);
    const auto& cabinetModel = cabinetModels[model];
    inputGain.setGainDecibels ((float) (rateCompensation * cabinetModel.makeUpDb));
    // The fraction is cut off: 0.000125 s at 44100 Hz is 5.5125, so 5 samples.
    const auto samples = (int) (storedSampleRate * cabinetModel.latencySeconds);
    latency.store (samples);
    // The mixer's delay line was built for maximumLatencySamples, so the dry delay is kept within
    // it.
    mixer.setWetLatency ((float) juce::jlimit (0, maximumLatencySamples, samples));
}

void Amplifier::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (settingsChanged.take())
        applySettings();

    if (modelChoice != nullptr)
    {
        const auto index = modelChoice->getIndex();
        if (index != loadedModelIndex)
        {
            reloadPending = true;
            // Stored even if the choice turns out to match no cabinet, so the lookup is not
            // repeated every block.
            loadedModelIndex = index;
        }
    }
    if (reloadPending)
    {
        loadCabinet (loadedModelIndex);
        reloadPending = false;
    }

    // Settings and model are taken up above this early return, so a block that ends here does not
    // hold them back.
    auto& block = context.getOutputBlock();
    if (! FxBlock::takeInput (block))
        return;

    // Has to come before the wet path, which overwrites the block.
    mixer.pushDrySamples (block);

    const auto wetRuns = level.load() > 0.0f;
    if (wetRuns)
        processWet (context);
    wetWasRunning = wetRuns;

    mixer.mixWetSamples (block);
}

void Amplifier::processWet (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // The wet path stood still at level 0: what it held is stale.
    if (! wetWasRunning)
    {
        driveFilter.reset();
        toneStack.clearFilterStates();
        cabinet.resetActive();
    }

    // The gain comes ahead of the saturating ladder, so it sets how hard that is driven; placed
    // after it, the gain would change only the loudness.
    SteadyGain::process (inputGain, context);
    driveFilter.process (context);
    toneStack.process (context);
    cabinet.process (context.getOutputBlock());
}
