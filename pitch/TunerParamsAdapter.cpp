/*
 * Presents a set of atomic parameter values as the settings interfaces of the detector, the
 * corrector and the tuner. Binding stores one pointer per slot, and the three views look their
 * values up through those slots at each call, scaling them where needed. Nothing is cached here,
 * so two calls can see different values; holding them still for a block is left to the caller.
 * Several settings are constants with no parameter behind them.
 */
#include "pitch/TunerParamsAdapter.h"

#include "core/ids/TunerIds.h"
#include "pitch/tables/PitchTables.h"

TunerParamsAdapter::TunerParamsAdapter() = default;

TunerParamsAdapter::TunerParamsAdapter (juce::AudioProcessorValueTreeState& state)
{
    bindParameters (state);
}

TunerParamsAdapter::~TunerParamsAdapter() = default;

void TunerParamsAdapter::bindParameters (juce::AudioProcessorValueTreeState& state)
{
    using namespace ParameterIds;
    // The position in this list is the slot number that read uses, so the order must match the
    // slot constants. The assertion below catches a wrong count but not two swapped entries.
    const juce::String* const ids[] = { &tunerReferenceHz,      &tunerQuality,     &tunerVoiceRange,
                                        &tunerTransitionTime,   &tunerRetuneSpeed, &tunerCorrectionAmount,
                                        &tunerTranspose,        &tunerTransposeInKey, &tunerCents,
                                        &tunerFormantShift,     &tunerTolerance,   &tunerLink };
    static_assert (std::size (ids) == firstNoteSwitch, "one id per slot before the note switches");

    // The state returns null for an unknown identifier. That null is stored, and read turns it
    // into 0. The pointers belong to the state, which must outlive their use.
    for (size_t slot = 0; slot < std::size (ids); ++slot)
        values[slot] = state.getRawParameterValue (*ids[slot]);
    // The twelve note switches follow the twelve slots above, so pitch class 0 is slot 12 and
    // pitch class 11 is slot 23.
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        values[(size_t) (firstNoteSwitch + pitchClass)] = state.getRawParameterValue (getTunerNoteID (pitchClass));
}

