#pragma once

struct ConvolutionSlot;

namespace ZELaudio
{
// Builds the slot's impulse from a WAV file in memory: decode, drop leading silence, keep
// the first maxSeconds (seconds at the file's rate) with a linear fade over the last
// fadeSeconds, resample to the slot's sampleRate (Lagrange) scaled by file rate / host rate so
// that it convolves at the same level at every rate, at least two channels (a mono
// file feeds both), then plan the slot's convolver for its blockSize. A file that cannot be
// read, or holds no sample, leaves the slot unloaded (silent). Message thread.
void loadImpulseResponse (ConvolutionSlot& slot, const void* wavData, int wavSize, float maxSeconds,
                          float fadeSeconds);
} // namespace ZELaudio
