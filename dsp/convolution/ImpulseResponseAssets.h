#pragma once

// The impulse responses compiled into the plug-ins: nine stereo reverb responses, one per
// reverb type, and three mono loudspeaker-cabinet responses, one per amplifier model. They
// are synthesised at build time by tools/impulse-generator. Read-only, any thread.
struct EmbeddedImpulse
{
    const char* name; // the embedded file's name
    const void* data; // a WAV file in memory
    int size;         // bytes
};

class ImpulseResponseAssets
{
public:
    static constexpr int numReverbImpulses = 9;
    static constexpr int numCabinets = 3;

    // Reverb type 0 ... 8 ("Room", "Hall", "Chamber", "Plate", "Dark Hall", "Retro",
    // "Cathedral", "Church", "Concert Hall"): reverb impulse 1 ... 9. Empty out of range.
    static EmbeddedImpulse reverbImpulse (int type) noexcept;

    // Amplifier model 0 ... 2 ("Amplifier 1" ... "Amplifier 3"): cabinet 1 ... 3.
    static EmbeddedImpulse cabinet (int model) noexcept;

    // Every embedded response: the reverbs, then the cabinets.
    static int numAssets() noexcept { return numReverbImpulses + numCabinets; }
    static EmbeddedImpulse asset (int index) noexcept;
};