float TunerParamsAdapter::read (int slot) const noexcept
{
    const auto* value = values[(size_t) slot];
    // Relaxed order is enough for a single value but promises nothing between slots: one read may
    // see a new value while the next still sees an old one. An unbound slot reads as 0.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

std::shared_ptr<ZELaudio::OfflinePitchDetector::Settings>
    TunerParamsAdapter::detectorSettings (const std::shared_ptr<TunerParamsAdapter>& adapter)
{
    // The aliasing constructor points at the view inside the adapter but shares ownership of the
    // adapter itself. Whoever holds the settings therefore keeps the adapter alive, and the view's
    // reference to it stays valid.
    return adapter == nullptr ? nullptr
                              : std::shared_ptr<ZELaudio::OfflinePitchDetector::Settings> (adapter,
                                                                                           &adapter->detectorView);
}

std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings>
    TunerParamsAdapter::correctorSettings (const std::shared_ptr<TunerParamsAdapter>& adapter)
{
    return adapter == nullptr ? nullptr
                              : std::shared_ptr<ZELaudio::BasicPitchCurveCorrector::Settings> (
                                    adapter, &adapter->correctorView);
}

std::shared_ptr<ZELaudio::AutoTuner::Settings>
    TunerParamsAdapter::tunerSettings (const std::shared_ptr<TunerParamsAdapter>& adapter)
{
    return adapter == nullptr ? nullptr
                              : std::shared_ptr<ZELaudio::AutoTuner::Settings> (adapter, &adapter->autoTunerView);
}

float TunerParamsAdapter::getQuality() const noexcept
{
    // TunerEngine::build reads this once, so a later change has no effect on an engine already
    // built.
    return read (quality);
}

float TunerParamsAdapter::getReferenceHz() const noexcept
{
    return read (referenceHz);
}

float TunerParamsAdapter::getLink() const noexcept
{
    return read (link);
}

//==============================================================================
float TunerParamsAdapter::DetectorView::getPeriodicityThreshold() const
{
    return 0.25f;
}

float TunerParamsAdapter::DetectorView::getSilenceThreshold() const
{
    return 0.0001f;
}

float TunerParamsAdapter::DetectorView::getLowestNote() const
{
    // Both note limits come from the same slot but through separate calls, so a range change
    // between the two can mix the limits of two ranges.
    return (float) ZELaudio::voiceRangeForValue (adapter.read (voiceRange)).lowestNote;
}

float TunerParamsAdapter::DetectorView::getHighestNote() const
{
    return (float) ZELaudio::voiceRangeForValue (adapter.read (voiceRange)).highestNote;
}

float TunerParamsAdapter::DetectorView::getReferenceFrequency() const
{
    return adapter.read (referenceHz);
}

float TunerParamsAdapter::DetectorView::getSpectralPeakThreshold() const
{
    return 0.0f;
}

//==============================================================================
float TunerParamsAdapter::CorrectorView::getTransitionTime() const
{
    // Scaled by a thousandth: a parameter value of 50 is returned as 0.05.
    return adapter.read (transitionTime) * 0.001f;
}

float TunerParamsAdapter::CorrectorView::getRetuneTime() const
{
    return adapter.read (retuneSpeed) * 0.001f;
}

float TunerParamsAdapter::CorrectorView::getCorrectionAmount() const
{
    // Turns a percentage into a fraction, so 80 becomes 0.8.
    return adapter.read (correctionAmount) * 0.01f;
}

//==============================================================================
float TunerParamsAdapter::AutoTunerView::getPitchShift() const
{
    // Cents are hundredths of a semitone: a transpose of 2 with -50 cents gives 1.5.
    return adapter.read (transpose) + adapter.read (cents) * 0.01f;
}

float TunerParamsAdapter::AutoTunerView::getFormantShift() const
{
    return adapter.read (formantShift);
}

float TunerParamsAdapter::AutoTunerView::getFormantPreservation() const
{
    return 1.0f;
}

int TunerParamsAdapter::AutoTunerView::getLowestNote() const
{
    // Any allowed note from the bottom of the widest range may be a target.
    return 36;
}

int TunerParamsAdapter::AutoTunerView::getHighestNote() const
{
    // Only the upper limit follows the voice range; the lower one above is fixed.
    return ZELaudio::voiceRangeForValue (adapter.read (voiceRange)).highestNote;
}

ZELaudio::NoteState TunerParamsAdapter::AutoTunerView::getNoteState (int midiNote) const
{
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // remainder: -1 gives -1, then 11, and note 61 gives 1. The index therefore stays within the
    // twelve switches.
    const auto pitchClass = ((midiNote % 12) + 12) % 12;
    const auto* value = adapter.values[(size_t) (firstNoteSwitch + pitchClass)];
    // A switch without a bound parameter counts as off, so an adapter that was never bound skips
    // every note.
    const auto allowed = value != nullptr && value->load (std::memory_order_relaxed) >= 0.5f;
    return allowed ? ZELaudio::NoteState::allowed : ZELaudio::NoteState::skipped;
}

float TunerParamsAdapter::AutoTunerView::getTolerance() const
{
    return adapter.read (tolerance);
}

float TunerParamsAdapter::AutoTunerView::getMinimumNoteTime() const
{
    return 0.005f;
}

float TunerParamsAdapter::AutoTunerView::getReferenceFrequency() const
{
    // The same slot as the detector's reference, so both measure notes from one tuning.
    return adapter.read (referenceHz);
}

bool TunerParamsAdapter::AutoTunerView::isPitchShiftActive() const
{
    // Cents alone do not count as a shift.
    return adapter.read (transpose) != 0.0f;
}

float TunerParamsAdapter::AutoTunerView::getVibratoAmount() const
{
    return 1.0f;
}

bool TunerParamsAdapter::AutoTunerView::isResynthesisForced() const
{
    return false;
}

bool TunerParamsAdapter::AutoTunerView::isShiftInKey() const
{
    // The in-key switch has no effect at a transpose of 0, even with cents set. This keeps the
    // result from being true while isPitchShiftActive is false, as long as transpose does not
    // change between the calls.
    return adapter.read (transpose) != 0.0f && adapter.read (transposeInKey) >= 0.5f;
}

float TunerParamsAdapter::AutoTunerView::getFormantFollowAmount() const
{
    return 0.0f;
}

float TunerParamsAdapter::AutoTunerView::getOutputDelay() const
{
    return 0.0f;
}

float TunerParamsAdapter::AutoTunerView::getWetGain() const
{
    return 1.0f;
}

float TunerParamsAdapter::AutoTunerView::getAntiAliasShiftAmount() const
{
    // This differs from the 0.0f that TunerBlockSettings starts with, so it counts as a change at
    // the first refresh and at no later one.
    return 0.3f;
}

float TunerParamsAdapter::AutoTunerView::getLevelMatchAmount() const
{
    return 0.6f;
}
