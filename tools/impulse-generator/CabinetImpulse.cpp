/*
 * Computes a loudspeaker cabinet's impulse response from a description of its frequency response.
 * cabinetMagnitude multiplies filter curves and peaks into one magnitude per frequency, and
 * renderCabinet samples it, derives the minimum phase that belongs to it and transforms the result
 * to time. The random ripple is drawn once per render, before the first magnitude is needed.
 */
#include "CabinetImpulse.h"

#include "SignalTools.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double floorMagnitude = 1.0e-6; // -120 dB keeps the logarithm finite

// w is frequency over corner frequency. The result is 0 at w = 0, exactly q at w = 1, and nears 1
// far above.
double highPassMagnitude (double w, double q)
{
    return w * w / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + (w / q) * (w / q));
}

// About 0.707 at w = 1 for any order; at w = 2, order 4 is down by about 24 dB.
double butterworthMagnitude (double w, int order)
{
    return 1.0 / std::sqrt (1.0 + std::pow (w, 2.0 * order));
}

// At w = 1 this gives a squared, the full gain: 6 dB yields about 2.0. Far from the centre it
// returns to 1.
double peakMagnitude (double w, double gainDb, double q)
{
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto base = (1.0 - w * w) * (1.0 - w * w);
    return std::sqrt ((base + (w * a / q) * (w * a / q)) / (base + (w / (a * q)) * (w / (a * q))));
}

std::vector<CabinetBand> rippleFor (const CabinetCharacter& cabinet)
{
    Noise noise (cabinet.seed);
    std::vector<CabinetBand> ripple;
    for (int i = 0; i < cabinet.rippleBands; ++i)
    {
        // Spreads the bands evenly by pitch: a draw of 0 gives 1500 Hz and 0.5 gives 3000 Hz. The
        // order of draws matters, since swapping them changes the ripple a seed produces.
        const auto frequency = 1500.0 * std::pow (4.0, noise.uniform());
        ripple.push_back ({ frequency, 2.5 * noise.bipolar(), 3.0 + 3.0 * noise.uniform() });
    }
    return ripple;
}

std::size_t powerOfTwoAtLeast (std::size_t n)
{
    std::size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}
} // namespace

double cabinetMagnitude (const CabinetCharacter& cabinet, const std::vector<CabinetBand>& ripple, double frequencyHz)
{
    auto magnitude = highPassMagnitude (frequencyHz / cabinet.resonanceHz, cabinet.resonanceQ)
                     * butterworthMagnitude (frequencyHz / cabinet.rollOffHz, 4)
                     * butterworthMagnitude (frequencyHz / cabinet.breakUpHz, 8);
    for (const auto& band : cabinet.bands)
        magnitude *= peakMagnitude (frequencyHz / band.frequencyHz, band.gainDb, band.q);
    for (const auto& band : ripple)
        magnitude *= peakMagnitude (frequencyHz / band.frequencyHz, band.gainDb, band.q);
    // At 0 Hz the high-pass makes the product zero, and the floor lets the caller take its
    // logarithm.
    return std::max (magnitude, floorMagnitude);
}

std::vector<double> renderCabinet (const CabinetCharacter& cabinet, double sampleRate, int numFrames)
{
    // Four times the impulse length keeps the folded cepstrum free of aliasing.
    const auto size = powerOfTwoAtLeast ((std::size_t) numFrames * 4);
    const auto ripple = rippleFor (cabinet);

    ComplexVector spectrum (size);
    for (std::size_t k = 0; k <= size / 2; ++k)
    {
        const auto frequency = (double) k * sampleRate / (double) size;
        const auto logMagnitude = std::log (cabinetMagnitude (cabinet, ripple, frequency));
        spectrum[k] = logMagnitude;
        // Mirroring makes the spectrum symmetric, so its transform is real. Bin 0 and bin size / 2
        // are their own mirrors.
        if (k > 0 && k < size / 2)
            spectrum[size - k] = logMagnitude;
    }

    // Real cepstrum, folded onto positive quefrencies: the minimum-phase spectrum's log.
    transform (spectrum, true);
    for (std::size_t n = 1; n < size / 2; ++n)
    {
        // Doubling one half and clearing the other keeps the log magnitude and adds the matching
        // phase. The two self-mirrored entries are therefore not doubled.
        spectrum[n] = 2.0 * spectrum[n].real();
        spectrum[size - n] = 0.0;
    }
    spectrum[0] = spectrum[0].real();
    spectrum[size / 2] = spectrum[size / 2].real();

    transform (spectrum, false);
    for (auto& value : spectrum)
        value = std::exp (value);
    transform (spectrum, true);

    std::vector<double> impulse ((std::size_t) numFrames);
    for (std::size_t i = 0; i < impulse.size(); ++i)
        impulse[i] = spectrum[i].real();

    // A short half-cosine fade keeps the truncation silent.
    const auto fade = std::max<std::size_t> (1, impulse.size() / 20);
    // The last sample is multiplied by 0 and the factor rises going backwards: with 2000 samples
    // the fade spans 100, reaching 0.5 at the 51st from the end.
    for (std::size_t i = 0; i < fade; ++i)
        impulse[impulse.size() - 1 - i] *= 0.5 - 0.5 * std::cos (pi * (double) i / (double) fade);

    // Measured after the fade, so the loudest sample ends at exactly the wanted peak up to
    // rounding.
    double loudest = 0.0;
    for (auto sample : impulse)
        loudest = std::max (loudest, std::abs (sample));
    for (auto& sample : impulse)
        sample *= cabinet.peak / loudest;
    return impulse;
}
