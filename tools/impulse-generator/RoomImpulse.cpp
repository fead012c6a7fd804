/*
 * Builds a two-ear room response by summing delayed, filtered pulses from mirrored copies of the
 * source, then adding decaying noise to the same buffers. renderRoom owns those buffers: it fills
 * them, filters the mix, scales both ears by one factor and puts the quiet lead-in in front. The
 * order matters, because filtering changes the peak that the scaling measures, and the lead-in
 * must keep its own level. The random draws come from generators seeded from room.seed, so equal
 * inputs repeat the same result.
 */
#include "RoomImpulse.h"

#include "SignalTools.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double speedOfSound = 343.0;
constexpr double earOffset = 0.09; // metres either side of the listener
// Half the width of one arrival in samples: a pulse touches at most 16 output samples.
constexpr int kernelHalf = 8;

// Coordinate of image n along one axis of length size, source at position s.
double imageCoordinate (int n, double size, double s)
{
    // Even images are shifted copies of the room and odd ones are mirrored. With size 4.3 and s
    // 2.6, n = 1 gives 4.3 + 1.7 = 6.0 (mirrored in the far wall) and n = -1 gives -4.3 + 1.7 =
    // -2.6 (mirrored in the wall at 0).
    return n * size + ((n & 1) != 0 ? size - s : s);
}

// A band-limited arrival at a fractional time: a Blackman-windowed sinc whose cut-off
// (a fraction of the sample rate, at most 0.5) drops with every bounce.
void addArrival (std::vector<double>& out, double time, double gain, double cutoff)
{
    // A time of 10.3 gives centre 10 and touches samples 3 to 18.
    const auto centre = (int) std::floor (time);
    for (int n = centre - kernelHalf + 1; n <= centre + kernelHalf; ++n)
    {
        if (n < 0 || n >= (int) out.size())
            continue;
        const auto x = n - time;
        const auto argument = 2.0 * cutoff * x;
        const auto sinc = std::abs (argument) < 1.0e-12 ? 1.0 : std::sin (pi * argument) / (pi * argument);
        const auto w = x / kernelHalf;
        const auto window = std::abs (w) >= 1.0 ? 0.0 : 0.42 + 0.5 * std::cos (pi * w) + 0.08 * std::cos (2.0 * pi * w);
        // The factor 2 * cutoff keeps the low-frequency gain nearly constant as the cut-off falls;
        // only the pulse gets lower and wider.
        out[(std::size_t) n] += gain * 2.0 * cutoff * sinc * window;
    }
}

double distance (const double* a, const double* b)
{
    const auto dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt (dx * dx + dy * dy + dz * dz);
}

void renderEarlyReflections (const RoomCharacter& room, double sampleRate, std::vector<std::vector<double>>& ears)
{
    double earPositions[2][3];
    for (int ear = 0; ear < 2; ++ear)
        for (int axis = 0; axis < 3; ++axis)
            earPositions[ear][axis] = room.listener[axis] + (axis == 0 ? (ear == 0 ? -earOffset : earOffset) : 0.0);

    const auto directDistance = distance (room.source, room.listener);
    // Arrival at the nearer ear, in samples. Subtracting it from each path puts the direct sound
    // on sample 0 there and keeps the delay between the ears.
    const auto firstArrival =
        std::min (distance (room.source, earPositions[0]), distance (room.source, earPositions[1])) / speedOfSound
        * sampleRate;
    const auto length = (double) ears[0].size();
    // Roughly the longest path, in metres, that can still land in the buffer.
    const auto reach = (length + kernelHalf) / sampleRate * speedOfSound + directDistance;

    int range[3];
    // The extra image covers the source's offset inside its room. For 6646 frames at 44100 Hz and
    // the 4.3 m axis of "Room", reach is about 53.9 m, so the range is 13 + 1 = 14.
    for (int axis = 0; axis < 3; ++axis)
        range[axis] = (int) std::ceil (reach / room.size[axis]) + 1;

    Noise scatter (room.seed ^ 0x5eedu);
    for (int nx = -range[0]; nx <= range[0]; ++nx)
        for (int ny = -range[1]; ny <= range[1]; ++ny)
            for (int nz = -range[2]; nz <= range[2]; ++nz)
            {
                const auto bounces = std::abs (nx) + std::abs (ny) + std::abs (nz);
                const auto reflectionGain = std::pow (room.wallReflection, bounces);
                // Scattering: later reflections arrive a little early or late, a little louder or softer.
                const auto jitter = bounces == 0 ? 0.0 : scatter.bipolar() * std::min (1.0, 0.15 * bounces);
                const auto level = bounces == 0 ? 1.0 : 1.0 + 0.25 * scatter.bipolar();
                // Both scatter values are drawn before this test, so changing wallReflection does
                // not shift the random numbers of later images. At a reflection of 0.72, images
                // are skipped from 36 bounces on.
                if (reflectionGain < 1.0e-5)
                    continue;

                const double image[3] = { imageCoordinate (nx, room.size[0], room.source[0]),
                                          imageCoordinate (ny, room.size[1], room.source[1]),
                                          imageCoordinate (nz, room.size[2], room.source[2]) };
                const auto cutoff = 0.5 * std::pow (room.wallBrightness, bounces);

                for (int ear = 0; ear < 2; ++ear)
                {
                    const auto d = distance (image, earPositions[ear]);
                    // The jitter reaches its full width at seven bounces: at most 0.4 ms, or about
                    // 17.6 samples at 44.1 kHz.
                    const auto time = d / speedOfSound * sampleRate - firstArrival + jitter * sampleRate * 0.0004;
                    // Arrivals just past the end are kept because the early half of their pulse
                    // still falls inside.
                    if (time < 0.0 || time >= length + kernelHalf)
                        continue;
                    // Each ear hears its own side louder.
                    const auto towardsEar = (image[0] - earPositions[ear][0]) / d * (ear == 0 ? -1.0 : 1.0);
                    // Runs from 0.3 for a sound on the far side to 1.0 on the ear's own side, with
                    // 0.65 straight ahead.
                    const auto earGain = 0.65 + 0.35 * towardsEar;
                    addArrival (ears[(std::size_t) ear], time, reflectionGain * level * earGain * directDistance / d,
                                cutoff);
                }
            }
}

