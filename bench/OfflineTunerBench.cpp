#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "pitch/correct/BasicPitchCurveCorrector.h"
#include "pitch/detect/OfflinePitchDetector.h"
#include "pitch/offline/OfflineTuner.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The tuner stage's answers for key C major, retune 15 ms, transition 100 ms. (The
// detector's and the auto-tuner's note ranges differ in type, so one object cannot
// answer both.)
struct BenchDetectorSettings : ZELaudio::OfflinePitchDetector::Settings
{
    float getPeriodicityThreshold() const override { return 0.25f; }
    float getSilenceThreshold() const override { return 0.0001f; }
    float getLowestNote() const override { return 36.0f; }
    float getHighestNote() const override { return 84.0f; }
    float getReferenceFrequency() const override { return 440.0f; }
    float getSpectralPeakThreshold() const override { return 0.0f; }
};

struct BenchCorrectorSettings : ZELaudio::BasicPitchCurveCorrector::Settings
{
    float getTransitionTime() const override { return 0.1f; }
    float getRetuneTime() const override { return 0.015f; }
    float getCorrectionAmount() const override { return 1.0f; }
};

struct BenchTunerSettings : ZELaudio::AutoTuner::Settings
{
    explicit BenchTunerSettings (float transposeToUse)
        : transpose (transposeToUse)
    {
    }

    float getPitchShift() const override { return transpose; }
    float getFormantShift() const override { return 0.0f; }
    float getFormantPreservation() const override { return 1.0f; }
    int getLowestNote() const override { return 36; }
    int getHighestNote() const override { return 84; }
    ZELaudio::NoteState getNoteState (int midiNote) const override
    {
        constexpr bool major[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
        return static_cast<ZELaudio::NoteState> (major[((midiNote % 12) + 12) % 12] ? 0 : 1);
    }
    float getTolerance() const override { return 0.28f; }
    float getMinimumNoteTime() const override { return 0.005f; }
    float getReferenceFrequency() const override { return 440.0f; }
    bool isPitchShiftActive() const override { return transpose != 0.0f; }
    float getVibratoAmount() const override { return 1.0f; }
    bool isResynthesisForced() const override { return false; }
    bool isShiftInKey() const override { return false; }
    float getFormantFollowAmount() const override { return 0.0f; }
    float getOutputDelay() const override { return 0.0f; }
    float getWetGain() const override { return 1.0f; }
    float getAntiAliasShiftAmount() const override { return 0.3f; }
    float getLevelMatchAmount() const override { return 0.6f; }

    const float transpose;
};

// One engine as the tuner stage builds it: a shared detector on the channels' mean, a
// corrector and an offline tuner per channel.
void timeEngine (const juce::String& label, int numChannels, float transpose, const std::vector<float>& signal,
                 double sampleRate)
{
    const auto rate = (float) sampleRate;
    auto detector = std::make_shared<ZELaudio::OfflinePitchDetector> (std::make_shared<BenchDetectorSettings>(), rate);
    auto tunerSettings = std::make_shared<BenchTunerSettings> (transpose);
    auto correctorSettings = std::make_shared<BenchCorrectorSettings>();
    std::vector<std::unique_ptr<ZELaudio::OfflineTuner>> tuners;
    for (int channel = 0; channel < numChannels; ++channel)
        tuners.push_back (std::make_unique<ZELaudio::OfflineTuner> (
            rate, tunerSettings, std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, rate),
            detector, 440.0f));

    constexpr int blockSize = 512;
    size_t position = 0;
    double sum = 0.0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 30.0,
                             [&]
                             {
                                 for (int i = 0; i < blockSize; ++i)
                                 {
                                     const auto left = signal[position];
                                     const auto right = 0.8f * left;
                                     const auto mono = numChannels == 1 ? left : 0.5f * (left + right);
                                     const auto period = detector->processSample (mono);
                                     sum += tuners[0]->processSample (left, mono, period);
                                     if (numChannels > 1)
                                         sum += tuners[1]->processSample (right, mono, period);
                                     position = (position + 1) % signal.size();
                                 }
                             });
    if (sum == 0.0)
        std::cout << "  (the output was silent: the bench signal is wrong)\n";
}
} // namespace

ZEL_BENCH ("offline tuner")
{
    constexpr double sampleRate = 48000.0;
    // The second channel is the first a little quieter.
    const auto signal = BenchSignals::voiceLikeGlide (sampleRate, (int) (30.0 * sampleRate));
    timeEngine ("offline tuner, mono, 30 s voice-like glide", 1, 0.0f, signal, sampleRate);
    timeEngine ("offline tuner, stereo, same glide", 2, 0.0f, signal, sampleRate);
    timeEngine ("offline tuner, mono, transposed +5", 1, 5.0f, signal, sampleRate);
    timeEngine ("offline tuner, stereo, transposed +5", 2, 5.0f, signal, sampleRate);
}
