#include "bench/BenchPitchSettings.h"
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
// One engine as the tuner stage builds it: a shared detector on the channels' mean, a
// corrector and an offline tuner per channel, the later channels following the first.
void timeEngine (const juce::String& label, int numChannels, float transpose, const std::vector<float>& signal,
                 double sampleRate)
{
    const auto rate = (float) sampleRate;
    // The tuner stage's defaults: C major, 15 ms retune, 100 ms transition.
    auto detector = std::make_shared<ZELaudio::OfflinePitchDetector> (BenchPitchSettings::detector(), rate);
    auto tunerSettings = BenchPitchSettings::tunerInCMajor();
    tunerSettings->pitchShift = transpose;
    auto correctorSettings = std::make_shared<TestCorrectorSettings>();
    std::vector<std::unique_ptr<ZELaudio::OfflineTuner>> tuners;
    for (int channel = 0; channel < numChannels; ++channel)
        tuners.push_back (std::make_unique<ZELaudio::OfflineTuner> (
            rate, tunerSettings, std::make_shared<ZELaudio::BasicPitchCurveCorrector> (correctorSettings, rate),
            detector, 440.0f));
    // As the stage does: the second channel takes its analysis from the first.
    for (size_t channel = 1; channel < tuners.size(); ++channel)
        tuners[channel]->followAnalysisOf (tuners.front().get());

    constexpr int blockSize = 512;
    size_t position = 0;
    double sum = 0.0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 30.0,
                             [&]
                             {
                                 // The stage reads the settings once per block.
                                 const auto settings = tuners[0]->readBlockSettings();
                                 for (int i = 0; i < blockSize; ++i)
                                 {
                                     const auto left = signal[position];
                                     const auto right = 0.8f * left;
                                     const auto mono = numChannels == 1 ? left : 0.5f * (left + right);
                                     const auto period = detector->processSample (mono);
                                     sum += tuners[0]->processSample (left, mono, period, settings);
                                     if (numChannels > 1)
                                         sum += tuners[1]->processSample (right, mono, period, settings);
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
