#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// Tilt tone stage: a positive tone in dB raises the highs above 2000 Hz and lowers the
// lows below 200 Hz by the same amount; a negative tone does the reverse.
//
// Threads: prepare on the message thread; process on the audio thread; setToneDb from
// any thread (a single atomic, read at the start of the next block, which redesigns the
// filters only when it changed).
class ToneControl : public juce::dsp::ProcessorBase
{
public:
    ToneControl();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override {}

    // Tone in dB, -2 to +2.
    void setToneDb (float toneDb) { tone.store (toneDb); }

private:
    using Filter = juce::dsp::IIR::Filter<float>;
    // Low shelf, then high shelf.
    using ChannelChain = juce::dsp::ProcessorChain<Filter, Filter>;

    void designFilters (float toneDb);

    std::array<ChannelChain, 2> chains;
    double sampleRate = 48000.0;
    std::atomic<float> tone { 0.0f };
    // What the filters were last designed for.
    float designedTone = 0.0f;
    double designedRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneControl)
};