void addTail (const RoomCharacter& room, double sampleRate, std::vector<std::vector<double>>& ears)
{
    const auto volume = room.size[0] * room.size[1] * room.size[2];
    // The tail grows in over about the room's mixing time (sqrt (volume) ms, capped).
    const auto onset = 0.002 * sampleRate;
    // "Room" (67.4 cubic metres) grows in over about 8.2 ms, while "Hall" (6216) would take 79 ms
    // and is held at 60.
    const auto growth = std::clamp (std::sqrt (volume) * 0.001, 0.004, 0.06) * sampleRate;
    // Natural log of 1000: each envelope is down by 60 dB when t reaches its decay time.
    constexpr double ln1000 = 6.907755278982137;

    for (std::size_t ear = 0; ear < ears.size(); ++ear)
    {
        Noise noise (room.seed + 977u * (std::uint32_t) (ear + 1));
        std::vector<double> low (ears[ear].size()), high (ears[ear].size());
        for (auto& sample : low)
            sample = noise.gaussian();
        // Copied before lowPass overwrites low, so that the subtraction below leaves exactly what
        // the filter removed.
        high = low;
        lowPass (low, 1000.0, sampleRate);
        for (std::size_t i = 0; i < high.size(); ++i)
            high[i] -= low[i];

        for (std::size_t i = 0; i < ears[ear].size(); ++i)
        {
            const auto t = (double) i;
            const auto x = std::clamp ((t - onset) / growth, 0.0, 1.0);
            const auto rise = x * x * (3.0 - 2.0 * x);
            const auto lowEnvelope = std::exp (-ln1000 * t / (room.decayLowSeconds * sampleRate));
            const auto highEnvelope = std::exp (-ln1000 * t / (room.decayHighSeconds * sampleRate));
            // The low band is about a tenth of the noise power: give both bands equal weight.
            ears[ear][i] += room.tailLevel * rise * (2.2 * low[i] * lowEnvelope + high[i] * highEnvelope);
        }
    }
}
} // namespace

// numFrames must not be less than quietLeadFrames: the difference sizes the buffers, and the
// lead-in brings each ear back to numFrames.
std::vector<std::vector<double>> renderRoom (const RoomCharacter& room, double sampleRate, int numFrames)
{
    const auto lead = room.quietLeadFrames;
    std::vector<std::vector<double>> ears (2, std::vector<double> ((std::size_t) (numFrames - lead), 0.0));
    renderEarlyReflections (room, sampleRate, ears);
    addTail (room, sampleRate, ears);

    for (auto& ear : ears)
    {
        highPass (ear, room.lowCutHz, sampleRate);
        lowPass (ear, room.highCutHz, sampleRate);
        lowPass (ear, room.highCutHz * 1.6, sampleRate);
    }

    double loudest = 0.0;
    for (const auto& ear : ears)
        for (auto sample : ear)
            loudest = std::max (loudest, std::abs (sample));
    // One factor for both ears keeps their level difference. It needs a loudest sample above zero.
    for (auto& ear : ears)
        for (auto& sample : ear)
            sample *= room.peak / loudest;

    // Near-silent lead-in: a few LSB of noise, well below any onset detector.
    Noise hiss (room.seed + 31u);
    for (auto& ear : ears)
    {
        std::vector<double> lead_in ((std::size_t) lead);
        for (auto& sample : lead_in)
            sample = 3.0e-6 * hiss.bipolar();
        // Added after scaling, so the hiss stays within 3.0e-6 whatever the room's peak. A lead of
        // 0 inserts nothing.
        ear.insert (ear.begin(), lead_in.begin(), lead_in.end());
    }
    return ears;
}
