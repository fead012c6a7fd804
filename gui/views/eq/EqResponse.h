#pragma once

#include "dsp/eq/EQSettings.h"

#include <juce_graphics/juce_graphics.h>

// The EQ curve the displays draw, designed on the message thread from the settings the EQ
// published (never from the filters the audio thread runs): the low peak, low-mid, mid-high
// and high shelf and, while active, the low cut.
namespace EqResponse
{
// The curve's level at a frequency in dB, at least -100.
double levelDb (const EQSettings& settings, double frequencyHz);

// The curve over a panel of width x height: 20 Hz to 20 kHz across, -24 dB on the baseline
// (19 px above the bottom) to +24 dB at the top. A width of 0 gives an empty path.
void buildPath (const EQSettings& settings, int width, int height, juce::Path& path);

// Where a level lies in a panel of that height.
float yForLevel (double levelDb, int height);
} // namespace EqResponse
