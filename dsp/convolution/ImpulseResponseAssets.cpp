/*
 * Maps a reverb type, an amplifier model or a running index to a WAV file embedded in the binary.
 * The lookups go through two constant tables and hand out pointers into the embedded data without
 * copying it, so there is nothing to free.
 */
#include "dsp/convolution/ImpulseResponseAssets.h"

#include "ZelDspAssets.h"

namespace
{
// The row order is the mapping: type 0 finds reverb_impulse_1.wav, so moving a row changes which
// response a type gets.
const EmbeddedImpulse reverbImpulses[ImpulseResponseAssets::numReverbImpulses] = {
    { "reverb_impulse_1.wav", ZelDspAssets::reverb_impulse_1_wav, ZelDspAssets::reverb_impulse_1_wavSize },
    { "reverb_impulse_2.wav", ZelDspAssets::reverb_impulse_2_wav, ZelDspAssets::reverb_impulse_2_wavSize },
    { "reverb_impulse_3.wav", ZelDspAssets::reverb_impulse_3_wav, ZelDspAssets::reverb_impulse_3_wavSize },
    { "reverb_impulse_4.wav", ZelDspAssets::reverb_impulse_4_wav, ZelDspAssets::reverb_impulse_4_wavSize },
    { "reverb_impulse_5.wav", ZelDspAssets::reverb_impulse_5_wav, ZelDspAssets::reverb_impulse_5_wavSize },
    { "reverb_impulse_6.wav", ZelDspAssets::reverb_impulse_6_wav, ZelDspAssets::reverb_impulse_6_wavSize },
    { "reverb_impulse_7.wav", ZelDspAssets::reverb_impulse_7_wav, ZelDspAssets::reverb_impulse_7_wavSize },
    { "reverb_impulse_8.wav", ZelDspAssets::reverb_impulse_8_wav, ZelDspAssets::reverb_impulse_8_wavSize },
    { "reverb_impulse_9.wav", ZelDspAssets::reverb_impulse_9_wav, ZelDspAssets::reverb_impulse_9_wavSize },
};

const EmbeddedImpulse cabinets[ImpulseResponseAssets::numCabinets] = {
    { "cabinet_1.wav", ZelDspAssets::cabinet_1_wav, ZelDspAssets::cabinet_1_wavSize },
    { "cabinet_2.wav", ZelDspAssets::cabinet_2_wav, ZelDspAssets::cabinet_2_wavSize },
    { "cabinet_3.wav", ZelDspAssets::cabinet_3_wav, ZelDspAssets::cabinet_3_wavSize },
};
} // namespace

EmbeddedImpulse ImpulseResponseAssets::reverbImpulse (int type) noexcept
{
    // An index out of range gives null data and size 0, which loadImpulseResponse takes as nothing
    // to load.
    if (type < 0 || type >= numReverbImpulses)
        return { "", nullptr, 0 };
    return reverbImpulses[type];
}

EmbeddedImpulse ImpulseResponseAssets::cabinet (int model) noexcept
{
    if (model < 0 || model >= numCabinets)
        return { "", nullptr, 0 };
    return cabinets[model];
}

EmbeddedImpulse ImpulseResponseAssets::asset (int index) noexcept
{
    // Indices 0 to 8 are reverbs and 9 to 11 become cabinets 0 to 2. Negative indices and those
    // from 12 up fall through to the range checks and come back empty.
    return index < numReverbImpulses ? reverbImpulse (index) : cabinet (index - numReverbImpulses);
}
