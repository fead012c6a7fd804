/*
 * Runs one harmony voice block by block: wantsToRun tells whether it has to run, beginBlock sets
 * the target gain and takes the block's settings, and processSample sends each sample through
 * tuner, detuner and gain. stop only clears the gain and activeLastBlock; the next active
 * beginBlock sees that flag and resets tuner and detuner.
 */
#include "dsp/fx/harmony/HarmonyVoice.h"

namespace
{
// A fade from 0.5 to 0 takes about 3450 samples to drop below silentGain, whatever the sample
// rate.
constexpr float gainStep = 0.002f;    // share of the remaining difference per sample
constexpr float silentGain = 0.0005f; // below this a fading voice stops
} // namespace

HarmonyVoice::HarmonyVoice() : settings (std::make_shared<ZELaudio::HarmonySettings>()) {}

HarmonyVoice::Engine HarmonyVoice::makeEngine (float sampleRate,
                                               const std::shared_ptr<ZELaudio::OfflinePitchDetector>& detector,
                                               float resynthesisNote) const
{
    // Built apart from the members, so a constructor that throws leaves the installed engine as it
    // was.
    Engine engine;
    engine.corrector = std::make_shared<ZELaudio::BasicPitchCurveCorrector> (settings, sampleRate);
    engine.tuner = std::make_unique<ZELaudio::OfflineTuner> (sampleRate, settings, engine.corrector, detector,
                                                             settings->getReferenceFrequency(), resynthesisNote);
    return engine;
}

float HarmonyVoice::getResynthesisNote() const
{
    const ZELaudio::AutoTuner::Settings& tuning = *settings;
    return (float) tuning.getLowestNote() + tuning.getPitchShift();
}

void HarmonyVoice::prepareDetuner (double sampleRate) { shifter.prepare (sampleRate); }

void HarmonyVoice::install (Engine engine) noexcept
{
    corrector = std::move (engine.corrector);
    tuner = std::move (engine.tuner);
    stop();
}

int HarmonyVoice::getLongestResynthesisPeriod() const noexcept
{
    return tuner != nullptr ? tuner->getLongestResynthesisPeriod() : 0;
}

bool HarmonyVoice::wantsToRun (float harmonyLevel) const noexcept
{
    const auto target = bypassed.load() ? 0.0f : harmonyLevel;
    // The second test keeps a bypassed or turned-down voice running until its fade has ended,
    // since an inactive block sets the gain to 0 at once.
    return target > 0.0f || gain > silentGain;
}

void HarmonyVoice::beginBlock (bool active, float harmonyLevel, float cents)
{
    targetGain = bypassed.load() ? 0.0f : harmonyLevel;
    if (! active)
    {
        gain = 0.0f;
        activeLastBlock = false;
        return;
    }
    if (! activeLastBlock)
    {
        // An active voice needs an installed engine. resetState is used here because reset would
        // also reset the detector shared with the other voice.
        tuner->resetState();
        shifter.reset();
    }
    shifter.setCents (cents);
    tunerSettings = tuner->readBlockSettings();
    activeLastBlock = true;
}

float HarmonyVoice::processSample (float mono, std::optional<int> period)
{
    const auto corrected = tuner->processSample (mono, mono, period, tunerSettings);
    // The gain is applied before it moves, so a starting voice fades in from exactly 0.
    const auto output = shifter.processSample (corrected) * gain;
    gain += (targetGain - gain) * gainStep;
    return output;
}

void HarmonyVoice::shareMarksWith (const HarmonyVoice* twin) noexcept
{
    if (tuner != nullptr)
        tuner->shareMarksOf (twin != nullptr ? twin->tuner.get() : nullptr);
}

void HarmonyVoice::stop() noexcept
{
    gain = 0.0f;
    activeLastBlock = false;
}

void HarmonyVoice::reset()
{
    if (tuner != nullptr)
        tuner->reset();
    shifter.reset();
    stop();
}
