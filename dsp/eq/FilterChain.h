#pragma once

#include <juce_dsp/juce_dsp.h>

using EQFilter = juce::dsp::IIR::Filter<float>;

// A cut of 12, 24, 36 or 48 dB per octave: up to four biquads, each with its own bypass flag.
using CutFilterChain = juce::dsp::ProcessorChain<EQFilter, EQFilter, EQFilter, EQFilter>;

// The EQ's nine stages of one channel, in processing order (see EQStage).
using FilterChain = juce::dsp::ProcessorChain<CutFilterChain, EQFilter, EQFilter, EQFilter, EQFilter, EQFilter,
                                              EQFilter, CutFilterChain, EQFilter>;

// Stage indices of a FilterChain.
enum EQStage
{
    lowCutStage = 0,
    lowShelfStage,
    lowPeakStage,
    styleBand1Stage,
    lowMidStage,
    midHighStage,
    styleBand2Stage,
    highCutStage,
    highShelfStage,
    numEQStages
};
