#pragma once

#include "pitch/detect/PitchDetector.h"
#include "pitch/shift/PitchShifter.h"
#include "pitch/tune/AutoTuner.h"

#include <memory>
#include <optional>

namespace ZELaudio
{
// The zero-latency tuner of one channel: the auto-tuner's note logic driving a PSOLA
// shifter that analyses and resynthesises every sample. The detector is shared by all
// channels of an engine and run by the owner, which hands its period to processSample.
// Threading: built on the message thread, then used by one channel on the audio thread.
// processSample never allocates.
class LiveTuner : public AutoTuner
{
public:
    // Throws as AutoTuner, then std::invalid_argument "pitch detector is required", then
    // the shifter's construction errors. The shifter is built for the detector's longest
    // period and latency and for the lowest note plus the pitch shift read now.
    LiveTuner (float sampleRate, std::shared_ptr<Settings> settings, std::shared_ptr<PitchCurveCorrector> corrector,
               std::shared_ptr<PitchDetector> detector, float referenceHz);
    ~LiveTuner() override;

    // One channel sample and the detector's period for the shared analysis input.
    float processSample (float sample, std::optional<int> detectorPeriod);

    // Also resets the detector, which every channel of the engine shares.
    void reset() override;

    // Takes over other's note logic, vibrato analysis and shifter state; other was built
    // with the same arguments and shares the detector. The corrector is copied by the
    // channel that owns it. Audio thread; no allocation.
    void copyStateFrom (const LiveTuner& other);

    // MIDI, against the current reference; read after processSample.
    std::optional<float> getLastAnalysedPitch() const { return lastAnalysedPitch; }
    std::optional<float> getLastTargetNote() const { return lastTargetNote; }

private:
    std::shared_ptr<PitchDetector> detector;
    std::unique_ptr<PitchShifter> shifter;
    std::optional<float> lastAnalysedPitch;
    std::optional<float> lastTargetNote;
    CorrectionFrame frame; // every field written each sample
};
} // namespace ZELaudio
