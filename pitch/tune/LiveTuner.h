#pragma once

#include "pitch/detect/PitchDetector.h"
#include "pitch/shift/PitchShifter.h"
#include "pitch/tune/AutoTuner.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ZELaudio
{
// The zero-latency tuner of one channel: the auto-tuner's note logic driving a PSOLA
// shifter that analyses and resynthesises every sample. The detector is shared by all
// channels of an engine and run by the owner, which hands its period to processSample.
// A tuner may instead follow another's note decisions (followSample): it still analyses
// and resynthesises its own samples, with the other's correction of the same sample.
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

    // One channel sample resynthesised with leader's correction frame of the same sample
    // instead of a note decision of its own: call it after leader's processSample for that
    // sample. leader was built with the same arguments and shares the detector. This
    // tuner's note logic is left as it was; its queries answer with its own analysed
    // pitch and leader's target note.
    float followSample (float sample, std::optional<int> detectorPeriod, const LiveTuner& leader);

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
    // processSample without a leader, followSample with one.
    float tuneOrFollow (float sample, std::optional<int> detectorPeriod, const LiveTuner* leader);
    // Reads the formant and pitch shift (and the count) again.
    void readShifts();

    std::shared_ptr<PitchDetector> detector;
    std::unique_ptr<PitchShifter> shifter;
    std::optional<float> lastAnalysedPitch;
    std::optional<float> lastTargetNote;
    CorrectionFrame frame;        // every field written each processSample
    float referenceOffset = 0.0f; // the reference offset of the last sample
    // The settings' change count (null when uncounted) and the shifts read at shiftsCount.
    const std::uint32_t* const changeCount;
    std::uint32_t shiftsCount = 0;
    float countedFormantShift = 0.0f, countedPitchShift = 0.0f;
};
} // namespace ZELaudio
