#pragma once

#include "pitch/detect/BuiltinPitchDetector.h"

#include <complex>
#include <memory>
#include <utility>
#include <vector>

namespace ZELaudio
{
// The built-in detector with a look-ahead chosen by the sample rate (256 to 4096 samples,
// 1024 at 44.1 and 48 kHz) and a spectral choice among the coarse candidates: the
// candidate whose lag carries most of the octave-cleaned autocorrelation of the
// cube-root-compressed power spectrum wins, and the period is that spectrum's peak
// position near it. The spectrum is kept for 30 decimated samples.
// Threading: constructed on the message thread; processSample and reset on the audio
// thread only (one owner). All buffers are sized at construction.
class OfflinePitchDetector : public BuiltinPitchDetector
{
public:
    class Settings : public BuiltinPitchDetector::Settings
    {
    public:
        // Smallest accepted spectral prominence of a candidate, in units of 25 x the
        // spectrum mean; 0 accepts every candidate.
        virtual float getSpectralPeakThreshold() const = 0;
    };

    // Throws std::invalid_argument as the built-in detector does (null settings, a sample
    // rate that is not finite and positive).
    OfflinePitchDetector (std::shared_ptr<Settings> settings, float sampleRate);
    ~OfflinePitchDetector() override;

    // Points of the spectral transform (the smallest power of two at least 192 x F).
    int getTransformSize() const noexcept { return transformSize; }

protected:
    // Called by the base's candidate search (audio thread).
    std::optional<int> selectPeriod (const std::vector<PeriodCandidate>& candidates) override;
    void onInputSample() override;

private:
    void computeSpectrum();
    void fft() noexcept;

    std::shared_ptr<Settings> offlineSettings;
    int transformSize;       // n
    int decimationFactor;    // F
    int spectrumHoldSamples; // 30 x F input samples

    std::vector<std::complex<float>> transform; // n points
    std::vector<std::complex<float>> twiddles;  // exp (-2 pi i k / n), k < n / 2
    std::vector<std::pair<int, int>> bitReversalSwaps;
    std::vector<float> analysisWindow;          // Hann weights, n points
    std::vector<float> spectrum;                // n / 2 + 1 lags, host-rate samples

    float spectrumMean = 0.0f;
    int spectrumAge = 0;
    bool spectrumValid = false;
};
} // namespace ZELaudio
