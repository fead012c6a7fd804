#include "bench/BenchRegistry.h"
#include "bench/BenchSignals.h"
#include "dsp/eq/EQ.h"

namespace
{
// Every band boosted or cut in the "Pop" style, so all seven active stages do work.
void setUpBusyEq (EQ& eq)
{
    eq.style = 1;
    eq.applyStyleShape (1);
    eq.lowCutFrequency = 80.0f;
    eq.lowPeak.frequency = 150.0f;
    eq.lowPeak.gain = 6.0f;
    eq.lowMid.frequency = 495.0f;
    eq.lowMid.gain = -3.0f;
    eq.midHigh.frequency = 2000.0f;
    eq.midHigh.gain = 4.0f;
    eq.highShelf.gain = 5.0f;
}

// The "Classic" style with two bands moved: its hidden bands and the untouched bands sit
// at 0 dB and stay out of the chain.
void setUpClassicEq (EQ& eq)
{
    eq.style = 0;
    eq.applyStyleShape (0);
    eq.lowCutFrequency = 80.0f;
    eq.lowPeak.frequency = 210.0f;
    eq.lowPeak.gain = 3.0f;
    eq.midHigh.frequency = 4000.0f;
    eq.midHigh.gain = 2.0f;
}

template <typename SetUp>
void timeEq (const juce::String& label, int numChannels, SetUp&& setUp)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    EQ eq;
    setUp (eq);
    eq.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });

    const auto noise = BenchSignals::noise (numChannels, blockSize * 16, 7);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    int position = 0;
    BenchRegistry::timeCase (label, sampleRate, blockSize, 120.0, [&] {
        BenchSignals::nextBlock (noise, position, buffer);
        juce::dsp::AudioBlock<float> block (buffer);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}
} // namespace

ZEL_BENCH ("eq")
{
    timeEq ("EQ, Pop style, all bands active, mono", 1, setUpBusyEq);
    timeEq ("EQ, Pop style, all bands active, stereo", 2, setUpBusyEq);
    timeEq ("EQ, Classic style, two bands moved, mono", 1, setUpClassicEq);
    timeEq ("EQ, Classic style, two bands moved, stereo", 2, setUpClassicEq);
}
