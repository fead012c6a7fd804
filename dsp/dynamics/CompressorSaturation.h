#pragma once

// The saturation curves of the "Analogue" and "Tube" styles, applied in place to one
// channel. Their drive follows the gain computer's threshold (dB). Audio thread.
namespace CompressorSaturation
{
void applyAnalogue (float* samples, int numSamples, float thresholdDb) noexcept;
void applyTube (float* samples, int numSamples, float thresholdDb) noexcept;
} // namespace CompressorSaturation
