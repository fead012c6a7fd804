/*
 * Delays each channel by writing its block into a power-of-two ring and copying back the samples
 * that lie the delay earlier. The channels share one write position: process leaves it in place,
 * so each channel of a block starts at the same spot, and advance then moves it once for the
 * block.
 */
#include "dsp/fx/harmony/HarmonyDryDelay.h"

#include "pitch/IntegerConversion.h"

#include <algorithm>

void HarmonyDryDelay::prepare (int numChannels, int delaySamples, int maximumBlock)
{
    delay = std::max (0, delaySamples);
    // The sum keeps a block's writes off samples its reads still need: delay 1000 and block 512
    // make 1512, so the ring gets 2048 and mask 2047.
    const auto size = (int) ZELaudio::IntegerConversion::powerOfTwoAtLeast ((long long) delay + std::max (1, maximumBlock));
    rings.assign ((size_t) std::max (1, numChannels), std::vector<float> ((size_t) size, 0.0f));
    mask = size - 1;
    reset();
}

void HarmonyDryDelay::reset() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    writePosition = 0;
}

void HarmonyDryDelay::process (int channel, float* samples, int numSamples) noexcept
{
    auto* ring = rings[(size_t) channel].data();
    const auto size = mask + 1;
    // In, then out: with a block longer than the delay the newest samples are read back too.
    for (int done = 0; done < numSamples;)
    {
        const auto at = (writePosition + done) & mask;
        const auto run = std::min (numSamples - done, size - at);
        std::copy (samples + done, samples + done + run, ring + at);
        done += run;
    }
    for (int done = 0; done < numSamples;)
    {
        // The mask also wraps negative positions: (0 - 1000) & 2047 is 1048.
        const auto at = (writePosition + done - delay) & mask;
        const auto run = std::min (numSamples - done, size - at);
        std::copy (ring + at, ring + at + run, samples + done);
        done += run;
    }
}

void HarmonyDryDelay::advance (int numSamples) noexcept
{
    writePosition = (writePosition + numSamples) & mask;
}
