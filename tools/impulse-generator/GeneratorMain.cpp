// Synthesises the impulse responses that the plug-ins embed: nine stereo reverb responses
// (44.1 kHz, 24-bit) and three mono cabinet responses. Deterministic: fixed seeds, fixed
// metadata. Usage: zel_impulse_generator <output folder>
#include "CabinetImpulse.h"
#include "RoomImpulse.h"
#include "WavWriter.h"

#include <iostream>
#include <string>

namespace
{
constexpr int reverbRate = 44100;
constexpr int reverbFrames = 6646;

// clang-format off
// size, source, listener (metres); reflection, brightness; RT60 low, high; tail level;
// low cut, high cut; peak; quiet lead-in frames; seed. The singer stands in front of the
// listener, a little to the left.
const RoomCharacter rooms[] = {
    { "Room", { 4.3, 5.6, 2.8 }, { 2.6, 3.3, 1.6 }, { 2.9, 1.2, 1.5 }, 0.72, 0.93, 0.65, 0.45, 0.05, 60.0, 14000.0, 0.95, 0, 101u },
    { "Hall", { 18.5, 28.0, 12.0 }, { 9.2, 20.0, 1.8 }, { 9.6, 8.0, 1.6 }, 0.86, 0.9, 2.2, 1.5, 0.035, 45.0, 12000.0, 0.5, 0, 202u },
    { "Chamber", { 6.1, 9.2, 4.6 }, { 2.8, 6.5, 1.7 }, { 3.2, 2.2, 1.5 }, 0.84, 0.92, 1.4, 1.0, 0.045, 70.0, 13000.0, 0.7, 0, 303u },
    { "Plate", { 1.3, 2.0, 0.45 }, { 0.55, 1.5, 0.2 }, { 0.7, 0.5, 0.25 }, 0.93, 0.985, 2.4, 2.0, 0.08, 120.0, 16000.0, 0.35, 0, 404u },
    { "Dark Hall", { 20.0, 30.0, 13.0 }, { 9.8, 22.0, 1.8 }, { 10.3, 8.0, 1.6 }, 0.86, 0.82, 2.6, 0.9, 0.04, 40.0, 3600.0, 0.3, 0, 505u },
    { "Retro", { 2.4, 3.3, 2.2 }, { 1.1, 2.5, 1.2 }, { 1.3, 0.8, 1.0 }, 0.9, 0.9, 1.2, 0.7, 0.06, 250.0, 4500.0, 0.55, 0, 606u },
    { "Cathedral", { 26.0, 62.0, 31.0 }, { 12.7, 44.0, 2.0 }, { 13.3, 14.0, 1.6 }, 0.92, 0.88, 4.6, 2.8, 0.05, 35.0, 10000.0, 0.18, 0, 707u },
    { "Church", { 15.0, 36.0, 18.0 }, { 7.3, 26.0, 2.0 }, { 7.7, 8.0, 1.6 }, 0.9, 0.88, 3.2, 2.1, 0.045, 40.0, 11000.0, 0.25, 5, 808u },
    { "Concert Hall", { 26.0, 42.0, 17.0 }, { 12.9, 30.0, 1.9 }, { 13.4, 12.0, 2.4 }, 0.88, 0.91, 2.5, 1.9, 0.04, 38.0, 13000.0, 0.4, 0, 909u },
};

struct CabinetFile
{
    CabinetCharacter character;
    int sampleRate;
    int bitsPerSample;
    int frames;
    int junkBytes; // metadata padding in the file
};

// name; resonance Hz, Q; roll-off Hz; break-up Hz; bands (Hz, dB, Q); ripple bands; peak;
// seed. Then rate, bits, frames, padding bytes.
const CabinetFile cabinets[] = {
    { { "Open-back 1x12", 95.0, 1.2, 5200.0, 7000.0, { { 600.0, -3.0, 1.0 }, { 2200.0, 4.0, 1.5 } }, 6, 0.8, 11u }, 44100, 24, 5514, 24 },
    { { "Closed 4x12", 80.0, 1.6, 4300.0, 6200.0, { { 120.0, 3.0, 1.2 }, { 400.0, -4.0, 1.1 }, { 2800.0, 5.0, 1.8 } }, 8, 0.7, 22u }, 48000, 24, 65536, 0 },
    { { "Vintage 2x10", 110.0, 1.0, 3600.0, 6000.0, { { 1200.0, 4.0, 1.0 }, { 4800.0, -6.0, 3.0 } }, 5, 0.75, 33u }, 44100, 16, 45101, 0 },
};
// clang-format on

std::string join (const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zel_impulse_generator <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];

    auto index = 1;
    for (const auto& room : rooms)
    {
        WavLayout layout;
        layout.sampleRate = reverbRate;
        layout.bitsPerSample = 24;
        layout.metadata = { broadcastExtension (std::string ("ZEL Cantora reverb impulse: ") + room.name),
                            junkChunk (28) };
        const auto name = "reverb_impulse_" + std::to_string (index++) + ".wav";
        if (! writeWav (join (folder, name), layout, renderRoom (room, reverbRate, reverbFrames)))
        {
            std::cerr << "cannot write " << name << "\n";
            return 1;
        }
    }

    index = 1;
    for (const auto& cabinet : cabinets)
    {
        WavLayout layout;
        layout.sampleRate = cabinet.sampleRate;
        layout.bitsPerSample = cabinet.bitsPerSample;
        if (cabinet.junkBytes > 0)
            layout.metadata = { junkChunk (cabinet.junkBytes) };
        const auto name = "cabinet_" + std::to_string (index++) + ".wav";
        const auto impulse = renderCabinet (cabinet.character, cabinet.sampleRate, cabinet.frames);
        if (! writeWav (join (folder, name), layout, { impulse }))
        {
            std::cerr << "cannot write " << name << "\n";
            return 1;
        }
    }
    return 0;
}
