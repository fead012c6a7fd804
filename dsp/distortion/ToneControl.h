#pragma once

#include "dsp/common/SmoothedBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// Tilt tone stage: a positive tone in dB raises the highs above 2000 Hz and lowers the
// lows below 200 Hz by the same amount; a negative tone does the reverse.
//
// Threads: prepare on the message thread; process on the audio thread; setToneDb from
// any thread (a single atomic, read at the start of the next block, which redesigns the
// filters only when it changed; they glide to a new design over 10 ms). At 0 dB both
// shelves are the identity and, once at rest, do not run.
class ToneControl : public juce::dsp::ProcessorBase
{
public:
    ToneControl();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override {}

    // Clears the filter states, keeping the design (audio thread, no allocation).
    void clearState();

    // Tone in dB, -2 to +2.
    void setToneDb (float toneDb) { tone.store (toneDb); }

private:
    void designFilters (float toneDb);

    // Per channel: low shelf, then high shelf.
    std::array<std::array<SmoothedBiquad, 2>, 2> filters;
    std::array<SmoothedBiquad::Coefficients, 2> designs {};
    double sampleRate = 48000.0;
    int rampSamples = 480;
    std::atomic<float> tone { 0.0f };
    // What the filters were last designed for.
    float designedTone = 0.0f;
    double designedRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneControl)
};
