/*
 * Times two pitch detectors sample by sample on the same glide. timeDetector takes them through
 * their common base class and counts the samples with an answer, which shows after the run whether
 * the signal was usable.
 */
#include "bench/BenchPitchSettings.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "pitch/detect/BuiltinPitchDetector.h"
#include "pitch/detect/LivePitchDetector.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
void timeDetector (const juce::String& label, ZELaudio::PitchDetector& detector, const std::vector<float>& signal,
                   double sampleRate)
{
    constexpr int blockSize = 512;
    // Declared outside the lambda, so each call goes on where the last one stopped and the
    // detector sees a continuous signal, apart from the jump at the wrap.
    size_t position = 0;
    int voiced = 0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 60.0,
                             [&]
                             {
                                 for (int i = 0; i < blockSize; ++i)
                                 {
                                     // Adds one for each sample where the detector returns a
                                     // period; a total of zero prints the warning below.
                                     voiced += detector.processSample (signal[position]) ? 1 : 0;
                                     position = (position + 1) % signal.size();
                                 }
                             });
    if (voiced == 0)
        std::cout << "  (no period found: the bench signal is wrong)\n";
}
} // namespace

ZEL_BENCH ("pitch detector")
{
    constexpr double sampleRate = 48000.0;
    const auto signal = BenchSignals::voiceLikeGlide (sampleRate, (int) (60.0 * sampleRate));
    const auto settings = BenchPitchSettings::detector();

    ZELaudio::LivePitchDetector live (settings, (float) sampleRate);
    timeDetector ("pitch detector, live, 60 s voice-like glide", live, signal, sampleRate);

    ZELaudio::BuiltinPitchDetector lookAhead (settings, (float) sampleRate, 960);
    timeDetector ("pitch detector, 1024 look-ahead, same glide", lookAhead, signal, sampleRate);
}
