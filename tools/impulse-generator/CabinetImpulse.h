#pragma once

// Mono loudspeaker-cabinet responses: a designed magnitude response (cone resonance,
// cabinet colour, presence, cone break-up and roll-off) turned into its minimum-phase
// impulse response through the real cepstrum.
#include <cstdint>
#include <vector>

struct CabinetBand
{
    double frequencyHz;
    double gainDb;
    double q;
};

struct CabinetCharacter
{
    const char* name;
    double resonanceHz; // the low end rolls off below it (second order)
    double resonanceQ;
    double rollOffHz; // fourth-order roll-off of the cone
    double breakUpHz; // steep eighth-order loss above the cone's useful range
    std::vector<CabinetBand> bands;
    int rippleBands; // small random peaks and dips between 1.5 and 6 kHz
    double peak;     // peak of the impulse, full scale
    std::uint32_t seed;
};

std::vector<double> renderCabinet (const CabinetCharacter& cabinet, double sampleRate, int numFrames);

// The designed magnitude (linear) at a frequency, for checks.
double cabinetMagnitude (const CabinetCharacter& cabinet, const std::vector<CabinetBand>& ripple, double frequencyHz);
