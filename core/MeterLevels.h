#pragma once

#include "core/Fifo.h"

// Message thread (the editor's timer): pulls every waiting block into buffer, keeping the
// newest, then measures buffer. With two channels leftDb and rightDb are the peaks of
// channels 0 and 1; with any other count both are the peak over all channels. Peaks are
// in dB, floored at -60; silence and a buffer flagged as cleared give -60.
void pullMeterLevels (Fifo<juce::AudioBuffer<float>, 2>& fifo, juce::AudioBuffer<float>& buffer, int numChannels,
                      float& leftDb, float& rightDb);
